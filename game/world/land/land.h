#pragma once
// Terrain tiles and land objects.
#include "game/world/land/land_object_list.h"
#include "game/world/land/land_object_record.h"
#include "game/world/land/land_types.h"

#include <cstdint>

class Stream;
class Unit;
class UnitDesc;
struct Shot;
struct SpriteFrame;

[[nodiscard]] bool loadLand(); // false on failure
void freeLand();
// A vehicle entered the cell: its mine, then every land object of the cell, react.
void unitEntersCell(int32_t x, int32_t y, Unit& unit);
// The cell is destroyed under whatever stands on it (a bridge span falls, a pontoon sinks): its mine
// and every side's knowledge of it go, the units on it are killed (hitKind, flag and owner as
// killUnitsOnCell takes them: a non-zero flag deletes them too), then every land object of the cell
// takes the blow.
void destroyCellContents(int32_t x, int32_t y, uint32_t hitKind, uint32_t flag, uint32_t owner);
// The visibility byte of cell (x, y) changed to newByte: the building and the land objects standing on
// it show or forget themselves.
void notifyLandVisibility(int32_t x, int32_t y, uint8_t newByte);
// Marks the cells that buildings cover on the map.
void applyBuildingFootprints();
// The boom type of a land object of cell (x, y) that a landing shot hits (its land type's answer), or
// -1 when the shot does not hit it.
int32_t shotImpactOnLandObject(int32_t x, int32_t y, LandObject& object, const Shot& shot);
// The crater land type digs a crater of the group `kind` (0..15) at map point (x, y), 32 units a cell.
void placeCrater(int32_t x, int32_t y, int32_t kind);

// Sprite n of the crater land type "vor" and that type's palette; false when the type has no such
// sprite (then nothing is drawn with it).
[[nodiscard]] bool craterSprite(int32_t n, const SpriteFrame*& sprite, const uint16_t*& palette);

// Places a map_objects record through the placeFromRecord of its land type (record.type holds the
// index 0..11). A refused record has been appended to the clipped-land file; the result is then null.
LandObject* placeLandFromRecord(const LandObjectRecord& record, uint8_t sides);
// Fills the record of an object of cell (x, y) through the writeRecord of its land type; false when the
// type does not write the object.
[[nodiscard]] bool writeLandRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record);
// Appends one map_objects record per bridge in use; false when a write failed.
[[nodiscard]] bool writeBridgeRecords(Stream& stream);

// Calls visit with the description of every image of a dead unit kept on the map, skipping null ones;
// stops and answers false as soon as visit does.
[[nodiscard]] bool visitDeadUnitImageDescs(bool (*visit)(UnitDesc& desc));
