// Placeholders of the map's mines, airfields and weather, until they are built.
#include "game/world/map/map.h"

bool loadMinesDesc() {
    return true;
}
bool initMinesFromMap() {
    return true;
}
void tickTimedMines() {}
bool loadWeather() {
    return true;
}
// No weather is read yet: clear sight.
int32_t weatherVisibilityPercent() {
    return 100;
}
// Reads nothing yet: a map without airfields. The airfield reader will open
// "XCHNG\TOGAME\map_airfields" and fail the load, with "can't open togame.map_airfields" under
// "MAP_LOAD", when it is missing.
bool loadAirfields() {
    return true;
}
// No mine is laid yet, so none goes off.
void checkMineAtCell(int32_t, int32_t, Unit&) {}
