#include "game/world/map/map_zones.h"

#include "engine/random/random.h"
#include "game/world/map/map_grid.h"

#include <algorithm>

namespace {
int32_t drawOffset(int32_t radius) {
    const int32_t r = static_cast<int32_t>((nextRandom(syncRandom) >> 16) & 0x7FFF);
    return static_cast<int32_t>((int64_t{r} * (2 * radius + 1)) >> 15) - radius;
}
} // namespace

bool randomCellNear(int32_t x, int32_t y, int32_t radius, int32_t& outX, int32_t& outY) {
    const int32_t low = MAP_BORDER;
    const int32_t highX = mapInfo.width - MAP_BORDER - 1;
    const int32_t highY = mapInfo.height - MAP_BORDER - 1;
    if (highX < low || highY < low) {
        outX = x;
        outY = y;
        return false;
    }
    radius = std::max(radius, 0);
    for (int32_t draw = 0; draw < RANDOM_CELL_DRAWS; ++draw) {
        outX = x + drawOffset(radius);
        outY = y + drawOffset(radius);
        if (isInsideMargin(outX, outY))
            return true;
    }
    outX = std::clamp(outX, low, highX);
    outY = std::clamp(outY, low, highY);
    return true;
}
