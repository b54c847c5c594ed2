#pragma once
// A field whose terrain changes while the battle runs, for the battle tests that save it: a river
// across the middle with a bridge that the field's shells break, timed mines counting down on the
// south bank, a tank within reach of the bridge, a column of the other armoured kinds on the north
// bank with room to march together, and a small platoon of the other side far to the south-east. Every
// vehicle has the armour field's crew of riflemen for its kind.
#include "tests/game/battle/armour_field.h"

#include <cstdint>
#include <string>

struct TerrainCell {
    int32_t x, y;
};

constexpr int32_t TERRAIN_FIELD_SIZE = 40;
constexpr uint32_t TERRAIN_MAP_NUMBER = 9;
// The river's rows, and the bridge that crosses them from the row above to the row below (the demo's
// straight bridge type, four cells along y). Shells aimed at the bridge land on its first river cell.
constexpr int32_t TERRAIN_RIVER_FIRST_ROW = 20;
constexpr int32_t TERRAIN_RIVER_LAST_ROW = 21;
constexpr TerrainCell TERRAIN_BRIDGE = {20, TERRAIN_RIVER_FIRST_ROW - 1};
constexpr TerrainCell TERRAIN_BRIDGE_AIM = {TERRAIN_BRIDGE.x, TERRAIN_RIVER_FIRST_ROW};
// The tank that shells the bridge, north of it.
constexpr TerrainCell TERRAIN_SHOOTER = {TERRAIN_BRIDGE.x, 14};
// The column that marches, west to east along the north bank, from its first cell eastward.
constexpr const char* TERRAIN_COLUMN[] = {"tank2", "apc", "mzenit", "samo"};
constexpr TerrainCell TERRAIN_COLUMN_FIRST = {3, 6};
constexpr int32_t TERRAIN_COLUMN_SPACING = 2;
constexpr TerrainCell TERRAIN_MARCH_GOAL = {34, 8};
// The timed mines, on the south bank where no unit goes.
constexpr TerrainCell TERRAIN_TIMED_MINES[] = {{6, 30}, {8, 30}, {7, 32}};
// The countdown the field's timed mines start with, in ticks.
constexpr int32_t TERRAIN_MINE_DELAY = 700;
// The other side's platoon, in the south-east corner: out of sight and reach of everything above.
constexpr const char* TERRAIN_ENEMY[] = {"tank", "apc"};
constexpr TerrainCell TERRAIN_ENEMY_FIRST = {30, 35};

// The demo's game data and players with the field and its units as the mission; the field's shells
// break bridges and its timed mines count TERRAIN_MINE_DELAY ticks. False, with a reason, when a file
// cannot be written.
bool writeTerrainFieldFolder(const std::string& folder, std::string& error);
