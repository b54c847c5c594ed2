#pragma once
// Writes the information files of unit kinds: ".inf" (12 unused bytes, then the u32 counts of crew
// places and rider places) and ".hot" (point tables: signed 32-bit x then y of each point, table
// after table, as the kind reads them at its fixed offsets).
#include <cstdint>
#include <string>
#include <vector>

struct UnitPoint {
    int32_t x = 0;
    int32_t y = 0;
};
// A table of 32 points, one per direction.
using UnitPointTable = std::vector<UnitPoint>;

std::vector<uint8_t> writeUnitInf(uint32_t crewPlaces, uint32_t riderPlaces);
// The tables one after the other.
std::vector<uint8_t> writeUnitHot(const std::vector<UnitPointTable>& tables);
// A table of 32 points on a circle of the radius around (0, 0) in screen offsets, point d at the
// direction d + turn (0 along +x, turning clockwise), the height halved for the slanted view.
UnitPointTable circlePointTable(int32_t radius, int32_t turn = 0);
// False when the file cannot be written.
bool writeBytesFile(const std::string& path, const std::vector<uint8_t>& bytes);
