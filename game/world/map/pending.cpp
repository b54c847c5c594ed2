// Placeholders of the map's mines, visibility, airfields and weather, until they are built.
#include "game/world/map/map.h"

bool loadMinesDesc() {
    return true;
}
bool initMinesFromMap() {
    return true;
}
void tickTimedMines() {}
bool loadVisCircles() {
    return true;
}
void freeVisCircles() {}
void decayVisibility() {}
// No fog of war yet: no side masks to work out.
void computeSideMasks() {}
bool loadWeather() {
    return true;
}
// Reads nothing yet: a map without airfields. The airfield reader will open
// "XCHNG\TOGAME\map_airfields" and fail the load, with "can't open togame.map_airfields" under
// "MAP_LOAD", when it is missing.
bool loadAirfields() {
    return true;
}
// No mine is laid yet, so none goes off.
void checkMineAtCell(int32_t, int32_t, Unit&) {}
