// The mobile anti-aircraft vehicle against the flying planes of the plane list: the choice of a plane,
// the barrels raised and firing in turn through the fire timer it shares with the turret gun, the lead
// of its aim, what each order does while a plane is engaged, the plane removal broadcast, its fields in
// the world digest, and a fight run twice to the same digest.
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "tests/game/kinds/air_defence_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace adw = air_defence_world;
namespace pw = plane_world;

constexpr int32_t HOME_X = 10 * 32 + 15; // a cell's centre
constexpr int32_t HOME_Y = 20 * 32 + 15;
constexpr float HEIGHT = 100.0f;

class MzenitAirTest : public AirDefenceWorld {
  protected:
    // A vehicle at home, reloaded, that scans for planes at its next air step.
    MzenitUnit& ready(int32_t direction = 0) {
        MzenitUnit& v = makeMzenit(pw::US, HOME_X, HOME_Y, direction);
        v.fireTimers[0].timer = 0;
        v.airScanCountdown = 0;
        return v;
    }
    // An enemy plane at a ground offset from the vehicle, at a height; it holds still unless the
    // planes fly.
    Avia& enemyPlane(const Unit& v, int32_t dx, int32_t dy, float height = HEIGHT) {
        return makePlane(pw::THEM, static_cast<float>(v.pixelX() + dx), static_cast<float>(v.pixelY() + dy),
                         height);
    }
    // The barrel (1..4) whose flash has just started; 0 when none has.
    static int32_t barrelJustFired(const MzenitUnit& v) {
        const uint8_t flashes[] = {v.flash1, v.flash2, v.flash3, v.flash4};
        for (int32_t b = 0; b < 4; ++b)
            if (flashes[b] == MUZZLE_FLASH_TICKS)
                return b + 1;
        return 0;
    }
};

// --- The barrels ---------------------------------------------------------------------------------------

TEST_F(MzenitAirTest, FourAirShotsInARowFireFromBarrelsOneToFourInTurn) {
    MzenitUnit& v = ready();
    (void)enemyPlane(v, 200, 0);
    std::vector<int32_t> barrels;
    int32_t ammo = v.ammo2;
    for (int32_t t = 0; t < 200 && barrels.size() < 5; ++t) {
        tickUnits();
        if (v.ammo2 == ammo)
            continue;
        ammo = v.ammo2;
        barrels.push_back(barrelJustFired(v));
        EXPECT_EQ(v.barrelSet, 1);
        // The shot restarted the shared timer with the anti-aircraft reload; the turret waits for nothing.
        EXPECT_EQ(v.fireTimers[0].timer, adw::AIR_RELOAD);
        EXPECT_LT(v.turretDelay, adw::GUN_SHOT_WAIT);
    }
    // The fifth shot comes while the others still flash: the lowest countdown is barrel 1's again.
    EXPECT_EQ(barrels, (std::vector<int32_t>{1, 2, 3, 4, 1}));
    EXPECT_EQ(v.ammo1, adw::MZENIT_AMMO1) << "no ground shot";
}

TEST_F(MzenitAirTest, AGroundShotTakesTheNextBarrelAndTheSharedTimer) {
    MzenitUnit& v = ready();
    v.flash1 = 20;
    v.flash2 = 3;
    v.flash3 = 3;
    v.flash4 = 9;
    Unit& enemy = enemyAt(v.pixelX() + 150, v.pixelY());
    v.targets[0] = &enemy;
    ASSERT_TRUE(tickUntil(100, [&] { return v.ammo1 < adw::MZENIT_AMMO1; }));
    // Barrels 2 and 3 had the lowest countdown when the shot came; barrel 2 is the earlier.
    EXPECT_EQ(barrelJustFired(v), 2);
    EXPECT_EQ(v.fireTimers[0].timer, adw::GROUND_RELOAD);
    EXPECT_LT(v.turretDelay, adw::GUN_SHOT_WAIT) << "no wait after the shot";
    EXPECT_EQ(v.barrelSet, 0);
}

// --- Choosing a plane -------------------------------------------------------------------------------------

TEST_F(MzenitAirTest, APlaneBeyondTheRangeIsChosenOnlyWhileItsScoreOutlastsThePenalty) {
    // The window reaches 320 + 256 = 576 pixels; beyond 320 a plane scores (576 - d) x 65536 / 576 less
    // 10000, which stays above 0 up to 488 pixels.
    struct Case {
        const char* name;
        int32_t distance;
        bool chosen;
    };
    const Case cases[] = {
        {"within the range", 300, true},
        {"beyond, its score still above 0", 488, true},
        {"beyond, its score spent by the penalty", 489, false},
        {"at the window's edge", 576, false},
        {"inside the dead zone", adw::AIR_DEAD_ZONE - 1, false},
        {"at the dead zone", adw::AIR_DEAD_ZONE, true},
    };
    MzenitUnit& v = ready();
    Avia& plane = enemyPlane(v, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plane.x = static_cast<float>(v.pixelX() - c.distance);
        plane.y = static_cast<float>(v.pixelY());
        v.airTarget = nullptr;
        v.airScanCountdown = 0;
        tickUnits();
        EXPECT_EQ(v.airTarget, c.chosen ? &plane : nullptr);
        EXPECT_EQ(v.barrelSet, c.chosen ? 1 : 0);
        EXPECT_GE(v.airScanCountdown, adw::SCAN_DELAY - 1) << "the next scan waits";
    }
}

TEST_F(MzenitAirTest, APlaneBeyondTheRangeLosesToOneWithinAndFriendsAreNoTargets) {
    MzenitUnit& v = ready();
    (void)enemyPlane(v, 470, 0);
    (void)makePlane(pw::US, static_cast<float>(v.pixelX() + 100), static_cast<float>(v.pixelY()), HEIGHT);
    Avia& within = enemyPlane(v, 0, -250);
    tickUnits();
    EXPECT_EQ(v.airTarget, &within);
}

TEST_F(MzenitAirTest, BetweenScansThePlaneStaysTheTargetAndTheTurretFollowsIt) {
    MzenitUnit& v = ready();
    Avia& plane = enemyPlane(v, 200, 0);
    tickUnits();
    ASSERT_EQ(v.airTarget, &plane);
    // Out of the window now; the target holds until the next scan, and the turret keeps turning for it.
    v.airScanCountdown = 50;
    plane.x = static_cast<float>(v.pixelX());
    plane.y = static_cast<float>(v.pixelY() + 900);
    plane.speed = 0.0f; // no lead: the turret turns for the plane itself
    for (int32_t t = 0; t < 10; ++t)
        tickUnits();
    EXPECT_EQ(v.airTarget, &plane);
    EXPECT_EQ(v.wantedTurretDir, fireDirection(0, 900));
    v.airScanCountdown = 0;
    tickUnits();
    EXPECT_EQ(v.airTarget, nullptr);
    EXPECT_EQ(v.barrelSet, 0);
}

// --- The aim
// ------------------------------------------------------------------------------------------------

TEST_F(MzenitAirTest, TheAimLeadsThePlaneByTheShellsFlightTime) {
    struct Case {
        const char* name;
        float dx, dy, height; // the plane from the vehicle, pixels
        float heading, speed;
    };
    const Case cases[] = {
        {"crossing", 0.0f, -200.0f, 100.0f, 0.0f, 10.0f},
        {"coming in low", 250.0f, 30.0f, 40.0f, 3.1415925f, 8.0f},
        {"standing still", -150.0f, 100.0f, 50.0f, 1.0f, 0.0f},
    };
    MzenitUnit& v = ready();
    Avia& plane = enemyPlane(v, 0, 0);
    g_fireSolution.shooterX = v.pixelX();
    g_fireSolution.shooterY = v.pixelY();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plane.x = static_cast<float>(v.pixelX()) + c.dx;
        plane.y = static_cast<float>(v.pixelY()) + c.dy;
        plane.height = c.height;
        plane.heading = c.heading;
        plane.speed = c.speed;
        // An independent model: octagonal ground and slant distances, whole ticks of flight.
        const auto ax = static_cast<int32_t>(std::fabs(c.dx));
        const auto ay = static_cast<int32_t>(std::fabs(c.dy));
        const int32_t ground = std::max(ax, ay) + std::min(ax, ay) / 2;
        const auto h = static_cast<int32_t>(c.height);
        const int32_t slant = std::max(ground, h) + std::min(ground, h) / 2;
        const float lead = static_cast<float>(slant / adw::AIR_SPEED) * c.speed;
        const auto x = static_cast<int32_t>(plane.x + static_cast<float>(mathCos(c.heading)) * lead);
        const auto y = static_cast<int32_t>(plane.y + static_cast<float>(mathSin(c.heading)) * lead);
        const int32_t expected = fireDirection(x - v.pixelX(), y - v.pixelY());
        v.turretDir = static_cast<uint8_t>((expected + 16) & 31);
        v.wantedTurretDir = TURRET_FREE;
        EXPECT_FALSE(v.engagePlane(plane)) << "it turns before it fires";
        EXPECT_EQ(v.wantedTurretDir, expected);
        EXPECT_EQ(v.ammo2, adw::MZENIT_AMMO2);
    }
}

// --- The orders while a plane is engaged ---------------------------------------------------------------

TEST_F(MzenitAirTest, StandingWithAPlaneEngagedItNeitherFightsTheGroundNorRepairs) {
    struct Case {
        const char* name;
        bool plane, enemy;
        bool groundFire, repaired, airFire;
    };
    const Case cases[] = {
        {"a plane and a ground enemy", true, true, false, false, true},
        {"a ground enemy only", false, true, true, false, false},
        {"nothing to fight", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        MzenitUnit& v = ready();
        v.health = 60; // in the band that mends itself every 64 ticks
        if (c.plane)
            (void)enemyPlane(v, 0, -220);
        if (c.enemy)
            enemyAt(v.pixelX() + 150, v.pixelY()).health = 1000; // it outlasts the test
        for (int32_t t = 0; t < 140; ++t)
            tickUnits();
        EXPECT_EQ(v.order, ORDER_STOP);
        EXPECT_EQ(v.ammo1 < adw::MZENIT_AMMO1, c.groundFire);
        EXPECT_EQ(v.health > 60, c.repaired);
        EXPECT_EQ(v.ammo2 < adw::MZENIT_AMMO2, c.airFire);
    }
}

TEST_F(MzenitAirTest, WithAPlaneEngagedAMoveDrivesOnAndTheFightingMovesHalt) {
    struct Case {
        UnitOrder order;
        bool drivesOn;
    };
    const Case cases[] = {{ORDER_MOVE, true}, {ORDER_ATTACK_MOVE, false}, {ORDER_MOVE_FORMATION, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        restart();
        MzenitUnit& v = ready();
        (void)enemyPlane(v, 120, -60);
        const int32_t startX = v.pixelX();
        const int32_t startY = v.pixelY();
        (void)v.queueOrderAt(c.order, static_cast<uint16_t>(startX), static_cast<uint16_t>(startY + 10 * 32),
                             nullptr);
        for (int32_t t = 0; t < 60; ++t)
            tickUnits();
        EXPECT_EQ(v.order, c.order);
        EXPECT_EQ(v.barrelSet, 1);
        EXPECT_LT(v.ammo2, adw::MZENIT_AMMO2) << "it fired at the plane";
        EXPECT_EQ(v.pixelY() > startY, c.drivesOn);
        if (!c.drivesOn) {
            EXPECT_EQ(v.pixelX(), startX);
            EXPECT_EQ(v.pixelY(), startY);
            EXPECT_EQ(v.goal.kind, GOAL_KIND_NONE);
        }
    }
}

TEST_F(MzenitAirTest, WithoutAntiAircraftAmmunitionItFightsTheGroundOnly) {
    MzenitUnit& v = ready();
    v.ammo2 = 0;
    (void)enemyPlane(v, 0, -200);
    (void)enemyAt(v.pixelX() + 150, v.pixelY());
    ASSERT_TRUE(tickUntil(100, [&] {
        EXPECT_EQ(v.barrelSet, 0);
        return v.ammo1 < adw::MZENIT_AMMO1;
    }));
    EXPECT_EQ(v.airTarget, nullptr) << "no air scan without the ammunition";
}

TEST_F(MzenitAirTest, HoldingFireItLooksForNoPlane) {
    MzenitUnit& v = ready();
    v.state |= UNIT_HOLD_FIRE;
    v.barrelSet = 1;
    (void)enemyPlane(v, 0, -200);
    for (int32_t t = 0; t < 20; ++t)
        tickUnits();
    EXPECT_EQ(v.airTarget, nullptr);
    EXPECT_EQ(v.barrelSet, 0);
    EXPECT_EQ(v.ammo2, adw::MZENIT_AMMO2);
}

TEST_F(MzenitAirTest, UnderAnAttackOrderTheBarrelsStayAsTheLastAirStepLeftThem) {
    MzenitUnit& v = ready();
    (void)enemyPlane(v, 0, -200);
    tickUnits();
    ASSERT_EQ(v.barrelSet, 1);
    Unit& enemy = enemyAt(v.pixelX() + 150, v.pixelY());
    enemy.health = 1000; // it outlasts the test
    (void)v.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    const int32_t airAmmo = v.ammo2;
    for (int32_t t = 0; t < 60; ++t) {
        tickUnits();
        ASSERT_EQ(v.order, ORDER_ATTACK_UNIT);
        EXPECT_EQ(v.barrelSet, 1);
    }
    EXPECT_EQ(v.ammo2, airAmmo) << "the attack order has no air step";
    EXPECT_LT(v.ammo1, adw::MZENIT_AMMO1);
}

// --- The plane list ----------------------------------------------------------------------------------------

TEST_F(MzenitAirTest, ARemovedPlaneIsDroppedAndTheNextAirStepScansAgain) {
    MzenitUnit& v = ready();
    Avia& first = enemyPlane(v, 0, -150);
    Avia& second = enemyPlane(v, 0, -300);
    tickUnits();
    ASSERT_EQ(v.airTarget, &first);
    v.airScanCountdown = 40;
    broadcastPlaneRemoved(&second);
    EXPECT_EQ(v.airTarget, &first) << "another plane's removal changes nothing";
    EXPECT_EQ(v.airScanCountdown, 40);
    broadcastPlaneRemoved(&first);
    EXPECT_EQ(v.airTarget, nullptr);
    EXPECT_EQ(v.airScanCountdown, 0);
    AviaList::remove(first);
    delete &first;
    tickUnits();
    EXPECT_EQ(v.airTarget, &second);
}

TEST_F(MzenitAirTest, IdleDropsThePlaneAndScansAtOnce) {
    MzenitUnit& v = ready();
    (void)enemyPlane(v, 0, -150);
    tickUnits();
    ASSERT_NE(v.airTarget, nullptr);
    v.airScanCountdown = 30;
    (void)v.idle();
    EXPECT_EQ(v.airTarget, nullptr);
    EXPECT_EQ(v.airScanCountdown, 0);
}

TEST_F(MzenitAirTest, AVehicleShootsAtAPassingPlaneAndHitsIt) {
    MzenitUnit& v = ready();
    Avia& plane = enemyPlane(v, -400, -120);
    sendFar(plane);
    ASSERT_TRUE(tickUntil(
        300, [&] { return plane.health < pw::FLYER_HEALTH; }, true));
    EXPECT_LT(v.ammo2, adw::MZENIT_AMMO2);
    EXPECT_EQ(v.ammo1, adw::MZENIT_AMMO1);
}

// --- The digest -------------------------------------------------------------------------------------------

TEST_F(MzenitAirTest, TheAirFieldsAreInTheDigest) {
    struct Change {
        const char* name;
        void (*apply)(MzenitUnit&, Avia&);
    };
    const Change changes[] = {
        {"air scan countdown", [](MzenitUnit& v, Avia&) { v.airScanCountdown = 77; }},
        {"air target", [](MzenitUnit& v, Avia& p) { v.airTarget = &p; }},
        {"barrel set", [](MzenitUnit& v, Avia&) { v.barrelSet = 1; }},
        {"flash of barrel 3", [](MzenitUnit& v, Avia&) { v.flash3 = 5; }},
        {"flash of barrel 4", [](MzenitUnit& v, Avia&) { v.flash4 = 5; }},
    };
    MzenitUnit& v = ready();
    Avia& plane = enemyPlane(v, 0, -150);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        v.airScanCountdown = 3;
        v.airTarget = nullptr;
        v.barrelSet = 0;
        v.flash3 = 0;
        v.flash4 = 0;
        const uint64_t before = worldDigest();
        c.apply(v, plane);
        EXPECT_NE(worldDigest(), before);
    }
}

TEST_F(MzenitAirTest, TwoRunsOfAnAirFightAgreeOnTheDigestEveryTick) {
    // The second run steps the effects generator before every tick: nothing drawn feeds the battle.
    const auto run = [this](bool disturb) {
        restart();
        localRandom = disturb ? 0x9E3779B9u : 1u;
        MzenitUnit& v = makeMzenit(pw::US, HOME_X, HOME_Y);
        (void)makeSzenit(pw::US, HOME_X + 64, HOME_Y + 64);
        (void)enemyAt(HOME_X + 160, HOME_Y + 32);
        sendFar(enemyPlane(v, -500, -100));
        sendFar(enemyPlane(v, -700, 80, 60.0f));
        std::vector<uint64_t> digests;
        for (int32_t i = 0; i < 200; ++i) {
            if (disturb)
                static_cast<void>(nextRandom(localRandom));
            tickWorld();
            digests.push_back(worldDigest());
        }
        return digests;
    };
    const std::vector<uint64_t> first = run(false);
    const std::vector<uint64_t> second = run(true);
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tick " << t + 1;
}

} // namespace
