// The idle lorry: whom it chooses to serve, how long it waits before the next choice, its refilling at
// home, and the idle service's workers without a work sound.
#include "game/kinds/transport/gruz_actions.h"
#include "game/units/unit_registry.h"
#include "game/view/sound_ref.h"
#include "tests/game/kinds/gruz_world.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gruz_world;

class GruzIdleTest : public GruzWorld {
  protected:
    // An idle lorry whose home is its cell, ready to choose.
    GruzUnit& homeLorry(MapCell cell, int32_t direction = 0) {
        GruzUnit& lorry = makeLorry(gun_world::US, cell, direction);
        lorry.idle();
        lorry.rescanCountdown = 0;
        return lorry;
    }
    // A gun of ours that has fired all its rounds.
    GunUnit& emptyGun(MapCell cell) {
        GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, cell);
        gun.ammo1 = 0;
        return gun;
    }
};

TEST_F(GruzIdleTest, OnlyUnitsWithinTheScanRangeOfHomeAreServed) {
    const struct {
        int32_t distance;
        bool served;
    } cases[] = {{1, true}, {gw::SCAN_RANGE, true}, {gw::SCAN_RANGE + 1, false}};
    for (const auto& c : cases) {
        GruzUnit& lorry = homeLorry(map().at(3, 8));
        GunUnit& gun = emptyGun(map().at(3 + c.distance, 8));
        EXPECT_EQ(lorry.chooseServiceTarget() == &gun, c.served) << c.distance;
        EXPECT_EQ((gun.state & UNIT_BEING_SUPPLIED) != 0, c.served) << c.distance;
        deleteUnit(gun, true);
        deleteUnit(lorry, true);
    }
}

// Nobody needing service within twice the range: the lorry says so (state bit 7) and waits longer.
TEST_F(GruzIdleTest, WithNoCandidateWithinTwiceTheRangeTheLorrySetsItsBitAndWaitsLonger) {
    const int32_t delay = gw::SCAN_DELAY;
    {
        GruzUnit& lorry = homeLorry(map().at(3, 8));
        GunUnit& far = emptyGun(map().at(3 + 2 * gw::SCAN_RANGE + 1, 8));
        EXPECT_EQ(lorry.chooseServiceTarget(), nullptr);
        EXPECT_NE(lorry.state & UNIT_NO_ENEMY_NEAR, 0);
        EXPECT_GE(lorry.rescanCountdown, 4 * delay);
        EXPECT_LE(lorry.rescanCountdown, 63 + 4 * delay);
        deleteUnit(far, true);
        deleteUnit(lorry, true);
    }
    {
        GruzUnit& lorry = homeLorry(map().at(3, 8));
        lorry.state |= UNIT_NO_ENEMY_NEAR;
        GunUnit& near = emptyGun(map().at(3 + 2 * gw::SCAN_RANGE, 8));
        EXPECT_EQ(lorry.chooseServiceTarget(), nullptr);
        EXPECT_EQ(lorry.state & UNIT_NO_ENEMY_NEAR, 0);
        EXPECT_GE(lorry.rescanCountdown, 2 * delay);
        EXPECT_LE(lorry.rescanCountdown, 15 + 2 * delay);
        deleteUnit(near, true);
        deleteUnit(lorry, true);
    }
    // A choice is made only when the countdown has run out.
    GruzUnit& lorry = homeLorry(map().at(3, 8));
    GunUnit& gun = emptyGun(map().at(4, 8));
    lorry.rescanCountdown = 5;
    EXPECT_EQ(lorry.chooseServiceTarget(), nullptr);
    lorry.rescanCountdown = 0;
    EXPECT_EQ(lorry.chooseServiceTarget(), &gun);
    EXPECT_GE(lorry.rescanCountdown, 2 * delay);
    EXPECT_LE(lorry.rescanCountdown, 31 + 2 * delay);
}

// A unit hit 150 ticks ago counts a quarter, also once the ticks no longer fit 16 bits.
TEST_F(GruzIdleTest, ARecentlyHitUnitScoresAQuarterAtAnyTick) {
    for (const uint32_t now : {1000u, 70150u, 200000u}) {
        GruzUnit& lorry = homeLorry(map().at(3, 8));
        GunUnit& hit = emptyGun(map().at(4, 8));   // nearer: it would win unhurt
        GunUnit& other = emptyGun(map().at(5, 8)); // one cell farther
        g_unitTick = now;
        hit.lastHitTick = now - 150;
        EXPECT_EQ(lorry.chooseServiceTarget(), &other) << now;
        hit.lastHitTick = now - 1000;
        lorry.target = nullptr;
        lorry.rescanCountdown = 0;
        other.state &= static_cast<uint16_t>(~UNIT_BEING_SUPPLIED);
        EXPECT_EQ(lorry.chooseServiceTarget(), &hit) << now;
        deleteUnit(hit, true);
        deleteUnit(other, true);
        deleteUnit(lorry, true);
    }
}

TEST_F(GruzIdleTest, StocksRefillOnlyAtHomeAndOnlyWhileIdle) {
    GruzUnit& lorry = homeLorry(map().at(5, 5));
    lorry.ammo1 = 10;
    lorry.ammo2 = 10;
    runTicks(1);
    EXPECT_EQ(lorry.ammo1, 11);
    EXPECT_EQ(lorry.ammo2, 11);
    // The smaller delay counts half: 10 / 2 + 20 ticks.
    EXPECT_EQ(lorry.workTimer, (gw::REGEN_1 / 2 + gw::REGEN_2) * 256);
    runTicks(gw::REGEN_1 / 2 + gw::REGEN_2 - 1);
    EXPECT_EQ(lorry.ammo1, 11);
    runTicks(1);
    EXPECT_EQ(lorry.ammo1, 12);
    EXPECT_EQ(lorry.ammo2, 12);

    // Away from home (its home another cell, the way there blocked by nothing) it drives first.
    lorry.orderPoint = packOrderPoint(12, 5);
    runTicks(40);
    EXPECT_EQ(lorry.ammo1, 12);
    EXPECT_EQ(lorry.ammo2, 12);

    // Busy with an order: no refilling.
    GruzUnit& busy = homeLorry(map().at(5, 10));
    busy.ammo1 = 10;
    busy.ammo2 = 10;
    static_cast<void>(busy.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(map().at(15, 10))),
                                        static_cast<uint16_t>(centreY(map().at(15, 10))), nullptr));
    runTicks(30);
    EXPECT_EQ(busy.ammo1, 10);
    EXPECT_EQ(busy.ammo2, 10);
}

TEST_F(GruzIdleTest, TheIdleServiceShowsTheWorkersWithoutAWorkSound) {
    GruzDesc& d = gruzDesc();
    auto* scheme = reinterpret_cast<SoundScheme*>(&d); // any non-null scheme: it is only compared
    d.reloadSound.scheme = scheme;
    GruzUnit& lorry = homeLorry(map().at(5, 5), 24);
    GunUnit& gun = emptyGun(map().at(6, 5));
    const SoundRef* plain = lorry.Vehicle::loopSound();
    bool sawWorkers = false;
    for (int32_t i = 0; i < 5; ++i) {
        runTicks(1);
        if (lorry.workers[0].animation != GRUZ_WORKER_NOT_SHOWN) {
            sawWorkers = true;
            EXPECT_EQ(lorry.loopSound(), plain);
        }
    }
    EXPECT_TRUE(sawWorkers);
    EXPECT_GT(gun.ammo1, 0);
    // The same work as an order plays the reload sound.
    gun.ammo1 = 0;
    static_cast<void>(lorry.queueOrderAt(ORDER_RELOAD, 0, 0, &gun));
    runTicks(2);
    EXPECT_EQ(lorry.order, ORDER_RELOAD);
    ASSERT_NE(lorry.workers[0].animation, GRUZ_WORKER_NOT_SHOWN);
    EXPECT_EQ(lorry.loopSound(), &d.reloadSound);
    d.reloadSound.scheme = nullptr;
}

} // namespace
