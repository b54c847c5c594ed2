// Mission objects. "XCHNG\TOGAME\mis_objects" holds 100 records of {i16 x, i16 y}, 400 bytes; a
// shorter file gives the records it holds in full, the rest stay unset.
#include "game/world/mission/mission_objects.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "game/world/land/land_buildings.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/mission.h"

#include <algorithm>

namespace {
constexpr char MIS_OBJECTS_FILE[] = "XCHNG\\TOGAME\\mis_objects";
constexpr uint32_t MIS_OBJECT_RECORD_SIZE = 4;
constexpr uint32_t MIS_OBJECTS_FILE_SIZE = MIS_OBJECT_COUNT * MIS_OBJECT_RECORD_SIZE;

// The zone number that the cell carries.
int32_t zoneOfCell(int32_t x, int32_t y) {
    return static_cast<int32_t>((mapGrid.cellFlags[cellIndex(x, y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT);
}
} // namespace

MisObject g_misObjects[MIS_OBJECT_COUNT] = {};

bool MisObject::testBuilding() const {
    return !isSet() || isBuildingDestroyedAt(x, y);
}

bool loadMisObjects() {
    std::fill(std::begin(g_misObjects), std::end(g_misObjects), MisObject{});
    FileStream file;
    if (!file.open(MIS_OBJECTS_FILE, OPEN_READ))
        return true;
    uint8_t bytes[MIS_OBJECTS_FILE_SIZE];
    const uint32_t got = file.readUpTo(bytes, MIS_OBJECTS_FILE_SIZE);
    ByteReader in(bytes, got);
    for (MisObject& point : g_misObjects) {
        const auto x = static_cast<int16_t>(in.readU16());
        const auto y = static_cast<int16_t>(in.readU16());
        if (!in.ok())
            break;
        // Scripts and the zone search read the cell of every point, set or not: a point off the map
        // would be read outside the grid, so it is left unset.
        if (isInsideMap(x, y))
            point = {x, y};
    }
    return true;
}

int32_t nextMisObjectInZones(int32_t zoneA, int32_t zoneB, int32_t index) {
    if (index >= MIS_OBJECT_COUNT - 1)
        return MIS_OBJECT_NONE;
    // An index below -1 starts at the first point rather than before the table.
    for (int32_t i = std::max(index + 1, 0); i < MIS_OBJECT_COUNT; ++i) {
        const int32_t zone = zoneOfCell(g_misObjects[i].x, g_misObjects[i].y);
        if (zone == zoneA || zone == zoneB)
            return i;
    }
    return MIS_OBJECT_NONE;
}

bool readMissionObjects() {
    return loadMisObjects();
}
