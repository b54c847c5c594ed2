#include "game/units/path_search.h"

#include "game/units/path_search_local.h"
#include "game/world/map/map_grid.h"

namespace path_search {

ScratchCell g_scratch[MAP_CELL_COUNT];
TouchedList g_lineTouched, g_costTouched, g_directTouched, g_followerTouched;
bool g_scratchOverflow = false;
uint64_t g_reachedBits[MAP_CELL_COUNT / REACHED_WORD_BITS];
int16_t g_rowLeast[MAP_SIZE], g_rowGreatest[MAP_SIZE];
int16_t g_columnLeast[MAP_SIZE], g_columnGreatest[MAP_SIZE];
int16_t g_diagonalLeast[LINE_COUNT], g_diagonalGreatest[LINE_COUNT];
int16_t g_antiLeast[LINE_COUNT], g_antiGreatest[LINE_COUNT];

void resetExtents() {
    for (int32_t i = 0; i < MAP_SIZE; ++i) {
        g_rowLeast[i] = g_columnLeast[i] = EXTENT_LEAST_START;
        g_rowGreatest[i] = g_columnGreatest[i] = EXTENT_GREATEST_START;
    }
    for (int32_t i = 0; i < LINE_COUNT; ++i) {
        g_diagonalLeast[i] = g_antiLeast[i] = EXTENT_LEAST_START;
        g_diagonalGreatest[i] = g_antiGreatest[i] = EXTENT_GREATEST_START;
    }
}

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
    for (uint64_t& word : g_reachedBits)
        word = 0;
    g_lineTouched.count = g_costTouched.count = g_directTouched.count = g_followerTouched.count = 0;
}

void clearPathScratch() {
    clearTouched(&ScratchCell::line, g_lineTouched);
    // Every bit set belongs to a cell of the cost list, so whole words are cleared.
    for (int32_t i = 0; i < g_costTouched.count; ++i)
        g_reachedBits[g_costTouched.cells[i] / REACHED_WORD_BITS] = 0;
    clearTouched(&ScratchCell::cost, g_costTouched);
    clearTouched(&ScratchCell::directMark, g_directTouched);
    clearTouched(&ScratchCell::followerMarks, g_followerTouched);
    g_scratchOverflow = false;
}

uint16_t pathCellCost(int32_t x, int32_t y) {
    return isOnArray(x, y) ? g_scratch[cellIndex(x, y)].cost : 0;
}

bool pathScratchOverflowed() {
    return g_scratchOverflow;
}
