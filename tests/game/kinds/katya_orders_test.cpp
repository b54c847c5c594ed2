// The rocket lorry's salvo: raise, face the point exactly, fire rocket after rocket (or one a salvo
// order), fold to turn and to drive closer; the idle order folds the launcher.
#include "tests/game/kinds/katya_world.h"

#include "game/units/fire_solution.h"
#include "game/units/move_goal.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gun_world;
namespace kw = katya_world;

// Each test gives a salvo order and steps the world, taking a drop in ammunition as the sign of a
// launch. State is read after the tick has ended, so short steps are needed to catch the moment of
// firing.
class KatyaOrdersTest : public KatyaWorld {};

TEST_F(KatyaOrdersTest, RocketsLeaveOnlyFromARaisedLauncherFacingThePointExactly) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    // The point lies due east, direction 0, which the lorry already faces, so no turn adds to the
    // ticks counted.
    orderSalvo(lorry, lorry.pixelX() + 200, lorry.pixelY());
    int32_t firedAt = -1;
    for (int32_t t = 1; t <= 30 && firedAt < 0; ++t) {
        runTicks(1);
        if (lorry.ammo1 < kw::AMMO1) {
            firedAt = t;
            // Progress stands at 224 after tick 8, still short of 240, and the next step of 32 is
            // capped at 255, so tick 9 is the first that can fire.
            EXPECT_GE(lorry.deployProgress, KATYA_FIRE_FROM);
            EXPECT_EQ(lorry.body, 0);
            EXPECT_EQ(lorry.flashCountdown, KATYA_FLASH_TICKS);
        }
    }
    // The order starts in tick 1; the launcher rises by 32 a tick from tick 2 and reaches 240 in tick 9.
    EXPECT_EQ(firedAt, 9);
}

TEST_F(KatyaOrdersTest, ANeededTurnFoldsTheLauncherFirst) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5), 8);
    // Progress, target and the deployed flag are set together to match a finished raise.
    lorry.deployProgress = KATYA_DEPLOYED_FULLY;
    lorry.deployTarget = KATYA_DEPLOYED_FULLY;
    lorry.deployed = 1;
    orderSalvo(lorry, lorry.pixelX() + 200, lorry.pixelY()); // due east: direction 0
    uint8_t body = lorry.body;
    bool fired = false;
    for (int32_t t = 1; t <= 200 && !fired; ++t) {
        runTicks(1);
        // The flag clears only when progress falls below 80, which from 255 takes six steps of 32
        // (63), so the first change of direction has to wait for that.
        if (lorry.body != body) {
            EXPECT_EQ(lorry.deployed, 0) << "turned while raised in tick " << t;
        }
        body = lorry.body;
        if (lorry.ammo1 < kw::AMMO1) {
            fired = true;
            EXPECT_EQ(lorry.body, 0);
        }
    }
    // Without this check a lorry that never turned or fired would pass.
    EXPECT_TRUE(fired);
}

TEST_F(KatyaOrdersTest, ASalvoFiresUntilTheAmmunitionIsSpentUnlessEachOrderFiresOneRocket) {
    struct Case {
        const char* desc;
        int32_t rocketsLeft;
    };
    for (const Case& c : {Case{kw::KATYA, 0}, Case{kw::KATYA_GAUB, kw::AMMO1 - 1}}) {
        // The first lorry is still on the map, so the second stands eight rows further down.
        KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5 + (c.rocketsLeft == 0 ? 0 : 8)), 0, c.desc);
        orderSalvo(lorry, lorry.pixelX() + 200, lorry.pixelY());
        // Each rocket is allowed its reload and one tick more; the extra 40 ticks leave time to
        // raise the launcher and to fall back to the idle order.
        runTicks(kw::AMMO1 * (kw::RELOAD + 1) + 40);
        EXPECT_EQ(lorry.ammo1, c.rocketsLeft) << c.desc;
        EXPECT_EQ(lorry.order, ORDER_STOP) << c.desc;
        EXPECT_EQ(lorry.deployTarget, KATYA_FOLDED) << c.desc; // the idle order folds up
    }
}

TEST_F(KatyaOrdersTest, APointInsideTheDeadZoneEndsTheOrderAtOnce) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    // The point is 10 pixels too near, and the order is dropped rather than the lorry backing
    // away.
    orderSalvo(lorry, lorry.pixelX() + kw::DEAD_ZONE - 10, lorry.pixelY());
    runTicks(2);
    EXPECT_EQ(lorry.order, ORDER_STOP);
    EXPECT_EQ(lorry.ammo1, kw::AMMO1);
}

TEST_F(KatyaOrdersTest, APointOutOfRangeIsApproachedAndFiredAtFromInRange) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    // The extra 96 pixels are three cells of 32, so the lorry has to drive before it may fire.
    const int32_t tx = lorry.pixelX() + kw::RANGE + 96;
    orderSalvo(lorry, tx, lorry.pixelY());
    runTicks(2);
    EXPECT_EQ(lorry.goal.kind, GOAL_KIND_POINT);
    bool fired = false;
    for (int32_t t = 0; t < 600 && !fired; ++t) {
        runTicks(1);
        fired = lorry.ammo1 < kw::AMMO1;
    }
    // The loop stops in the tick of the first launch, so the position measured next is the one it
    // fired from.
    ASSERT_TRUE(fired);
    EXPECT_LE(octagonalDistance(tx - lorry.pixelX(), 0), kw::RANGE);
}

TEST_F(KatyaOrdersTest, ARaisedLorryOutOfRangeFoldsBeforeItDrives) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    lorry.deployProgress = KATYA_DEPLOYED_FULLY;
    lorry.deployTarget = KATYA_DEPLOYED_FULLY;
    lorry.deployed = 1;
    orderSalvo(lorry, lorry.pixelX() + kw::RANGE + 96, lorry.pixelY());
    const int32_t x = lorry.pixelX();
    for (int32_t t = 0; t < 40; ++t) {
        runTicks(1);
        if (lorry.pixelX() != x) {
            EXPECT_EQ(lorry.deployed, 0) << "drove while raised";
        }
    }
    EXPECT_EQ(lorry.deployed, 0);
    // The lorry must have moved by the end, or the check inside the loop would never have run.
    EXPECT_GT(lorry.pixelX(), x);
}

} // namespace
