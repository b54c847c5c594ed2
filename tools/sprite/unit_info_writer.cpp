/*
 * Builds the contents of unit information files in memory and, as a separate step, puts bytes on
 * disk. A table from circlePointTable can go straight into writeUnitHot.
 */
#include "tools/sprite/unit_info_writer.h"

#include "engine/bytes/byte_writer.h"

#include <cmath>
#include <fstream>

namespace {
constexpr int32_t UNUSED_INF_BYTES = 12;
constexpr int32_t DIRECTIONS = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;
} // namespace

std::vector<uint8_t> writeUnitInf(uint32_t crewPlaces, uint32_t riderPlaces) {
    ByteWriter out;
    for (int32_t i = 0; i < UNUSED_INF_BYTES; ++i)
        out.writeU8(0);
    out.writeU32(crewPlaces);
    out.writeU32(riderPlaces);
    return out.take();
}

std::vector<uint8_t> writeUnitHot(const std::vector<UnitPointTable>& tables) {
    ByteWriter out;
    for (const UnitPointTable& table : tables)
        for (const UnitPoint& point : table) {
            // The cast keeps the bit pattern, so a negative offset survives: -1 is written as
            // 0xFFFFFFFF.
            out.writeU32(static_cast<uint32_t>(point.x));
            out.writeU32(static_cast<uint32_t>(point.y));
        }
    return out.take();
}

UnitPointTable circlePointTable(int32_t radius, int32_t turn) {
    UnitPointTable table;
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        // With radius 10 and turn 8, point 0 lies a quarter turn on, at (0, 5).
        const double angle = TURN * ((d + turn) % DIRECTIONS) / DIRECTIONS;
        table.push_back({static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                         static_cast<int32_t>(std::lround(radius * std::sin(angle) / 2))});
    }
    return table;
}

bool writeBytesFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // An existing file is emptied first. If opening fails, the write does nothing and the result
    // is false.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
