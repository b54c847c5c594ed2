#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/menu_lists_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A box at (20, 40), 200 wide and 45 high: four rows of the 10-pixel test font; its bar beside it.
constexpr uint32_t BOX = 70;
constexpr uint32_t BAR = 80;
constexpr uint32_t BAR_DOWN = BAR + SCROLL_DOWN_ID_OFFSET;
constexpr int32_t BOX_X = 20;
constexpr int32_t BOX_Y = 40;
constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_UP = 38;
constexpr uint32_t KEY_DOWN = 40;

class MenuListBoxTest : public MenuListsTest {
  protected:
    // An active box over `count` rows named "row0", "row1", ...
    MenuListBox& box(int32_t count) {
        box_.reset(); // its regions go before the next box puts up the same ids
        auto list = std::make_unique<MenuStringList>();
        for (int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(list->add(("row" + std::to_string(i)).c_str()));
        box_ = std::make_unique<MenuListBox>(BOX, BOX_X, BOX_Y, 200, 45,
                                             std::make_unique<MenuScrollBar>(BAR, 220, BOX_Y, 150),
                                             menuFont(FONT_PHERMES), std::move(list));
        box_->activate();
        return *box_;
    }
    int32_t press(uint32_t key) {
        keyDown(key);
        return runAndRead(*box_);
    }
    // A left button press on the box at y pixels below its top, or a double click there.
    int32_t clickAt(int32_t y, uint32_t bit = REGION_LEFT_DOWN) {
        mouse(BOX, bit, bit == REGION_LEFT_DOWN, 0, y);
        return runAndRead(*box_);
    }
    std::unique_ptr<MenuListBox> box_;
};

TEST_F(MenuListBoxTest, ActivationSelectsTheFirstRowAndCutsTheWindowToWholeRows) {
    box(10);
    EXPECT_EQ(box_->selected(), 0);
    EXPECT_EQ(box_->visibleRows(), 4);
    EXPECT_EQ(box_->scrollBar().totalRows(), 10);
    EXPECT_EQ(box_->scrollBar().visibleRows(), 4);
    const HotRegion* region = HotRegions::find(BOX);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->height, 40);
    EXPECT_EQ(region->flags & 0x1FF, REGION_LEFT_DOWN | REGION_LEFT_DOUBLE);
    box_->deactivate();
    EXPECT_EQ(HotRegions::find(BOX), nullptr);
    EXPECT_EQ(HotRegions::find(BAR_DOWN), nullptr);
    box(0);
    EXPECT_EQ(box_->selected(), -1);
}

TEST_F(MenuListBoxTest, ASingleItemIsSelectedAndReportedOnEveryRefresh) {
    box(1);
    box_->setSelected(-1);
    box_->refresh();
    EXPECT_EQ(box_->selected(), 0);
    box_->refresh();
    takeWidgetEvents();
    EXPECT_EQ(told_, (WidgetEvents{{BOX, WIDGET_CHANGED}, {BOX, WIDGET_CHANGED}}));
    // Emptied: nothing selected, nothing told.
    box_->list().clear();
    box_->refresh();
    takeWidgetEvents();
    EXPECT_EQ(box_->selected(), -1);
    EXPECT_EQ(told_.size(), 2u);
}

TEST_F(MenuListBoxTest, RefreshDropsASelectionPastTheEndAndPullsTheWindowBack) {
    box(10);
    box_->setSelected(9);
    box_->scrollBar().setFirstRow(6);
    box_->list().clear();
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        ASSERT_TRUE(box_->list().add(name));
    box_->refresh();
    EXPECT_EQ(box_->scrollBar().totalRows(), 7);
    EXPECT_EQ(box_->scrollBar().firstRow(), 3); // rows 3 to 6 fill the window
    EXPECT_EQ(box_->selected(), 0);             // the lost selection falls back to the first row
}

TEST_F(MenuListBoxTest, UpAndDownStopAtTheEndsAndAreTakenEvenThen) {
    box(3);
    EXPECT_EQ(press(KEY_UP), 0);
    EXPECT_EQ(box_->selected(), 0);
    EXPECT_TRUE(told_.empty());
    EXPECT_EQ(press(KEY_DOWN), 1);
    EXPECT_EQ(press(KEY_DOWN), 1);
    EXPECT_EQ(press(KEY_DOWN), 0);
    EXPECT_EQ(box_->selected(), 2);
    InputEvent event{};
    EXPECT_EQ(InputEvents::pop(&event, 0), 0u); // every key event was taken
    EXPECT_EQ(told_, (WidgetEvents{{BOX, WIDGET_CHANGED}, {BOX, WIDGET_CHANGED}}));
    // Other keys are left for other widgets.
    EXPECT_EQ(press('A'), 0);
    EXPECT_TRUE(ringHolds(SOURCE_KEYBOARD));
}

TEST_F(MenuListBoxTest, KeysScrollTheWindowToKeepTheSelectionInIt) {
    box(10);
    for (int i = 0; i < 5; ++i)
        press(KEY_DOWN);
    EXPECT_EQ(box_->selected(), 5);
    EXPECT_EQ(box_->scrollBar().firstRow(), 2);
    for (int i = 0; i < 4; ++i)
        press(KEY_UP);
    EXPECT_EQ(box_->selected(), 1);
    EXPECT_EQ(box_->scrollBar().firstRow(), 1);
}

TEST_F(MenuListBoxTest, EnterActivatesTheSelectedRowTheFirstToo) {
    box(3);
    EXPECT_EQ(press(KEY_ENTER), 0);
    press(KEY_DOWN);
    press(KEY_ENTER);
    EXPECT_EQ(told_, (WidgetEvents{{BOX, WIDGET_ACTIVATED}, {BOX, WIDGET_CHANGED}, {BOX, WIDGET_ACTIVATED}}));
    InputEvent event{};
    EXPECT_EQ(InputEvents::pop(&event, 0), 0u);
    // Without a selection the key is left alone.
    box(0);
    EXPECT_EQ(press(KEY_ENTER), 0);
    EXPECT_TRUE(ringHolds(SOURCE_KEYBOARD));
    EXPECT_EQ(told_.size(), 3u);
}

TEST_F(MenuListBoxTest, ADoubleClickSelectsTheRowAndTheNextOneActivatesIt) {
    box(10);
    box_->scrollBar().setFirstRow(3);
    // The third row of the window shows row 5.
    EXPECT_EQ(clickAt(25), 1);
    EXPECT_EQ(clickAt(25, REGION_LEFT_DOUBLE), 0);
    EXPECT_EQ(box_->selected(), 5);
    EXPECT_EQ(told_, (WidgetEvents{{BOX, WIDGET_CHANGED}}));
    EXPECT_EQ(clickAt(25), 0);
    EXPECT_EQ(clickAt(25, REGION_LEFT_DOUBLE), 0);
    EXPECT_EQ(told_, (WidgetEvents{{BOX, WIDGET_CHANGED}, {BOX, WIDGET_ACTIVATED}}));
    // A double click elsewhere selects again first.
    EXPECT_EQ(clickAt(5), 1);
    EXPECT_EQ(clickAt(5, REGION_LEFT_DOUBLE), 0);
    EXPECT_EQ(box_->selected(), 3);
    EXPECT_EQ(told_.size(), 3u);
    InputEvent event{};
    EXPECT_EQ(InputEvents::pop(&event, 0), 0u);
}

TEST_F(MenuListBoxTest, AShortListIgnoresItsScrollBarAndClicksBelowItsRows) {
    box(3);
    click(*box_, BAR_DOWN);
    EXPECT_EQ(box_->scrollBar().firstRow(), 0);
    EXPECT_EQ(box_->scrollBar().thumb().y(), BOX_Y);
    EXPECT_TRUE(ringHolds(BAR_DOWN)); // nobody took the arrow's events
    InputEvents::clear();
    EXPECT_EQ(clickAt(35), 0);
    EXPECT_EQ(box_->selected(), 0);
    EXPECT_TRUE(told_.empty());
    // A long one scrolls with it.
    box(10);
    click(*box_, BAR_DOWN);
    EXPECT_EQ(box_->scrollBar().firstRow(), 1);
}

TEST_F(MenuListBoxTest, TheSelectedRowIsWhiteAndTheOthersGreen) {
    box(10);
    box_->setSelected(1);
    box_->draw();
    const uint16_t green = colour(63, 177, 83);
    const uint16_t white = colour(255, 255, 255);
    EXPECT_EQ(pixel(BOX_X, BOX_Y), green);
    EXPECT_EQ(pixel(BOX_X, BOX_Y + 10), white);
    EXPECT_EQ(pixel(BOX_X + 4 * 8 - 1, BOX_Y + 19), white); // "row1" is four glyphs wide
    EXPECT_EQ(pixel(BOX_X + 4 * 8, BOX_Y + 10), 0);
    EXPECT_EQ(pixel(BOX_X, BOX_Y + 39), green);
    EXPECT_EQ(pixel(BOX_X, BOX_Y + 40), 0); // the fifth row would not fit whole
    EXPECT_EQ(screen_->clipBottom, 599);
    // Scrolled: the window's first row shows row 1, the selected one.
    box_->scrollBar().setFirstRow(1);
    clearScreen();
    box_->draw();
    EXPECT_EQ(pixel(BOX_X, BOX_Y), white);
    EXPECT_EQ(pixel(BOX_X, BOX_Y + 10), green);
    // Disabled, it draws nothing.
    box_->setEnabled(false);
    clearScreen();
    box_->draw();
    EXPECT_EQ(pixel(BOX_X, BOX_Y), 0);
}

TEST_F(MenuListBoxTest, AFontWithoutLineHeightShowsNoRows) {
    menuFont(FONT_PHERMES).setLineHeight(0);
    box(10);
    EXPECT_EQ(box_->visibleRows(), 0);
    EXPECT_EQ(clickAt(5), 0);
    EXPECT_EQ(box_->selected(), 0);
    box_->draw();
    EXPECT_EQ(pixel(BOX_X, BOX_Y), 0);
    // The keys still move the selection.
    EXPECT_EQ(press(KEY_DOWN), 1);
    EXPECT_EQ(box_->selected(), 1);
    InputEvent event{};
    EXPECT_EQ(InputEvents::pop(&event, 0), 0u);
}

} // namespace
