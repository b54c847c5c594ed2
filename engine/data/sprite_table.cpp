#include "engine/data/data.h"

#include "draw/sprite_frame.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {
// The encodings some drawer reads; a frame tagged otherwise is kept out of reach of every drawer.
constexpr SpriteEncoding DRAWN_ENCODINGS[] = {SpriteEncoding::RLE7, SpriteEncoding::RLE6,
                                              SpriteEncoding::SHADOW, SpriteEncoding::DIRECT,
                                              SpriteEncoding::ALPHA};

bool isDrawnEncoding(uint8_t tag) {
    return std::any_of(std::begin(DRAWN_ENCODINGS), std::end(DRAWN_ENCODINGS),
                       [tag](SpriteEncoding e) { return static_cast<uint8_t>(e) == tag; });
}

// The sprite an item becomes; false when it claims a drawn encoding and is no whole frame inside the
// block.
bool spriteOfItem(const uint8_t* block, size_t blockSize, const uint8_t* item, const SpriteFrame*& sprite) {
    sprite = nullptr;
    if (item == nullptr)
        return true;
    // Compared as addresses: an item outside the block has no room to speak of.
    const auto at = reinterpret_cast<uintptr_t>(item);
    const auto start = reinterpret_cast<uintptr_t>(block);
    if (block == nullptr || at < start || at - start >= blockSize)
        return false;
    const size_t room = blockSize - (at - start);
    if (room < SPRITE_HEADER_BYTES)
        return false;
    const uint8_t tag = item[SPRITE_HEADER_BYTES - 1];
    if (!isDrawnEncoding(tag))
        return true;
    if (checkSpriteFrame(item, room, static_cast<SpriteEncoding>(tag)) == 0)
        return false;
    sprite = reinterpret_cast<const SpriteFrame*>(item);
    return true;
}
} // namespace

bool makeSpriteTable(const char* name, const uint8_t* block, size_t blockSize, const uint8_t* const* items,
                     int32_t n, const SpriteFrame** sprites) {
    for (int32_t i = 0; i < n; ++i) {
        if (!spriteOfItem(block, blockSize, items[i], sprites[i])) {
            std::fill(sprites, sprites + n, nullptr);
            reportDamagedFile(name);
            return false;
        }
    }
    return true;
}
