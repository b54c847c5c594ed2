#include "game/world/map/map_grid.h"

#include "engine/random/random.h"

#include <algorithm>
#include <iterator>

MapInfo mapInfo{};
MapGrid mapGrid{};

namespace {
AlertClock g_alertClock = timeGetTime;

template <typename T, size_t N> void fillLayer(T (&layer)[N], T value) {
    std::fill(std::begin(layer), std::end(layer), value);
}
} // namespace

void setAlertClock(AlertClock clock) {
    g_alertClock = clock != nullptr ? clock : timeGetTime;
}

DWORD alertClockNow() {
    return g_alertClock();
}

void clearMapLayers() {
    fillLayer(mapGrid.cellRhombs, 0u);
    fillLayer<LandObject*>(mapGrid.cellLand, nullptr);
    fillLayer(mapGrid.cellFlags, 0u);
    fillLayer(mapGrid.cellOccupancy, 0u);
    fillLayer<uint16_t>(mapGrid.cellUnits, 0);
    fillLayer(mapGrid.cellAnimats, CELL_NO_ANIMAT);
    fillLayer<uint8_t>(mapGrid.cellVisibility, 0);
    fillLayer<uint16_t>(mapGrid.cellBuildings, 0);
    fillLayer<uint8_t>(mapGrid.cellReservations, 0);
    fillLayer<uint8_t>(mapGrid.cellMarks, 0);
    fillLayer<uint16_t>(mapGrid.cellHugeCover, 0);
    fillLayer(mapGrid.alertBlockTimers, 0u);
    fillLayer<uint16_t>(mapGrid.cellObstacles, 0);
    fillLayer<uint16_t>(mapGrid.miniMapPixels, 0);

    // The loader has checked the size; the clamps only keep a caller's stray header inside the layers.
    const int32_t width = std::clamp(mapInfo.width, 0, MAP_SIZE);
    const int32_t height = std::clamp(mapInfo.height, 0, MAP_SIZE);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t cell = cellIndex(x, y);
            mapGrid.cellRhombs[cell] = RHOMB_FULL_BRIGHTNESS << RHOMB_BRIGHTNESS_SHIFT;
            mapGrid.cellMarks[cell] = MARK_NO_LANDING;
        }
    }

    // Each block starts somewhere in the last 16 seconds, so that the alerts of a fresh map do not all
    // fall due together. Blocks are seeded row by row.
    const uint32_t now = g_alertClock();
    for (int32_t by = 0; by < height / ALERT_BLOCK_CELLS; ++by) {
        for (int32_t bx = 0; bx < width / ALERT_BLOCK_CELLS; ++bx) {
            const uint32_t headStart = (nextRandom(localRandom) >> ALERT_SEED_SHIFT) & ALERT_SEED_MASK;
            mapGrid.alertBlockTimers[by * ALERT_BLOCKS + bx] = now - headStart;
        }
    }
}
