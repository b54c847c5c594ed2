// The lorry's own record: its set-up, its tick's countdowns, its switch, what it drops, and what its
// digest holds.
#include "game/units/unit_registry.h"
#include "tests/game/kinds/gruz_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gruz_world;

// Adds nothing to GruzWorld; it gives these tests a suite name of their own, and each test gets a
// fresh world from the fixture's constructor.
class GruzUnitTest : public GruzWorld {};

TEST_F(GruzUnitTest, SetUpHidesTheWorkersAndTurnsTheCraterSearchOff) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    EXPECT_EQ(lorry.target, nullptr);
    EXPECT_EQ(lorry.workTimer, 0);
    // Only the upper bound is checked, so a start value anywhere up to 31 passes.
    EXPECT_LE(lorry.rescanCountdown, 31);
    EXPECT_EQ(lorry.noAutoCrater, 1);
    EXPECT_TRUE(lorry.altModeOn());
    for (const GruzWorker& worker : lorry.workers) {
        EXPECT_EQ(worker.animation, GRUZ_WORKER_NOT_SHOWN);
        EXPECT_EQ(worker.x, 0);
        EXPECT_EQ(worker.y, 0);
        EXPECT_EQ(worker.sector, 0);
    }
    // The switch works in the opposite sense to its field: alternative mode on means noAutoCrater
    // 1, off means 0. Both directions are tried, ending in the set-up state.
    lorry.setAltMode(false);
    EXPECT_EQ(lorry.noAutoCrater, 0);
    lorry.setAltMode(true);
    EXPECT_EQ(lorry.noAutoCrater, 1);
}

TEST_F(GruzUnitTest, TheTickCountsDownAndHidesTheWorkers) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    lorry.idle();
    lorry.ammo1 = gw::AMMO1;
    lorry.ammo2 = gw::AMMO2;
    lorry.rescanCountdown = 7;
    lorry.workTimer = 300;
    // Set-up leaves both workers hidden, so they are given another animation first; otherwise the
    // checks after the tick would pass even if the tick never touched them.
    lorry.workers[0].animation = 0;
    lorry.workers[1].animation = 0;
    runTicks(1);
    EXPECT_EQ(lorry.rescanCountdown, 6);
    // One tick takes 256 off the work timer but 1 off the rescan countdown: 300 becomes 44, while
    // 7 becomes 6.
    EXPECT_EQ(lorry.workTimer, 300 - 256);
    EXPECT_EQ(lorry.workers[0].animation, GRUZ_WORKER_NOT_SHOWN);
    EXPECT_EQ(lorry.workers[1].animation, GRUZ_WORKER_NOT_SHOWN);
}

TEST_F(GruzUnitTest, ATargetThatIsRemovedOrChangesSidesIsDroppedAndTheChoiceComesAtOnce) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, map().at(6, 5));
    lorry.target = &gun;
    lorry.rescanCountdown = 20;
    // The handler is called directly, so the gun keeps its real owner. The countdown must go from
    // 20 straight to 0, which an ordinary tick's step to 19 could not do.
    lorry.onUnitChangedSides(&gun, gun_world::THEM, gun.id);
    EXPECT_EQ(lorry.target, nullptr);
    EXPECT_EQ(lorry.rescanCountdown, 0);
    // The first half cleared both fields, so they are set again before the removal. After
    // deleteUnit the gun reference must not be used.
    lorry.target = &gun;
    lorry.rescanCountdown = 20;
    deleteUnit(gun, true);
    EXPECT_EQ(lorry.target, nullptr);
    EXPECT_EQ(lorry.rescanCountdown, 0);
}

TEST_F(GruzUnitTest, TheDigestHoldsTheWorkAndTheWorkersButNotTheScreenRecord) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    // Made before the first digest is taken, so that the target row changes just the lorry's
    // pointer and not the set of units.
    GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, map().at(8, 5));
    const uint64_t start = worldDigest();
    lorry.screenRecord.x = 77;
    lorry.screenRecord.bars = 12;
    lorry.screenRecord.workers[0].dx = 5;
    EXPECT_EQ(worldDigest(), start);
    // One field's change with the label printed on failure. The function pointer takes lambdas
    // without captures, so the lorry and the gun are passed in.
    struct Change {
        const char* field;
        void (*apply)(GruzUnit&, Unit&);
    };
    const Change changes[] = {
        {"target", [](GruzUnit& l, Unit& g) { l.target = &g; }},
        {"rescan countdown", [](GruzUnit& l, Unit&) { ++l.rescanCountdown; }},
        {"work timer", [](GruzUnit& l, Unit&) { l.workTimer += 256; }},
        {"worker 1 x", [](GruzUnit& l, Unit&) { ++l.workers[0].x; }},
        {"worker 1 y", [](GruzUnit& l, Unit&) { ++l.workers[0].y; }},
        {"worker 1 sector", [](GruzUnit& l, Unit&) { ++l.workers[0].sector; }},
        {"worker 1 animation", [](GruzUnit& l, Unit&) { l.workers[0].animation = 2; }},
        {"worker 1 progress", [](GruzUnit& l, Unit&) { ++l.workers[0].progress; }},
        {"worker 2 x", [](GruzUnit& l, Unit&) { ++l.workers[1].x; }},
        {"worker 2 y", [](GruzUnit& l, Unit&) { ++l.workers[1].y; }},
        {"worker 2 sector", [](GruzUnit& l, Unit&) { ++l.workers[1].sector; }},
        {"worker 2 animation", [](GruzUnit& l, Unit&) { l.workers[1].animation = 3; }},
        {"worker 2 progress", [](GruzUnit& l, Unit&) { ++l.workers[1].progress; }},
        {"service wait", [](GruzUnit& l, Unit&) { ++l.waitService; }},
        {"return wait", [](GruzUnit& l, Unit&) { ++l.waitToZone; }},
        {"random-move wait", [](GruzUnit& l, Unit&) { ++l.waitRandomMove; }},
        {"crater timer", [](GruzUnit& l, Unit&) { ++l.craterTimer; }},
        {"crater switch", [](GruzUnit& l, Unit&) { l.noAutoCrater ^= 1; }},
    };
    // Changes are not undone but pile up, so the digest is taken again before each one and a row
    // answers for its own field alone.
    for (const Change& change : changes) {
        const uint64_t before = worldDigest();
        change.apply(lorry, gun);
        EXPECT_NE(worldDigest(), before) << change.field;
    }
}

} // namespace
