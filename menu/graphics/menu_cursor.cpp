/*
 * Loads an animation and its colour table, and draws the current frame at the mouse with the
 * screen under it saved and put back. load() converts the colours to the display's format and
 * measures one box around all frames, which sizes the save buffer. For each presented picture the
 * order is saveBackground(), draw(), restoreBackground(), with the mouse position unchanged
 * between the first two. The frame pointers lead into animation_, so those bytes must stay in
 * place while frames_ is in use.
 */
#include "menu/graphics/menu_cursor.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/input/input.h"
#include "menu/graphics/menu_file.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t ANI_HEADER_BYTES = 8; // the unused word and the frame count
constexpr size_t COLOUR_COUNT = 256;
constexpr uint32_t COLOUR_BITS = 0xFFFF;
// A table entry that keeps the whole pixel under it: the filler of a short table.
constexpr uint32_t KEEP_SCREEN_ENTRY = 31u << 19;
constexpr uint32_t FRAME_MS = 50; // 20 frames a second
// The third argument of the cursor's draw call: a depth in front of everything the menu draws.
constexpr int32_t CURSOR_DEPTH = 100;

bool isCursorFrameTag(uint8_t tag) {
    return tag == static_cast<uint8_t>(SpriteEncoding::ALPHA) ||
           tag == static_cast<uint8_t>(SpriteEncoding::RLE7);
}

// The frames of an ".ani" file's bytes, every offset and frame checked; false when one does not fit.
bool parseAnimation(const std::vector<uint8_t>& bytes, std::vector<const SpriteFrame*>& frames) {
    frames.clear();
    const size_t size = bytes.size();
    if (size < ANI_HEADER_BYTES)
        return false;
    const uint32_t count = loadU32LE(bytes.data() + 4);
    // Dividing the space left, instead of multiplying the count, keeps a huge count from
    // overflowing. A 20-byte file has room for (20 - 8) / 4 = 3 offsets.
    if (count > (size - ANI_HEADER_BYTES) / 4)
        return false;
    const size_t tableEnd = ANI_HEADER_BYTES + size_t{count} * 4;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = loadU32LE(bytes.data() + ANI_HEADER_BYTES + size_t{i} * 4);
        // A frame may not start inside the offset table, and its whole header must lie in the file
        // before the tag is read. With 2 frames the table ends at 8 + 2 * 4 = 16, the lowest
        // offset accepted.
        if (offset < tableEnd || offset >= size || size - offset < SPRITE_HEADER_BYTES)
            return false;
        const uint8_t* item = bytes.data() + offset;
        if (!isCursorFrameTag(item[SPRITE_HEADER_BYTES - 1]) ||
            checkSpriteFrame(item, size - offset, SpriteEncoding::ALPHA) == 0) {
            frames.clear();
            return false;
        }
        // Points into the caller's bytes without copying; resizing or clearing that vector makes
        // the pointer invalid.
        frames.push_back(reinterpret_cast<const SpriteFrame*>(item));
    }
    return true;
}

// Screen row y of the work screen: the ring's rows from the wrap row on lie one screen earlier.
uint16_t* workRow(const ScreenDesc& screen, int32_t y) {
    // The pitch counts bytes, while workBuffer counts 16-bit pixels, hence the halving at the end.
    // With 480 rows of 1280 bytes, a row at or past wrapRow is taken 614400 bytes earlier. The
    // sums are 64-bit so that the products cannot overflow.
    const int64_t screenBytes = int64_t{screen.height} * screen.pitch;
    const int64_t offset =
        screen.ringOrigin + int64_t{y} * screen.pitch - (y >= screen.wrapRow ? screenBytes : 0);
    return screen.workBuffer + offset / 2;
}

} // namespace

void MenuCursor::load(const char* name) {
    // From here on an early return leaves frames_ empty, which the other methods take as no
    // cursor.
    free();
    if (name == nullptr)
        return;
    const std::string colName = std::string(name) + ".col";
    std::vector<uint8_t> table;
    if (loadMenuFile(colName.c_str(), table) != MenuFileResult::LOADED)
        return;
    const std::string aniName = std::string(name) + ".ani";
    if (loadMenuFile(aniName.c_str(), animation_) != MenuFileResult::LOADED)
        return;
    if (!parseAnimation(animation_, frames_)) {
        reportDamagedFile(aniName.c_str());
        free();
        return;
    }
    // A file that counts zero frames parses well, but the box below needs at least one frame.
    if (frames_.empty()) {
        free();
        return;
    }
    colours_.assign(COLOUR_COUNT, KEEP_SCREEN_ENTRY);
    // Entries past 256 and a trailing part of an entry are ignored; entries missing from a short
    // table keep the filler.
    const size_t entries = std::min(table.size() / 4, COLOUR_COUNT);
    for (size_t i = 0; i < entries; ++i) {
        const uint32_t entry = loadU32LE(table.data() + 4 * i);
        const auto colour = static_cast<uint16_t>(entry & COLOUR_BITS);
        const uint16_t shown = g_menuScreen != nullptr ? toDisplayPixel(*g_menuScreen, colour) : colour;
        // Only the low 16 bits are converted; the weight above them goes through unchanged.
        colours_[i] = (entry & ~COLOUR_BITS) | shown;
    }
    // The box of all frames, so that no frame draws outside what is saved.
    const SpriteFrame* first = frames_.front();
    int32_t left = spriteOffsetX(first), top = spriteOffsetY(first);
    int32_t right = left + spriteWidth(first), bottom = top + spriteHeight(first);
    for (const SpriteFrame* frame : frames_) {
        left = std::min<int32_t>(left, spriteOffsetX(frame));
        top = std::min<int32_t>(top, spriteOffsetY(frame));
        right = std::max<int32_t>(right, spriteOffsetX(frame) + spriteWidth(frame));
        bottom = std::max<int32_t>(bottom, spriteOffsetY(frame) + spriteHeight(frame));
    }
    left_ = left;
    top_ = top;
    width_ = right - left;
    height_ = bottom - top;
    // One pixel for each place in the box. Clipping can only shrink the rectangle, so
    // saveBackground() fits without resizing.
    saved_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

void MenuCursor::saveBackground() {
    // Cleared before the checks, so that a save that is skipped or wholly off the screen leaves
    // restoreBackground() nothing to copy.
    savedW_ = 0;
    savedH_ = 0;
    if (frames_.empty() || g_menuScreen == nullptr || g_menuScreen->workBuffer == nullptr)
        return;
    const ScreenDesc& screen = *g_menuScreen;
    // The box is clipped to the screen. With the mouse at x 2, left_ -5 and width_ 16, the box
    // runs from -3 to 13, so x0 is 0, x1 is 13 and 13 columns are saved.
    const int64_t x0 = std::max<int64_t>(int64_t{mouseInput.x} + left_, 0);
    const int64_t y0 = std::max<int64_t>(int64_t{mouseInput.y} + top_, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{mouseInput.x} + left_ + width_, screen.width);
    const int64_t y1 = std::min<int64_t>(int64_t{mouseInput.y} + top_ + height_, screen.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    savedX_ = static_cast<int32_t>(x0);
    savedY_ = static_cast<int32_t>(y0);
    savedW_ = static_cast<int32_t>(x1 - x0);
    savedH_ = static_cast<int32_t>(y1 - y0);
    for (int32_t row = 0; row < savedH_; ++row) {
        const uint16_t* from = workRow(screen, savedY_ + row) + savedX_;
        // Rows are packed at the clipped width savedW_, not at width_; restoreBackground() must
        // step by the same amount.
        std::copy(from, from + savedW_, saved_.begin() + static_cast<ptrdiff_t>(row) * savedW_);
    }
}

void MenuCursor::draw() {
    if (frames_.empty() || g_menuScreen == nullptr || g_menuScreen->draw.drawSpriteRle7SortedAlpha == nullptr)
        return;
    // The frame follows from the clock alone, with no counter kept: at tick 1230 with 5 frames,
    // 1230 / 50 = 24 and 24 mod 5 gives frame 4.
    const uint32_t index = (GetTickCount() / FRAME_MS) % static_cast<uint32_t>(frames_.size());
    g_menuScreen->draw.drawSpriteRle7SortedAlpha(mouseInput.x, mouseInput.y, CURSOR_DEPTH, colours_.data(),
                                                 frames_[index]);
}

void MenuCursor::restoreBackground() {
    if (savedW_ == 0 || g_menuScreen == nullptr || g_menuScreen->workBuffer == nullptr)
        return;
    // Uses the rectangle noted at the save and not the mouse position, which may have moved since.
    const ScreenDesc& screen = *g_menuScreen;
    for (int32_t row = 0; row < savedH_; ++row) {
        const auto from = saved_.begin() + static_cast<ptrdiff_t>(row) * savedW_;
        std::copy(from, from + savedW_, workRow(screen, savedY_ + row) + savedX_);
    }
    // Each save is restored at most once; a second call would put old pixels over newer drawing.
    savedW_ = 0;
    savedH_ = 0;
}

void MenuCursor::free() {
    animation_.clear();
    frames_.clear();
    colours_.clear();
    saved_.clear();
    left_ = top_ = width_ = height_ = 0;
    savedX_ = savedY_ = savedW_ = savedH_ = 0;
}
