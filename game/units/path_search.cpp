/*
 * Holds the scratch state that searches share and resets it between them. `runPathSearch` runs the
 * shared template with the class's `step` as its rule, and a run begins with `clearPathScratch`.
 * That clear visits only the cells in the touched lists, so a scratch value written without being
 * listed would leak into the next search.
 */
#include "game/units/path_search.h"

#include "game/units/path_search_local.h"
#include "game/world/map/map_grid.h"

namespace path_search {

ScratchCell g_scratch[MAP_CELL_COUNT];
TouchedList g_lineTouched, g_costTouched, g_directTouched, g_followerTouched;
bool g_scratchOverflow = false;
LineFamily<MAP_SIZE> g_rowBits, g_columnBits;
LineFamily<LINE_COUNT> g_diagonalBits, g_antiBits;

} // namespace path_search

using namespace path_search;

namespace {

bool g_scratchReleased = false;

template <class T> void clearTouched(T ScratchCell::*field, TouchedList& list) {
    for (int32_t i = 0; i < list.count; ++i)
        g_scratch[list.cells[i]].*field = 0;
    list.count = 0;
}

} // namespace

SearchResult runPathSearch(PathSearchClass& searchClass, int32_t x0, int32_t y0, int32_t goalX,
                           int32_t goalY) {
    return runSearch(searchClass, searchClass.step, x0, y0, goalX, goalY);
}

void releasePathScratch() {
    if (g_scratchReleased)
        return;
    g_scratchReleased = true;
    for (ScratchCell& cell : g_scratch)
        cell = ScratchCell{};
    g_rowBits = {};
    g_columnBits = {};
    g_diagonalBits = {};
    g_antiBits = {};
    g_lineTouched.count = g_costTouched.count = g_directTouched.count = g_followerTouched.count = 0;
}

void clearPathScratch() {
    clearTouched(&ScratchCell::line, g_lineTouched);
    // Every bit set belongs to a cell of the cost list, so whole words are cleared.
    for (int32_t i = 0; i < g_costTouched.count; ++i) {
        const int32_t x = cellX(g_costTouched.cells[i]);
        const int32_t y = cellY(g_costTouched.cells[i]);
        // For cell (70, 3) this zeroes places 64..127 of row 3; other reached cells in that word
        // are listed too, so nothing is lost.
        g_rowBits.word(y, x) = 0;
        g_columnBits.word(x, y) = 0;
        g_diagonalBits.word(x - y + MAP_SIZE, x) = 0;
        g_antiBits.word(x + y, x) = 0;
    }
    // Must follow the loop above, which needs the cost list that this call empties.
    clearTouched(&ScratchCell::cost, g_costTouched);
    clearTouched(&ScratchCell::directMark, g_directTouched);
    clearTouched(&ScratchCell::followerMarks, g_followerTouched);
    g_scratchOverflow = false;
}

uint16_t pathCellCost(int32_t x, int32_t y) {
    // Off the array the answer is 0, the same as for an unreached cell.
    return isOnArray(x, y) ? g_scratch[cellIndex(x, y)].cost : 0;
}

bool pathScratchOverflowed() {
    return g_scratchOverflow;
}
