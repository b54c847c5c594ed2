// The captured officer: for a while after his capture he gives his new side away where his old
// comrades stand thickest among the cells that side does not see yet.
#include "game/kinds/soldiers/soldier_unit.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t UNIT_COUNT_MAX = 255; // a cell of the count grid is a byte
constexpr int32_t EXPERIENCE_PER_CELL = 4096;

// The hostile units of the owner counted by their cells, on the 512 x 512 grid.
void countHostileUnits(uint32_t owner, std::vector<uint8_t>& grid) {
    grid.assign(MAP_CELL_COUNT, 0);
    if (owner >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner >= PLAYER_COUNT || ((playerEnemyMask[owner] >> unit->owner) & 1u) == 0)
            continue;
        if (unit->cellX < 0 || unit->cellY < 0 || unit->cellX >= MAP_SIZE || unit->cellY >= MAP_SIZE)
            continue;
        uint8_t& count = grid[cellIndex(unit->cellX, unit->cellY)];
        count = static_cast<uint8_t>(std::min(count + 1, UNIT_COUNT_MAX));
    }
}
} // namespace

bool SoldierUnit::chooseRevealCentre() {
    const int32_t r = gunerDesc().captiveVisRadius;
    const int32_t width = std::min(mapInfo.width, MAP_SIZE);
    const int32_t height = std::min(mapInfo.height, MAP_SIZE);
    if (r <= 0 || r > width || r > height)
        return false;
    std::vector<uint8_t> grid;
    countHostileUnits(owner, grid);
    // Only what the new owner's side does not see counts: every peer knows that side's view alike.
    const uint8_t seeing = owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
    // Sums of the counted cells above and left of each corner (a summed-area table), so that every
    // window's sum takes four reads.
    const int32_t stride = height + 1;
    std::vector<int32_t> sums(static_cast<size_t>(width + 1) * stride, 0);
    for (int32_t x = 0; x < width; ++x) {
        int32_t column = 0;
        for (int32_t y = 0; y < height; ++y) {
            const int32_t index = cellIndex(x, y);
            if ((mapGrid.cellVisibility[index] & seeing) == 0)
                column += grid[index];
            sums[(x + 1) * stride + y + 1] = sums[x * stride + y + 1] + column;
        }
    }
    int32_t best = 0;
    int32_t bestX = 0;
    int32_t bestY = 0;
    for (int32_t x = 0; x + r <= width; ++x)
        for (int32_t y = 0; y + r <= height; ++y) {
            const int32_t sum = sums[(x + r) * stride + y + r] - sums[x * stride + y + r] -
                                sums[(x + r) * stride + y] + sums[x * stride + y];
            if (sum > best) {
                best = sum;
                bestX = x;
                bestY = y;
            }
        }
    if (best == 0)
        return false;
    revealX = static_cast<uint32_t>(bestX + r / 2);
    revealY = static_cast<uint32_t>(bestY + r / 2);
    return true;
}

void SoldierUnit::updateVisibility() {
    Unit::updateVisibility();
    if (captiveRevealTicks == 0)
        return;
    // The centre is chosen on the first update after the capture.
    if (captiveRevealTicks == static_cast<uint32_t>(gunerDesc().captiveVisTime) && !chooseRevealCentre()) {
        captiveRevealTicks = 0;
        return;
    }
    --captiveRevealTicks;
    revealCircleForOwner(static_cast<int32_t>(revealX), static_cast<int32_t>(revealY),
                         experience / EXPERIENCE_PER_CELL + gunerDesc().captiveVisRadius, owner);
}
