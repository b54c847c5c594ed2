// The land's entry points: loading and freeing every land type, and turning the map's cell events
// and records into calls of the types of the objects concerned.
#include "game/units/unit_area.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_type.h"
#include "game/world/land/rhombs.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <vector>

namespace {
bool isInCell(const LandObject* head, const LandObject* object) {
    for (; head != nullptr; head = head->next)
        if (head == object)
            return true;
    return false;
}

// Calls visit(object) for every land object of cell (x, y). A visit may remove any objects of the
// cell, not only its own (a sinking pontoon destroys the whole cell again, craters included), so the
// walk works on a snapshot of the cell and visits an object only while it is still in the cell.
template <class Visit> void forEachLandObject(int32_t x, int32_t y, Visit visit) {
    constexpr size_t INLINE_OBJECTS = 32;
    LandObject* inlineObjects[INLINE_OBJECTS];
    std::vector<LandObject*> moreObjects;
    LandObject** objects = inlineObjects;
    size_t count = 0;
    LandObject* const head = mapGrid.cellLand[cellIndex(x, y)];
    for (LandObject* object = head; object != nullptr; object = object->next) {
        if (count == INLINE_OBJECTS) {
            moreObjects.assign(inlineObjects, inlineObjects + count);
            objects = nullptr;
        }
        if (objects == nullptr)
            moreObjects.push_back(object);
        else
            objects[count] = object;
        ++count;
    }
    if (objects == nullptr)
        objects = moreObjects.data();
    for (size_t i = 0; i < count; ++i)
        if (isInCell(mapGrid.cellLand[cellIndex(x, y)], objects[i]))
            visit(*objects[i]);
}
} // namespace

bool loadLand() {
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index) {
        LandType& type = landType(index);
        // The graphics come before the kept sub-type lines: only sub-types that were loaded take
        // their values.
        if (!type.readDescription() || !type.loadGraphics() || !type.applyDescription())
            return false;
    }
    return loadRhombs();
}

void freeLand() {
    freeRhombs();
    for (int32_t index = 0; index < LAND_TYPE_COUNT; ++index)
        landType(index).freeGraphics();
}

void unitEntersCell(int32_t x, int32_t y, Unit& unit) {
    checkMineAtCell(x, y, unit);
    forEachLandObject(x, y,
                      [&](LandObject& object) { landType(object.type).unitEnters(x, y, object, unit); });
}

void destroyCellContents(int32_t x, int32_t y, uint32_t hitKind, uint32_t flag, uint32_t owner) {
    // The mine goes with the cell, and so does every side's knowledge of it.
    mapGrid.cellFlags[cellIndex(x, y)] &= ~CELL_MINE_BITS;
    killUnitsOnCell(x, y, hitKind, flag != 0, owner);
    forEachLandObject(x, y,
                      [&](LandObject& object) { landType(object.type).cellDestroyed(x, y, object, owner); });
}

void notifyLandVisibility(int32_t x, int32_t y, uint8_t newByte) {
    buildingVisibilityChanged(x, y, newByte);
    forEachLandObject(
        x, y, [&](LandObject& object) { landType(object.type).visibilityChanged(x, y, object, newByte); });
}

LandObject* placeLandFromRecord(const LandObjectRecord& record, uint8_t sides) {
    // A type index or sub-type that no type has is set aside unchanged: the map state written back
    // keeps it, and nothing indexes a type's tables with it.
    if (record.type >= LAND_TYPE_COUNT || record.subType >= landType(record.type).subTypeCount()) {
        writeClippedRecord(record);
        return nullptr;
    }
    return landType(record.type).placeFromRecord(record, sides);
}

bool writeLandRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    return landType(object.type).writeRecord(x, y, object, record);
}

int32_t shotImpactOnLandObject(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    return landType(object.type).shotImpact(x, y, object, shot);
}
