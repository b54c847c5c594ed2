// Placeholders of the map's mines, airfields and weather, until they are built.
#include "game/units/shot.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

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
// No weather is read yet: the palettes keep their colours.
PaletteTint weatherColour() {
    return {.red = 0, .green = 0, .blue = 0, .weight = 0.0f};
}
// Reads nothing yet: a map without airfields. The airfield reader will open
// "XCHNG\TOGAME\map_airfields" and fail the load, with "can't open togame.map_airfields" under
// "MAP_LOAD", when it is missing.
bool loadAirfields() {
    return true;
}
// No mine is laid yet, so none goes off.
void checkMineAtCell(int32_t, int32_t, Unit&) {}
int32_t triggerMineByShot(int32_t, int32_t, const Shot&) {
    return -1;
}
// No bridge or house stands on the map yet: a shot hits no building.
int32_t buildingImpact(const Shot& shot) {
    const bool outside = shot.targetX < 0 || shot.targetY < 0 ||
                         !isInsideMap(shot.targetX / MAP_CELL_PIXELS, shot.targetY / MAP_CELL_PIXELS);
    return outside ? 0 : -1;
}
