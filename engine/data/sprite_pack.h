#pragma once
// The sprite pack (pck) layout, shared by the loader and the sprite pack writer of the tools:
//   count + 1 u32 file offsets, item i lying between offsets i and i + 1 (an empty item has two equal
//   offsets, the last offset is the end of the data); then the items one after the other. The count
//   is not stored: the description that names the pack gives it.
#include "engine/bytes/byte_writer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t SPRITE_PACK_WORD_SIZE = 4; // each offset
// The most items a pack may be read with: its offset table must end inside a signed 32-bit position.
constexpr uint32_t SPRITE_PACK_MAX_COUNT = (INT32_MAX - SPRITE_PACK_WORD_SIZE) / SPRITE_PACK_WORD_SIZE;

// Where the offset table ends and the first item begins, for a pack of `count` items.
constexpr uint32_t spritePackDataStart(uint32_t count) {
    return SPRITE_PACK_WORD_SIZE * (count + 1);
}

// Writes the offset table of items of these sizes, which must follow it in order; false when the
// items would end past 4 GiB, which no offset can say.
[[nodiscard]] inline bool writeSpritePackTable(ByteWriter& out, const std::vector<uint64_t>& itemSizes) {
    uint64_t offset = uint64_t{SPRITE_PACK_WORD_SIZE} * (itemSizes.size() + 1);
    std::vector<uint32_t> offsets;
    for (uint64_t size : itemSizes) {
        offsets.push_back(static_cast<uint32_t>(offset));
        offset += size;
        if (offset > UINT32_MAX)
            return false;
    }
    offsets.push_back(static_cast<uint32_t>(offset));
    for (uint32_t value : offsets)
        out.writeU32(value);
    return true;
}
