#pragma once
// The 10-byte land object record of map_objects: read from "XCHNG\TOGAME\map_objects", set aside in the
// clipped-land file and written to "XCHNG\FROMGAME\map_objects". Header-only, so that the exchange
// folder writer of tools/ encodes it with the same pair.
//
//   offset 0  u16  x in map pixels (cell * 32 + offset in the cell)
//          2  u16  y in map pixels
//          4  u8   land type: the file's number in a TOGAME file, the index 0..11 elsewhere
//          5  u8   first type-specific value (variant, state or damage stage)
//          6  u8   second type-specific value
//          7  u8   reserved: never read, carried unchanged
//          8  u16  sub-type number (tile, house type, bridge type, ...)
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstdint>

constexpr uint32_t LAND_OBJECT_RECORD_SIZE = 10;

struct LandObjectRecord {
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t type = 0;
    uint8_t valueA = 0;
    uint8_t valueB = 0;
    uint8_t reserved = 0;
    uint16_t subType = 0;

    bool operator==(const LandObjectRecord&) const = default;
};

// Reads one record; false (the record untouched) when fewer than 10 bytes are left.
[[nodiscard]] inline bool readLandObjectRecord(ByteReader& in, LandObjectRecord& record) {
    if (in.remaining() < LAND_OBJECT_RECORD_SIZE)
        return false;
    record.x = in.readU16();
    record.y = in.readU16();
    record.type = in.readU8();
    record.valueA = in.readU8();
    record.valueB = in.readU8();
    record.reserved = in.readU8();
    record.subType = in.readU16();
    return in.ok();
}

inline void writeLandObjectRecord(ByteWriter& out, const LandObjectRecord& record) {
    out.writeU16(record.x);
    out.writeU16(record.y);
    out.writeU8(record.type);
    out.writeU8(record.valueA);
    out.writeU8(record.valueB);
    out.writeU8(record.reserved);
    out.writeU16(record.subType);
}
