// The game mode's countdowns: index 0..2 shows the screen's countdown at its usual place and layer as
// owner 1, 2 or 4, the highest index shown wins, and hiding an index takes only its own away.
#include "game/flow/flow.h"
#include "game/view/screen/countdown_timer.h"
#include "game/view/screen/window_ids.h"
#include "tests/game/view/screen_test_support.h"

#include <gtest/gtest.h>

namespace {

// The tests call showCountdown and hideCountdown by index and read the result from the one shared
// countdownTimer. Each valid index owns the bit 1 << index in ownerBits, and the timer stays on
// screen while a bit is left. Because the timer outlives a test, TearDown hides it for all 32
// owner bits at once.
class GameModeCountdown : public ScreenFixture {
  protected:
    void TearDown() override {
        countdownTimer.hide(0xFFFFFFFFu);
        ScreenFixture::TearDown();
    }
};

TEST_F(GameModeCountdown, EachIndexIsItsOwnOwnerAtTheCountdownsPlace) {
    struct Case {
        int32_t index;
        uint32_t owner;
    };
    // Each case hides its own index at the end, so the next one starts from no owners.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 4}}) {
        showCountdown(c.index, 1234, 170);
        EXPECT_TRUE(countdownTimer.onScreen()) << c.index;
        EXPECT_EQ(countdownTimer.ownerBits, c.owner) << c.index;
        EXPECT_EQ(countdownTimer.value, 1234) << c.index;
        EXPECT_EQ(countdownTimer.colourIndex, 170) << c.index;
        EXPECT_EQ(countdownTimer.layer, LAYER_COUNTDOWN) << c.index;
        EXPECT_EQ(countdownTimer.x, COUNTDOWN_X) << c.index;
        EXPECT_EQ(countdownTimer.y, COUNTDOWN_Y) << c.index;
        hideCountdown(c.index);
        EXPECT_FALSE(countdownTimer.onScreen()) << c.index;
        EXPECT_EQ(countdownTimer.ownerBits, 0u) << c.index;
    }
}

TEST_F(GameModeCountdown, TheHighestIndexShownWinsAndHidingTakesOnlyItsOwnAway) {
    showCountdown(2, 500, 173);
    // Index 0 becomes an owner too, but value and colour stay those of index 2.
    showCountdown(0, 100, 167); // the single game's countdown, every frame
    EXPECT_EQ(countdownTimer.value, 500);
    EXPECT_EQ(countdownTimer.colourIndex, 173);
    hideCountdown(0);
    EXPECT_TRUE(countdownTimer.onScreen());
    EXPECT_EQ(countdownTimer.ownerBits, 4u);
    // Refreshes index 0 while index 2 still covers it, so hiding index 2 leaves bit 1 set.
    showCountdown(0, 99, 167);
    hideCountdown(2);
    EXPECT_TRUE(countdownTimer.onScreen()) << "index 0 still shows";
    // With index 2 gone, the next call for index 0 brings its value and colour through.
    showCountdown(0, 98, 167);
    EXPECT_EQ(countdownTimer.value, 98);
    EXPECT_EQ(countdownTimer.colourIndex, 167);
}

TEST_F(GameModeCountdown, IndexesOutsideTheThreeShowAndHideNothing) {
    // 31 and 32 lie on either side of the last bit of a 32-bit mask.
    for (int32_t index : {-1, 3, 31, 32}) {
        showCountdown(index, 100, 167);
        EXPECT_FALSE(countdownTimer.onScreen()) << index;
        EXPECT_EQ(countdownTimer.ownerBits, 0u) << index;
    }
    showCountdown(1, 100, 167);
    // With index 1 shown, 33 is the telling case: a shift count taken modulo 32 would make it 1
    // and clear owner 2.
    for (int32_t index : {-1, 3, 33})
        hideCountdown(index);
    EXPECT_EQ(countdownTimer.ownerBits, 2u);
}

} // namespace
