// The under-attack alert: one blink for a battle in one stretch of the map until it has been quiet for
// the interval, the neighbouring blocks stamped with it, and nothing for other events or cells outside
// the table.
#include "game/view/game_keys/game_keys.h"

#include "game/view/interface/interface_resources.h"
#include "game/view/view.h"
#include "tests/game/view/game_keys/battle_view_fixture.h"

#include <gtest/gtest.h>

namespace {

// The interval of the interface description's default, in milliseconds.
constexpr DWORD INTERVAL_MS = UNDER_ATTACK_INTERVAL_DEFAULT * 1000;

class UnderAttackAlert : public BattleViewFixture {
  protected:
    // The map's start seeds the stamps with head starts; the tests start from a quiet table.
    static void clearStamps() {
        for (uint32_t& stamp : mapGrid.alertBlockTimers)
            stamp = 0;
    }
    void SetUp() override {
        BattleViewFixture::SetUp();
        // Far enough from the zero stamps.
        now = 5 * INTERVAL_MS;
    }
};

TEST_F(UnderAttackAlert, AttacksInNeighbouringBlocksWithinTheIntervalBlinkOnce) {
    openMap(128, 128);
    clearStamps();
    alertUnderAttack(UNDER_ATTACK_EVENT, 40, 40); // block (5, 5)
    EXPECT_EQ(minimapMarks(), 1);
    now += 100;
    alertUnderAttack(UNDER_ATTACK_EVENT, 48, 40); // block (6, 5): stamped by the first
    alertUnderAttack(UNDER_ATTACK_EVENT, 32, 32); // block (4, 4)
    EXPECT_EQ(minimapMarks(), 1);
    // Each of those stamped its own neighbours again: block (7, 5) is quiet too.
    now += INTERVAL_MS;
    alertUnderAttack(UNDER_ATTACK_EVENT, 56, 40);
    EXPECT_EQ(minimapMarks(), 1);
    // Two blocks away from every attack so far, a new alert.
    alertUnderAttack(UNDER_ATTACK_EVENT, 40, 80); // block (5, 10)
    EXPECT_EQ(minimapMarks(), 2);
}

TEST_F(UnderAttackAlert, AlertReturnsAfterTheStretchWasQuietForTheInterval) {
    openMap(128, 128);
    clearStamps();
    alertUnderAttack(UNDER_ATTACK_EVENT, 40, 40);
    now += INTERVAL_MS; // exactly the interval: still quiet
    alertUnderAttack(UNDER_ATTACK_EVENT, 40, 40);
    EXPECT_EQ(minimapMarks(), 1);
    now += INTERVAL_MS + 1;
    alertUnderAttack(UNDER_ATTACK_EVENT, 40, 40);
    EXPECT_EQ(minimapMarks(), 2);
}

TEST_F(UnderAttackAlert, StampsTheBlockAndItsNeighboursWithinTheMap) {
    openMap(512, 512);
    clearStamps();
    struct Case {
        const char* name;
        int32_t x;
        int32_t y;
        int32_t firstColumn;
        int32_t lastColumn;
        int32_t firstRow;
        int32_t lastRow;
    };
    const Case cases[] = {
        {"inside", 100, 200, 11, 13, 24, 26},
        {"top-left corner", 3, 7, 0, 1, 0, 1},
        {"last column", 511, 300, 62, 63, 36, 38},
        {"last row", 250, 504, 30, 32, 62, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStamps();
        alertUnderAttack(UNDER_ATTACK_EVENT, c.x, c.y);
        for (int32_t row = 0; row < ALERT_BLOCKS; ++row)
            for (int32_t column = 0; column < ALERT_BLOCKS; ++column) {
                const bool stamped = column >= c.firstColumn && column <= c.lastColumn && row >= c.firstRow &&
                                     row <= c.lastRow;
                ASSERT_EQ(underAttackStamp(column, row), stamped ? now : 0u) << column << " " << row;
            }
    }
}

TEST_F(UnderAttackAlert, SmallMapStampsOnlyItsOwnBlocks) {
    openMap(64, 32); // 8 x 4 blocks
    clearStamps();
    alertUnderAttack(UNDER_ATTACK_EVENT, 63, 31);
    EXPECT_EQ(underAttackStamp(6, 2), now);
    EXPECT_EQ(underAttackStamp(7, 3), now);
    EXPECT_EQ(underAttackStamp(8, 3), 0u);
    EXPECT_EQ(underAttackStamp(7, 4), 0u);
}

TEST_F(UnderAttackAlert, OtherEventsAndCellsOutsideTheTableDoNothing) {
    openMap(512, 512);
    clearStamps();
    for (int32_t event : {0, 127, 129, 200})
        alertUnderAttack(event, 40, 40);
    alertUnderAttack(UNDER_ATTACK_EVENT, -1, 40);
    alertUnderAttack(UNDER_ATTACK_EVENT, 40, 512);
    alertUnderAttack(UNDER_ATTACK_EVENT, 1 << 20, 0);
    EXPECT_EQ(minimapMarks(), 0);
    for (int32_t row = 0; row < ALERT_BLOCKS; ++row)
        for (int32_t column = 0; column < ALERT_BLOCKS; ++column)
            ASSERT_EQ(underAttackStamp(column, row), 0u);
}

} // namespace
