#include "tests/game/kinds/kinds_draw.h"

#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <gtest/gtest.h>

void KindsDrawWorld::SetUp() {
    screen_.attachToHost();
    ASSERT_TRUE(Screen::init());
    ASSERT_TRUE(MapView::init());
    ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    UnitFrame::reset();
}

void KindsDrawWorld::TearDown() {
    FList::free();
    MapView::done();
    UnitFrame::reset();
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
