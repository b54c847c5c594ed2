#include "tests/game/kinds/kinds_draw.h"

#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

void KindsDrawWorld::SetUp() {
    screen_.attachToHost();
    ASSERT_TRUE(Screen::init());
    ASSERT_TRUE(MapView::init());
    ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    UnitFrame::reset();
    std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
}

void KindsDrawWorld::TearDown() {
    FList::free();
    MapView::done();
    UnitFrame::reset();
    std::fill(std::begin(playerColourSlot), std::end(playerColourSlot), 0u);
}

void KindsDrawWorld::drawFrame() {
    FList::prepareFrame();
    screen_.clear();
    FList::drawFirstLayer();
    FList::drawLayers();
}

void KindsDrawWorld::see(const Unit& unit) {
    mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = localSideMask();
}

void KindsDrawWorld::emptyQueue() {
    FList::free();
    ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    UnitFrame::reset();
}

BlockSnapshot KindsDrawWorld::invalidateMarks(Unit& unit) {
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    unit.invalidate();
    return BlockSnapshot::of(grid);
}
