#pragma once
// The record pack (rs2) layout, shared by the loaders and the pack writer of the tools:
//   u32 record count c; c + 1 u32 file offsets, record i lying between offsets i and i + 1 (an empty
//   record has two equal offsets, the last offset is the end of the data); then the records one
//   after the other.
//
// The loaders read the table from a stream piece by piece and check it as it comes (data.h); these
// positions are the one statement of where each piece lies.
#include "engine/bytes/byte_writer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t RECORD_PACK_WORD_SIZE = 4; // the count and each offset
// The most records a pack may declare: its offset table must end inside a signed 32-bit position.
constexpr uint32_t RECORD_PACK_MAX_COUNT = (INT32_MAX - 2 * RECORD_PACK_WORD_SIZE) / RECORD_PACK_WORD_SIZE;

// The file position of the offset of record `index`; the offset of record `count` ends the data.
constexpr uint32_t recordPackOffsetPosition(uint32_t index) {
    return RECORD_PACK_WORD_SIZE + RECORD_PACK_WORD_SIZE * index;
}

// Where the offset table ends and the first record begins, for a pack of `count` records.
constexpr uint32_t recordPackDataStart(uint32_t count) {
    return recordPackOffsetPosition(count + 1);
}

// Writes the count and the offset table of records of these sizes, which must follow it in order.
inline void writeRecordPackTable(ByteWriter& out, const std::vector<uint32_t>& recordSizes) {
    const auto count = static_cast<uint32_t>(recordSizes.size());
    out.writeU32(count);
    uint32_t offset = recordPackDataStart(count);
    for (uint32_t size : recordSizes) {
        out.writeU32(offset);
        offset += size;
    }
    out.writeU32(offset);
}
