#pragma once
// Typed records of a mission's entry points and airfields and their writers: "mis_flags" (the 16 entry
// points) as an exchange file, whole or cut short, and the 16 airfield records of "map_airfields" as
// the bytes that MapFiles::airfields carries.
#include "tools/mission/exchange_file.h"
#include "tools/mission/map_files.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t MIS_FLAGS_RECORDS = 16;
constexpr size_t MIS_FLAGS_RECORD_SIZE = 20; // x0, y0, x1, y1, width: five i32
constexpr size_t MIS_FLAGS_SIZE = MIS_FLAGS_RECORDS * MIS_FLAGS_RECORD_SIZE;
constexpr size_t AIRFIELD_FILE_PLACES = 16;

// One entry point as the file holds it: start cell, end cell and the number of cells.
struct EntryPointRecord {
    int32_t x0 = 0, y0 = 0;
    int32_t x1 = 0, y1 = 0;
    int32_t width = 0;
};

// The bytes of "mis_flags": the records in order, missing ones as zero records (16 in all, more are
// written as given), then the trailing bytes.
std::vector<uint8_t> encodeMisFlags(const std::vector<EntryPointRecord>& records,
                                    const std::vector<uint8_t>& trailing = {});
// Writes "mis_flags" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on failure.
[[nodiscard]] bool writeMisFlags(const std::string& gameFolder, const std::vector<EntryPointRecord>& records,
                                 ExchangeCut cut, std::string& error);

// A parking place as the file holds it: absolute cell and its value (the place's direction).
struct ParkingRecord {
    int32_t x = 0, y = 0;
    int32_t value = 0;
};

// One airfield as the file holds it: absolute cells (the map origin is added by the writer of the
// mission, not here), directions 0..3, and 16 parking places.
struct AirfieldRecord {
    int32_t p0x = 0, p0y = 0, d0 = 0;
    int32_t p1x = 0, p1y = 0, d1 = 0;
    std::array<ParkingRecord, AIRFIELD_FILE_PLACES> parking{};
};

// The bytes of "map_airfields": the records in order, missing ones as zero records (16 in all).
std::vector<uint8_t> encodeAirfieldRecords(const std::vector<AirfieldRecord>& records);
// Puts the encoded records into the map's airfields file.
void setMapAirfields(MapFiles& map, const std::vector<AirfieldRecord>& records);
