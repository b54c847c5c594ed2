// The rocket lorry's density grid: counting the units seen into their blocks and weighing a block with
// its neighbours.
#include "game/kinds/transport/salvo_grid.h"

#include "game/units/unit.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// Rounds up, so a partly filled block at the edge still counts: 64 cells give 8 blocks, 65 give 9.
int32_t blocksFor(int32_t cells) {
    return (cells + SALVO_BLOCK_CELLS - 1) >> SALVO_BLOCK_SHIFT;
}

// Only the first player's mask is read, so the answer can differ when the two are swapped.
bool isAllied(uint32_t owner, uint32_t other) {
    return owner < PLAYER_COUNT && other < PLAYER_COUNT && ((playerFriendMask[owner] >> other) & 1u) != 0;
}

} // namespace

// The clamp keeps every block index inside the fixed array. The block counts are computed from the
// clamped sizes, which are declared first and so initialised first.
SalvoGrid::SalvoGrid(int32_t mapWidth, int32_t mapHeight)
    : mapWidth_(std::clamp(mapWidth, 0, MAP_SIZE)), mapHeight_(std::clamp(mapHeight, 0, MAP_SIZE)),
      columns_(blocksFor(mapWidth_)), rows_(blocksFor(mapHeight_)) {}

int32_t SalvoGrid::at(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return 0;
    return counts_[row * SALVO_GRID_MOST + column];
}

void SalvoGrid::add(int32_t cellX, int32_t cellY, int16_t delta) {
    if (cellX < 0 || cellY < 0 || cellX >= mapWidth_ || cellY >= mapHeight_)
        return;
    // Rows are always 64 entries apart, whatever the map's width, as at() expects: cell (20, 9)
    // falls in column 2, row 1, entry 66.
    int16_t& count = counts_[(cellY >> SALVO_BLOCK_SHIFT) * SALVO_GRID_MOST + (cellX >> SALVO_BLOCK_SHIFT)];
    count = static_cast<int16_t>(count + delta);
}

void SalvoGrid::countUnits(Unit* list, uint32_t owner) {
    for (Unit* unit = list; unit != nullptr; unit = unit->nextUnit) {
        // The tests exclude each other, so a unit is counted once at most.
        if (unit->isVisibleEnemyOf(owner))
            add(unit->cellX, unit->cellY, SALVO_ENEMY_WEIGHT);
        else if (unit->isSeenBy(owner) && isAllied(owner, unit->owner))
            add(unit->cellX, unit->cellY, SALVO_FRIEND_WEIGHT);
    }
}

// The block itself is included: three enemies and one ally within the nine blocks give 3 - 2 = 1.
int32_t SalvoGrid::weightAround(int32_t column, int32_t row) const {
    int32_t sum = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            sum += at(column + dx, row + dy);
    return sum;
}
