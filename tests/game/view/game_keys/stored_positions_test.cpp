// Stored map positions and the jump to the last alert, through the keys: nothing before a position is
// stored or an alert has blinked; Ctrl stores the view's centre; a jump centres the view.
#include "game/view/game_keys/game_keys.h"

#include "engine/input/input.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/view/interface/interface_state.h"
#include "game/view/map_view/map_view.h"
#include "game/view/view.h"
#include "tests/game/view/game_keys/battle_view_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The tests bind keys to the position slots and to the last alert, press them through
// handleGameKey, and compare the camera position MapView wants before and after. A map must be
// opened first, since the fixture's SetUp only prepares bindings and modifiers. Camera positions
// name the view's top-left corner while stored locations name its centre, so the expected values
// differ by half the view's size.
constexpr uint32_t POSITION_KEY = 'Q';
// This is 'Q' + 6, so it stays clear of the position keys only while there are at most six slots.
constexpr uint32_t LAST_ALERT_KEY = 'W';

class StoredPositions : public BattleViewFixture {
  protected:
    void SetUp() override {
        BattleViewFixture::SetUp();
        // Slots get consecutive key codes: slot 0 is 'Q' and slot 3 is 'T'.
        for (int32_t i = 0; i < KEY_POSITIONS; ++i)
            keyBindings[KEY_INDEX_POSITION_FIRST + i].keyCode = POSITION_KEY + static_cast<uint32_t>(i);
        keyBindings[KEY_INDEX_LAST_ALERT].keyCode = LAST_ALERT_KEY;
        InterfaceState::setModifierKeys(0);
    }
    void TearDown() override {
        // Bindings and modifiers are global, so both are cleared to keep them from reaching later
        // tests.
        for (KeyBinding& binding : keyBindings)
            binding.keyCode = 0;
        InterfaceState::setModifierKeys(0);
        BattleViewFixture::TearDown();
    }
    static bool press(uint32_t key, uint8_t modifiers = 0) {
        // Set on every press, so Ctrl from an earlier press does not turn a later jump into a
        // store.
        InterfaceState::setModifierKeys(modifiers);
        return handleGameKey(key + UTF_KEY_DOWN);
    }
    static std::pair<int32_t, int32_t> wanted() { return {MapView::wantedX(), MapView::wantedY()}; }
    // Moves the camera as applied, as a redraw would.
    static void moveCamera(int32_t x, int32_t y) {
        MapView::setCamera(x, y);
        (void)MapView::applyCamera();
    }
};

TEST_F(StoredPositions, PositionKeyBeforeStoringDoesNothing) {
    openMap(128, 128);
    const auto start = wanted();
    for (uint32_t i = 0; i < KEY_POSITIONS; ++i)
        EXPECT_TRUE(press(POSITION_KEY + i));
    EXPECT_EQ(wanted(), start);
}

TEST_F(StoredPositions, CtrlStoresTheViewCentreAndTheKeyReturnsToIt) {
    openMap(128, 128);
    moveCamera(-1024, 1600);
    const std::pair<int32_t, int32_t> stored{-1024 + MapView::width() / 2, 1600 + MapView::height() / 2};
    EXPECT_TRUE(press(POSITION_KEY + 3, MODIFIER_CTRL));
    EXPECT_EQ(MapView::storedLocationX(3), stored.first);
    EXPECT_EQ(MapView::storedLocationY(3), stored.second);
    EXPECT_EQ(wanted(), std::make_pair(-1024, 1600)); // storing does not move the view
    // Other slots stay unset.
    EXPECT_EQ(MapView::storedLocationX(2), MAP_LOCATION_UNSET);
    // Moves away first; otherwise a key that did nothing would still pass the return check.
    moveCamera(0, 400);
    // Slot 2 is unset: the key still counts as handled, but the view stays at (0, 400).
    EXPECT_TRUE(press(POSITION_KEY + 2));
    EXPECT_EQ(wanted(), std::make_pair(0, 400));
    EXPECT_TRUE(press(POSITION_KEY + 3));
    // The jump subtracts the same half size that storing added, so the corner comes back exactly.
    EXPECT_EQ(wanted(), std::make_pair(-1024, 1600));
}

TEST_F(StoredPositions, MapViewStartUnsetsStoredPositionsAndTheLastAlert) {
    openMap(128, 128);
    EXPECT_TRUE(press(POSITION_KEY, MODIFIER_CTRL));
    theMinimap().blinkAtCell(40, 20, 1);
    // Proves there is an alert to forget, so the checks after init mean something.
    EXPECT_NE(MapView::lastAlertX(), MAP_LOCATION_UNSET);
    ASSERT_TRUE(MapView::init());
    EXPECT_EQ(MapView::storedLocationX(0), MAP_LOCATION_UNSET);
    EXPECT_EQ(MapView::lastAlertX(), MAP_LOCATION_UNSET);
    EXPECT_EQ(MapView::lastAlertY(), MAP_LOCATION_UNSET);
}

TEST_F(StoredPositions, LastAlertKeyWithoutAnAlertDoesNothing) {
    openMap(128, 128);
    const auto start = wanted();
    EXPECT_TRUE(press(LAST_ALERT_KEY));
    EXPECT_EQ(wanted(), start);
}

TEST_F(StoredPositions, LastAlertKeyCentresTheViewOnTheLastBlinkingMark) {
    openMap(128, 128);
    // This earlier mark would give (-2560, 1600); the checks below expect the second one, (960,
    // 1440).
    theMinimap().blinkAtCell(10, 90, 1);
    theMinimap().blinkAtCell(60, 30, 1);
    // Cell (60, 30) lies at world pixel (30 x 32, 90 x 16), its top corner.
    const int32_t x = MapView::lastAlertX();
    const int32_t y = MapView::lastAlertY();
    EXPECT_EQ(x, (60 - 30) * 32);
    EXPECT_EQ(y, (60 + 30) * 16);
    EXPECT_TRUE(press(LAST_ALERT_KEY));
    EXPECT_EQ(wanted(), std::make_pair(x - MapView::width() / 2, y - MapView::height() / 2));
}

} // namespace
