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

std::vector<int32_t> KindsDrawWorld::framesOf(const UnitGraphics& graphics, int32_t slot, size_t arg) const {
    std::vector<int32_t> indexes;
    for (const DrawCall& call : screen_.callsOf(slot)) {
        const auto* frame = call.pointer<SpriteFrame>(arg);
        for (int32_t i = 0; i < graphics.spriteCount; ++i)
            if (graphics.sprites[i] == frame) {
                indexes.push_back(i);
                break;
            }
    }
    return indexes;
}

std::vector<int32_t> KindsDrawWorld::bodyFrames(const UnitGraphics& graphics) const {
    std::vector<int32_t> frames = framesOf(graphics, SLOT_DRAW_SPRITE_RLE6_SORTED, SORTED_FRAME_ARG);
    for (int32_t f : framesOf(graphics, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH, SORTED_FRAME_ARG))
        frames.push_back(f);
    return frames;
}
