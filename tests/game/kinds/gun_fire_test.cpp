// The fire the towed guns share: the barrel on its carriage, the spread of their shots, the weapon
// switch and the anti-aircraft gun's barrel elevation and lead.
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/kinds/avia.h"
#include "game/units/shot.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "tests/game/kinds/gun_kinds_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gkw = gun_kinds_world;

namespace {

class GunFireTest : public GunKindsWorld {};

// A plane that only flies where the test puts it.
class StillPlane final : public Avia {
  public:
    void clearOrders() override {}
    void queueReturn() override {}
    void pushOrder(uint32_t, int32_t, int32_t, Unit*) override {}
    void dropLastOrder() override {}
    int32_t canDoAction(int32_t, int32_t, int32_t, ActionTarget, bool) override { return 0; }
    int32_t defaultAction(int32_t, int32_t, Unit*, uint32_t) override { return 0; }
};

// One barrel order and its outcome. Directions count 32 steps to a full turn and wrap, so 29 lies
// three steps to the left of 0 and 28 lies four.
struct BarrelCase {
    const char* name;
    int32_t wanted; // barrel target, the carriage facing 0
    int32_t barrel; // where the barrel settles
    bool carriageTurns;
};
// With an arc of 3 either way, a target inside it is reached and one beyond it stops the barrel at
// the nearer edge: 4 stops at 3, 28 stops at 29. The target 16 is equally far both ways, and its
// row expects the stop at 3.
const BarrelCase BARREL_CASES[] = {
    {"two right", 2, 2, false},
    {"three right", 3, 3, false},
    {"four right", 4, 3, true},
    {"three left", 29, 29, false},
    {"four left", 28, 29, true},
    {"behind", 16, 3, true},
    {"follows the carriage", BARREL_FOLLOWS_CARRIAGE, 0, false},
};

TEST_F(GunFireTest, BarrelFollowsWithinMaxGundAndTurnsTheCarriageBeyond) {
    atgDesc().maxGund = 3;
    atgDesc().gunTurnDelay = 2;
    for (const BarrelCase& c : BARREL_CASES) {
        SCOPED_TRACE(c.name);
        auto& gun = makeGun<AtgUnit>(atgDesc(), 0, map().at(3, 3), 2);
        gun.body = gun.wanted = 0;
        gun.barrelDir = 0;
        gun.wantedBarrelDir = static_cast<uint8_t>(c.wanted);
        // Twenty calls are far more than the three steps to the edge of the arc, so the loop also
        // shows that the barrel stays where it settled.
        for (int32_t step = 0; step < 20; ++step) {
            // A step reloads this delay from gunTurnDelay, so clearing it lets the next call move
            // the barrel without waiting out the ticks.
            gun.barrelDelay = 0;
            gun.traverseBarrel();
        }
        EXPECT_EQ(gun.barrelDir, c.barrel);
        EXPECT_EQ(gun.body, 0); // the barrel never turns the carriage itself
        // Beyond the arc the carriage is ordered to the full wanted direction, not just the
        // excess: a target of 4 gives wanted 4, not 1.
        if (c.carriageTurns)
            EXPECT_EQ(gun.wanted, c.wanted);
        else
            EXPECT_EQ(gun.wanted, 0);
        // Each case places its gun on the same cell, so the previous one is removed first.
        deleteUnit(gun, true);
    }
}

TEST_F(GunFireTest, BarrelStepsWaitForTheGunTurnDelay) {
    atgDesc().gunTurnDelay = 5;
    auto& gun = makeGun<AtgUnit>(atgDesc(), 0, map().at(3, 3), 2);
    gun.barrelDir = 0;
    gun.barrelDelay = 0;
    gun.wantedBarrelDir = 2;
    // A single call moves the barrel one step of the two wanted and loads the delay with the 5 set
    // above.
    gun.traverseBarrel();
    EXPECT_EQ(gun.barrelDir, 1);
    EXPECT_EQ(gun.barrelDelay, 5);
}

TEST_F(GunFireTest, BarrelLeftOutsideTheArcComesBackToTheCarriage) {
    atgDesc().maxGund = 3;
    auto& gun = makeGun<AtgUnit>(atgDesc(), 0, map().at(3, 3), 2);
    gun.body = gun.wanted = 10; // the carriage jumped; the barrel stayed at 0
    gun.barrelDir = 0;
    gun.wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    // The short way from 0 to 10 takes ten steps and the other way round takes 22, so twelve calls
    // are enough only if the barrel turns the short way.
    for (int32_t step = 0; step < 12; ++step) {
        gun.barrelDelay = 0;
        gun.traverseBarrel();
    }
    EXPECT_EQ(gun.barrelDir, 10);
}

struct SwitchCase {
    const char* name;
    int32_t countdown; // before the switch
    int32_t reload;
    int32_t after;
};
// The expected timer is the larger of the running countdown and a quarter of the reload: 100 / 4 =
// 25 beats 0 but not 40, and 120 / 4 = 30 beats 10.
const SwitchCase SWITCH_CASES[] = {
    {"ready gun pays a quarter reload", 0, 100, 25},
    {"a longer countdown stays", 40, 100, 40},
    {"a shorter countdown is raised", 10, 120, 30},
};

TEST_F(GunFireTest, WeaponSwitchCostsTheLongerOfCountdownAndQuarterReload) {
    enableSecondWeapon();
    auto& gun = makeGun<AtgUnit>(atgDesc(), 0, map().at(3, 3), 2);
    for (const SwitchCase& c : SWITCH_CASES) {
        SCOPED_TRACE(c.name);
        // One gun serves all the rows, and the row before left the second weapon selected. Without
        // this reset the call below would be no switch and would cost nothing.
        gun.selectedWeapon = GUN_WEAPON_MAIN;
        gun.fireTimer.timer = static_cast<int16_t>(c.countdown);
        gun.selectWeapon(GUN_WEAPON_SECOND, c.reload);
        EXPECT_EQ(gun.selectedWeapon, GUN_WEAPON_SECOND);
        EXPECT_EQ(gun.fireTimer.timer, c.after);
        // Keeping the weapon costs nothing.
        gun.fireTimer.timer = 0;
        gun.selectWeapon(GUN_WEAPON_SECOND, c.reload);
        EXPECT_EQ(gun.fireTimer.timer, 0);
    }
}

struct BonusCase {
    const char* name;
    int32_t bonus;
    int32_t crew;
    int32_t spread;
};
// Only the second row has both the accuracy bonus and two soldiers; the others each miss one of
// the two conditions and keep the full spread.
const BonusCase BONUS_CASES[] = {
    {"reload bonus keeps the spread", TWO_SOLDIER_RELOAD, 2, gkw::SPREAD},
    {"accuracy bonus halves it for two", TWO_SOLDIER_ACCURACY, 2, gkw::SPREAD / 2},
    {"accuracy bonus needs two", TWO_SOLDIER_ACCURACY, 1, gkw::SPREAD},
    {"burst reload bonus keeps the spread", TWO_SOLDIER_BURST_RELOAD, 2, gkw::SPREAD},
};

TEST_F(GunFireTest, TwoSoldierBonusHalvesTheSpreadOnlyForAccuracyWithTwoCrew) {
    for (const BonusCase& c : BONUS_CASES) {
        SCOPED_TRACE(c.name);
        atgDesc().twoSoldierBonus = c.bonus;
        auto& gun = makeGun<AtgUnit>(atgDesc(), 0, map().at(3, 3), c.crew);
        // The crew size decides the result, so a gun with the wrong crew stops the test here
        // instead of giving a misleading spread.
        ASSERT_EQ(gun.crewCount(), c.crew);
        EXPECT_EQ(gun.launchSpread(atgDesc().weapon), c.spread);
        deleteUnit(gun, true);
    }
}

// The largest distance from the aimed point over many launches of a howitzer shell at a cell the
// owner's side sees, or does not.
int32_t largestScatter(GaubUnit& gun, const Desc* shell, MapCell targetCell, bool seen) {
    // Cells are 32 pixels wide and the aim is at offset 15 inside the cell, so cell 11 gives 11 *
    // 32 + 15 = 367.
    const int32_t tx = targetCell.x * 32 + 15;
    const int32_t ty = targetCell.y * 32 + 15;
    mapGrid.cellVisibility[cellIndex(targetCell.x, targetCell.y)] = seen ? 0x0F : 0;
    int32_t largest = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Seeding from the loop counter gives the same 200 launches on every run, and the seen and
        // unseen passes start from the same seeds, so they can be compared.
        syncRandom = seed * 7919u;
        Shot shot;
        shot.desc = shell;
        shot.startX = static_cast<int16_t>(gun.pixelX());
        shot.startY = static_cast<int16_t>(gun.pixelY());
        shot.targetX = static_cast<int16_t>(tx);
        shot.targetY = static_cast<int16_t>(ty);
        EXPECT_EQ(gun.launchShot(shot), 1);
        // launchShot writes the scattered target back into the shot, which is why each launch
        // fills a new one. The scatter is measured as the larger offset on either axis, not as a
        // straight-line distance.
        largest = std::max(largest, std::max(std::abs(shot.targetX - tx), std::abs(shot.targetY - ty)));
    }
    return largest;
}

TEST_F(GunFireTest, HowitzerSpreadDoublesOnCellsTheSideDoesNotSee) {
    Desc* shell = nullptr;
    ASSERT_TRUE(shotsKind().find("shell", &shell, DescNone::REFUSED));
    auto& gun = makeGun<GaubUnit>(gaubDesc(), 0, map().at(1, 5), 1);
    gun.experience = 0;
    // At the weapon's full range the scatter is the spread and an eighth: 72 pixels.
    const MapCell target = map().at(11, 5);
    // The expected scatter below holds for this exact distance, so the test stops if the placement
    // or the range changes.
    ASSERT_EQ(octagonalDistance(target.x * 32 + 15 - gun.pixelX(), target.y * 32 + 15 - gun.pixelY()),
              gkw::MAIN_RANGE);
    const int32_t scatter = gkw::SPREAD + gkw::SPREAD / 8;
    const int32_t seen = largestScatter(gun, shell, target, true);
    const int32_t unseen = largestScatter(gun, shell, target, false);
    // One pixel of slack is allowed, so the bounds are 73 for a seen cell and 145 for an unseen
    // one. The lower bounds matter too: a shell without scatter would pass the upper ones, and an
    // unseen cell must exceed what a seen one can reach.
    EXPECT_LE(seen, scatter + 1);
    EXPECT_GT(seen, scatter / 2);
    EXPECT_GT(unseen, scatter + 1);
    EXPECT_LE(unseen, 2 * scatter + 1);
}

struct ElevationCase {
    const char* name;
    bool plane;
    int32_t countdown;
    int32_t before;
    int32_t after;
};
// One tick moves the elevation by at most one step, between 0 and SZENIT_RAISED. A countdown still
// running freezes it in both directions, with or without a plane.
const ElevationCase ELEVATION_CASES[] = {
    {"rises while reloaded with a plane", true, 0, 0, 1},
    {"stays up", true, 0, SZENIT_RAISED, SZENIT_RAISED},
    {"waits for the reload", true, 5, 2, 2},
    {"falls without a plane", false, 0, 3, 2},
    {"stays down", false, 0, 0, 0},
    {"falls only when reloaded", false, 5, 3, 3},
};

TEST_F(GunFireTest, AntiAircraftBarrelRisesOnlyWhileReloadedWithAPlane) {
    StillPlane plane;
    for (const ElevationCase& c : ELEVATION_CASES) {
        SCOPED_TRACE(c.name);
        auto& gun = makeGun<SzenitUnit>(szenitDesc(), 0, map().at(3, 3), 2);
        gun.state |= UNIT_HOLD_FIRE;
        gun.airScanCountdown = 1000; // no air scan may drop the plane
        // The gun holds a plain pointer to the plane, which is declared outside the loop and so
        // outlives the guns of all the rows.
        gun.airTarget = c.plane ? &plane : nullptr;
        gun.elevation = static_cast<uint8_t>(c.before);
        gun.fireTimer.timer = static_cast<int16_t>(c.countdown);
        gun.tick();
        EXPECT_EQ(gun.elevation, c.after);
        deleteUnit(gun, true);
    }
}

struct LeadCase {
    const char* name;
    float dx, dy, height; // the plane from the gun, pixels
    float heading, speed;
};
// The heading is in radians, with 0 along positive x. In the second row it is almost pi, so a
// plane 200 pixels along positive x flies back towards the gun.
const LeadCase LEAD_CASES[] = {
    {"crossing", 0.0f, -200.0f, 0.0f, 0.0f, 10.0f},
    {"coming in high", 200.0f, 0.0f, 100.0f, 3.1415925f, 8.0f},
    {"standing still", -150.0f, 100.0f, 50.0f, 1.0f, 0.0f},
};

TEST_F(GunFireTest, AntiAircraftGunLeadsThePlaneByTheShotsFlightTime) {
    auto& gun = makeGun<SzenitUnit>(szenitDesc(), 0, map().at(10, 6), 2);
    gun.experience = 0;
    gun.deployCounter = 0;
    // fireAtPlane is called directly here, so the test itself puts the gun's position into the
    // global fire solution.
    g_fireSolution.shooterX = gun.pixelX();
    g_fireSolution.shooterY = gun.pixelY();
    for (const LeadCase& c : LEAD_CASES) {
        SCOPED_TRACE(c.name);
        StillPlane plane;
        plane.x = static_cast<float>(gun.pixelX()) + c.dx;
        plane.y = static_cast<float>(gun.pixelY()) + c.dy;
        plane.height = c.height;
        plane.heading = c.heading;
        plane.speed = c.speed;
        // An independent model: the octagonal ground and slant distances, whole ticks of flight.
        const auto ground = static_cast<int32_t>(std::max(std::fabs(c.dx), std::fabs(c.dy)) +
                                                 std::min(std::fabs(c.dx), std::fabs(c.dy)) / 2);
        const auto h = static_cast<int32_t>(c.height);
        // The octagonal distance is the longer side plus half the shorter. For the plane coming in
        // high, ground 200 and height 100 give 200 + 50 = 250.
        const int32_t slant = std::max(ground, h) + std::min(ground, h) / 2;
        // The integer division drops a started tick before the result is multiplied by the speed.
        // A standing plane gets a lead of 0 and is aimed at where it is.
        const float lead = static_cast<float>(slant / gkw::AIR_SPEED) * c.speed;
        const auto x = static_cast<int32_t>(plane.x + static_cast<float>(mathCos(c.heading)) * lead);
        const auto y = static_cast<int32_t>(plane.y + static_cast<float>(mathSin(c.heading)) * lead);
        const int32_t expected = fireDirection(x - gun.pixelX(), y - gun.pixelY());
        // Starts the barrel half a turn from the answer, wrapped to 0..31: an expected 20 gives 36
        // & 31 = 4. The gun is thus not already lined up when it is told to fire.
        gun.barrelDir = static_cast<uint8_t>((expected + 16) & 31);
        // Clears the direction left by the row before, which could otherwise pass for this row's
        // answer.
        gun.wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
        gun.fireAtPlane(plane);
        EXPECT_EQ(gun.wantedBarrelDir, expected);
    }
}

TEST_F(GunFireTest, AntiAircraftGunHoldsFireAtPlanesUntilDeployed) {
    auto& gun = makeGun<SzenitUnit>(szenitDesc(), 0, map().at(10, 6), 2);
    StillPlane plane;
    plane.x = static_cast<float>(gun.pixelX());
    plane.y = static_cast<float>(gun.pixelY() - 100);
    // A deploy counter above zero must stop the call before it aims. The barrel order therefore
    // keeps its starting value, and the unchanged ammunition count shows that no round was spent.
    gun.deployCounter = 1;
    gun.wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    gun.fireAtPlane(plane);
    EXPECT_EQ(gun.wantedBarrelDir, BARREL_FOLLOWS_CARRIAGE);
    EXPECT_EQ(gun.ammo2, gkw::AMMO);
}

} // namespace
