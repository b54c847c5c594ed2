/*
 * Serialises entry points and airfields as runs of 32-bit integers with no header or count, so a
 * record is found by its position alone. Both encoders fill a short list up with default records
 * and leave a longer one uncut. Entry points go straight on to the exchange-file writer, while
 * airfields are only stored in the map description and reach the disk when its files are written.
 */
#include "tools/mission/entry_point_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

std::vector<uint8_t> encodeMisFlags(const std::vector<EntryPointRecord>& records,
                                    const std::vector<uint8_t>& trailing) {
    ByteWriter out;
    // The larger count wins: 3 records still give 16, or 320 bytes, and 17 records give 340.
    const size_t count = std::max(records.size(), MIS_FLAGS_RECORDS);
    for (size_t i = 0; i < count; ++i) {
        const EntryPointRecord record = i < records.size() ? records[i] : EntryPointRecord{};
        out.writeI32(record.x0);
        out.writeI32(record.y0);
        out.writeI32(record.x1);
        out.writeI32(record.y1);
        out.writeI32(record.width);
    }
    out.writeBytes(trailing.data(), trailing.size());
    return out.take();
}

bool writeMisFlags(const std::string& gameFolder, const std::vector<EntryPointRecord>& records,
                   ExchangeCut cut, std::string& error) {
    return writeExchangeFile(gameFolder, "mis_flags", encodeMisFlags(records), cut, error);
}

std::vector<uint8_t> encodeAirfieldRecords(const std::vector<AirfieldRecord>& records) {
    ByteWriter out;
    const size_t count = std::max(records.size(), MAP_FILE_AIRFIELDS);
    for (size_t i = 0; i < count; ++i) {
        const AirfieldRecord record = i < records.size() ? records[i] : AirfieldRecord{};
        out.writeI32(record.p0x);
        out.writeI32(record.p0y);
        out.writeI32(record.d0);
        out.writeI32(record.p1x);
        out.writeI32(record.p1y);
        out.writeI32(record.d1);
        // Six integers and 16 places of three make 216 bytes, which must stay equal to
        // MAP_FILE_AIRFIELD_SIZE.
        for (const ParkingRecord& place : record.parking) {
            out.writeI32(place.x);
            out.writeI32(place.y);
            out.writeI32(place.value);
        }
    }
    return out.take();
}

void setMapAirfields(MapFiles& map, const std::vector<AirfieldRecord>& records) {
    map.airfields = encodeAirfieldRecords(records);
}
