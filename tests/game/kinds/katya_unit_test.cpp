// The rocket lorry's body: its set-up, its rails, raising and folding the launcher, the deployed state
// kept apart from damage, the weapon's reload and the launch of its rockets.
#include "tests/game/kinds/katya_world.h"

#include "engine/random/random.h"
#include "game/units/fire_solution.h"
#include "game/units/move_goal.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gw = gun_world;
namespace kw = katya_world;

class KatyaUnitTest : public KatyaWorld {
  protected:
    // A point due east of the lorry (body direction 0) at the distance in pixels.
    static int32_t eastX(const KatyaUnit& lorry, int32_t distance) { return lorry.pixelX() + distance; }
    // Raises the launcher at once, as a finished deploy leaves it.
    static void raise(KatyaUnit& lorry) {
        lorry.deployProgress = KATYA_DEPLOYED_FULLY;
        lorry.deployTarget = KATYA_DEPLOYED_FULLY;
        lorry.deployed = 1;
    }
};

TEST_F(KatyaUnitTest, SetUpClearsTheLauncherAndDrawsTheComputerPlayersWaitsAfterADroppedDraw) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    lorry.deployProgress = 200;
    lorry.deployTarget = 255;
    lorry.flashCountdown = 9;
    lorry.deployed = 1;
    lorry.fireTimer = FireTimer{.timer = 5, .burst = 2};
    seed(4242);
    const uint32_t start = syncRandom;
    lorry.initFromRecord({.health = kw::HEALTH,
                          .ammo1 = kw::AMMO1,
                          .x = static_cast<uint32_t>(lorry.pixelX()),
                          .y = static_cast<uint32_t>(lorry.pixelY())});
    // The lorry's own draws are the last four of the set-up: the vehicle's come before them.
    std::vector<uint32_t> states;
    for (uint32_t state = start; states.size() < 64 && (states.empty() || states.back() != syncRandom);)
        states.push_back(nextRandom(state));
    ASSERT_EQ(states.back(), syncRandom);
    ASSERT_GE(states.size(), 4u);
    const auto bits = [](uint32_t state) { return static_cast<uint16_t>((state >> 16) & 63); };
    EXPECT_EQ(lorry.aiWaitFire, bits(states[states.size() - 3]));
    EXPECT_EQ(lorry.aiWaitRandomMove, bits(states[states.size() - 2]));
    EXPECT_EQ(lorry.aiWaitZoneMove, bits(states[states.size() - 1]));
    EXPECT_EQ(lorry.deployProgress, 0);
    EXPECT_EQ(lorry.deployTarget, 0);
    EXPECT_EQ(lorry.flashCountdown, 0);
    EXPECT_EQ(lorry.deployed, 0);
    EXPECT_EQ(lorry.fireTimer.timer, 0);
    EXPECT_EQ(lorry.fireTimer.burst, 0);
    EXPECT_EQ(lorry.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_EQ(lorry.screenRecord.healthBar, UNIT_BAR_NONE);
}

TEST_F(KatyaUnitTest, TheRailOfTheNextRocketFollowsTheAmmunitionModuloEight) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    const KatyaDesc& d = katyaDesc();
    for (const int32_t body : {0, 7, 31}) {
        lorry.body = static_cast<uint8_t>(body);
        for (const int32_t ammo : {0, 1, 7, 8, 13, 20}) {
            lorry.ammo1 = static_cast<uint16_t>(ammo);
            int32_t dx = 0;
            int32_t dy = 0;
            lorry.riderOffset(3, dx, dy); // the value asked for does not matter
            const UnitHotPoint& rail = d.launchPoints[body * KATYA_RAILS + ammo % KATYA_RAILS];
            EXPECT_EQ(dx, rail.x) << "body " << body << " ammo " << ammo;
            EXPECT_EQ(dy, rail.y) << "body " << body << " ammo " << ammo;
        }
    }
}

TEST_F(KatyaUnitTest, TheLauncherRisesAboveOneHundredAndSixtyAndFoldsBelowEightyEachOnce) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    lorry.deployTarget = KATYA_DEPLOYED_FULLY;
    int32_t raisedAt = -1;
    for (int32_t t = 1; t <= 10; ++t) {
        const uint8_t before = lorry.deployProgress;
        runTicks(1);
        EXPECT_EQ(lorry.deployProgress, std::min(before + kw::SIEGE_SPEED, 255)) << "tick " << t;
        EXPECT_EQ(lorry.deployed != 0, lorry.deployProgress > KATYA_DEPLOY_ABOVE || raisedAt >= 0)
            << "tick " << t;
        if (lorry.deployed != 0 && raisedAt < 0)
            raisedAt = t;
        lorry.deployTarget = KATYA_DEPLOYED_FULLY; // the idle order would fold it
    }
    EXPECT_EQ(raisedAt, 6); // 192 is the first progress above 160
    EXPECT_EQ(lorry.deployProgress, 255);
    lorry.deployTarget = KATYA_FOLDED;
    int32_t foldedAt = -1;
    for (int32_t t = 1; t <= 10; ++t) {
        runTicks(1);
        if (lorry.deployed == 0 && foldedAt < 0)
            foldedAt = t;
        EXPECT_EQ(lorry.deployed == 0, lorry.deployProgress < KATYA_FOLD_BELOW || foldedAt >= 0)
            << "tick " << t;
    }
    EXPECT_EQ(foldedAt, 6); // 255 - 6 x 32 = 63 is the first progress below 80
    EXPECT_EQ(lorry.deployProgress, 0);
}

TEST_F(KatyaUnitTest, WithoutASiegeSpeedTheLorryNeverDeploysNorFires) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5), 0, kw::KATYA_STILL);
    orderSalvo(lorry, eastX(lorry, 200), lorry.pixelY());
    runTicks(200);
    EXPECT_EQ(lorry.order, ORDER_SALVO);
    EXPECT_EQ(lorry.deployProgress, 0);
    EXPECT_EQ(lorry.deployed, 0);
    EXPECT_EQ(lorry.ammo1, kw::AMMO1);
}

TEST_F(KatyaUnitTest, ADeployedLorryDoesNotDriveAndReportsItWaits) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    raise(lorry);
    lorry.setGoalPoint(GOAL_KIND_POINT, 15, 5);
    const int32_t x = lorry.pixelX();
    g_pathStatus = PATH_MOVING;
    lorry.stepMovement();
    EXPECT_EQ(g_pathStatus, PATH_WAITING);
    EXPECT_EQ(lorry.pixelX(), x);
    EXPECT_EQ(lorry.state & (UNIT_MOVING | UNIT_TURNING), 0);
}

TEST_F(KatyaUnitTest, ALorryStoppedByDamageStaysStoppedWhenItFoldsOrStandsFolded) {
    for (const bool wasRaised : {false, true}) {
        KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5 + (wasRaised ? 6 : 0)));
        if (wasRaised)
            raise(lorry);
        // 25 hit points: below the drive limit, and the slow self-repair mends at most one in 20 ticks.
        (void)damageUnit(lorry, -(kw::HEALTH - kw::MOVE_DAMAGE_HP + 5), 0, gw::THEM);
        ASSERT_NE(lorry.disabled, 0);
        lorry.clearOrders(); // stopped: the launcher folds
        runTicks(20);
        EXPECT_EQ(lorry.deployed, 0) << "raised " << wasRaised;
        EXPECT_LT(lorry.deployProgress, KATYA_FOLD_BELOW) << "raised " << wasRaised;
        EXPECT_NE(lorry.disabled, 0) << "raised " << wasRaised;
        EXPECT_EQ(lorry.canDoAction(ACTION_MOVE, lorry.pixelX() + 64, lorry.pixelY(), nullptr),
                  ACTION_IMPOSSIBLE);
    }
}

TEST_F(KatyaUnitTest, TheWeaponReloadsAndTheFlashFadesEachTick) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    lorry.fireTimer.timer = 3;
    lorry.flashCountdown = 2;
    runTicks(1);
    EXPECT_EQ(lorry.fireTimer.timer, 2);
    EXPECT_EQ(lorry.flashCountdown, 1);
    runTicks(3);
    EXPECT_EQ(lorry.fireTimer.timer, 0);
    EXPECT_EQ(lorry.flashCountdown, 0);
}

TEST_F(KatyaUnitTest, DeathPutsOutTheFlash) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    lorry.flashCountdown = 20;
    lorry.die(0, gw::THEM);
    EXPECT_EQ(lorry.flashCountdown, 0);
}

// Where a launched rocket comes down, from a seed, at a target cell the side sees or not.
struct Landing {
    int32_t x, y;
    bool operator==(const Landing&) const = default;
};

Landing launchFrom(KatyaUnit& lorry, const Desc* shell, int32_t tx, int32_t ty, uint32_t fromSeed) {
    syncRandom = fromSeed;
    Shot shot;
    shot.desc = shell;
    shot.startX = static_cast<int16_t>(lorry.pixelX());
    shot.startY = static_cast<int16_t>(lorry.pixelY());
    shot.targetX = static_cast<int16_t>(tx);
    shot.targetY = static_cast<int16_t>(ty);
    EXPECT_EQ(lorry.launchShot(shot), 1);
    return {shot.targetX, shot.targetY};
}

TEST_F(KatyaUnitTest, RocketsAtAnUnseenCellScatterHalfAsFarAgain) {
    Desc* shell = nullptr;
    ASSERT_TRUE(shotsKind().find("shell", &shell, DescNone::REFUSED));
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    const MapCell target = TextMap::at(13, 5);
    const int32_t tx = centreX(target);
    const int32_t ty = centreY(target);
    uint8_t& seen = mapGrid.cellVisibility[cellIndex(target.x, target.y)];
    const uint8_t seenValue = seen;
    ASSERT_NE(seenValue & 0x0F, 0);
    int32_t moved = 0;
    for (uint32_t s = 1; s <= 40; ++s) {
        seen = 0;
        const Landing unseen = launchFrom(lorry, shell, tx, ty, s * 7919u);
        seen = seenValue;
        katyaDesc().weapon.accuracy = {kw::ACCURACY + kw::ACCURACY / 2, kw::ACCURACY + kw::ACCURACY / 2};
        const Landing wider = launchFrom(lorry, shell, tx, ty, s * 7919u);
        katyaDesc().weapon.accuracy = {kw::ACCURACY, kw::ACCURACY};
        const Landing plain = launchFrom(lorry, shell, tx, ty, s * 7919u);
        EXPECT_EQ(unseen, wider) << "seed " << s;
        if (!(plain == unseen))
            ++moved;
    }
    EXPECT_GT(moved, 0); // the wider scatter shows
}

TEST_F(KatyaUnitTest, AnIdleNeedyLorryCountsAsBusyWhileItHasAnOrder) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
    Unit& crate = makeCrate(gw::US, TextMap::at(6, 5));
    lorry.ammo1 = 0;
    int32_t priority = 0;
    const int32_t idleNeed = lorry.supplyNeed(&crate, priority);
    lorry.order = ORDER_SALVO;
    const int32_t busyNeed = lorry.supplyNeed(&crate, priority);
    EXPECT_EQ(idleNeed, 3); // needs it now
    EXPECT_EQ(busyNeed, 2);
}

// Every field the battle shares changes the world digest; the drawing record does not.
TEST_F(KatyaUnitTest, TheDigestSeesTheLaunchersSharedFieldsButNotItsDrawingRecord) {
    struct Change {
        const char* name;
        bool shared;
        void (*apply)(KatyaUnit&);
    };
    const Change changes[] = {
        {"fire timer", true, [](KatyaUnit& k) { k.fireTimer.timer = -3; }},
        {"burst", true, [](KatyaUnit& k) { k.fireTimer.burst = 2; }},
        {"deploy progress", true, [](KatyaUnit& k) { k.deployProgress = 100; }},
        {"deploy target", true, [](KatyaUnit& k) { k.deployTarget = 255; }},
        {"flash countdown", true, [](KatyaUnit& k) { k.flashCountdown = 7; }},
        {"ai fire wait", true, [](KatyaUnit& k) { k.aiWaitFire = 99; }},
        {"ai random move wait", true, [](KatyaUnit& k) { k.aiWaitRandomMove = 99; }},
        {"ai zone move wait", true, [](KatyaUnit& k) { k.aiWaitZoneMove = 99; }},
        {"deployed", true, [](KatyaUnit& k) { k.deployed = 1; }},
        {"screen record", false,
         [](KatyaUnit& k) {
             k.screenRecord.x = 77;
             k.screenRecord.flags = 3;
         }},
    };
    for (const Change& c : changes) {
        KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 5));
        const uint64_t before = worldDigest();
        c.apply(lorry);
        EXPECT_EQ(worldDigest() != before, c.shared) << c.name;
        deleteUnit(lorry, true);
    }
}

// Counts generator steps from one state to another (at most 4096).
int32_t stepsBetween(uint32_t from, uint32_t to) {
    for (int32_t steps = 0; steps < 4096; ++steps) {
        if (from == to)
            return steps;
        (void)nextRandom(from);
    }
    return -1;
}

// A raised lorry facing the point fires in the next tick. With a launch effect ("animat") the rocket
// takes exactly two more draws of the battle's generator: the effect's jitter at the rail. (Its start
// frame comes from the effects generator, which the battle never reads.)
TEST_F(KatyaUnitTest, TheLaunchEffectsJitterIsDrawnFromTheBattlesGenerator) {
    AnimatDesc* const smoke = katyaDesc().weapon.animat.animation;
    ASSERT_NE(smoke, nullptr);
    // The battle generator's steps over the tick in which the lorry fires one rocket.
    const auto fireOnce = [&](bool withEffect, int32_t row) {
        katyaDesc().weapon.animat.animation = withEffect ? smoke : nullptr;
        KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, row));
        alignToPhaseOf(lorry);
        runTicks(1); // its 64-tick phase passes while it stands idle
        lorry.deployProgress = KATYA_DEPLOYED_FULLY;
        lorry.deployTarget = KATYA_DEPLOYED_FULLY;
        lorry.deployed = 1;
        lorry.order = ORDER_SALVO;
        lorry.orderPoint = packOrderPoint(static_cast<uint16_t>(lorry.pixelX() + 200),
                                          static_cast<uint16_t>(lorry.pixelY()));
        syncRandom = 777;
        runTicks(1);
        EXPECT_EQ(lorry.ammo1, kw::AMMO1 - 1) << withEffect;
        const int32_t steps = stepsBetween(777, syncRandom);
        deleteUnit(lorry, true);
        runTicks(1);
        return steps;
    };
    const int32_t withEffect = fireOnce(true, 5);
    const int32_t withoutEffect = fireOnce(false, 9);
    katyaDesc().weapon.animat.animation = smoke;
    ASSERT_GE(withoutEffect, 0);
    EXPECT_EQ(withEffect - withoutEffect, 2);
}

} // namespace
