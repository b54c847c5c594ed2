/*
 * Checks a slider that turns the mouse's x into a value from 0 to 10 and draws its knob at the
 * place of that value. The fixture installs the track and knob packs, then builds and activates
 * the bar. A test posts a region event with mouseAt(), lets the bar take it with runAndRead(), and
 * then looks at the value, the pressed state or the pixels. An event does nothing until that run.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_value_bar.h"
#include "tests/menu/widgets/choice_widget_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr uint32_t BAR = 60;
constexpr int32_t BAR_X = 300;
constexpr int32_t BAR_Y = 400;
constexpr uint32_t TRACK_RGB = 0x404040;
constexpr uint32_t KNOB_RGB[2] = {0x2080E0, 0xE08020}; // plain, held
// A track 130 wide and a knob 14 wide: the knob travels 130 - 10 - 7 = 113 pixels.
constexpr int32_t TRAVEL = 113;
// The region starts 5 left of and 15 above the bar.
constexpr int32_t REGION_X = BAR_X - 5;

class MenuValueBarTest : public ChoiceWidgetTest {
  protected:
    MenuValueBarTest() {
        usePack(PACK_SPEEDBAR, {{0, 5, 130, 8, TRACK_RGB}});
        usePack(PACK_SPEED_BT, {{0, 0, 14, 18, KNOB_RGB[0]}, {0, 0, 14, 18, KNOB_RGB[1]}});
        // The bar's travel depends on the packs, so it can only be built once they are in place;
        // the optional puts that off until here.
        bar_.emplace(BAR, BAR_X, BAR_Y);
        bar_->activate();
    }
    // The left button at a screen x over the bar.
    void mouseAt(int32_t screenX, uint32_t bit, bool leftHeld) {
        // Events carry places measured from the region's left edge: the knob's start at screen x
        // 307 becomes 307 - 295 = 12.
        regionEvent(BAR, bit, screenX - REGION_X, 20, leftHeld);
    }

    std::optional<MenuValueBar> bar_;
};

TEST_F(MenuValueBarTest, TheRegionReachesPastBothEndsOfTheTrack) {
    EXPECT_EQ(bar_->trackLength(), TRAVEL);
    EXPECT_EQ(bar_->value(), MENU_BAR_STEPS);
    const HotRegion* region = HotRegions::find(BAR);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, REGION_X);
    EXPECT_EQ(region->y, BAR_Y - 15);
    EXPECT_EQ(region->width, TRAVEL + 20);
    // The knob's 18 rows with 15 more above and 15 below.
    EXPECT_EQ(region->height, 18 + 30);
    EXPECT_EQ(region->flags & 0x1FF, MENU_BAR_REGION_MASK);
    bar_->deactivate();
    EXPECT_EQ(HotRegions::find(BAR), nullptr);
}

TEST_F(MenuValueBarTest, DraggingTheKnobSetsTheValueClampedAtTheEnds) {
    // The knob's middle follows the mouse: its left edge is the mouse x less 7, from the bar's x.
    struct Drag {
        int32_t screenX;
        int32_t value;
    };
    // The value is travel * 10 / 113 rounded down: 56 gives 4.95 and so 4, 112 gives 9.91 and so
    // 9. Only the full 113 reaches 10.
    const Drag drags[] = {
        {REGION_X, 0},                // past the left end
        {BAR_X + 7, 0},               // the knob at the start
        {BAR_X + 7 + 56, 4},          // 56 of 113
        {BAR_X + 7 + 112, 9},         // one short of the end
        {BAR_X + 7 + TRAVEL, 10},     // the end
        {REGION_X + TRAVEL + 19, 10}, // past the right end
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.screenX);
        // 5 is not the result of any drag here, so a drag that did nothing would show.
        bar_->setValue(5);
        mouseAt(drag.screenX, REGION_MOVE, true);
        EXPECT_EQ(runAndRead(*bar_), 0);
        EXPECT_EQ(bar_->value(), drag.value);
        EXPECT_TRUE(bar_->pressed());
    }
    EXPECT_TRUE(told_.empty());
    EXPECT_FALSE(ringHolds(BAR));
}

TEST_F(MenuValueBarTest, OnlyAHeldButtonMovesTheKnobAndEnteringNeverDoes) {
    struct Case {
        uint32_t bit;
        bool leftHeld;
        bool pressed;
    };
    // The bar keeps its state from case to case. Entering with the button held presses the knob,
    // and leaving releases it even though the button is still down. A move to this x would have
    // set the value to 0.
    for (const Case& c : {Case{REGION_MOVE, false, false}, Case{REGION_ENTER, true, true},
                          Case{REGION_LEAVE, true, false}, Case{REGION_LEFT_UP, false, false}}) {
        SCOPED_TRACE(c.bit);
        mouseAt(BAR_X + 7, c.bit, c.leftHeld);
        runAndRead(*bar_);
        EXPECT_EQ(bar_->value(), MENU_BAR_STEPS);
        EXPECT_EQ(bar_->pressed(), c.pressed);
        EXPECT_FALSE(ringHolds(BAR)); // taken all the same
    }
    bar_->setEnabled(false);
    mouseAt(BAR_X + 7, REGION_LEFT_DOWN, true);
    runAndRead(*bar_);
    EXPECT_EQ(bar_->value(), MENU_BAR_STEPS);
    // A disabled bar leaves the event in the ring, where an enabled one takes it even if nothing
    // changes.
    EXPECT_TRUE(ringHolds(BAR));
}

TEST_F(MenuValueBarTest, TheKnobIsDrawnAtTheValuesPlaceInItsState) {
    openScreen(MASKS_565);
    struct Case {
        int32_t value;
        bool held;
        int32_t knobX;
    };
    // The knob's offset is value * 113 / 10 rounded down: 5 gives 56.5 and so 56.
    for (const Case& c :
         {Case{10, false, BAR_X + TRAVEL}, Case{0, true, BAR_X}, Case{5, false, BAR_X + 56}}) {
        SCOPED_TRACE(c.value);
        bar_->setValue(c.value);
        // Entering and leaving change the knob's picture without moving it, so the value set above
        // stays.
        mouseAt(BAR_X, c.held ? REGION_ENTER : REGION_LEAVE, c.held);
        runAndRead(*bar_);
        clearScreen();
        bar_->draw();
        const uint16_t knob = rgbTo565(KNOB_RGB[c.held ? 1 : 0]);
        EXPECT_EQ(pixel(c.knobX, BAR_Y), knob);
        EXPECT_EQ(pixel(c.knobX + 13, BAR_Y + 17), knob);
        EXPECT_NE(pixel(c.knobX - 1, BAR_Y), knob);
        EXPECT_NE(pixel(c.knobX + 14, BAR_Y), knob);
    }
    // The track's piece lies 5 below the bar's y. The knob, last drawn at 56 to 69, does not cover
    // this far end.
    EXPECT_EQ(pixel(BAR_X + 129, BAR_Y + 5), rgbTo565(TRACK_RGB));
}

TEST_F(MenuValueBarTest, ValuesWrittenByTheScreenStayWithinTheSteps) {
    for (auto [written, kept] : {std::pair{-1, 0}, std::pair{0, 0}, std::pair{7, 7}, std::pair{11, 10}}) {
        bar_->setValue(written);
        EXPECT_EQ(bar_->value(), kept);
    }
}

TEST_F(MenuValueBarTest, WithoutItsPacksTheKnobCannotMove) {
    // The packs loaded for the fixture have to be let go before the files are removed and mounted
    // again, or the new bar could still find them.
    freeMenuGraphics();
    removeData("speedbar.pck");
    removeData("speed_bt.pck");
    mount();
    // bar_ is still active under BAR, so this one needs an id of its own.
    MenuValueBar bare(BAR + 1, BAR_X, BAR_Y);
    EXPECT_LE(bare.trackLength(), 0);
    bare.setValue(3);
    bare.activate();
    regionEvent(BAR + 1, REGION_LEFT_DOWN, 50, 5, true);
    runAndRead(bare);
    // With no travel there is no range to place the mouse on, so the press leaves the 3 as it was.
    EXPECT_EQ(bare.value(), 3);
}

} // namespace
