/*
 * Loads a record pack, checks its entries and hands out typed views into it. Loading opens the
 * fonts at once, while pictures and rectangle tables are checked on each request and colour tables
 * only once they are registered. The returned pointers lead into memory that the block owns, so
 * another load() or a free() ends their use.
 */
#include "game/view/menu_controls/resource_block.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/screen/file_rect.h"

#include <algorithm>
#include <iterator>
#include <new>

ResourceBlock::~ResourceBlock() {
    free();
}

bool ResourceBlock::load(const char* file) {
    free();
    uint32_t count = 0;
    uint8_t** records = KZ_rs2_load(file, &count);
    if (records == nullptr)
        return false;
    // entry() reads these members, so they are set before the loop below asks it for data.
    records_ = records;
    count_ = count;
    // Only the pointer is kept, so the name must outlive the block's use of it.
    file_ = file;
    fonts_.assign(count_, Font{});
    for (uint32_t i = 0; i < count_; ++i) {
        const auto index = static_cast<int32_t>(i);
        uint32_t size = 0;
        const uint8_t* data = entry(index, &size);
        // Only entries of the size of a font header or more can be fonts; others stay empty.
        if (size >= FONT_HEADER_SIZE)
            (void)openCheckedFont(fonts_[i], data, size);
    }
    return true;
}

bool ResourceBlock::registerPalettes(const int32_t* entries, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (entry(entries[i], &size) == nullptr || size != RESOURCE_COLOURS_BYTES)
            return false;
        auto* registered = new (std::nothrow) Registered{entries[i], {}};
        if (registered == nullptr)
            return false;
        // Listed before the registration, so free() also deletes a buffer that the registry
        // refuses. Entries registered before a failure stay until free().
        palettes_.push_back(registered);
        if (!registerPackPalette(PALETTE_KIND_PICTURE, file_, entries[i], registered->colours))
            return false;
    }
    return true;
}

void ResourceBlock::free() {
    for (Registered* registered : palettes_) {
        // The registry was given the buffer's address, so the palette is unregistered before the
        // buffer goes.
        unregisterPalette(registered->colours);
        delete registered;
    }
    palettes_.clear();
    fonts_.clear();
    if (records_ != nullptr)
        KZ_mem_free(records_);
    records_ = nullptr;
    count_ = 0;
    file_ = "";
}

const uint8_t* ResourceBlock::entry(int32_t index, uint32_t* size) const {
    // The size below is the distance to the next record's pointer, so the table needs one pointer
    // past the last entry.
    if (records_ == nullptr || index < 0 || static_cast<uint32_t>(index) >= count_) {
        *size = 0;
        return nullptr;
    }
    *size = static_cast<uint32_t>(records_[index + 1] - records_[index]);
    return records_[index];
}

const SpriteFrame* ResourceBlock::picture(int32_t index) const {
    uint32_t size = 0;
    const uint8_t* data = entry(index, &size);
    return checkedFrame(data, size);
}

const Font* ResourceBlock::font(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= fonts_.size() || fonts_[index].block == nullptr)
        return nullptr;
    return &fonts_[index];
}

const uint16_t* ResourceBlock::colours(int32_t index) const {
    for (const Registered* registered : palettes_)
        if (registered->entry == index)
            return registered->colours;
    return nullptr;
}

std::vector<PixelRect> ResourceBlock::rects(int32_t index) const {
    uint32_t size = 0;
    const uint8_t* data = entry(index, &size);
    std::vector<PixelRect> table;
    if (data == nullptr)
        return table;
    // A partial record at the end is dropped: 40 bytes give two rectangles and leave 8 bytes
    // unread.
    for (uint32_t at = 0; at + RESOURCE_RECT_BYTES <= size; at += RESOURCE_RECT_BYTES)
        table.push_back(readFileRect(data + at));
    return table;
}
