// Placeholders of the map's weather and buildings, until they are built.
#include "game/units/shot.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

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
// No bridge or house stands on the map yet: a shot hits no building.
int32_t buildingImpact(const Shot& shot) {
    const bool outside = shot.targetX < 0 || shot.targetY < 0 ||
                         !isInsideMap(shot.targetX / MAP_CELL_PIXELS, shot.targetY / MAP_CELL_PIXELS);
    return outside ? 0 : -1;
}
