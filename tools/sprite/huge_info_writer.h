#pragma once
// Writes the information files of trains, ships and their turrets. Huge ".inf": 12 unused bytes, then
// the crew place, rider place and turret counts and the counts of the three point lists. Huge ".hot":
// 4 unused bytes, the hot value, the box (a, b, c, d), the front and rear extent points, the place
// records and turret records (x, y, arc point 1, arc point 2), then the points of the three lists.
// Turret ".inf": 12 unused bytes and the barrel count; turret ".hot": 32 points per barrel (as
// writeUnitHot writes tables). All values are little-endian signed 32-bit integers. The shared ".pck"
// of both kinds is a sprite pack (writeSpritePack): it begins with the u32 offsets of its sprites.
#include "tools/sprite/unit_info_writer.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr size_t HUGE_INFO_POINT_LISTS = 3;

// A place or turret record in screen offsets; equal arc points make a full circle.
struct HugeRecordPoints {
    UnitPoint at;
    UnitPoint arcFrom;
    UnitPoint arcTo;
};

struct HugeHotFile {
    int32_t hotValue = 0;
    int32_t boxA = 0, boxB = 0, boxC = 0, boxD = 0; // x0 = min(a, b), x1 = max(a, b), y0 = c, y1 = d
    UnitPoint front;
    UnitPoint rear;
    std::vector<HugeRecordPoints> places; // the crew places first
    std::vector<HugeRecordPoints> turrets;
    std::array<std::vector<UnitPoint>, HUGE_INFO_POINT_LISTS> lists;
};

// The counts of a huge ".inf".
struct HugeInfCounts {
    int32_t crewPlaces = 0;
    int32_t riderPlaces = 0;
    int32_t turrets = 0;
    std::array<int32_t, HUGE_INFO_POINT_LISTS> lists = {};
};

// The counts that describe the ".hot" file, its first crewPlaces places being crew places.
HugeInfCounts hugeInfCountsOf(const HugeHotFile& hot, int32_t crewPlaces);
std::vector<uint8_t> writeHugeInf(const HugeInfCounts& counts);
std::vector<uint8_t> writeHugeHot(const HugeHotFile& hot);
std::vector<uint8_t> writeTurretInf(uint32_t barrelCount);
