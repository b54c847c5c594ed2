#pragma once
// Buildings: the houses and bridges of the map. The cells a building covers carry its building id in
// the grid's cellBuildings layer (a bridge: its number + 1, 1..250; a house: 251 + its number,
// 251..1270), so that shots landing there and changes of the cells' visibility reach it. The
// dispatch by building id is here; the houses' and the bridges' own operations are defined with their
// land types.
#include <cstdint>

class Stream;
struct Shot;

constexpr int32_t BRIDGE_COUNT = 250;
constexpr int32_t HOUSE_COUNT = 1020;
constexpr uint16_t BUILDING_NONE = 0;
constexpr uint16_t BUILDING_BRIDGE_FIRST = 1;  // bridge number + 1
constexpr uint16_t BUILDING_HOUSE_FIRST = 251; // 251 + house number
constexpr uint16_t BUILDING_HOUSE_END = BUILDING_HOUSE_FIRST + HOUSE_COUNT;

// Houses.
// The explosion type of what a shot hits of the house, or -1 when its target half-cell is not the
// house's.
int32_t houseImpact(const Shot& shot, int32_t house);
// The cell's visibility byte changed: the house is redrawn when the local side now sees a new stage.
void houseVisibilityChanged(int32_t house, uint8_t visibility);
// The house's unit is missing, dead or marked destroyed.
bool isHouseDestroyed(int32_t house);
// New game start (after the bridges): every house marks its cells and gets its unit.
void applyHouseFootprints();

// Bridges.
// The explosion type of a shot hitting the bridge, after the damage it does; -1 when its target
// half-cell is not the bridge's.
int32_t bridgeImpact(const Shot& shot, int32_t bridge);
void bridgeVisibilityChanged(int32_t bridge, uint8_t visibility);
bool isBridgeDestroyed(int32_t bridge);
bool isBridgeDamaged(int32_t bridge);
// One repair step; true while repair goes on, false once the bridge is whole.
bool repairBridgeStep(int32_t bridge);
// Among the cells within 16 of the centre cell that carry the building id and have no blocked
// quarter, the one nearest to the reference cell; false when there is none.
[[nodiscard]] bool nearestPassableBridgeCell(uint16_t buildingId, int32_t referenceX, int32_t referenceY,
                                             int32_t centreX, int32_t centreY, int32_t& outX, int32_t& outY);
// New game start: every bridge sets the passability, decks and building ids of its cells.
void applyBridgeFootprints();
// Queues every bridge in use with its drawn stage (the view's terrain redraw).
void drawAllBridges();

// Dispatch by the building id of a cell.
// The explosion type of what a shot hits of the building at its target cell: 0 when that cell is
// outside the map, -1 without a building.
int32_t buildingImpact(const Shot& shot);
void buildingVisibilityChanged(int32_t x, int32_t y, uint8_t visibility);
// True when no building stands on the cell, or the bridge there has fallen, or the house there is
// destroyed.
bool isBuildingDestroyedAt(int32_t x, int32_t y);
bool isBridgeDamagedAt(int32_t x, int32_t y);
// One repair step of the bridge on the cell; false when there is none or it is whole.
bool repairBridgeStepAt(int32_t x, int32_t y);
// How far from a cell the search for a bridge needing repair reaches, in cells (octagonal distance).
constexpr int32_t DAMAGED_BRIDGE_REACH = 16;
// The bridge cell needing repair nearest to cell (x, y) (octagonal distance, at most
// DAMAGED_BRIDGE_REACH; on ties the first in row order) into (outX, outY); false when there is none.
[[nodiscard]] bool findDamagedBridgeNear(int32_t x, int32_t y, int32_t& outX, int32_t& outY);
