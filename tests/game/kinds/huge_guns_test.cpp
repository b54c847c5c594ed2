// The huge unit's gun mounts and the hits it takes: the arcs, the target scan and its range window, the
// shared ammunition, the crew lost to a hit, the hull's damage, and the capture of a broken wagon.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/train_world.h"

#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/support/recorded_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace tw = train_world;

// The text-map row every train in these tests runs along; craters and enemies are placed relative
// to it.
constexpr int32_t ROW = 5;
// One above the lowest int16_t value. It is both the starting value of a broken wagon and the mark
// that the capture test compares with to see that the crew's morale was raised.
constexpr int16_t MORALE_BROKEN = -32767;

// Opens the whole field to every side, so that sight doesn't decide which targets the guns find
// unless a test takes it away. Tests that call restartMap fill cellVisibility again afterwards,
// because the constructor's fill applies only to the map it was made for.
class HugeGunsTest : public TrainWorld {
  protected:
    HugeGunsTest() {
        // Every side sees the whole field.
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        // A global that outlives the fixture, so the destructor has to switch it back or later
        // tests in the same process would run without decay.
        g_visibilityDecayOff = true;
    }
    ~HugeGunsTest() override { g_visibilityDecayOff = false; }

    // Builds a train of a single wagon for the US side and returns its head. The name picks the
    // unit description, and with it the gun mounts and turrets under test.
    HugeUnit& gunTrain(const char* name = "fx_gunengine") {
        return *makeTrain({name}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X).head;
    }
    // An enemy soldier at an offset from the train's centre, seen by every side.
    Unit& enemyNear(const HugeUnit& train, int32_t dx, int32_t dy) {
        Unit& enemy = makeSoldier("rifleman", tw::THEM, train.centreX() + dx, train.centreY() + dy);
        // A unit can be seen through this mask as well as through the visibility of its cell,
        // which is why the test of a lost target clears both.
        enemy.seenBy = 0x0F;
        return enemy;
    }
    // Builds a shot landing at a map pixel. Fields not set here are zeroed by the initialiser, so
    // moraleShot is off unless a test turns it on. The point is narrowed to int16_t, so it has to
    // fit that range.
    static Shot shellAt(int32_t x, int32_t y, uint8_t owner, uint16_t damage) {
        Shot shot{};
        shot.owner = owner;
        shot.damage = damage;
        shot.hitType = hitIdByName("shell");
        shot.targetX = static_cast<int16_t>(x);
        shot.targetY = static_cast<int16_t>(y);
        return shot;
    }
    // Sets the morale of each crew record and the wagon's own value, which are stored separately.
    // Passengers are left alone, and a wagon without crew still gets its own value broken.
    static void breakMorale(HugeUnit& wagon) {
        for (int32_t i = 0; i < wagon.container.crewCount; ++i)
            wagon.container.crew[i].morale = MORALE_BROKEN;
        wagon.morale = MORALE_BROKEN;
    }
};

// Runs the same enemies against two engines. Mount 1 covers the full circle on both; mount 0 does
// so on fx_gunengine but has no width on fx_narrowgun, so there it must not take a target, let
// alone fire.
TEST_F(HugeGunsTest, AMountWithoutWidthNeverFiresAndAFullCircleAlwaysCan) {
    struct Case {
        const char* name;
        bool firstFires;
    };
    for (const Case& c : {Case{"fx_gunengine", true}, Case{"fx_narrowgun", false}}) {
        SCOPED_TRACE(c.name);
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        HugeUnit& train = gunTrain(c.name);
        // One enemy ahead, one behind, one beside: a full circle covers them all.
        for (const int32_t dx : {120, -120})
            (void)enemyNear(train, dx, 0);
        (void)enemyNear(train, 0, 100);
        // Latches that remember whether a mount fired in one of the 40 ticks. The flash equals
        // HUGE_FLASH_TICKS only at its full value, so a single look after the loop could miss a
        // shot.
        bool flashed[2] = {false, false};
        for (int32_t t = 0; t < 40; ++t) {
            runTicks(1);
            for (size_t m = 0; m < 2; ++m)
                flashed[m] = flashed[m] || train.gunStates[m].flash == HUGE_FLASH_TICKS;
            if (!c.firstFires)
                EXPECT_EQ(train.gunStates[0].target, nullptr);
        }
        EXPECT_EQ(flashed[0], c.firstFires);
        EXPECT_TRUE(flashed[1]);
        // Both mounts draw on the wagon's ammo1, so a drop shows that rounds were spent but not by
        // which mount; the latches tell that.
        EXPECT_LT(train.ammo1, tw::GUN_AMMO);
        // Asks mountCovers about all 32 directions, so the arc is checked apart from where the
        // enemies happen to stand.
        for (int32_t d = 0; d < 32; ++d) {
            EXPECT_TRUE(train.mountCovers(1, d)) << d;
            EXPECT_EQ(train.mountCovers(0, d), c.firstFires) << d;
        }
    }
}

// Calls chooseGunTargets directly instead of running ticks, so that one scan can be judged by
// three results: the targets, the UNIT_NO_ENEMY_NEAR flag and the delay before the next scan.
TEST_F(HugeGunsTest, TheScanKeepsToTheRangeWindowAndMarksWhenNothingIsNear) {
    struct Case {
        const char* name;
        int32_t dy; // the enemy's distance beside the train's centre; 0: none
        bool chosen;
        bool nothingNear;
    };
    // An enemy 16 pixels inside the dead zone or 40 pixels beyond the range is not chosen, yet it
    // still counts as near. The flag is therefore expected only where no enemy exists at all.
    const Case cases[] = {
        {"in range", 100, true, false},
        {"inside the dead zone", tw::GUN_DEADZONE - 16, false, false},
        {"beyond the range, within twice it", tw::GUN_RANGE + 40, false, false},
        {"no enemy", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartMap(std::vector<std::string>(14, std::string(40, '.')));
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        HugeUnit& train = gunTrain();
        Unit* enemy = c.dy != 0 ? &enemyNear(train, 0, c.dy) : nullptr;
        // A countdown of 0 makes the scan due in this very call.
        train.scanCountdown = 0;
        // The flag starts as the opposite of what is expected, so the check fails if the scan
        // leaves it untouched.
        train.state = static_cast<uint16_t>(c.nothingNear ? train.state & ~UNIT_NO_ENEMY_NEAR
                                                          : train.state | UNIT_NO_ENEMY_NEAR);
        train.chooseGunTargets();
        for (const HugeGunState& mount : train.gunStates)
            EXPECT_EQ(mount.target, c.chosen ? enemy : nullptr);
        EXPECT_EQ((train.state & UNIT_NO_ENEMY_NEAR) != 0, c.nothingNear);
        // The next scan: 2 x "scandelay" and up to 31 more with nothing near, else "scandelay" and up to 15.
        const int32_t delay = c.nothingNear ? 8 : 4;
        // With a "scandelay" of 4 the countdown lies between 4 and 19 when an enemy is near, and
        // between 8 and 39 when none is.
        EXPECT_GE(train.scanCountdown, delay);
        EXPECT_LE(train.scanCountdown, delay + (c.nothingNear ? 31 : 15));
    }
}

// A target already held is checked again on each call, even while no new scan is due. The mounts
// must not keep aiming at a unit their side has lost sight of.
TEST_F(HugeGunsTest, AnEnemyThatCannotBeSeenIsDropped) {
    HugeUnit& train = gunTrain();
    Unit& enemy = enemyNear(train, 0, 100);
    train.scanCountdown = 0;
    train.chooseGunTargets();
    // The rest of the test means something only if the mount holds the enemy first.
    ASSERT_EQ(train.gunStates[0].target, &enemy);
    enemy.seenBy = 0;
    std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0});
    // A running countdown keeps the call from scanning, so the targets can be cleared only by the
    // check of the held ones. The value is still 5 at the end, which shows that this call neither
    // starts a scan nor counts down.
    train.scanCountdown = 5;
    train.chooseGunTargets();
    EXPECT_EQ(train.gunStates[0].target, nullptr);
    EXPECT_EQ(train.gunStates[1].target, nullptr);
    EXPECT_EQ(train.scanCountdown, 5);
}

TEST_F(HugeGunsTest, WithoutAmmunitionTheMountsNeitherScanNorFire) {
    HugeUnit& train = gunTrain();
    (void)enemyNear(train, 0, 100);
    train.ammo1 = 0;
    runTicks(40);
    for (const HugeGunState& mount : train.gunStates) {
        EXPECT_EQ(mount.target, nullptr);
        EXPECT_EQ(mount.flash, 0);
    }
    // A scan would have left at least the "scandelay" of 4 here, less the ticks gone since, and
    // would start again at 0. Together with the empty targets, the steady 0 means that no scan
    // took place.
    EXPECT_EQ(train.scanCountdown, 0);
    EXPECT_EQ(train.ammo1, 0);
    // With one round the mounts scan and fire it.
    train.ammo1 = 1;
    // Two ticks are enough for the scan and the shot. Two mounts share the single round, and the
    // count has to stop at 0 instead of running below it.
    runTicks(2);
    EXPECT_EQ(train.ammo1, 0);
}

TEST_F(HugeGunsTest, WithoutAmmunitionForTheMountsTheTurretFightsOn) {
    // The mounts' rounds are spent; the turret keeps its own ammunition.
    HugeUnit& engine = gunTrain("fx_turretgun");
    // Asserted, because the next line takes the first element.
    ASSERT_EQ(engine.turrets.size(), 1u);
    Unit& turret = *engine.turrets[0];
    // Only the engine's own count is emptied. The turret is a unit of its own with its own ammo1,
    // so it must go on scanning and firing.
    engine.ammo1 = 0;
    (void)enemyNear(engine, 0, 100);
    runTicks(80);
    for (const HugeGunState& mount : engine.gunStates) {
        EXPECT_EQ(mount.target, nullptr);
        EXPECT_EQ(mount.flash, 0);
    }
    EXPECT_EQ(engine.ammo1, 0);
    EXPECT_LT(turret.ammo1, tw::TURRET_AMMO1);
}

// The last argument of makeWagon is the crew size. With 0 the wagon has full ammunition and an
// enemy in range, so the missing crew is the one thing that keeps its guns quiet.
TEST_F(HugeGunsTest, AnUnmannedWagonsGunsStaySilent) {
    TrainConsist* consist = nullptr;
    HugeUnit& train = makeWagon("fx_gunengine", tw::US, cellMiddle(12), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 0);
    (void)enemyNear(train, 0, 100);
    runTicks(40);
    EXPECT_EQ(train.ammo1, tw::GUN_AMMO);
    EXPECT_EQ(train.gunStates[0].target, nullptr);
}

// Kills the single crew member of a wagon without passengers through takeHit, then checks that the
// wagon loses its owner, experience and orders, and that the train's top speed is worked out
// again.
TEST_F(HugeGunsTest, KillingTheLastCrewOfAnEmptyWagonLeavesItNeutralAndStopsIt) {
    struct Case {
        const char* name;
        std::vector<const char*> wagons;
        size_t hit; // the wagon hit
        int32_t speedBefore, speedAfter;
    };
    // Losing the crew of the only engine brings maxSpeed down to 0, while losing the crew of a
    // plain wagon leaves the engine's speed as it was.
    const Case cases[] = {
        {"the strongest engine", {"fx_slowengine", "fx_wagon"}, 0, tw::SLOW_ENGINE_SPEED / 2, 0},
        {"a wagon without engine", {"fx_engine", "fx_wagon"}, 1, tw::ENGINE_SPEED, tw::ENGINE_SPEED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        // Starts as null and is handed to makeWagon by reference for each wagon, so the wagons
        // that follow the first join the same train.
        TrainConsist* consist = nullptr;
        std::vector<HugeUnit*> w;
        int32_t x = cellMiddle(14);
        for (const char* name : c.wagons) {
            w.push_back(&makeWagon(name, tw::US, x, cellMiddle(ROW), consist, TRAIN_TOWARD_INCREASING_X, 1));
            // WAGON_LENGTH is the distance from a wagon's centre to its end, so the centres of
            // neighbours lie twice that apart. Wagons are added from the front backwards, toward
            // smaller x.
            x -= 2 * tw::WAGON_LENGTH;
        }
        EXPECT_EQ(consist->maxSpeed, c.speedBefore);
        HugeUnit& wagon = *w[c.hit];
        // Experience, a queued order and a running one are set up first, so that clearing them is
        // visible below.
        wagon.experience = 4000;
        (void)wagon.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(cellMiddle(30)),
                                 static_cast<uint16_t>(cellMiddle(ROW)), nullptr);
        wagon.order = ORDER_MOVE;
        // One point of health left, so the hit is sure to kill this crew member whatever share of
        // the damage reaches the crew.
        wagon.container.crew[0].health = 1;
        Shot shot = shellAt(wagon.centreX(), wagon.centreY(), static_cast<uint8_t>(tw::THEM), 2000);
        (void)wagon.takeHit(shot, false);
        EXPECT_EQ(wagon.container.crewCount, 0);
        EXPECT_EQ(wagon.owner, tw::NOBODY);
        EXPECT_EQ(wagon.experience, 0);
        EXPECT_NE(wagon.state & UNIT_HOLD_FIRE, 0);
        EXPECT_EQ(wagon.state & UNIT_MOVING, 0);
        EXPECT_EQ(wagon.order, ORDER_STOP);
        EXPECT_EQ(wagon.orderQueue, ORDER_NODE_NONE);
        EXPECT_EQ(consist->maxSpeed, c.speedAfter);
    }
}

TEST_F(HugeGunsTest, TheHullIsHitAtItsNearestSamplePointAndAMissNeverHeals) {
    HugeUnit& train = gunTrain();
    // Below the full 400, so an unwanted gain from a miss would show up instead of being hidden by
    // the upper limit.
    train.health = 300;
    // A shell far off the hull: beyond the shell's reach of 64 pixels.
    Shot miss = shellAt(train.centreX(), train.centreY() + 100, static_cast<uint8_t>(tw::THEM), 200);
    (void)train.takeHit(miss, false);
    EXPECT_EQ(train.health, 300);
    // On the hull's front end, far from the centre but on a sample point.
    Shot hit = shellAt(train.centreX() + 40, train.centreY(), static_cast<uint8_t>(tw::THEM), 200);
    (void)train.takeHit(hit, false);
    EXPECT_LT(train.health, 300);
    EXPECT_EQ(train.lastHitTick, g_unitTick);
    // A shell that would do no harm leaves it as it is.
    const uint16_t health = train.health;
    Shot harmless = shellAt(train.centreX(), train.centreY(), static_cast<uint8_t>(tw::THEM), 200);
    (void)train.takeHit(harmless, true);
    EXPECT_EQ(train.health, health);
}

// In both cases takeHit answers -1 and changes neither health nor crew. The answer alone doesn't
// prove that nothing happened, since a capture returns -1 too.
TEST_F(HugeGunsTest, AMoraleShotOfAFriendAndAnyShotAtAWreckAreIgnored) {
    HugeUnit& train = gunTrain();
    Shot friendly = shellAt(train.centreX(), train.centreY(), static_cast<uint8_t>(tw::US), 200);
    friendly.moraleShot = true;
    EXPECT_EQ(train.takeHit(friendly, false), -1);
    EXPECT_EQ(train.health, 400);
    EXPECT_EQ(train.container.crewCount, 2);

    killUnit(train, 0, tw::THEM);
    // The wreck's health is read after the kill, because the second shot has to leave that value
    // alone, not the one the living train had.
    const uint16_t wreck = train.health;
    Shot shot = shellAt(train.centreX(), train.centreY(), static_cast<uint8_t>(tw::THEM), 200);
    EXPECT_EQ(train.takeHit(shot, false), -1);
    EXPECT_EQ(train.health, wreck);
}

// A hit on a wagon with broken morale hands it to the side that fired. It takes no damage, but its
// morale is restored, its orders are dropped and it is cut out of the train.
TEST_F(HugeGunsTest, ABrokenWagonHitByAnyShotChangesOwnerInsteadOfTakingDamage) {
    TrainConsist& train = makeTrain({"fx_gunengine", "fx_wagon", "fx_wagon"}, tw::US, cellMiddle(20),
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    const std::vector<HugeUnit*> w = wagonsOf(train);
    HugeUnit& middle = *w[1];
    breakMorale(middle);
    (void)middle.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(cellMiddle(30)),
                              static_cast<uint16_t>(cellMiddle(ROW)), nullptr);
    const uint16_t health = middle.health;
    // Even a shell that lands beside it.
    Shot shot = shellAt(middle.centreX(), middle.centreY() + 40, static_cast<uint8_t>(tw::THEM), 1);
    EXPECT_EQ(middle.takeHit(shot, false), -1);
    EXPECT_EQ(middle.owner, tw::THEM);
    EXPECT_EQ(middle.health, health);
    const UnitDesc& d = *middle.desc;
    // The wagon restarts halfway between two thresholds of its description, so it isn't broken
    // again the moment it changes hands.
    EXPECT_EQ(middle.morale, (d.moraleNoAttack + d.moraleRndMove) / 2);
    EXPECT_GT(middle.container.crew[0].morale, MORALE_BROKEN);
    EXPECT_EQ(middle.orderQueue, ORDER_NODE_NONE);
    // The captured wagon leaves the train with the wagons behind it, each on its own.
    ASSERT_NE(middle.consist, nullptr);
    EXPECT_EQ(wagonsOf(*middle.consist), std::vector<HugeUnit*>{&middle});
    EXPECT_EQ(wagonsOf(*w[0]->consist), std::vector<HugeUnit*>{w[0]});
    EXPECT_EQ(wagonsOf(*w[2]->consist), std::vector<HugeUnit*>{w[2]});
    EXPECT_EQ(w[0]->owner, tw::US);
    EXPECT_EQ(w[2]->owner, tw::US);

    // Ordinary morale changes leave a huge unit alone.
    EXPECT_FALSE(w[0]->changeMorale(-100, 0, tw::THEM));
    EXPECT_EQ(w[0]->owner, tw::US);
}

TEST_F(HugeGunsTest, AShipAndATrainExchangeFireUntilTheTrainIsCaptured) {
    // The ship's guns wear the train's crew down; the broken train falls to the ship's owner.
    HugeUnit& train = gunTrain();
    HugeUnit& ship =
        *makeTrain({"fx_ship"}, tw::THEM, cellMiddle(12), cellMiddle(ROW + 4), TRAIN_TOWARD_INCREASING_X)
             .head;
    ship.ammo1 = 2000;
    // Morale is broken before the first tick, so the test waits only for the ship to aim and land
    // a shot.
    breakMorale(train);
    bool captured = false;
    for (int32_t t = 0; t < 2000 && !captured; ++t) {
        runTicks(1);
        captured = train.owner == tw::THEM;
    }
    EXPECT_TRUE(captured);
    // Spent rounds show that the ship's guns were in action before the loop ended.
    EXPECT_LT(ship.ammo1, 2000);
}

// A train drives along its line, stops at a crater, repairs it and drives on into the reach of a ship,
// whose guns capture the broken train. Run twice, the second time with the effects generator started
// elsewhere and stepped before every tick: both runs agree on the world digest after every tick.
class HugeBattle : public FixtureBattle<TrainWorld> {
  protected:
    // What one run leaves behind: the world digests gathered over its ticks, and whether the
    // repair and the capture came about.
    struct RunLog {
        std::vector<uint64_t> digests;
        bool repaired = false;
        bool captured = false;
    };
    // Plays the whole battle from a fresh map. The seed and the disturbance touch only the effects
    // generator, so if a digest depends on them, effects have leaked into the world's state.
    RunLog run(uint32_t localSeed, bool disturb) {
        RunLog log;
        std::vector<std::string> field(14, std::string(40, '.'));
        field[ROW][16] = 'o';
        restartBattle(field, LAND_OBJECTS);
        // The test plays two battles in one fixture, so consists left from the first have to go
        // before new trains are built.
        freeTrainConsists();
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        localRandom = localSeed;
        HugeUnit& engine = *makeTrain({"fx_gunengine", "fx_wagon"}, tw::US, cellMiddle(8), cellMiddle(ROW),
                                      TRAIN_TOWARD_INCREASING_X)
                                .head;
        // Only the engine is broken; the wagon behind it keeps its morale.
        for (int32_t i = 0; i < engine.container.crewCount; ++i)
            engine.container.crew[i].morale = MORALE_BROKEN;
        engine.morale = MORALE_BROKEN;
        (void)makeTrain({"fx_ship"}, tw::THEM, cellMiddle(28), cellMiddle(ROW + 5),
                        TRAIN_TOWARD_INCREASING_X);
        (void)engine.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(cellMiddle(32)),
                                  static_cast<uint16_t>(cellMiddle(ROW)), nullptr);
        // Runs the full 1500 ticks without stopping early, so both runs yield trails of the same
        // length to compare.
        for (int32_t t = 0; t < BATTLE_TICKS; ++t)
            stepBattle(log.digests, disturb);
        log.repaired = !hasCrater(TextMap::at(16, ROW).x, TextMap::at(16, ROW).y);
        log.captured = engine.owner == tw::THEM;
        return log;
    }
    static constexpr uint32_t LAND_OBJECTS = 16;
    static constexpr int32_t BATTLE_TICKS = 1500;
};

// The two events are checked first, because equal digests would prove little if the train had
// never repaired its track or met the ship.
TEST_F(HugeBattle, TheTrainRepairsItsTrackAndFallsToTheShipAlikeInEveryRun) {
    const RunLog first = run(1, false);
    EXPECT_TRUE(first.repaired);
    EXPECT_TRUE(first.captured);
    const RunLog second = run(0x9E3779B9u, true);
    expectSameDigests(first.digests, second.digests);
    // Comparing with a recorded value also catches a change of behaviour that both runs share,
    // which the comparison between them can't see.
    expectRecordedTrail(first.digests, 0x990D8B94CD5A93CFull);
}
} // namespace
