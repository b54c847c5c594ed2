#include "menu/graphics/sprite_pack.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "menu/graphics/menu_file.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"

#include <algorithm>
#include <set>

namespace {

constexpr uint32_t PACK_OFFSET_BYTES = 4;

// The runs a frame's tag says it holds, when it is one the menu draws.
bool menuFrameRuns(uint8_t tag, SpriteEncoding& runs) {
    if (tag == static_cast<uint8_t>(SpriteEncoding::DIRECT) ||
        tag == static_cast<uint8_t>(SpriteEncoding::RLE7)) {
        runs = static_cast<SpriteEncoding>(tag);
        return true;
    }
    return false;
}

// Rewrites the stored pixels of a checked direct-colour frame in the display's format; transparent
// runs are left alone, and so is a literal pixel of the key colour.
struct PixelConverter {
    const ScreenDesc& screen;

    void convert(const uint8_t* item) const {
        auto* at = const_cast<uint8_t*>(item); // the pack's own loaded bytes
        const uint16_t pixel = loadU16LE(at);
        if (pixel != SPRITE_TRANSPARENT_KEY)
            storeU16LE(at, toDisplayPixel(screen, pixel));
    }
    bool skip(int32_t) { return true; }
    bool literal(const uint8_t* items, int32_t count, bool) {
        for (int32_t i = 0; i < count; ++i)
            convert(items + 2 * i);
        return true;
    }
    bool blended(const uint8_t*, int32_t, bool) { return true; }
    bool fill(const uint8_t* item, int32_t) {
        convert(item);
        return true;
    }
    bool cut() { return false; }
};

void convertFrame(const SpriteFrame* frame, const ScreenDesc& screen) {
    const uint8_t* bytes = spriteBytes(frame);
    const uint16_t height = spriteHeight(frame);
    const uint8_t* row = bytes + SPRITE_HEADER_BYTES;
    PixelConverter converter{screen};
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* run = row + SPRITE_ROW_COUNT_BYTES;
        const uint8_t* end = run + spriteRowBytes(row);
        while (run < end && sprite_runs::Rle7DirectRuns::next(run, end, converter)) {
        }
        row = end;
    }
}

} // namespace

bool parseSpritePack(const std::vector<uint8_t>& bytes, std::vector<const SpriteFrame*>& frames) {
    frames.clear();
    const size_t size = bytes.size();
    if (size < PACK_OFFSET_BYTES)
        return false;
    const uint32_t tableEnd = loadU32LE(bytes.data());
    if (tableEnd == 0 || tableEnd % PACK_OFFSET_BYTES != 0 || tableEnd > size)
        return false;
    const uint32_t count = tableEnd / PACK_OFFSET_BYTES;
    frames.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = loadU32LE(bytes.data() + size_t{i} * PACK_OFFSET_BYTES);
        if (offset < tableEnd || offset >= size || size - offset < SPRITE_HEADER_BYTES)
            return false;
        const uint8_t* item = bytes.data() + offset;
        SpriteEncoding runs{};
        if (!menuFrameRuns(item[SPRITE_HEADER_BYTES - 1], runs) ||
            checkSpriteFrame(item, size - offset, runs) == 0) {
            frames.clear();
            return false;
        }
        frames.push_back(reinterpret_cast<const SpriteFrame*>(item));
    }
    return true;
}

bool SpritePack::load(const char* name, bool now) {
    // The display's format, once told, holds for whatever the pack is loaded with next.
    const bool convert = convert_ || converted_;
    if (!now && name != nullptr) {
        free();
        convert_ = convert;
        name_ = name;
        return true;
    }
    const std::string file = now && name != nullptr ? std::string(name) : name_;
    free();
    convert_ = convert;
    loadNow(file.c_str());
    return true;
}

void SpritePack::loadNow(const char* name) {
    loaded_ = true;
    if (loadMenuFile(name, data_) != MenuFileResult::LOADED)
        return;
    if (!parseSpritePack(data_, frames_)) {
        data_.clear();
        frames_.clear();
        reportDamagedFile(name);
        return;
    }
    if (convert_)
        convertFrames();
}

const SpriteFrame* SpritePack::frame(int32_t index) {
    if (!loaded_ && !name_.empty())
        load(nullptr, false);
    if (index < 0 || static_cast<size_t>(index) >= frames_.size())
        return nullptr;
    return frames_[static_cast<size_t>(index)];
}

int32_t SpritePack::count() {
    if (loaded_ || name_.empty())
        return static_cast<int32_t>(frames_.size());
    uint8_t head[PACK_OFFSET_BYTES];
    if (!readMenuFileHead(name_.c_str(), head, sizeof head))
        return 0;
    const uint32_t tableEnd = loadU32LE(head);
    // Only a table that can hold its own first word tells a count.
    if (tableEnd % PACK_OFFSET_BYTES != 0 || tableEnd / PACK_OFFSET_BYTES > INT32_MAX)
        return 0;
    return static_cast<int32_t>(tableEnd / PACK_OFFSET_BYTES);
}

void SpritePack::setPixelFormat() {
    if (!loaded_) {
        convert_ = true;
        return;
    }
    if (!external_)
        convertFrames();
}

void SpritePack::convertFrames() {
    if (converted_ || g_menuScreen == nullptr || data_.empty())
        return;
    converted_ = true;
    if (isDisplay565(*g_menuScreen))
        return;
    // Two offsets may name the same frame: each frame's pixels are converted once.
    std::set<const SpriteFrame*> done;
    for (const SpriteFrame* frame : frames_) {
        if (spriteEncodingTag(frame) == static_cast<uint8_t>(SpriteEncoding::DIRECT) &&
            done.insert(frame).second)
            convertFrame(frame, *g_menuScreen);
    }
}

void SpritePack::create(int32_t count) {
    free();
    loaded_ = true;
    external_ = true;
    frames_.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
}

void SpritePack::setFrame(int32_t index, const SpriteFrame* frame) {
    if (external_ && index >= 0 && static_cast<size_t>(index) < frames_.size())
        frames_[static_cast<size_t>(index)] = frame;
}

void SpritePack::draw(int32_t index, int32_t x, int32_t y) {
    const SpriteFrame* shown = frame(index);
    if (shown == nullptr || spriteEncodingTag(shown) != static_cast<uint8_t>(SpriteEncoding::DIRECT) ||
        g_menuScreen == nullptr || g_menuScreen->draw.drawSpriteRle7Direct == nullptr)
        return;
    g_menuScreen->draw.drawSpriteRle7Direct(x, y, shown);
}

void SpritePack::free() {
    data_.clear();
    data_.shrink_to_fit();
    frames_.clear();
    name_.clear();
    loaded_ = false;
    external_ = false;
    convert_ = false;
    converted_ = false;
}
