// The armoured family: set-up, the per-tick steps, the turret, damage over time, the march state and
// the figures on the hull.
#include "engine/random/random.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/weather.h"
#include "tests/game/kinds/armour_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace aw = armour_world;

constexpr uint8_t FIGURE_LOADING = 3;
constexpr uint8_t FIGURE_STANDING = 0;

// A unit's id picks its own tick in each period of 64, through the low six bits: id 70 acts on
// ticks 70, 134 and so on. Tests that count health changes line up with that tick first, or the
// first change would come at a point that depends on the id.
class ArmourFamilyTest : public ArmourWorld {
  protected:
    // The next tick run is the vehicle's tick of the 64-tick period.
    void alignToPeriod(const Unit& unit) { setNextTick(64 + (unit.id & 63u)); }
};

TEST_F(ArmourFamilyTest, EachKindMakesItsOwnClassWithItsCrew) {
    for (const ArmourType type : ALL_ARMOUR_TYPES) {
        // Columns three cells apart keep the five vehicles off each other, and the second set
        // below uses another row for the same reason.
        GunVehicleUnit& v = makeArmour(type, 0, TextMap::at(2 + 3 * static_cast<int>(type), 2));
        EXPECT_EQ(v.container.crewCount, aw::CREW) << armourTypeWord(type);
        EXPECT_EQ(v.desc, &desc(type));
        EXPECT_EQ(v.hasTurret(), type != ArmourType::SAMO) << armourTypeWord(type);
    }
    // A pointer cast gives null when the object is of another class, so each line checks the class
    // made for its kind.
    EXPECT_NE(dynamic_cast<TankUnit*>(&makeArmour(ArmourType::TANK, 0, TextMap::at(2, 6))), nullptr);
    EXPECT_NE(dynamic_cast<Tank2Unit*>(&makeArmour(ArmourType::TANK2, 0, TextMap::at(5, 6))), nullptr);
    EXPECT_NE(dynamic_cast<ApcUnit*>(&makeArmour(ArmourType::APC, 0, TextMap::at(8, 6))), nullptr);
    EXPECT_NE(dynamic_cast<MzenitUnit*>(&makeArmour(ArmourType::MZENIT, 0, TextMap::at(11, 6))), nullptr);
    EXPECT_NE(dynamic_cast<SamoUnit*>(&makeArmour(ArmourType::SAMO, 0, TextMap::at(14, 6))), nullptr);
}

// --- Set-up -------------------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, TheSetUpDrawsScanDelayFireTimersAndComputerWaitsFromTheGameGenerator) {
    // Direction 37 lies outside the 32 directions, so the set-up has to wrap it: 37 & 31 is 5.
    const UnitInitRecord record{.health = 100, .x = 200, .y = 200, .direction = 37};
    for (const ArmourType type : ALL_ARMOUR_TYPES) {
        for (const uint32_t start : {1u, 4711u, 0xDEADBEEFu}) {
            GunVehicleUnit& v = makeArmour(type, 0, TextMap::at(3, 3));
            // What the vehicle base draws comes first; the family's draws follow from there.
            // A set-up again makes the crew arrays anew: the old ones go first.
            v.container.release();
            seed(start);
            // The qualified call runs the base set-up alone and skips the family's override. The
            // generator state it leaves is where the family's own draws begin, and the copy in g
            // predicts them from there.
            v.Vehicle::initFromRecord(record);
            uint32_t g = syncRandom;
            v.container.release();
            // The same seed again makes the full set-up repeat the base draws exactly, so any
            // difference later on belongs to the family's part.
            seed(start);
            // Turret state left from before: the set-up starts it anew only on a kind with a turret.
            v.turretDir = 9;
            v.wantedTurretDir = 20;
            v.turretDelay = 3;
            v.initFromRecord(record);

            // Each call steps the copy once and takes bits from the upper half of the state. The
            // calls below must therefore stay in the order of the set-up's draws: swapping two of
            // them changes every value from there on.
            auto bits = [&g](uint32_t mask) { return (nextRandom(g) >> 16) & mask; };
            const int32_t scan = static_cast<int32_t>(bits(31));
            const int32_t reload1 = aw::WEAPON1_RELOAD;
            const int32_t reload2 =
                type == ArmourType::MZENIT ? 0 : aw::WEAPON2_RELOAD; // its weapon 2 is cleared
            // The draw is scaled to run from 0 to one below the reload time. With a reload of 8, a
            // draw of 512 gives 4 and the highest draw, 1023, gives 7.
            const int32_t timer1 = static_cast<int32_t>(bits(1023)) * reload1 / 1024;
            // For the mzenit the reload is 0 and the timer comes out as 0, but the draw is still
            // made and moves the generator on.
            const int32_t timer2 = static_cast<int32_t>(bits(1023)) * reload2 / 1024;
            auto wait = [&](AiWaitPair which) {
                const ValuePair& p = miscTables.settings.aiWaitPairs[which];
                // The draw runs up to 32767, so a positive spread is never reached in full: spread
                // 100 adds at most 99, and a draw of 16384 adds 50.
                return p.base + static_cast<int32_t>(bits(0x7FFF)) * p.spread / 32768;
            };
            const int32_t attack = wait(AI_TANK_WAIT_START_ATTACK);
            const int32_t zone = wait(AI_TANK_WAIT_TO_ZONE_MOVE);
            const int32_t randomMove = wait(AI_TANK_WAIT_RND_MOVE);
            // The anti-aircraft vehicle staggers its air scans after the family's set-up.
            const int32_t airScan = type == ArmourType::MZENIT ? static_cast<int32_t>(bits(31)) : 0;

            const char* name = armourTypeWord(type);
            if (type == ArmourType::MZENIT)
                EXPECT_EQ(dynamic_cast<MzenitUnit&>(v).airScanCountdown, airScan) << start;
            EXPECT_EQ(v.scanCountdown, scan) << name << " " << start;
            EXPECT_EQ(v.fireTimers[0].timer, timer1) << name << " " << start;
            EXPECT_EQ(v.fireTimers[1].timer, timer2) << name << " " << start;
            EXPECT_EQ(v.fireTimers[0].burst, 0);
            // The attack wait is kept as its low byte, while the two move waits below are kept as
            // a quarter of the drawn value.
            EXPECT_EQ(v.aiWaitAttack, attack & 255) << name << " " << start;
            EXPECT_EQ(v.aiWaitZoneMove, zone / 4) << name << " " << start;
            EXPECT_EQ(v.aiWaitRandomMove, randomMove / 4) << name << " " << start;
            // Equal generator states show that the set-up made exactly the draws predicted above.
            // One draw more or less would shift every later random result in the game.
            EXPECT_EQ(syncRandom, g) << "nothing else is drawn: " << name;
            EXPECT_EQ(v.buttonedUp, 1);
            EXPECT_EQ(v.body, 37 & 31);
            const bool turret = type != ArmourType::SAMO;
            // On the turretless kind the values 9, 20 and 3 written before the set-up must come
            // through untouched.
            EXPECT_EQ(v.turretDir, turret ? 37 & 31 : 9) << name;
            EXPECT_EQ(v.wantedTurretDir, turret ? TURRET_FREE : 20) << name;
            EXPECT_EQ(v.turretDelay, turret ? 0 : 3) << name;
            EXPECT_EQ(v.targets[0], nullptr);
            for (const HullFigure& figure : v.riderAnims)
                EXPECT_EQ(figure.animation, HULL_PLACE_EMPTY);
            // The next round builds on the same cell, so the vehicle is removed first.
            deleteUnit(v, true);
        }
    }
}

TEST_F(ArmourFamilyTest, TheComputerWaitsComeFromTheirMiscPairs) {
    // Every draw gives the pair's low end when the spread is 0.
    miscTables.settings.aiWaitPairs[AI_TANK_WAIT_START_ATTACK] = {300, 0}; // kept to a byte
    miscTables.settings.aiWaitPairs[AI_TANK_WAIT_TO_ZONE_MOVE] = {40, 0};
    miscTables.settings.aiWaitPairs[AI_TANK_WAIT_RND_MOVE] = {360, 0};
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    // Only the low byte survives: 300 - 256 is 44.
    EXPECT_EQ(v.aiWaitAttack, 300 - 256);
    EXPECT_EQ(v.aiWaitZoneMove, 10);
    // The quarter is taken before the value is stored: 360 / 4 is 90. Cut to a byte first, 360
    // would be 104 and give 26.
    EXPECT_EQ(v.aiWaitRandomMove, 90);
}

// --- Fire timers --------------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, ABurstCountsTheTimerDownToMinusTheReloadThenDropsOneShot) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    v.fireTimers[0] = {5, 0};
    // Timer 0 with two shots left puts weapon 2 at the start of a burst, while weapon 1 has no
    // burst and just runs its timer out.
    v.fireTimers[1] = {0, 2};
    std::vector<int32_t> timers;
    std::vector<int32_t> bursts;
    // Two shots of one reload time each, then two more ticks to show that timer and burst stay at
    // 0.
    for (int i = 0; i < 2 * aw::WEAPON2_RELOAD + 2; ++i) {
        v.tick();
        timers.push_back(v.fireTimers[1].timer);
        bursts.push_back(v.fireTimers[1].burst);
    }
    // With a reload of 8 the timer goes from 0 to -7 in seven ticks. The eighth would reach -8, so
    // it goes back to 0 and the burst drops from 2 to 1. The second shot ends the same way on tick
    // 16.
    const std::vector<int32_t> expectedTimers = {-1, -2, -3, -4, -5, -6, -7, 0, -1,
                                                 -2, -3, -4, -5, -6, -7, 0,  0, 0};
    const std::vector<int32_t> expectedBursts = {2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(timers, expectedTimers);
    EXPECT_EQ(bursts, expectedBursts);
    EXPECT_EQ(v.fireTimers[0].timer, 0) << "without a burst the timer stops at 0";
    EXPECT_EQ(v.fireTimers[0].burst, 0);
}

TEST_F(ArmourFamilyTest, AReloadBelowZeroEndsABurstShotAtOnce) {
    desc(ArmourType::TANK).weapon2.reloadTime = {-5, 0};
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    v.fireTimers[1] = {0, 2};
    // The first tick takes the timer below 0, and minus the reload is +5, a mark already passed.
    // The shot therefore ends on that same tick and the timer returns to 0.
    v.tick();
    EXPECT_EQ(v.fireTimers[1].timer, 0);
    EXPECT_EQ(v.fireTimers[1].burst, 1);
    v.tick();
    EXPECT_EQ(v.fireTimers[1].burst, 0);
}

TEST_F(ArmourFamilyTest, AWeaponStillReloadingKeepsASupplierWaiting) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    Unit& supplier = makeSoldier(0, TextMap::at(4, 3));
    v.ammo1 = 0; // in need of supply
    int32_t priority = 0;
    v.fireTimers[0] = {0, 0};
    v.fireTimers[1] = {0, 0};
    // The vehicle base is asked directly, which gives the answer without the armoured family's
    // check of the fire timers as a baseline.
    const int32_t idleNeed = v.Vehicle::supplyNeed(&supplier, priority);
    ASSERT_EQ(idleNeed, 3);
    EXPECT_EQ(v.supplyNeed(&supplier, priority), 3);
    v.fireTimers[1].timer = 2;
    EXPECT_EQ(v.supplyNeed(&supplier, priority), 2);
    v.fireTimers[1].timer = 1;
    // A timer of 1 no longer holds the supplier up, while 2 still does.
    EXPECT_EQ(v.supplyNeed(&supplier, priority), 3);
}

// --- Turret -------------------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, TheTurretStepsTowardItsGoalTheShorterWayAndAHalfTurnStartsWithPlus) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    // The way round follows from (wanted - turret) & 31: up to 16 the turret steps up, above that
    // it steps down. From 0 to 17 gives 17, so it steps down and wraps to 31. From 30 to 6 gives
    // 8, so it steps up to 31. A free turret uses the hull direction as its goal: from 0 to 28 it
    // also goes to 31.
    const struct {
        const char* name;
        uint8_t turret, wanted, body;
        uint8_t after;
    } cases[] = {
        {"half turn from 0", 0, 16, 0, 1},
        {"half turn from 16", 16, 0, 0, 17},
        {"just over half: the other way", 0, 17, 0, 31},
        {"a quarter up", 30, 6, 0, 31},
        {"on the goal", 5, 5, 0, 5},
        {"no wanted direction: toward the hull", 0, TURRET_FREE, 28, 31},
        {"no wanted direction, along the hull", 9, TURRET_FREE, 9, 9},
    };
    for (const auto& c : cases) {
        v.turretDir = c.turret;
        v.wantedTurretDir = c.wanted;
        v.body = c.body;
        v.turretDelay = 0;
        v.turretStep();
        EXPECT_EQ(v.turretDir, c.after) << c.name;
        // The delay is loaded by a step alone, so a turret already on its goal stays ready to move
        // at once.
        EXPECT_EQ(v.turretDelay, c.after == c.turret ? 0 : aw::GUN_TURN_DELAY) << c.name;
    }
}

TEST_F(ArmourFamilyTest, TheTurretTakesGunTurnDelayPlusOneTicksPerStep) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    v.turretDir = 0;
    v.wantedTurretDir = 3;
    v.turretDelay = 0;
    std::vector<int32_t> path;
    for (int i = 0; i < 9; ++i) {
        v.turretStep();
        path.push_back(v.turretDir);
    }
    // The first call steps at once and loads the delay. The next two calls only wait it out, so
    // each direction lasts three calls.
    EXPECT_EQ(path, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
}

TEST_F(ArmourFamilyTest, AFreeTurretTurnsWithTheHullAndAnAimedOneHoldsItsDirection) {
    const struct {
        const char* name;
        uint8_t wanted;   // the turret's wanted direction
        uint8_t turret;   // where it starts
        bool follows;     // turns with every hull step
        uint8_t finalDir; // where it ends when the hull has turned from 0 to 8
    } cases[] = {
        {"free turret", TURRET_FREE, 0, true, 8},
        {"on its wanted direction", 0, 0, false, 0},
        {"aimed away from the turn", 28, 0, false, 0},
        {"aimed along the turn: goes with the hull until it arrives", 4, 0, false, 4},
    };
    for (const auto& c : cases) {
        GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
        v.body = 0;
        v.wanted = 8;
        v.turretDir = c.turret;
        v.wantedTurretDir = c.wanted;
        v.turretDelay = 0;
        // The limit of 100 rounds turns a hull that never arrives into a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 100 && v.body != 8; ++i) {
            const uint8_t bodyBefore = v.body;
            const uint8_t turretBefore = v.turretDir;
            // The loop does not call turretStep, so the turret moves here only when the hull
            // carries it. That is why the one with goal 28 ends where it started, and the one with
            // goal 4 stops there while the hull goes on to 8.
            v.turnTowardWanted();
            if (c.follows) {
                EXPECT_EQ(v.turretDir, v.body) << c.name;
            }
            if (v.body != bodyBefore && v.turretDir == turretBefore && c.wanted != TURRET_FREE) {
                // A turret that held still during a hull step must have at least a full delay
                // before its own next step.
                EXPECT_GE(v.turretDelay, aw::GUN_TURN_DELAY) << c.name << ": a held turret waits";
            }
        }
        EXPECT_EQ(v.body, 8) << c.name;
        EXPECT_EQ(v.turretDir, c.finalDir) << c.name;
        deleteUnit(v, true);
    }
}

TEST_F(ArmourFamilyTest, TheSelfPropelledGunHasNoTurretToTurn) {
    GunVehicleUnit& v = makeArmour(ArmourType::SAMO, 0, TextMap::at(3, 3), 4);
    v.wanted = 8;
    v.wantedTurretDir = 20;
    const uint8_t turretBefore = v.turretDir;
    for (int i = 0; i < 40; ++i) {
        v.turnTowardWanted();
        // Both turning steps are called, as either of them could move a turret, and only the hull
        // may change.
        v.turretStep();
    }
    EXPECT_EQ(v.body, 8);
    EXPECT_EQ(v.turretDir, turretBefore) << "nothing turns a turret the kind does not have";
}

TEST_F(ArmourFamilyTest, TheMuzzlesFollowTurretAndHull) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3), 5);
    tank.turretDir = 20;
    const GunVehicleDesc& td = desc(ArmourType::TANK);
    int32_t dx = 0;
    int32_t dy = 0;
    // Weapon 0 sits in the turret: its offset is the mounting point for hull direction 5 plus the
    // muzzle point for turret direction 20. Weapon 1 sits in the hull and depends on the hull
    // direction alone.
    tank.riderOffset(0, dx, dy);
    EXPECT_EQ(dx, td.headerPoint(0, 5).x + td.headerPoint(1, 20).x);
    EXPECT_EQ(dy, td.headerPoint(0, 5).y + td.headerPoint(1, 20).y);
    tank.riderOffset(1, dx, dy);
    EXPECT_EQ(dx, td.headerPoint(2, 5).x);
    EXPECT_EQ(dy, td.headerPoint(2, 5).y);
    // An index that names no weapon must write 0 to both outputs, which still hold the offset of
    // the call before.
    tank.riderOffset(7, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    GunVehicleUnit& samo = makeArmour(ArmourType::SAMO, 0, TextMap::at(6, 3), 9);
    const GunVehicleDesc& sd = desc(ArmourType::SAMO);
    // Without a turret both guns take their muzzle from the hull direction, each from the point
    // table with its own number.
    samo.riderOffset(0, dx, dy);
    EXPECT_EQ(dx, sd.headerPoint(0, 9).x);
    EXPECT_EQ(dy, sd.headerPoint(0, 9).y);
    samo.riderOffset(1, dx, dy);
    EXPECT_EQ(dx, sd.headerPoint(1, 9).x);
    EXPECT_EQ(dy, sd.headerPoint(1, 9).y);

    // A hull gun whose muzzle the file marks absent fires from the vehicle, not from 2^31 pixels away.
    auto& absent = const_cast<UnitHotPoint&>(sd.headerPoint(1, 9));
    // The absence mark goes into x alone. The y value stays as it was, and yet both offsets must
    // come out as 0.
    absent.x = MUZZLE_NONE;
    samo.riderOffset(1, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

// --- Damage over time ---------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, BelowAQuarterOfItsHealthAVehicleBurnsDownOnePointEvery64Ticks) {
    // 24 is the highest health that burns, one below a quarter of 100.
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3), 0, aw::CREW, 24);
    alignToPeriod(v);
    const uint16_t id = v.id;
    int32_t expected = 24;
    // Twenty-three periods bring the health from 24 down to 1 and leave the deadly point for the
    // single tick after the loop.
    for (int period = 0; period < 23; ++period) {
        runTicks(1);
        --expected;
        ASSERT_EQ(static_cast<int16_t>(v.health), expected) << "period " << period;
        // One tick plus these 63 make a full period, so the next round begins on the vehicle's own
        // tick again.
        runTicks(63);
        ASSERT_EQ(static_cast<int16_t>(v.health), expected) << "between periods " << period;
    }
    runTicks(1);
    EXPECT_FALSE(v.isAlive());
    EXPECT_EQ(unitById(id), &v) << "the wreck stays";
    EXPECT_EQ(v.lastAttackerOwner, UNIT_LAST_ATTACKER_NONE) << "the fire names no attacker";
}

TEST_F(ArmourFamilyTest, RepairAndBurningWorkOnlyInTheirHealthBands) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    setNextTick(64 * 5 + (v.id & 63u)); // the unit's tick of the period
    // Running this tick sets the game's clock to the vehicle's own tick, and the steps called
    // directly below act on no other.
    runTicks(1);
    // Repair works from 25 to 74 and burning below 25, so no health value does both. At 24 there
    // is no repair and one point burns, at 25 one point is repaired, and at 75 repair stops.
    const struct {
        int32_t health;
        int32_t afterRepair;
        int32_t afterBurn;
    } cases[] = {{1, 1, 0},    {24, 24, 23}, {25, 26, 25},   {50, 51, 50},
                 {74, 75, 74}, {75, 75, 75}, {100, 100, 100}};
    for (const auto& c : cases) {
        v.health = static_cast<uint16_t>(c.health);
        v.selfRepairStep();
        EXPECT_EQ(static_cast<int16_t>(v.health), c.afterRepair) << "repair from " << c.health;
        v.health = static_cast<uint16_t>(c.health);
        if (c.health > 1) { // a burn from 1 would end the test's vehicle
            v.burnStep();
            EXPECT_EQ(static_cast<int16_t>(v.health), c.afterBurn) << "burn from " << c.health;
        }
    }
    // Off its tick of the period nothing happens.
    setNextTick(64 * 5 + ((v.id + 1) & 63u));
    runTicks(1);
    v.health = 50;
    v.selfRepairStep();
    v.health = 20;
    // 20 lies in the burning band, so an unchanged value shows that the burn waits for its tick.
    v.burnStep();
    EXPECT_EQ(v.health, 20);
}

TEST_F(ArmourFamilyTest, AnIdleVehicleAtAQuarterIsRepairedToThreeQuartersAndStays) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3), 0, aw::CREW, 25);
    // Going from 25 to 75 takes 50 periods at one point each, and two more leave room for where in
    // a period the run begins.
    runTicks(64 * 52);
    EXPECT_EQ(static_cast<int16_t>(v.health), 75);
    runTicks(64 * 3);
    // Three further periods show that the health rests at 75 and does not creep on.
    EXPECT_EQ(static_cast<int16_t>(v.health), 75);
}

// --- March state --------------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, TheSwitchOpensAndClosesTheVehicle) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    EXPECT_TRUE(v.altModeOn());
    v.setAltMode(false);
    EXPECT_EQ(v.buttonedUp, 0);
    EXPECT_FALSE(v.altModeOn());
    // A repeated order must change nothing: the call sets the state it is given and does not
    // toggle it.
    v.setAltMode(false);
    EXPECT_EQ(v.buttonedUp, 0);
    v.setAltMode(true);
    EXPECT_EQ(v.buttonedUp, 1);
}

TEST_F(ArmourFamilyTest, AnOpenVehicleClosesWhenHitOrWhenItMayNotMarch) {
    const struct {
        const char* name;
        int32_t hitTicksAgo; // -1: never hit
        int32_t crew;
        int32_t marchEnabled;
        bool staysOpen;
    } cases[] = {
        {"unhit, manned, marching allowed", -1, aw::CREW, 1, true},
        {"just hit", 0, aw::CREW, 1, false},
        {"hit three ticks ago", 3, aw::CREW, 1, false},
        {"hit five ticks ago", 4, aw::CREW, 1, true}, // the tick's own count makes it five
        {"crew too small to fight", -1, aw::CREW - 1, 1, false},
        {"its kind may not march", -1, aw::CREW, 0, false},
    };
    for (const auto& c : cases) {
        // The description is shared by every vehicle of the kind, so each case writes this value
        // anew before it makes its own.
        desc(ArmourType::TANK).marchEnabled = c.marchEnabled;
        GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3), 0, c.crew);
        v.setAltMode(false);
        // The tick raises the count before it is tested against 5: a 3 becomes 4 and closes the
        // vehicle, a 4 becomes 5 and leaves it open. In the unhit cases the count stays as the
        // vehicle was made.
        if (c.hitTicksAgo >= 0)
            v.ticksSinceHit = static_cast<uint16_t>(c.hitTicksAgo);
        v.tick();
        EXPECT_EQ(v.buttonedUp == 0, c.staysOpen) << c.name;
        deleteUnit(v, true);
    }
}

TEST_F(ArmourFamilyTest, AShotThatHitsAnOpenVehicleClosesItWithinFiveTicks) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    v.setAltMode(false);
    // Ten quiet ticks rule out that the vehicle closes for some other reason, such as crew or
    // description.
    runTicks(10);
    ASSERT_EQ(v.buttonedUp, 0) << "an unhit vehicle stays open";
    Shot shot{};
    shot.owner = 1;
    shot.damage = 30;
    shot.hitType = static_cast<uint8_t>(hitIdByName("shell"));
    shot.targetX = static_cast<int16_t>(v.pixelX());
    shot.targetY = static_cast<int16_t>(v.pixelY());
    (void)v.takeHit(shot, false);
    // The hit must be fresh and the vehicle alive, otherwise the closing checked below would prove
    // nothing about the hit.
    ASSERT_LT(v.ticksSinceHit, 5);
    ASSERT_TRUE(v.isAlive());
    runTicks(1);
    EXPECT_EQ(v.buttonedUp, 1);
}

TEST_F(ArmourFamilyTest, TheMarchSightGrowsWithTheWeatherAndFavoursTheLocalPlayerOnEasy) {
    // Difficulty 0 is easy, and the closed sight is 5 cells. Open, a bonus of 20 gives 25, while
    // 40 would give 45 and is cut to 31. The factor for the easy game comes after the bonus and
    // the result is rounded down, so 16 x 1.3 = 20.8 becomes 20.
    const struct {
        const char* name;
        bool open;
        int32_t bonus; // percent of the weather's visibility
        int32_t difficulty;
        bool network;
        uint32_t owner;
        int32_t sight;
    } cases[] = {
        {"closed", false, 20, 1, false, 0, aw::SIGHT},
        {"open", true, 20, 1, false, 0, aw::SIGHT + 20},
        {"open, capped at 31", true, 40, 1, false, 0, 31},
        {"open without a bonus", true, 0, 1, false, 0, aw::SIGHT},
        {"a negative bonus never narrows the sight", true, -50, 1, false, 0, aw::SIGHT},
        // The local player on easy sees 5 x 1.3 = 6 cells closed; open (6 + 10) x 1.3 = 20.8.
        {"closed, local player on easy", false, 10, 0, false, 0, 6},
        {"open, local player on easy", true, 10, 0, false, 0, 20},
        {"open, local player on normal", true, 10, 1, false, 0, aw::SIGHT + 10},
        {"open, the enemy on easy", true, 10, 0, false, 1, aw::SIGHT + 10},
        {"open, network game on easy", true, 10, 0, true, 0, aw::SIGHT + 10},
    };
    for (const auto& c : cases) {
        setSession(static_cast<uint32_t>(c.difficulty), c.network);
        desc(ArmourType::TANK).marchSightBonus = c.bonus;
        GunVehicleUnit& v = makeArmour(ArmourType::TANK, c.owner, TextMap::at(3, 3));
        v.setAltMode(!c.open);
        EXPECT_EQ(v.sightRange(), c.sight) << c.name;
        deleteUnit(v, true);
    }
}

// Riders add the description's passenger sight bonus; in weather that hides part of the view the bonus
// is scaled on its own, apart from the sight.
TEST_F(ArmourFamilyTest, RidersAddTheirSightBonusScaledByTheWeatherApartFromTheSight) {
    // Weather and map data are shared by the whole program, so both values are saved here and put
    // back at the end.
    const WeatherLook savedFog = weather.kinds[WEATHER_FOG];
    const uint32_t savedKind = mapInfo.weather;
    weather.kinds[WEATHER_FOG].visibility = 50;
    mapInfo.weather = WEATHER_FOG;
    desc(ArmourType::TANK).bonusSight = 5;
    // Owner 1 is not the local player, so the extra sight of the easy game cannot disturb the
    // numbers.
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 1, TextMap::at(3, 3));
    EXPECT_EQ(v.sightRange(), aw::SIGHT / 2) << "closed, nobody riding";
    ASSERT_TRUE(addPassengers(v, 1));
    // Each half is rounded down on its own: 5 / 2 is 2, twice, which makes 4. Scaling the sum of
    // 10 at once would give 5.
    EXPECT_EQ(v.sightRange(), aw::SIGHT / 2 + 5 / 2) << "5 x 50 % + 5 x 50 %, not 10 x 50 %";
    weather.kinds[WEATHER_FOG] = savedFog;
    mapInfo.weather = savedKind;
}

// --- Figures on the hull ------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, AnOpenVehicleShowsItsCrewFacingTheTurret) {
    miscTables.settings.onTurretAniTime = 10;
    for (const ArmourType type : {ArmourType::TANK, ArmourType::SAMO}) {
        GunVehicleUnit& v = makeArmour(type, 0, TextMap::at(3, 3), 4);
        v.turretDir = 21;
        v.wantedTurretDir = 21;
        v.crewIdle = 0;
        g_unitTick = 101; // not a tick that draws crewIdle anew
        v.setAltMode(false);
        v.tick();
        // Figures face one of eight directions, a quarter of the vehicle's 32. The tank's crew
        // follows the turret, 21 / 4 = 5. The turretless gun's crew follows the hull, 4 / 4 = 1,
        // although its turret field also holds 21.
        const uint8_t facing = type == ArmourType::SAMO ? 4 / 4 : 21 / 4;
        for (int32_t place = 0; place < aw::CREW_PLACES; ++place) {
            EXPECT_EQ(v.riderAnims[place].animation, FIGURE_LOADING) << armourTypeWord(type) << place;
            EXPECT_EQ(v.riderDirs[place], facing) << armourTypeWord(type) << place;
            // One tick adds the animation time from the settings, here 10, to a place that started
            // at 0.
            EXPECT_EQ(v.riderAnims[place].progress, 10) << armourTypeWord(type) << place;
        }
        EXPECT_EQ(v.riderAnims[aw::CREW_PLACES].animation, HULL_PLACE_EMPTY) << "no passengers aboard";
        // Idle crews hold still; a closed vehicle shows nobody.
        v.crewIdle = 2;
        v.tick();
        EXPECT_EQ(v.riderAnims[0].progress, 10);
        v.setAltMode(true);
        // The figures are cleared by the tick after the closing, not relied on to vanish with the
        // switch itself.
        v.tick();
        for (const HullFigure& figure : v.riderAnims)
            EXPECT_EQ(figure.animation, HULL_PLACE_EMPTY);
        deleteUnit(v, true);
    }
}

TEST_F(ArmourFamilyTest, PassengersRideOnTheRiderPlacesOnlyAndOneOfThemMoves) {
    miscTables.settings.onArmorAniTime = 7;
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3), 12);
    ASSERT_TRUE(addPassengers(v, 4)); // one more than the hull's rider places
    g_unitTick = 75 * 3;              // a tick that picks the moving rider anew
    // The moving rider is drawn from the local generator and not from the shared game one, so the
    // copy below starts from the same 99 to foretell the choice.
    localRandom = 99;
    uint32_t effects = 99;
    // The range is twice the passenger stock, so the pick can fall on a number with no passenger
    // behind it, and then nobody on the hull moves.
    const int32_t animated = static_cast<int32_t>(((nextRandom(effects) >> 16) & 255) % (2 * aw::STOCK));
    // A preset progress tells going on from starting over: if this rider is the chosen one it goes
    // from 50 to 57, otherwise it is set to 1.
    v.riderAnims[aw::CREW_PLACES + 1].progress = 50;
    v.tick();
    EXPECT_EQ(v.animatedRider, animated);
    for (int32_t i = 0; i < aw::RIDER_PLACES; ++i) {
        const HullFigure& figure = v.riderAnims[aw::CREW_PLACES + i];
        EXPECT_EQ(figure.animation, FIGURE_STANDING) << i;
        EXPECT_EQ(v.riderDirs[aw::CREW_PLACES + i], 12 / 4) << i;
        // The chosen rider adds 7 to what it had, and the others are held at 1 whatever their
        // progress was.
        const int32_t progress = i == animated ? (i == 1 ? 50 + 7 : 7) : 1;
        EXPECT_EQ(figure.progress, progress) << i;
    }
    EXPECT_EQ(v.riderAnims[aw::CREW_PLACES + aw::RIDER_PLACES].animation, HULL_PLACE_EMPTY)
        << "the fourth passenger has no place on the hull";
    EXPECT_EQ(v.riderAnims[0].animation, HULL_PLACE_EMPTY) << "closed: no crew figures";
}

TEST_F(ArmourFamilyTest, DeathPutsOutTheFlashesAndEmptiesTheHull) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    ASSERT_TRUE(addPassengers(v, 2));
    // One tick fills the rider places, so that the death has something to clear.
    v.tick();
    v.flash1 = 20;
    v.flash2 = 9;
    killUnit(v, 0, 1);
    EXPECT_FALSE(v.isAlive());
    EXPECT_EQ(v.flash1, 0);
    EXPECT_EQ(v.flash2, 0);
    EXPECT_NE(v.disabled, 0);
    // No tick runs between the kill and this check, so the death itself has to empty the places.
    for (const HullFigure& figure : v.riderAnims)
        EXPECT_EQ(figure.animation, HULL_PLACE_EMPTY);
}

// --- Notifications ------------------------------------------------------------------------------------

TEST_F(ArmourFamilyTest, ATargetThatGoesAwayIsDroppedAndTheNextTickScans) {
    GunVehicleUnit& v = makeArmour(ArmourType::TANK, 0, TextMap::at(3, 3));
    Unit& enemy = makeSoldier(1, TextMap::at(15, 3));
    Unit& other = makeSoldier(1, TextMap::at(15, 5));
    v.targets[0] = &enemy;
    v.targets[1] = &other;
    v.scanCountdown = 20;
    // One of two targets changes sides: only its slot is emptied, the other target stays, and the
    // countdown drops to 0 so that the search does not wait out its 20 ticks.
    v.onUnitChangedSides(&other, 0, other.id);
    EXPECT_EQ(v.targets[1], nullptr);
    EXPECT_EQ(v.targets[0], &enemy);
    EXPECT_EQ(v.scanCountdown, 0);
    // The countdown is wound up again, or the 0 left by the first notice would pass the last check
    // by itself.
    v.scanCountdown = 20;
    deleteUnit(enemy, true);
    EXPECT_EQ(v.targets[0], nullptr);
    EXPECT_EQ(v.scanCountdown, 0);
}

} // namespace
