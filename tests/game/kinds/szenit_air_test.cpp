// The anti-aircraft gun against the flying planes of the plane list: the barrel rises a step each
// reloaded tick before the first shot at a plane, the gun fires only after standing still, and out of
// anti-aircraft ammunition it lowers the barrel and fights the ground.
#include "tests/game/kinds/air_defence_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace adw = air_defence_world;
namespace pw = plane_world;

constexpr int32_t HOME_X = 12 * 32 + 16;
constexpr int32_t HOME_Y = 18 * 32 + 16;

class SzenitAirTest : public AirDefenceWorld {
  protected:
    // A gun at home, reloaded, deployed and with its barrel down, that scans for planes at once.
    SzenitUnit& ready() {
        SzenitUnit& gun = makeSzenit(pw::US, HOME_X, HOME_Y);
        gun.fireTimer.timer = 0;
        gun.deployCounter = 0;
        gun.elevation = 0;
        gun.airScanCountdown = 0;
        return gun;
    }
    Avia& enemyPlane(const Unit& gun, int32_t dx, int32_t dy) {
        return makePlane(pw::THEM, static_cast<float>(gun.pixelX() + dx),
                         static_cast<float>(gun.pixelY() + dy), 100.0f);
    }
};

TEST_F(SzenitAirTest, NoShotAtAPlaneBeforeTheBarrelIsRaisedOneStepAReloadedTick) {
    struct Case {
        const char* name;
        int16_t reload; // the gun's countdown when the plane comes
    };
    const Case cases[] = {{"reloaded", 0}, {"still reloading", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        SzenitUnit& gun = ready();
        gun.fireTimer.timer = c.reload;
        (void)enemyPlane(gun, 200, -60);
        std::vector<int32_t> rises;    // the ticks in which the barrel rose
        std::vector<int32_t> reloaded; // the ticks that began with the gun reloaded, from the second on
        int32_t firstShot = 0;
        for (int32_t t = 1; t <= 60 && firstShot == 0; ++t) {
            const int32_t elevation = gun.elevation;
            if (t > 1 && gun.fireTimer.timer < 1)
                reloaded.push_back(t);
            tickUnits();
            ASSERT_LE(gun.elevation - elevation, 1) << "tick " << t;
            if (gun.elevation > elevation)
                rises.push_back(t);
            if (gun.ammo2 < adw::FLAK_AMMO2) {
                firstShot = t;
                EXPECT_EQ(elevation, SZENIT_RAISED) << "it fired before the barrel was up";
            }
        }
        ASSERT_NE(firstShot, 0);
        // The plane is chosen in the first tick's orders; from then on each reloaded tick raises the
        // barrel one step, and only then may the gun fire.
        ASSERT_GE(reloaded.size(), static_cast<size_t>(SZENIT_RAISED));
        EXPECT_EQ(rises, std::vector<int32_t>(reloaded.begin(), reloaded.begin() + SZENIT_RAISED));
        EXPECT_GT(firstShot, rises.back());
        if (c.reload > 0)
            EXPECT_GT(rises.front(), 2) << "the reload held the barrel";
        EXPECT_NE(gun.airTarget, nullptr);
    }
}

TEST_F(SzenitAirTest, AGunThatHasJustMovedFiresAtAPlaneOnlyAfterStandingFourTicks) {
    SzenitUnit& gun = ready();
    gun.elevation = SZENIT_RAISED;
    (void)enemyPlane(gun, 200, -60);
    // Let the barrel find the plane first, without firing.
    gun.deployCounter = GUN_DEPLOY_MAX;
    int32_t standing = 0;
    for (int32_t t = 0; t < 60 && gun.ammo2 == adw::FLAK_AMMO2; ++t) {
        if (t == 20) {
            // Aimed by now: the gun has just stopped after a move.
            gun.deployCounter = GUN_DEPLOY_MAX;
            standing = 0;
        }
        tickUnits();
        ++standing;
        if (t < 20)
            gun.deployCounter = GUN_DEPLOY_MAX;
    }
    ASSERT_LT(gun.ammo2, adw::FLAK_AMMO2);
    EXPECT_GT(standing, GUN_DEPLOY_MAX) << "fired after " << standing << " ticks standing";
    EXPECT_EQ(gun.deployCounter, 0);
}

TEST_F(SzenitAirTest, OutOfAntiAircraftAmmunitionItLowersTheBarrelAndFightsTheGround) {
    SzenitUnit& gun = ready();
    gun.elevation = SZENIT_RAISED;
    gun.ammo2 = 0;
    (void)enemyPlane(gun, 0, -200);
    (void)enemyAt(gun.pixelX() + 120, gun.pixelY());
    int32_t ticks = 0;
    ASSERT_TRUE(tickUntil(150, [&] {
        ++ticks;
        EXPECT_EQ(gun.airTarget, nullptr) << "no air scan without the ammunition";
        return gun.ammo1 < adw::FLAK_AMMO1;
    }));
    EXPECT_EQ(gun.elevation, 0);
    EXPECT_GE(ticks, SZENIT_RAISED) << "one step down a reloaded tick";
}

TEST_F(SzenitAirTest, AGunShootsAtAPassingPlaneAndHitsIt) {
    SzenitUnit& gun = ready();
    Avia& plane = enemyPlane(gun, -400, -100);
    sendFar(plane);
    ASSERT_TRUE(tickUntil(
        300, [&] { return plane.health < pw::FLYER_HEALTH; }, true));
    EXPECT_LT(gun.ammo2, adw::FLAK_AMMO2);
    EXPECT_EQ(gun.ammo1, adw::FLAK_AMMO1);
}

} // namespace
