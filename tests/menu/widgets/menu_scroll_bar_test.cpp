/*
 * Checks that a scroll bar keeps its first visible row and its thumb within range, whether it is
 * moved by arrows, by held buttons or by dragging. The bar consists of three scroll buttons with
 * ids derived from its own. Each test makes a bar with bar(), queues mouse events for one of the
 * buttons and lets the bar run, which returns 1 when the first row changed. Timing tests move the
 * frame clock by hand, and the last test reads drawn pixels.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_scroll_button.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/menu_lists_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

namespace {

// A bar at (300, 100), 150 high: the thumb travels from y 100 to 200; its frame lies 15 lower.
constexpr uint32_t BAR = 50;
constexpr uint32_t UP = BAR + SCROLL_UP_ID_OFFSET;
constexpr uint32_t DOWN = BAR + SCROLL_DOWN_ID_OFFSET;
constexpr uint32_t THUMB = BAR + SCROLL_THUMB_ID_OFFSET;
constexpr int32_t BAR_X = 300;
constexpr int32_t BAR_Y = 100;
// Two arrows of 15 and a thumb of 20 leave 150 - 50 = 100 pixels of travel.
constexpr int32_t BAR_HEIGHT = 150;

class MenuScrollBarTest : public MenuListsTest {
  protected:
    // Must be called before drag() or a direct use of bar_, which is empty until then. A later
    // call replaces the bar.
    MenuScrollBar& bar(int32_t total, int32_t visible, int32_t height = BAR_HEIGHT) {
        bar_ = std::make_unique<MenuScrollBar>(BAR, BAR_X, BAR_Y, height);
        bar_->activate();
        bar_->setTotalRows(total);
        bar_->setVisibleRows(visible);
        return *bar_;
    }
    // Presses the thumb at cursor row `from`, drags it to `to` and lets go; the bar's run results.
    int32_t drag(int32_t from, int32_t to) {
        // The three results are added up, so 1 means that the whole drag changed the row exactly
        // once.
        int32_t changed = 0;
        mouse(THUMB, REGION_LEFT_DOWN, true, from);
        changed += runAndRead(*bar_);
        mouse(THUMB, REGION_MOVE, true, to);
        changed += runAndRead(*bar_);
        mouse(THUMB, REGION_LEFT_UP, false, to);
        changed += runAndRead(*bar_);
        return changed;
    }
    void expectRegion(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        const HotRegion* region = HotRegions::find(id);
        ASSERT_NE(region, nullptr) << id;
        EXPECT_EQ(region->x, x) << id;
        EXPECT_EQ(region->y, y) << id;
        EXPECT_EQ(region->width, w) << id;
        EXPECT_EQ(region->height, h) << id;
        EXPECT_EQ(region->flags & 0x1FF, SCROLL_BUTTON_REGION_MASK) << id;
    }
    std::unique_ptr<MenuScrollBar> bar_;
};

TEST_F(MenuScrollBarTest, ButtonsTakeTheMouseJustAroundTheirFrames) {
    bar(12, 4);
    // Arrows are 16 by 15 and the thumb 16 by 20. Each region adds 3 pixels on every side, hence 6
    // in width and height.
    expectRegion(UP, BAR_X - 3, BAR_Y - 3, 16 + 6, 15 + 6);
    expectRegion(DOWN, BAR_X - 3, BAR_Y + BAR_HEIGHT - 15 - 3, 16 + 6, 15 + 6);
    expectRegion(THUMB, BAR_X - 3, BAR_Y + 15 - 3, 16 + 6, 20 + 6);
    bar_->deactivate();
    EXPECT_EQ(HotRegions::find(UP), nullptr);
    EXPECT_EQ(HotRegions::find(DOWN), nullptr);
    EXPECT_EQ(HotRegions::find(THUMB), nullptr);
}

TEST_F(MenuScrollBarTest, ArrowsMoveTheFirstRowByOneAndTheThumbByOneStepWithinRange) {
    // The 8 steps are the 12 rows less the 4 visible ones, and 105 is the travel of 100 plus 5.
    bar(12, 4); // 8 steps of 105 / 8 = 13 pixels
    mouse(DOWN, REGION_LEFT_DOWN, true);
    EXPECT_EQ(runAndRead(*bar_), 0);
    mouse(DOWN, REGION_LEFT_UP, false);
    // The press alone moves nothing; the row follows when the button is let go.
    EXPECT_EQ(runAndRead(*bar_), 1);
    EXPECT_EQ(bar_->firstRow(), 1);
    EXPECT_EQ(bar_->thumb().y(), BAR_Y + 13);
    EXPECT_EQ(told_, (WidgetEvents{{DOWN, WIDGET_PRESSED}, {DOWN, WIDGET_PRESSED}, {DOWN, WIDGET_CLICKED}}));
    for (int i = 0; i < 10; ++i)
        click(*bar_, DOWN);
    // Eight steps of 13 would be 104 pixels, so the thumb is stopped at 100, while the row stops
    // at 12 - 4 = 8.
    EXPECT_EQ(bar_->firstRow(), 8);
    EXPECT_EQ(bar_->thumb().y(), BAR_Y + 100);
    for (int i = 0; i < 10; ++i)
        click(*bar_, UP);
    EXPECT_EQ(bar_->firstRow(), 0);
    EXPECT_EQ(bar_->thumb().y(), BAR_Y);
}

TEST_F(MenuScrollBarTest, AHeldArrowRepeatsAfter500ThenEvery100Milliseconds) {
    bar(12, 4);
    advanceTo(1000);
    mouse(DOWN, REGION_LEFT_DOWN, true);
    std::vector<uint32_t> moves;
    while (now() < 1750) {
        if (runAndRead(*bar_) != 0)
            moves.push_back(now() - 1000);
        win32AdvanceFrameClock();
    }
    // A repeat comes once more than the delay has passed: 501 after the press, then 101 apart. The
    // next would be at 804, after the loop has ended.
    EXPECT_EQ(moves, (std::vector<uint32_t>{501, 602, 703}));
    EXPECT_EQ(bar_->firstRow(), 3);
}

TEST_F(MenuScrollBarTest, DraggingTheThumbSetsTheFirstRowFromItsPlaceWithinRange) {
    bar(12, 4); // 9 parts of 105 / 9 = 11 pixels
    mouse(THUMB, REGION_LEFT_DOWN, true, 120);
    EXPECT_EQ(runAndRead(*bar_), 0);
    mouse(THUMB, REGION_MOVE, true, 170);
    EXPECT_EQ(runAndRead(*bar_), 0);
    EXPECT_TRUE(bar_->thumb().dragging());
    // The thumb follows the cursor's way, 170 - 120 = 50, and not its absolute place. The first
    // row stays 0 until the release.
    EXPECT_EQ(bar_->thumb().y(), BAR_Y + 50);
    // While dragging, the region reaches far around the thumb.
    expectRegion(THUMB, BAR_X - 53, BAR_Y + 50 + 15 - 13, 16 + 106, 20 + 26);
    EXPECT_EQ(bar_->firstRow(), 0);
    mouse(THUMB, REGION_LEFT_UP, false, 170);
    EXPECT_EQ(runAndRead(*bar_), 1);
    // 50 / 11 is 4 in whole numbers.
    EXPECT_EQ(bar_->firstRow(), 50 / 11);
    EXPECT_FALSE(bar_->thumb().dragging());
    expectRegion(THUMB, BAR_X - 3, BAR_Y + 50 + 15 - 3, 16 + 6, 20 + 6);

    // The bottom of the travel would be row 100 / 11 = 9: the window stops at its last row, 8.
    EXPECT_EQ(drag(170, 900), 1);
    // The cursor goes 730 down, but the thumb stops at the end of its travel.
    EXPECT_EQ(bar_->thumb().y(), BAR_Y + 100);
    EXPECT_EQ(bar_->firstRow(), 8);
    EXPECT_EQ(drag(500, -400), 1);
    EXPECT_EQ(bar_->thumb().y(), BAR_Y);
    EXPECT_EQ(bar_->firstRow(), 0);
}

TEST_F(MenuScrollBarTest, AThumbHeldWhileDraggingMovesTheRowsWithItsRepeats) {
    bar(12, 4);
    advanceTo(1000);
    mouse(THUMB, REGION_LEFT_DOWN, true, 120);
    EXPECT_EQ(runAndRead(*bar_), 0);
    mouse(THUMB, REGION_MOVE, true, 170);
    EXPECT_EQ(runAndRead(*bar_), 0);
    // The button is never released. The first repeat, at 1501, takes the row from the thumb's
    // place, 50 / 11 = 4; the runs before it must report no change.
    while (now() < 1501) {
        win32AdvanceFrameClock();
        EXPECT_EQ(runAndRead(*bar_), now() == 1501 ? 1 : 0) << now();
    }
    EXPECT_EQ(bar_->firstRow(), 4); // still held
}

TEST_F(MenuScrollBarTest, AShortBarOrManyRowsNeverLeaveTheRangeNorDivideByZero) {
    struct Case {
        int32_t height, total, visible;
    };
    // More rows than thumb pixels; no travel at all; a bar shorter than its arrows; no visible rows.
    const Case cases[] = {{150, 1000, 4}, {50, 12, 4}, {30, 12, 4}, {150, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        bar(c.total, c.visible, c.height);
        for (int i = 0; i < 3; ++i)
            click(*bar_, DOWN);
        // Rows still move one per click when a step is less than a pixel or the thumb has no room
        // to move: 50 high leaves 50 - 15 - 15 - 20 = 0.
        EXPECT_EQ(bar_->firstRow(), 3);
        drag(120, 900);
        EXPECT_GE(bar_->firstRow(), 0);
        // The last window starts at total - visible; with no visible rows that is 12.
        EXPECT_LE(bar_->firstRow(), c.total - c.visible);
        drag(500, -400);
        EXPECT_EQ(bar_->firstRow(), 0);
        // The next case's bar uses the same ids, so these regions and any waiting events are
        // removed first.
        bar_->deactivate();
        InputEvents::clear();
    }
}

TEST(MenuScrollButton, StepsAndRowsStayWithinTheRangeWhateverTheCounts) {
    MenuScrollButton thumb(nullptr, 0, 9, 10, 100);
    // The thumb may now stand between its top, 100, and 120.
    thumb.setRange(20);
    // A step count of zero or less leaves the thumb where it is.
    thumb.stepDown(0);
    thumb.stepUp(-3);
    EXPECT_EQ(thumb.y(), 100);
    EXPECT_EQ(thumb.rowDelta(0, 4), 0);
    EXPECT_EQ(thumb.rowDelta(2, -1), 0);
    thumb.stepDown(1); // a whole range and more
    EXPECT_EQ(thumb.y(), 120);
    EXPECT_EQ(thumb.rowDelta(0, 4), 4);   // 20 / (25 / 5)
    EXPECT_EQ(thumb.rowDelta(0, 99), 80); // parts of no pixel: the share 20 / 25 of 100 parts
    // A negative range counts as none, which brings the thumb back from 120 to its top.
    thumb.setRange(-30);
    EXPECT_EQ(thumb.y(), 100);
    EXPECT_EQ(thumb.rowDelta(0, 99), 0);
}

TEST_F(MenuScrollBarTest, TheThumbIsDrawnWhereItStands) {
    bar(12, 4);
    bar_->draw();
    EXPECT_EQ(pixel(BAR_X, BAR_Y), rgbTo565(ARROW_RGB));
    EXPECT_EQ(pixel(BAR_X, BAR_Y + 15), rgbTo565(THUMB_RGB));
    EXPECT_EQ(pixel(BAR_X, BAR_Y + BAR_HEIGHT - 1), rgbTo565(ARROW_RGB));
    click(*bar_, DOWN);
    // Without this the thumb's old pixels would remain and the check for an empty spot would fail.
    clearScreen();
    bar_->draw();
    // One step moved the thumb 13 pixels down, from 115 to 128, so its former top row is bare.
    EXPECT_EQ(pixel(BAR_X, BAR_Y + 15), 0);
    EXPECT_EQ(pixel(BAR_X, BAR_Y + 15 + 13), rgbTo565(THUMB_RGB));
}

} // namespace
