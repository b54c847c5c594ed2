#pragma once
// Writes a mission's marked points, "mis_objects", into an exchange folder, whole or cut short.
#include "tools/mission/exchange_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t MIS_OBJECTS_RECORDS = 100;
constexpr size_t MIS_OBJECTS_SIZE = MIS_OBJECTS_RECORDS * 4; // two i16 per point

// One point as the file holds it: cell column and row; x = 0 is an unset point.
struct MisObjectRecord {
    int16_t x = 0;
    int16_t y = 0;
};

// The bytes of "mis_objects": the points in order, missing ones unset (100 in all, more are written
// as given).
std::vector<uint8_t> encodeMisObjects(const std::vector<MisObjectRecord>& points);
// Writes "mis_objects" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on failure.
[[nodiscard]] bool writeMisObjects(const std::string& gameFolder, const std::vector<MisObjectRecord>& points,
                                   ExchangeCut cut, std::string& error);
