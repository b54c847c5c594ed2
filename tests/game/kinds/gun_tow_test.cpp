// A towed gun's side of towing: the hitching handshake with a tower that waits for it, following the
// hitch, and being let go with or without crew.
#include "tests/game/kinds/gun_world.h"

#include "game/kinds/kinds.h"
#include "game/units/order_pool.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace gw = gun_world;
using gw::NOBODY;
using gw::US;

constexpr int32_t EAST = 0;
constexpr int32_t WEST = 16;
// One of 32 direction steps in radians, 11.25 degrees; WEST, 16 steps, is half a turn.
constexpr double STEP_ANGLE = 2.0 * 3.14159265358979323846 / 32;

// Offers two ways to a hitched gun: hitch plays the whole handshake through orders and ticks,
// while hitchAtOnce writes only the result, for tests about following and release. placeBehind
// then sets the exact geometry that a towStep has to deal with.
class GunTow : public GunWorld {
  protected:
    // Gives the gun ORDER_GOIN onto the tower (which waits for it) behind a queued rotate order; runs
    // ticks until the order is over; false when it never ends.
    bool hitch(GunUnit& gun, TestTower& tower) {
        // The tower must be waiting, and waiting for this very gun, before the order starts; a
        // tower waiting for another gun gets no hitch.
        tower.order = ORDER_WAIT_ENTRY;
        tower.orderTarget = unitHandle(&gun);
        gun.queueOrderAt(ORDER_GOIN, 0, 0, &tower);
        // Lies behind the hitching order so that a test can see whether hitching clears the queue.
        gun.queueOrder(ORDER_ROTATE, 0, 0);
        // The queued order becomes the current one during this tick. Without it the loop would
        // find some other order at once and report the handshake as over.
        runTicks(1);
        for (int32_t ticks = 0; ticks < 300; ++ticks) {
            // Any end of the order counts, a failed one included, so callers still have to check
            // that gun and tower are linked.
            if (gun.order != ORDER_GOIN)
                return true;
            runTicks(1);
        }
        return false;
    }

    // Hitches the gun to the tower at once, as the handshake leaves it.
    static void hitchAtOnce(GunUnit& gun, TestTower& tower) {
        // The link has two ends, and both must be set for the gun and the tower to agree.
        gun.tower = &tower;
        tower.gun = &gun;
        // The tow position is kept in fractions of a pixel and starts from the gun's whole-pixel
        // position.
        gun.towX = static_cast<float>(gun.pixelX());
        gun.towY = static_cast<float>(gun.pixelY());
    }

    // Where the tower's hitch is, in map pixels.
    static void hitchAt(TestTower& tower, float& x, float& y) {
        // hitchPoint gives an offset from the tower's own position, so that position is added to
        // get map pixels.
        tower.hitchPoint(x, y);
        x += static_cast<float>(tower.pixelX());
        y += static_cast<float>(tower.pixelY());
    }

    // Puts the gun's tow position `radius` pixels from the tower's hitch in the 32-step direction.
    static void placeBehind(GunUnit& gun, TestTower& tower, int32_t direction, float radius) {
        float hx = 0.0f;
        float hy = 0.0f;
        hitchAt(tower, hx, hy);
        // For WEST and radius 40 the angle is 16 steps or 180 degrees, the cosine is -1 and the
        // sine about 0, so the gun lands 40 pixels to the left of the hitch.
        gun.towX = hx + radius * static_cast<float>(std::cos(direction * STEP_ANGLE));
        gun.towY = hy + radius * static_cast<float>(std::sin(direction * STEP_ANGLE));
    }
};

TEST_F(GunTow, TheHandshakeHitchesTheGunToTheWaitingTower) {
    ASSERT_FALSE(HasFatalFailure());
    // The gun faces away; its crew turn it toward the tower and limber it up first.
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), WEST);
    TestTower& tower = makeTower(US, TextMap::at(6, 5), EAST);
    // A countdown still running, so that the check for 0 below shows hitching clears it.
    gun.flashCountdown = 5;
    ASSERT_TRUE(hitch(gun, tower));
    EXPECT_EQ(gun.tower, &tower);
    EXPECT_EQ(tower.gun, &gun);
    // Exactly one hitch, while preparing may be repeated as the gun turns and limbers up, so that
    // count has only a lower bound.
    EXPECT_EQ(tower.hitchCalls, 1);
    EXPECT_GE(tower.prepareCalls, 1);
    EXPECT_EQ(gun.body, EAST);
    EXPECT_EQ(gun.barrelDir, EAST);
    EXPECT_EQ(gun.order, ORDER_STOP);
    // The rotate order queued by hitch must be gone: a towed gun carries out no orders left from
    // before.
    EXPECT_EQ(gun.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(gun.orderTarget, UNIT_HANDLE_NONE);
    EXPECT_EQ(gun.flashCountdown, 0);
    EXPECT_EQ(gun.towX, static_cast<float>(gun.pixelX()));
    EXPECT_EQ(gun.towY, static_cast<float>(gun.pixelY()));
    EXPECT_TRUE(isGunHitched(gun));
}

TEST_F(GunTow, NoHitchWhileTheTowerWaitsForSomethingElse) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), EAST);
    GunUnit& other = makeBareGun(GunType::ATG, US, TextMap::at(5, 8), EAST);
    TestTower& tower = makeTower(US, TextMap::at(6, 5), EAST);
    tower.order = ORDER_WAIT_ENTRY;
    // The tower does wait, but for the other gun; only the handle tells the two cases apart.
    tower.orderTarget = unitHandle(&other);
    // A turn of carriage and barrel is left pending so that the checks below can see the failed
    // order cancel both.
    gun.wanted = 20;
    gun.wantedBarrelDir = 3;
    gun.queueOrderAt(ORDER_GOIN, 0, 0, &tower);
    runTicks(2);
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(tower.hitchCalls, 0);
    EXPECT_EQ(gun.order, ORDER_STOP);
    EXPECT_EQ(gun.wanted, gun.body);
    EXPECT_EQ(gun.wantedBarrelDir, BARREL_FOLLOWS_CARRIAGE);
}

TEST_F(GunTow, ACrewlessGunRefusesToBeHitched) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), EAST, 0);
    TestTower& tower = makeTower(NOBODY, TextMap::at(6, 5), EAST);
    // Order and target are written in directly and startOrder is called by hand, so its answer can
    // be read without a tick in between.
    gun.order = ORDER_GOIN;
    gun.orderTarget = unitHandle(&tower);
    EXPECT_FALSE(gun.startOrder());
    // The gun as its own target, then no target at all: startOrder has to answer false for these
    // too, not only for a real tower.
    gun.orderTarget = unitHandle(&gun);
    EXPECT_FALSE(gun.startOrder());
    gun.orderTarget = UNIT_HANDLE_NONE;
    EXPECT_FALSE(gun.startOrder());
}

TEST_F(GunTow, ReadyOnlyNearFacingAndLimberedUp) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), EAST);
    TestTower& near = makeTower(US, TextMap::at(6, 5), EAST);
    TestTower& far = makeTower(US, TextMap::at(7, 5), EAST);
    // A deploy counter of 3 is still accepted as limbered up and 2 is not, so these two values pin
    // the limit.
    gun.deployCounter = 3;
    EXPECT_TRUE(gun.isAtEntryCell(&near));
    // Everything but the distance is the same for both towers: one cell away will do, two cells is
    // too far.
    EXPECT_FALSE(gun.isAtEntryCell(&far));
    gun.deployCounter = 2;
    EXPECT_FALSE(gun.isAtEntryCell(&near));
    gun.deployCounter = 3;
    // The carriage still faces the tower; a barrel one step off is enough to refuse.
    gun.barrelDir = 1;
    EXPECT_FALSE(gun.isAtEntryCell(&near));
    // Getting ready: a facing gun is limbered up, another is turned toward the tower.
    gun.barrelDir = EAST;
    gun.deployCounter = 0;
    gun.approachEntryCell(&near);
    // One call takes the counter from 0 straight to its maximum, with no ticks between.
    EXPECT_EQ(gun.deployCounter, GUN_DEPLOY_MAX);
    gun.body = WEST;
    gun.wantedBarrelDir = 5;
    gun.deployCounter = 0;
    gun.approachEntryCell(&near);
    // A gun facing the wrong way only gets its wanted direction set here, and limbering must wait,
    // so the deploy counter stays at 0.
    EXPECT_EQ(gun.wanted, EAST);
    EXPECT_EQ(gun.wantedBarrelDir, BARREL_FOLLOWS_CARRIAGE);
    EXPECT_EQ(gun.deployCounter, 0);
}

// Following the hitch.

TEST_F(GunTow, TheGunKeepsItsTowDistanceBehindTheHitch) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), WEST);
    TestTower& tower = makeTower(US, TextMap::at(7, 5), EAST);
    hitchAtOnce(gun, tower);
    // The start distance is given in pixels of its own, so the step has to bring the gun to the
    // description's tow distance.
    placeBehind(gun, tower, WEST, 40.0f);
    gun.towStep();
    float hx = 0.0f;
    float hy = 0.0f;
    hitchAt(tower, hx, hy);
    EXPECT_NEAR(std::hypot(gun.towX - hx, gun.towY - hy), desc(GunType::ATG).towDistance, 0.01);
    // The map position is the tow position with its fraction cut off.
    EXPECT_EQ(gun.pixelX(), static_cast<int32_t>(gun.towX));
    EXPECT_EQ(gun.pixelY(), static_cast<int32_t>(gun.towY));
    EXPECT_EQ(gun.body, WEST);
    int32_t x = 0;
    int32_t y = 0;
    // Starts at -1, which is no direction, so a heading that was never filled in would show.
    int32_t heading = -1;
    towedGunFollowPoint(gun, x, y, heading);
    EXPECT_EQ(x, gun.pixelX());
    EXPECT_EQ(y, gun.pixelY());
    EXPECT_EQ(heading, WEST);
}

// One change of heading, and whether the carriage takes it up in the same tow step or in the next.
struct HeadingCase {
    const char* name;
    int32_t turn;     // steps the heading moves from the carriage's
    bool snapsAtOnce; // else the carriage takes it up one step later
};

// From WEST, which is 16, a turn of 1 gives 17: the first step only sets wanted and the second
// turns the carriage. A turn of 2 gives 18 and is taken at once, as is -3, which gives 13. The
// limit thus lies between one and two steps, on either side.
const HeadingCase HEADING_CASES[] = {
    {"one_step_left", -1, false},
    {"one_step_right", 1, false},
    {"two_steps", 2, true},
    {"three_steps_back", -3, true},
};

class GunTowHeading : public GunTow, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(GunTowHeading, OneStepTurnsSmoothlyMoreSnaps) {
    ASSERT_FALSE(HasFatalFailure());
    const HeadingCase& c = GetParam();
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), WEST);
    TestTower& tower = makeTower(US, TextMap::at(7, 5), EAST);
    hitchAtOnce(gun, tower);
    // Placed at exactly the tow distance, so the heading is all that the step has to correct.
    placeBehind(gun, tower, WEST + c.turn, desc(GunType::ATG).towDistance);
    gun.towStep();
    if (c.snapsAtOnce) {
        EXPECT_EQ(gun.body, WEST + c.turn);
        EXPECT_EQ(gun.barrelDir, WEST + c.turn);
    } else {
        // After one step the carriage has not moved yet and only the wanted direction has changed.
        EXPECT_EQ(gun.body, WEST);
        EXPECT_EQ(gun.wanted, WEST + c.turn);
        gun.towStep();
        EXPECT_EQ(gun.body, WEST + c.turn);
        EXPECT_EQ(gun.barrelDir, WEST + c.turn);
    }
    EXPECT_EQ(gun.wanted, gun.body);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GunTowHeading, ::testing::ValuesIn(HEADING_CASES),
                         [](const ::testing::TestParamInfo<HeadingCase>& info) { return info.param.name; });

// A gun standing right on the hitch has no way to go: it stays where it is, facing as it faced.
TEST_F(GunTow, AGunOnTheHitchKeepsItsPositionAndHeading) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), 13);
    TestTower& tower = makeTower(US, TextMap::at(6, 5), EAST);
    hitchAtOnce(gun, tower);
    // With a radius of 0 the direction passed in makes no difference.
    placeBehind(gun, tower, 0, 0.0f);
    const float x = gun.towX;
    const float y = gun.towY;
    gun.towStep();
    // Exact comparison is meant: the step must leave the position alone, not work out one close to
    // it.
    EXPECT_EQ(gun.towX, x);
    EXPECT_EQ(gun.towY, y);
    EXPECT_EQ(gun.body, 13);
    EXPECT_EQ(gun.pixelX(), static_cast<int32_t>(x));
    EXPECT_EQ(gun.pixelY(), static_cast<int32_t>(y));
    int32_t px = 0;
    int32_t py = 0;
    int32_t heading = -1;
    gun.followTowingVehicle(px, py, heading);
    EXPECT_EQ(px, static_cast<int32_t>(x));
    EXPECT_EQ(py, static_cast<int32_t>(y));
    EXPECT_EQ(heading, 13);
}

TEST_F(GunTow, TheTowedGunFollowsADrivingTowerCellByCell) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(4, 5), WEST);
    TestTower& tower = makeTower(US, TextMap::at(5, 5), EAST);
    hitchAtOnce(gun, tower);
    // Lets the tower pull its gun along as the world ticks, so this test never calls towStep
    // itself.
    tower.towEachTick = true;
    gun.queueOrder(ORDER_ROTATE, 0, 0);
    const int32_t start = tower.pixelX();
    // 2 pixels a tick up to 96 makes 48 ticks and three cells of driving, enough to carry the gun
    // across cell borders.
    for (int32_t x = start + 2; x <= start + 96; x += 2) {
        tower.moveTo(x, tower.pixelY(), EAST);
        runTicks(1);
        // The rotate order queued above must go with the first towed tick and stay gone.
        EXPECT_EQ(gun.orderQueue, ORDER_NODE_NONE);
    }
    float hx = 0.0f;
    float hy = 0.0f;
    hitchAt(tower, hx, hy);
    // The drive is straight along the row, so the difference in x alone is the distance; its sign
    // shows that the gun trails behind the hitch.
    EXPECT_NEAR(hx - gun.towX, desc(GunType::ATG).towDistance, 0.01);
    EXPECT_EQ(gun.body, WEST);
    EXPECT_EQ(gun.cellX, gun.pixelX() / 32);
    // The footprint takes the cell behind the standing tower.
    EXPECT_EQ(gun.footprint.x, tower.footprint.x - 1);
    EXPECT_EQ(gun.footprint.y, tower.footprint.y);
    // Towed, the gun sees one cell and turns and fires nowhere.
    EXPECT_EQ(gun.sightRange(), 1);
    EXPECT_EQ(gun.deployCounter, 0);
}

// Letting go.

TEST_F(GunTow, ReleasedWithFullCrewTheGunStopsWhereItIs) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), WEST);
    TestTower& tower = makeTower(US, TextMap::at(7, 5), EAST);
    hitchAtOnce(gun, tower);
    placeBehind(gun, tower, WEST, 40.0f);
    gun.towStep();
    // Taken after the tow step, so any shift caused by the release itself would show.
    const int32_t x = gun.pixelX();
    const int32_t y = gun.pixelY();
    gun.queueOrder(ORDER_ROTATE, 0, 0);
    gun.release();
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(gun.pixelX(), x);
    EXPECT_EQ(gun.pixelY(), y);
    // Cell and footprint must both come from the pixel position where the gun stopped, not from
    // the cell it was hitched on.
    EXPECT_EQ(gun.cellX, x / 32);
    EXPECT_EQ(gun.footprint.x, x / 32);
    EXPECT_EQ(gun.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(gun.order, ORDER_STOP);
    EXPECT_FALSE(gun.isMovingNow());
    EXPECT_FALSE(isGunHitched(gun));
}

TEST_F(GunTow, ReleasedShortOfCrewTheGunSettlesOnAFreeCell) {
    ASSERT_FALSE(HasFatalFailure());
    // The last argument leaves the gun one crew member, one short of the full two, which leads to
    // a different way of settling than the test above.
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), EAST, 1);
    TestTower& tower = makeTower(US, TextMap::at(6, 5), EAST);
    hitchAtOnce(gun, tower);
    // Occupies the gun's own cell, so that the release cannot simply leave the gun there.
    makeSoldier(US, TextMap::at(5, 5));
    gun.release();
    EXPECT_EQ(gun.tower, nullptr);
    // Its own cell is taken: the gun takes the cheapest free neighbour.
    EXPECT_FALSE(gun.cellX == TextMap::at(5, 5).x && gun.cellY == TextMap::at(5, 5).y);
    EXPECT_EQ(gun.footprint.x, gun.cellX);
    EXPECT_EQ(gun.footprint.y, gun.cellY);
    // Having moved to a neighbouring cell, the gun must have recorded a step direction.
    EXPECT_NE(gun.prevStepDir, GUN_STEP_NONE);
}

TEST_F(GunTow, ReleasedUnmannedTheGunBelongsToNobody) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), EAST);
    TestTower& tower = makeTower(US, TextMap::at(6, 5), EAST);
    hitchAtOnce(gun, tower);
    // Marked as moving and given a queued order, so the checks can see that the release clears
    // both.
    gun.state |= UNIT_MOVING;
    gun.queueOrder(ORDER_ROTATE, 0, 0);
    gun.releaseUnmanned();
    EXPECT_EQ(gun.tower, nullptr);
    // Both crew records are emptied by the release itself, and with nobody left to man it the gun
    // loses its owner.
    EXPECT_EQ(gun.crew[0].desc, nullptr);
    EXPECT_EQ(gun.crew[1].desc, nullptr);
    EXPECT_EQ(gun.crew[0].marker, GUN_CREW_PLACE_EMPTY);
    EXPECT_EQ(gun.owner, NOBODY);
    EXPECT_FALSE(gun.isMovingNow());
    EXPECT_EQ(gun.orderQueue, ORDER_NODE_NONE);
}

TEST_F(GunTow, AGunForgetsATowerThatIsGone) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(5, 5), EAST);
    TestTower& tower = makeTower(US, TextMap::at(6, 5), EAST);
    hitchAtOnce(gun, tower);
    // The gun holds a plain pointer, so deleting the tower has to clear it or the gun would go on
    // pointing at a deleted unit. The tower reference must not be used after this line.
    deleteUnit(tower, true);
    EXPECT_EQ(gun.tower, nullptr);
}

} // namespace
