// The armoured vehicles' targeting and fire control: how the scan scores, keeps and drops targets and
// staggers itself, what each kind's aim test accepts, what a shot leaves behind, when a fight closes
// in or gives up, and how hard shots hit an open or laden vehicle.
#include "engine/random/random.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/move_goal.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/armour_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace aw = armour_world;

// US and THEM are player numbers: they are passed as unit owners, and US also indexes the players
// array.
constexpr uint32_t US = 1;
constexpr uint32_t THEM = 0;
// The four low bits are set, one for each side that can see a unit.
constexpr uint8_t SEEN_BY_ALL = 0x0F;
// With 20 as the delay, a scan that finds an enemy near comes again after 20 to 35 ticks, and one
// that finds none after 40 to 71.
constexpr int32_t SCAN_DELAY = 20;
constexpr int32_t HIT_BULLET = 0; // the basic set's hit types
constexpr int32_t HIT_SHELL = 1;

// The generator step, written out: the draw is the signed new state shifted right by 16.
int32_t modelDraw(uint32_t& state) {
    // Unsigned arithmetic wraps modulo 2^32, which is what the generator needs; the same product
    // in a signed type would overflow.
    state = state * 1103515245u + 12345u;
    // The shift follows the conversion to signed, so a draw runs from -32768 to 32767. Masking
    // still gives a plain number: state 1 becomes 1103527590, the draw is 16838, and 16838 & 7 is
    // 6.
    return static_cast<int32_t>(state) >> 16;
}

// An armoured vehicle of a kind whose tick runs only the test's work (no orders, no movement), so that
// the work runs inside the unit walk as the shooting unit; it records what it says.
template <class Kind> class Probe : public Kind {
  public:
    // The kind's own tick is not called from here, so between two pieces of work the vehicle does
    // nothing by itself.
    void tick() override {
        // Calling an empty std::function throws, and a probe has no work outside inTick.
        if (work)
            work();
    }
    // Events are kept in the order they were spoken and are not passed on to the kind, so a test
    // can compare the whole list.
    void say(int32_t event) override { said.push_back(event); }

    // Set and cleared by inTick; it usually captures locals of the test by reference, so it must
    // not outlive that call.
    std::function<void()> work;
    std::vector<int32_t> said;
};

// Makes probes: the registry takes the unit from a description's create operation.
template <class Kind> class ProbeMaker : public UnitDesc {
  public:
    ProbeMaker() : UnitDesc("probe") {}
    // A failed allocation gives a null pointer instead of an exception; probe() turns a missing
    // unit into a test failure.
    Unit* createUnit() const override { return new (std::nothrow) Probe<Kind>(); }
};

// A test puts a probe at HOME and enemies at cell offsets from it. It then either calls a method
// directly or hands the work to inTick when the method has to run inside the unit walk. Tests that
// loop over cases call clearUnits first in each one, since the units of the last case would
// otherwise be scanned as candidates.
class ArmourFireTest : public ArmourWorld {
  protected:
    // One delay for every kind lets the tests work out the next countdown without asking which
    // vehicle is scanning.
    ArmourFireTest() {
        for (ArmourType type : ALL_ARMOUR_TYPES)
            desc(type).scanDelay = SCAN_DELAY;
    }

    // A vehicle of the kind that ticks only the test's work; full ammunition, scan due, closed.
    template <class Kind>
    Probe<Kind>& probe(ArmourType type, MapCell cell, int32_t direction = 0, uint32_t owner = US) {
        // The maker is needed just for this creation and dies with the function, so the unit is
        // given the kind's lasting description straight afterwards, before its record is read.
        const ProbeMaker<Kind> maker;
        Unit* unit = createUnit(&maker, owner);
        if (unit == nullptr)
            throw std::runtime_error("no probe");
        unit->desc = &desc(type);
        // The position is the cell's centre in pixels, so the distance to a unit at the centre of
        // another cell is a whole multiple of 32 along a row or column.
        unit->initFromRecord({.health = aw::HEALTH,
                              .ammo1 = aw::AMMO1,
                              .ammo2 = aw::AMMO2,
                              .x = static_cast<uint32_t>(centreX(cell)),
                              .y = static_cast<uint32_t>(centreY(cell)),
                              .direction = static_cast<uint32_t>(direction)});
        unit->putOnMap();
        // The cast holds because the maker above creates this very type and nothing else.
        auto& vehicle = static_cast<Probe<Kind>&>(*unit);
        // From here on the fields are overwritten after the record and the map placement have had
        // their say, so every probe starts from the same known state. A countdown of 0 means the
        // next weaponTick scans at once.
        vehicle.scanCountdown = 0;
        vehicle.fireTimers[0] = vehicle.fireTimers[1] = FireTimer{};
        vehicle.targets[0] = vehicle.targets[1] = nullptr;
        vehicle.buttonedUp = 1;
        // Hull, wanted direction and turret all start equal, so nothing has to turn unless the
        // test asks for it.
        vehicle.body = vehicle.wanted = static_cast<uint8_t>(direction);
        vehicle.turretDir = static_cast<uint8_t>(direction);
        vehicle.wantedTurretDir = TURRET_FREE;
        vehicle.turretDelay = 0;
        vehicle.flash1 = vehicle.flash2 = 0;
        // The complement is an int after promotion, so it is cast back to the field's width. Both
        // flags are cleared because the scan tests read one and set the other themselves.
        vehicle.state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_NO_ENEMY_NEAR));
        return vehicle;
    }

    // An enemy soldier seen by every side, at a cell offset from another cell, moved by extra pixels.
    Unit& enemyAt(MapCell from, int32_t dx, int32_t dy, int32_t pixelsX = 0) {
        // Offsets are in cells of 32 pixels, +x being direction 0 and +y direction 8 of the 32
        // around the circle.
        Unit& unit = makeSoldier(THEM, {from.x + dx, from.y + dy});
        // subX counts 256 to the pixel, so a shift of 8 pixels adds 2048. The field has 16 bits,
        // which leaves room for shifts of at most 127 pixels.
        unit.subX = static_cast<int16_t>(unit.subX + pixelsX * 256);
        unit.seenBy = SEEN_BY_ALL;
        return unit;
    }

    // Runs the work in the vehicle's tick of the next world tick.
    template <class Kind> void inTick(Probe<Kind>& vehicle, const std::function<void()>& work) {
        // The tick runs before this function returns, so the work may capture the caller's locals
        // by reference and hand its results back through them.
        vehicle.work = work;
        runTicks(1);
        // Without this the next tick would run the old work again, with references to locals that
        // may be gone.
        vehicle.work = nullptr;
    }

    // Every unit and shot gone, and the map's cells forget the units too.
    static void clearUnits() {
        // The registry and the shot pools are emptied before the cells, whose entries would
        // otherwise still name units of the previous case. The cells' flags are not filled here,
        // so a test that changes them has to set them both ways itself.
        resetUnitRegistry();
        freeShotPools();
        EXPECT_TRUE(initShotPools());
        std::fill(std::begin(mapGrid.cellUnits), std::end(mapGrid.cellUnits), uint16_t{0});
        std::fill(std::begin(mapGrid.cellOccupancy), std::end(mapGrid.cellOccupancy), 0u);
        std::fill(std::begin(mapGrid.cellReservations), std::end(mapGrid.cellReservations), uint8_t{0});
    }

    // Called inside the work, just before the check that needs it, so that whatever the world tick
    // did to the masks earlier no longer matters.
    static void seeAll(std::initializer_list<Unit*> units) {
        for (Unit* u : units)
            u->seenBy = SEEN_BY_ALL;
    }

    // The text map's cell (2, 5) lies 4 cells further along both axes on the real map. Six cells
    // remain to the west, which is as far as any enemy here is placed on that side.
    static constexpr MapCell HOME = {6, 9}; // TextMap::at(2, 5)
};

// ---- The scan ---------------------------------------------------------------------------------------

TEST_F(ArmourFireTest, ACandidateAtTheReachScoresNothingAndBeyondTheRangeLosesToAnyInRange) {
    struct Case {
        const char* name;
        int32_t extra1;
        std::vector<int32_t> cellsEast; // enemies, each this many cells east of the tank
        int32_t chosen;                 // index into cellsEast
    };
    // The main gun's range is 320 pixels, so 10 cells is exactly the range and 11 cells is 352.
    // With an extra of 64 the reach grows to 384 and takes in the eleventh cell. The last two
    // cases differ in the order of creation alone, so the winner cannot depend on which enemy the
    // scan meets first.
    const Case cases[] = {
        {"alone at the range", 0, {10}, 0},
        {"at the range against one nearer", 0, {10, 9}, 1},
        {"beyond the range, alone, in the extended reach", 64, {11}, 0},
        {"beyond the range against one at the range", 64, {11, 10}, 1},
        {"beyond the range against one at the range, listed the other way", 64, {10, 11}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        std::vector<Unit*> enemies;
        for (int32_t cells : c.cellsEast)
            enemies.push_back(&enemyAt(HOME, cells, 0));
        tank.ammo2 = 0; // weapon 1 alone
        // The arguments are the extra range of weapon 1, that of weapon 2, and leave to turn while
        // moving.
        tank.weaponTick(c.extra1, 0, true);
        // In the first case the sole enemy scores 0 and must still be taken: a score of nothing
        // beats having no candidate.
        EXPECT_EQ(tank.targets[0], enemies[c.chosen]);
    }
}

TEST_F(ArmourFireTest, ACandidateBeyondTheExtendedReachIsNeverTaken) {
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    // 11 cells is 352 pixels, and without an extra the reach ends at 320.
    enemyAt(HOME, 11, 0);
    tank.ammo2 = 0;
    tank.weaponTick(0, 0, true);
    EXPECT_EQ(tank.targets[0], nullptr);
}

TEST_F(ArmourFireTest, TheCurrentTargetKeepsAnEighthMore) {
    // 210 pixels scores 11264, 200 pixels 12288: within an eighth of each other.
    struct Case {
        const char* name;
        bool farOneIsCurrent;
        int32_t farPixels;
        bool keepsFarOne;
    };
    // Both scores fit (320 - distance) * 32768 / 320. With an eighth more, 11264 becomes 12672 and
    // beats 12288, so the target at 210 pixels is kept. At 240 pixels the score is 8192, or 9216
    // with the bonus, and the nearer enemy wins.
    const Case cases[] = {
        {"a new scan takes the nearer", false, 210, false},
        {"the current one keeps it with the bonus", true, 210, true},
        {"the bonus is not enough for a much farther one", true, 240, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        tank.ammo2 = 0;
        // Six cells are 192 pixels, so the shift supplies the rest: 8 more to the east here, and
        // 18 or 48 more to the west for the farther one.
        Unit& nearer = enemyAt(HOME, 6, 0, 200 - 192);
        Unit& farther = enemyAt(HOME, -6, 0, -(c.farPixels - 192));
        // A target set before the scan counts as the current one; a probe otherwise starts with
        // none.
        if (c.farOneIsCurrent)
            tank.targets[0] = &farther;
        tank.weaponTick(0, 0, true);
        EXPECT_EQ(tank.targets[0], c.keepsFarOne ? &farther : &nearer);
    }
}

TEST_F(ArmourFireTest, ADisabledTankTakesTurretTargetsAnywhereButHullTargetsOnlyWithinOneStep) {
    struct Case {
        const char* name;
        int32_t dx, dy; // cells; the tank faces +x
        bool disabled;
        bool hullTakes;
    };
    // A direction step is 11.25 degrees. One cell off at 5 cells is about 11 degrees, so one step;
    // two cells off is about 22 degrees, so two steps; straight to the side is eight. The last
    // case shows that the limit comes from being disabled and not from the side itself.
    const Case cases[] = {
        {"ahead, disabled", 5, 0, true, true},          {"one step off, disabled", 5, 1, true, true},
        {"two steps off, disabled", 5, 2, true, false}, {"to the side, disabled", 0, -5, true, false},
        {"to the side, intact", 0, -5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        tank.disabled = c.disabled ? 1 : 0;
        Unit& enemy = enemyAt(HOME, c.dx, c.dy);
        tank.weaponTick(0, 0, false);
        EXPECT_EQ(tank.targets[0], &enemy);
        // The turret's target is expected in every case, so a null here means the hull gun refused
        // an enemy that the scan did find.
        EXPECT_EQ(tank.targets[1], c.hullTakes ? &enemy : nullptr);
    }
}

TEST_F(ArmourFireTest, AMovingSamoWithoutLeaveToTurnTakesMainGunTargetsDeadAheadOnly) {
    struct Case {
        const char* name;
        bool moving;
        bool turnWhileMoving;
        int32_t dy; // cells off the line ahead, at 8 cells
        bool gun1Takes;
    };
    // Two cells off the line at 8 cells is about 14 degrees, which rounds to one step. That is
    // already too much for a moving samo that may not turn.
    const Case cases[] = {
        {"moving, dead ahead", true, false, 0, true},
        {"moving, one step off", true, false, 2, false},
        {"moving with leave to turn, off the line", true, true, 2, true},
        {"standing, off the line", false, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& samo = probe<SamoUnit>(ArmourType::SAMO, HOME);
        // Without ammunition for weapon 2, only the main gun's choice is under test.
        samo.ammo2 = 0;
        if (c.moving)
            samo.state |= UNIT_MOVING;
        Unit& enemy = enemyAt(HOME, 8, c.dy);
        samo.weaponTick(0, 0, c.turnWhileMoving);
        EXPECT_EQ(samo.targets[0], c.gun1Takes ? &enemy : nullptr);
    }
}

TEST_F(ArmourFireTest, TheHullGunLeavesTargetsItCannotHurt) {
    // The bullet does nothing to the "samo" below: its armour stops every bullet.
    GunVehicleDesc& armoured = desc(ArmourType::SAMO);
    // These entries are shares of 256 that get through, so 0 stops the hit completely. Armour and
    // protection are both set, so either one would give the same answer.
    armoured.armor[HIT_BULLET][0] = {0, 0};
    armoured.protection[HIT_BULLET][0] = {0, 0};
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    GunVehicleUnit& enemyVehicle = makeArmour(ArmourType::SAMO, THEM, {HOME.x + 2, HOME.y});
    enemyVehicle.seenBy = SEEN_BY_ALL;
    // This checks the setup and not the scan: if the bullet did hurt the vehicle, the null target
    // below would prove nothing.
    ASSERT_LT(tank.damageFactor(enemyVehicle, 1), 2);

    tank.weaponTick(0, 0, true);
    EXPECT_EQ(tank.targets[0], &enemyVehicle);
    EXPECT_EQ(tank.targets[1], nullptr);

    // A soldier farther off is the hull gun's target instead.
    Unit& soldier = enemyAt(HOME, 5, 0);
    // The first scan has set a new delay, so the countdown must be put back to 0 for a second scan
    // to happen.
    tank.scanCountdown = 0;
    tank.weaponTick(0, 0, true);
    EXPECT_EQ(tank.targets[0], &enemyVehicle);
    EXPECT_EQ(tank.targets[1], &soldier);
}

TEST_F(ArmourFireTest, WithoutAmmunitionTheScanStillDropsLostTargetsAndStaggersItself) {
    // Two seeds: one whose draw gives the 1 in 8 complaint and one whose draw does not.
    for (bool complains : {true, false}) {
        SCOPED_TRACE(complains ? "complains" : "silent");
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        tank.ammo1 = 0;
        tank.ammo2 = 0;
        Unit& lost = enemyAt(HOME, 3, 0);
        Unit& seen = enemyAt(HOME, 4, 0);
        tank.targets[0] = &lost;
        tank.targets[1] = &seen;
        lost.seenBy = 0;
        // The countdown is not out, yet the call below must end with a fresh delay. With
        // ammunition the same call would have left the 5 alone.
        tank.scanCountdown = 5;

        uint32_t start = 1;
        // The search tries seeds upward until the first draw has the wanted low bits, working on a
        // copy so the seed itself stays as found. Seed 1 draws 16838 and stays silent; seed 9 is
        // the first to complain, as its draw of 20472 is a multiple of 8.
        for (;; ++start) {
            uint32_t state = start;
            if (((modelDraw(state) & 7) == 0) == complains)
                break;
        }
        seed(start);
        // The model takes its draws in the order the tick must take them: first the complaint,
        // then the stagger. Swapping them would predict another delay.
        uint32_t model = start;
        const int32_t complaint = modelDraw(model);
        const int32_t delay = SCAN_DELAY + (modelDraw(model) & 15);

        tank.weaponTick(0, 0, true);
        // The first target goes because nobody sees it any more, while the second is still seen
        // and goes for want of ammunition.
        EXPECT_EQ(tank.targets[0], nullptr);
        EXPECT_EQ(tank.targets[1], nullptr); // no candidates without ammunition
        EXPECT_EQ(tank.scanCountdown, delay);
        EXPECT_EQ((complaint & 7) == 0, complains);
        EXPECT_EQ(tank.said,
                  complains ? std::vector<int32_t>{ARMOUR_SPEECH_NO_AMMO} : std::vector<int32_t>{});
    }
}

TEST_F(ArmourFireTest, TheScanComesSoonWhileAnEnemyIsNearTheReachAndLaterOtherwise) {
    struct Case {
        const char* name;
        int32_t extra1; // the reach is 320 + extra1
        bool enemy;
        int32_t dx, dy;
        bool near;
    };
    // An extra of -220 leaves a reach of 100 pixels, and twice that is 200. Six cells, or 192
    // pixels, fall just inside; six cells both ways are about 271 pixels and fall outside.
    const Case cases[] = {
        {"no enemy", 0, false, 0, 0, false},
        {"an enemy within the reach", 0, true, 3, 0, true},
        {"an enemy out of reach but within twice the reach", -220, true, 6, 0, true},
        {"an enemy beyond twice the reach", -220, true, 6, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        tank.ammo2 = 0;
        if (c.enemy)
            enemyAt(HOME, c.dx, c.dy);
        // The flag starts opposite to what is expected, so the scan has to clear it when an enemy
        // is near and set it when none is.
        if (c.near)
            tank.state |= UNIT_NO_ENEMY_NEAR;
        // The model starts from the generator's current state instead of a fixed seed, which is
        // enough to foresee the next draw.
        uint32_t model = syncRandom;
        const int32_t draw = modelDraw(model);
        // Near gives 20 to 35 ticks, otherwise 40 to 71: both the base and the spread double.
        const int32_t expected = c.near ? SCAN_DELAY + (draw & 15) : 2 * SCAN_DELAY + (draw & 31);
        tank.weaponTick(c.extra1, 0, true);
        EXPECT_EQ(tank.scanCountdown, expected);
        EXPECT_EQ((tank.state & UNIT_NO_ENEMY_NEAR) != 0, !c.near);
        // The generator's state must match the model exactly, so an extra draw anywhere in the
        // scan fails here even if the delay happens to be right.
        EXPECT_EQ(syncRandom, model); // one draw and no more
    }
}

TEST_F(ArmourFireTest, NoScanRunsBeforeItsCountdownIsOut) {
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    enemyAt(HOME, 3, 0);
    tank.scanCountdown = 4;
    const uint32_t before = syncRandom;
    tank.weaponTick(0, 0, true);
    EXPECT_EQ(tank.targets[0], nullptr);
    // weaponTick does not count down itself; the 4 stays as it was, and no random draw is spent on
    // a scan that does not run.
    EXPECT_EQ(tank.scanCountdown, 4);
    EXPECT_EQ(syncRandom, before);
}

TEST_F(ArmourFireTest, AWeaponWithoutReachTakesNoCandidates) {
    // The range plus the extra range is 0 or less: the scores would divide by it.
    for (ArmourType type : {ArmourType::TANK, ArmourType::SAMO, ArmourType::TANK2}) {
        SCOPED_TRACE(armourTypeWord(type));
        clearUnits();
        GunVehicleUnit* vehicle = nullptr;
        if (type == ArmourType::TANK)
            vehicle = &probe<TankUnit>(type, HOME);
        else if (type == ArmourType::SAMO)
            vehicle = &probe<SamoUnit>(type, HOME);
        else
            vehicle = &probe<Tank2Unit>(type, HOME);
        enemyAt(HOME, 2, 0);
        // Weapon 1 ends at a reach of exactly 0 and weapon 2 at -10, so both the zero and the
        // negative case are covered for each kind.
        vehicle->weaponTick(-aw::WEAPON1_RANGE, -aw::WEAPON2_RANGE - 10, true);
        EXPECT_EQ(vehicle->targets[0], nullptr);
        EXPECT_EQ(vehicle->targets[1], nullptr);
        // The scan still sets its next delay, or the vehicle would scan again on every tick.
        EXPECT_GE(vehicle->scanCountdown, SCAN_DELAY);
    }
}

TEST_F(ArmourFireTest, RangesAreClampedToTheLargestMap) {
    // The description is changed before the range is read, and weapon 2 keeps its small range to
    // show that the clamp alters nothing below the limit.
    desc(ArmourType::TANK).weapon1.range = {40000, 0};
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    EXPECT_EQ(tank.weaponRange(0), 16383);
    EXPECT_EQ(tank.weaponRange(1), aw::WEAPON2_RANGE);
    // Near and far candidates still score by distance (no overflow turns the order round).
    tank.ammo2 = 0;
    Unit& nearer = enemyAt(HOME, 3, 0);
    enemyAt(HOME, 8, 0);
    // The extra range is as large as the raw range, so the sum is tried as well as the single
    // value.
    tank.weaponTick(40000, 0, true);
    EXPECT_EQ(tank.targets[0], &nearer);
}

TEST_F(ArmourFireTest, Tank2FightsOneTargetWithBothGuns) {
    auto& tank = probe<Tank2Unit>(ArmourType::TANK2, HOME);
    // One within both guns' reach and one only within the main gun's: the nearer scores higher.
    Unit& nearer = enemyAt(HOME, 3, 0);
    // Nine cells are 288 pixels, still inside the main gun's 320, so this enemy is a real
    // candidate and loses on score.
    enemyAt(HOME, 9, 0);
    tank.weaponTick(0, 0, true);
    EXPECT_EQ(tank.targets[0], &nearer);
    EXPECT_EQ(tank.targets[1], &nearer);
    // Both guns receive a target in the same scan, but the vehicle speaks once.
    EXPECT_EQ(tank.said, std::vector<int32_t>{ARMOUR_SPEECH_ENGAGE});
}

// ---- Aiming and firing ------------------------------------------------------------------------------

TEST_F(ArmourFireTest, EachKindPointsItsWeaponsAsItsAimTestSays) {
    struct Case {
        ArmourType type;
        int32_t weapon;
        int32_t turret, body, direction;
        bool aimed;
    };
    // The tank's main gun needs the turret exactly on the direction, while its hull gun needs the
    // hull within one step and ignores the turret. Directions wrap at 32, so 31 and 0 are
    // neighbours. The samo's main gun needs the hull exactly, and both of tank2's guns follow the
    // turret.
    const Case cases[] = {
        {ArmourType::TANK, 0, 5, 0, 5, true},    {ArmourType::TANK, 0, 4, 5, 5, false},
        {ArmourType::TANK, 1, 9, 5, 6, true},    {ArmourType::TANK, 1, 9, 5, 7, false},
        {ArmourType::TANK, 1, 9, 31, 0, true},   {ArmourType::APC, 1, 9, 0, 31, true},
        {ArmourType::MZENIT, 0, 3, 3, 4, false}, {ArmourType::SAMO, 0, 9, 5, 5, true},
        {ArmourType::SAMO, 0, 5, 4, 5, false},   {ArmourType::SAMO, 1, 0, 4, 5, true},
        {ArmourType::TANK2, 0, 7, 0, 7, true},   {ArmourType::TANK2, 1, 7, 6, 7, true},
        {ArmourType::TANK2, 1, 6, 7, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(armourTypeWord(c.type)) + " weapon " + std::to_string(c.weapon + 1) +
                     " direction " + std::to_string(c.direction));
        clearUnits();
        GunVehicleUnit& vehicle = makeArmour(c.type, US, HOME);
        vehicle.turretDir = static_cast<uint8_t>(c.turret);
        vehicle.body = static_cast<uint8_t>(c.body);
        EXPECT_EQ(vehicle.isAimed(c.weapon, c.direction), c.aimed);
    }
}

TEST_F(ArmourFireTest, AWeaponFiresOnlyWhenPointedAndReloaded) {
    struct Case {
        const char* name;
        int32_t turret;
        int16_t timer;
        uint8_t flags; // of the mask below
    };
    // A timer above 0 blocks the shot, while 0 and the negative value of a running burst let it
    // go.
    const Case cases[] = {
        {"pointed and loaded", 0, 0, FIRE_MAY_FIRE},
        {"pointed, reloading", 0, 3, 0},
        {"pointed, in a burst", 0, -2, FIRE_MAY_FIRE},
        {"not pointed", 4, 0, FIRE_NOT_TURNED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        Unit& enemy = enemyAt(HOME, 5, 0);
        // The target is set by hand, so the test depends on the fire check alone and not on a
        // scan.
        tank.targets[0] = &enemy;
        tank.turretDir = static_cast<uint8_t>(c.turret);
        tank.fireTimers[0].timer = c.timer;
        uint8_t flags = 0;
        inTick(tank, [&] {
            seeAll({&enemy});
            flags = tank.canFireAtUnit(0);
        });
        // Other bits of the answer are masked out, so they may be set without failing the case.
        EXPECT_EQ(flags & (FIRE_MAY_FIRE | FIRE_NOT_TURNED), c.flags);
        EXPECT_EQ(g_fireSolution.direction, 0);
    }
}

TEST_F(ArmourFireTest, APointIsFiredAtByThePointWeaponWhenTheTurretOrHullFacesIt) {
    struct Case {
        const char* name;
        ArmourType type;
        int32_t canAttackPoint;
        int32_t turret, body; // the point lies in direction 0
        int32_t weapon;
        bool mayFire;
    };
    // The value of canAttackPoint picks the gun: 1 gives weapon index 0 and 2 gives index 1. With
    // the turret at 8 and the hull at 0 the tank may not fire but the samo may, since its main gun
    // aims with the hull.
    const Case cases[] = {
        {"tank, turret on it", ArmourType::TANK, 1, 0, 8, 0, true},
        {"tank, only the hull on it", ArmourType::TANK, 1, 8, 0, 0, false},
        {"samo, hull on it", ArmourType::SAMO, 1, 8, 0, 0, true},
        {"tank2, the first gun", ArmourType::TANK2, 1, 0, 8, 0, true},
        {"tank2, the second gun", ArmourType::TANK2, 2, 0, 8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        desc(c.type).canAttackPoint = c.canAttackPoint;
        GunVehicleUnit* vehicle = nullptr;
        std::function<void(const std::function<void()>&)> run;
        // The kinds are different template types, so this keeps a base pointer for the checks and
        // a callable that remembers the exact type for inTick. The captured reference is to the
        // unit itself, which lives until the next clearUnits.
        auto bind = [&](auto& p) {
            vehicle = &p;
            run = [this, &p](const std::function<void()>& w) { inTick(p, w); };
        };
        if (c.type == ArmourType::TANK)
            bind(probe<TankUnit>(c.type, HOME));
        else if (c.type == ArmourType::SAMO)
            bind(probe<SamoUnit>(c.type, HOME));
        else
            bind(probe<Tank2Unit>(c.type, HOME));
        vehicle->turretDir = static_cast<uint8_t>(c.turret);
        vehicle->body = static_cast<uint8_t>(c.body);
        uint8_t flags = 0;
        run([&] {
            // The point is 100 pixels due east, hence direction 0, and is passed in pixels and not
            // in cells.
            flags = vehicle->canFireAtPoint(static_cast<int16_t>(centreX(HOME) + 100),
                                            static_cast<int16_t>(centreY(HOME)));
        });
        EXPECT_EQ(g_fireSolution.weapon, c.weapon);
        EXPECT_EQ(g_fireSolution.direction, 0);
        EXPECT_EQ((flags & FIRE_MAY_FIRE) != 0, c.mayFire);
        // In these cases a refusal has one cause, a weapon that is not turned, so the two flags
        // are each other's opposite.
        EXPECT_EQ((flags & FIRE_NOT_TURNED) != 0, !c.mayFire);
    }
}

TEST_F(ArmourFireTest, AShotLeavesEachKindsFlashAndWait) {
    struct Case {
        ArmourType type;
        int32_t weapon;
        int32_t flash1, flash2, turretDelay, turnDelay;
    };
    // The wait falls on whatever carries the gun: the turret for the tank, the apc and tank2, even
    // for tank2's second gun, and the hull for the samo's main gun. The mzenit and the remaining
    // second guns leave no wait.
    const Case cases[] = {
        {ArmourType::TANK, 0, MUZZLE_FLASH_TICKS, 0, aw::GUN_SHOT_WAIT, 0},
        {ArmourType::TANK, 1, 0, MUZZLE_FLASH_TICKS, 0, 0},
        {ArmourType::APC, 0, MUZZLE_FLASH_TICKS, 0, aw::GUN_SHOT_WAIT, 0},
        {ArmourType::MZENIT, 0, MUZZLE_FLASH_TICKS, 0, 0, 0},
        {ArmourType::TANK2, 1, 0, MUZZLE_FLASH_TICKS, aw::GUN_SHOT_WAIT, 0},
        {ArmourType::SAMO, 0, MUZZLE_FLASH_TICKS, 0, 0, 15},
        {ArmourType::SAMO, 1, 0, MUZZLE_FLASH_TICKS, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(armourTypeWord(c.type)) + " weapon " + std::to_string(c.weapon + 1));
        clearUnits();
        GunVehicleUnit* vehicle = nullptr;
        std::function<void(const std::function<void()>&)> run;
        auto bind = [&](auto& p) {
            vehicle = &p;
            run = [this, &p](const std::function<void()>& w) { inTick(p, w); };
        };
        switch (c.type) {
        case ArmourType::TANK:
            bind(probe<TankUnit>(c.type, HOME));
            break;
        case ArmourType::APC:
            bind(probe<ApcUnit>(c.type, HOME));
            break;
        case ArmourType::MZENIT:
            bind(probe<MzenitUnit>(c.type, HOME));
            break;
        case ArmourType::TANK2:
            bind(probe<Tank2Unit>(c.type, HOME));
            break;
        case ArmourType::SAMO:
            bind(probe<SamoUnit>(c.type, HOME));
            break;
        }
        // The probe does not reset this delay, and the samo's case needs to see it rise from 0 to
        // 15.
        vehicle->turnDelay = 0;
        Unit& enemy = enemyAt(HOME, 4, 0);
        vehicle->targets[c.weapon] = &enemy;
        const int32_t ammoBefore = c.weapon == 0 ? vehicle->ammo1 : vehicle->ammo2;
        Shot* shot = nullptr;
        // canFireAtUnit must come first, since it fills in the fire solution; fireWeapon takes no
        // arguments and has to know its weapon and target from there.
        run([&] {
            seeAll({&enemy});
            const uint8_t flags = vehicle->canFireAtUnit(c.weapon);
            // A failed assertion leaves just the lambda. The shot then stays null, and the check
            // after the tick ends the test.
            ASSERT_NE(flags & FIRE_MAY_FIRE, 0)
                << int{flags} << " d " << g_fireSolution.distance << " ammo " << vehicle->ammo2 << " seen "
                << int{enemy.seenBy} << " walk " << (walkCurrentUnit() == vehicle) << " owner "
                << int{vehicle->owner} << " tgt " << (g_fireSolution.target == &enemy);
            shot = vehicle->fireWeapon();
        });
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(vehicle->flash1, c.flash1);
        EXPECT_EQ(vehicle->flash2, c.flash2);
        EXPECT_EQ(vehicle->turretDelay, c.turretDelay);
        EXPECT_EQ(vehicle->turnDelay, c.turnDelay);
        // A timer above 0 means the reload has begun, so the same weapon may not fire again at
        // once.
        EXPECT_GT(vehicle->fireTimers[c.weapon].timer, 0);
        EXPECT_EQ(c.weapon == 0 ? vehicle->ammo1 : vehicle->ammo2, ammoBefore - 1);
    }
}

TEST_F(ArmourFireTest, ADisabledTankTurnsItsTurretButFiresItsHullGunOnlyWithinOneStep) {
    struct Case {
        const char* name;
        int32_t dx, dy;
        bool hullFires;
    };
    const Case cases[] = {
        {"ahead", 5, 0, true},
        {"one step off", 5, 1, true},
        {"two steps off", 5, 2, false},
        {"to the side", 0, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        tank.disabled = 1;
        Unit& enemy = enemyAt(HOME, c.dx, c.dy);
        tank.targets[0] = tank.targets[1] = &enemy;
        // A positive timer keeps the main gun silent, which leaves the hull gun as the one weapon
        // that could fire.
        tank.fireTimers[0].timer = 10; // the main gun is reloading
        FireControlResult r{};
        int32_t direction = -1;
        inTick(tank, [&] {
            seeAll({&enemy});
            r = tank.fireControlIdle(TURRET_FREE, tank.wanted);
            direction = g_fireSolution.direction;
        });
        EXPECT_EQ(r.direction1, direction); // the turret is sent round
        // The value 2 is the second weapon's bit in the mask, not a count of weapons.
        EXPECT_EQ(r.unusable & 2, c.hullFires ? 0 : 2);
        // The flash proves that the gun really fired, where the mask tells only that it was
        // usable.
        EXPECT_EQ(tank.flash2, c.hullFires ? MUZZLE_FLASH_TICKS : 0);
    }
}

// ---- Fights -------------------------------------------------------------------------------------------

TEST_F(ArmourFireTest, TheHullGunClosesInWhileTheMainGunReloadsWhenItDoesAsMuch) {
    struct Case {
        const char* name;
        int32_t reload1, reload2; // effective reload times; below 0 counts as 0
        int32_t damage1;
        int32_t gapCells; // how far the target is beyond the hull gun's range
        bool holdPosition;
        int32_t move;
    };
    // The soldier takes the full damage: weapon 2's factor is 8.
    const Case cases[] = {
        {"equal rates, just beyond", 8, 8, 8, 1, false, 1},
        {"the main gun a little stronger, just beyond", 8, 8, 10, 1, false, 0},
        {"the main gun a little stronger, far beyond", 8, 8, 10, 3, false, 1},
        {"the main gun a third stronger, far beyond", 8, 8, 12, 3, false, 0},
        {"holding its position", 8, 8, 8, 1, true, 0},
        {"reloads below 0 count as 0", -1, -1, 8, 1, false, 1},
        {"a reload below 0 against a slow hull gun", -5, 8, 8, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearUnits();
        // All three values are set anew in each case, because the description outlives clearUnits.
        GunVehicleDesc& d = desc(ArmourType::TANK);
        d.weapon1.reloadTime = {c.reload1, 0};
        d.weapon2.reloadTime = {c.reload2, 0};
        d.weapon1.damage = {c.damage1, 0};
        auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
        if (c.holdPosition)
            tank.state |= UNIT_HOLD_POSITION;
        // The gap is added to the hull gun's range in whole cells, so the target is out of its
        // range by 32 or 96 pixels.
        Unit& enemy = enemyAt(HOME, aw::WEAPON2_RANGE / 32 + c.gapCells, 0);
        tank.targets[0] = tank.targets[1] = &enemy;
        // The main gun is partway through its reload, which is when moving closer can pay.
        tank.fireTimers[0].timer = 5;
        FireControlResult r{};
        inTick(tank, [&] {
            seeAll({&enemy});
            r = tank.fireControl(TURRET_FREE, tank.wanted);
        });
        // Bit value 2 again stands for the second weapon. Being out of range does not make it
        // unusable, so the other mask stays 0.
        EXPECT_EQ(r.outOfRange, 2);
        EXPECT_EQ(r.unusable, 0);
        EXPECT_EQ(r.move, c.move);
    }
}

TEST_F(ArmourFireTest, Tank2TooCloseToAnUnreachableTargetGivesUp) {
    GunVehicleDesc& d = desc(ArmourType::TANK2);
    // The target stands 3 cells, or 96 pixels, away, well inside both dead zones of 200, so
    // neither gun can serve where the tank stands.
    d.weapon1.deadzone = {200, 0};
    d.weapon2.deadzone = {200, 0};
    // The target stands on a wall cell (no vehicle enters it) or on open ground.
    for (bool reachable : {false, true}) {
        SCOPED_TRACE(reachable ? "reachable" : "unreachable");
        clearUnits();
        players[US].occupancyMask = 0;
        auto& tank = probe<Tank2Unit>(ArmourType::TANK2, HOME);
        const MapCell at = {HOME.x + 3, HOME.y};
        uint32_t& flags = mapGrid.cellFlags[cellIndex(at.x, at.y)];
        // The flag is set or cleared explicitly in both passes, since the wall of the first pass
        // survives clearUnits.
        flags = reachable ? flags & ~CELL_BLOCKED_QUARTERS : flags | CELL_BLOCKED_QUARTERS;
        Unit& enemy = makeSoldier(THEM, at);
        enemy.seenBy = SEEN_BY_ALL;
        tank.targets[0] = &enemy;
        int32_t answer = -1;
        inTick(tank, [&] {
            seeAll({&enemy});
            answer = tank.chooseTarget();
        });
        EXPECT_EQ(answer, reachable ? FIGHT_CLOSING_IN : FIGHT_OVER);
        // The goal tells the two answers apart as well: a fight that is given up must not leave
        // the enemy as a place to drive to.
        EXPECT_EQ(tank.goal.isUnit(&enemy), reachable);
    }
}

TEST_F(ArmourFireTest, AFightWithBothWeaponsUselessGivesUpWhenTheTargetCannotBeReached) {
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    // With no ammunition for either gun, the vehicle could only try to get closer, and a disabled
    // one cannot, even over 3 cells.
    tank.ammo1 = tank.ammo2 = 0;
    Unit& enemy = enemyAt(HOME, 3, 0);
    tank.targets[0] = &enemy;
    tank.disabled = 1;
    int32_t answer = -1;
    inTick(tank, [&] { answer = tank.chooseTarget(); });
    EXPECT_EQ(answer, FIGHT_OVER);
    EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
}

TEST_F(ArmourFireTest, AnEngagedTankAimsItsTurretAndHullAtTheTarget) {
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    Unit& enemy = enemyAt(HOME, 0, 4); // direction 8
    tank.targets[0] = tank.targets[1] = &enemy;
    int32_t answer = -1;
    inTick(tank, [&] {
        seeAll({&enemy});
        answer = tank.attackTarget();
    });
    EXPECT_EQ(answer, FIGHT_ENGAGED);
    // Direction 8 is a quarter of the circle from the starting 0, so neither value can be left
    // over from the probe.
    EXPECT_EQ(tank.wantedTurretDir, 8);
    EXPECT_EQ(tank.wanted, 8);
}

// A vehicle whose main gun is of no use closes in for the hull gun. While it stands (a probe never
// moves) the main gun has found no direction, and the hull must not be sent after one: it keeps its
// wanted direction instead of rocking between two directions tick after tick.
TEST_F(ArmourFireTest, AStandingVehicleWhoseMainGunFindsNoDirectionKeepsItsHull) {
    // The enemy lies in direction 0, two steps from 30, so a hull sent after it would show up in
    // the checks.
    constexpr uint8_t FACING = 30;
    auto check = [&](auto& vehicle) {
        Unit& enemy = enemyAt(HOME, 8, 0); // beyond the hull gun's range, inside the main gun's
        vehicle.ammo1 = 0;
        vehicle.targets[0] = vehicle.targets[1] = &enemy;
        // Several ticks are needed: a hull that swings away and back could look right after a
        // single one.
        for (int32_t tick = 0; tick < 6; ++tick) {
            SCOPED_TRACE(testing::Message() << "tick " << tick);
            int32_t answer = -1;
            inTick(vehicle, [&] {
                seeAll({&enemy});
                answer = vehicle.chooseTarget();
                // Turning is part of the work, so a wrong wanted direction would also move the
                // body.
                vehicle.turnTowardWanted();
            });
            EXPECT_EQ(answer, FIGHT_CLOSING_IN);
            EXPECT_TRUE(vehicle.goal.isUnit(&enemy));
            EXPECT_EQ(vehicle.wanted, FACING);
            EXPECT_EQ(vehicle.body, FACING);
        }
    };
    {
        SCOPED_TRACE("tank");
        check(probe<TankUnit>(ArmourType::TANK, HOME, FACING));
    }
    // The first tank still stands on HOME and its enemy is still seen, so both must go before the
    // samo is placed.
    clearUnits();
    {
        SCOPED_TRACE("samo");
        check(probe<SamoUnit>(ArmourType::SAMO, HOME, FACING));
    }
}

TEST_F(ArmourFireTest, ATargetBeyondTheMainGunIsChasedAndAFailedRouteEndsTheChase) {
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    Unit& enemy = enemyAt(HOME, 12, 0); // beyond 320 pixels
    tank.targets[0] = tank.targets[1] = &enemy;
    int32_t answer = -1;
    inTick(tank, [&] {
        seeAll({&enemy});
        answer = tank.chooseTarget();
    });
    EXPECT_EQ(answer, FIGHT_CLOSING_IN);
    EXPECT_TRUE(tank.goal.isUnit(&enemy));
    inTick(tank, [&] {
        seeAll({&enemy});
        // The path status is a global, so it is set in the same work immediately before the call
        // that reads it.
        g_pathStatus = PATH_FAILED;
        answer = tank.chooseTarget();
    });
    EXPECT_EQ(answer, FIGHT_OVER);
    // Ending the chase also clears the goal that the first tick set, or the tank would go on
    // driving after a fight it has given up.
    EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
}

TEST_F(ArmourFireTest, CanStillAttackHonoursThePursuitLimit) {
    players[US].occupancyMask = 0;
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    Unit& enemy = enemyAt(HOME, 5, 0);
    // The limit is in cells: 3 refuses an enemy 5 cells away, and 5 accepts it, so the limit
    // itself still counts as inside. With false as the second argument the limit is not applied.
    desc(ArmourType::TANK).daviRange = {3, 0};
    EXPECT_FALSE(tank.canStillAttack(&enemy, true));
    EXPECT_TRUE(tank.canStillAttack(&enemy, false));
    desc(ArmourType::TANK).daviRange = {5, 0};
    EXPECT_TRUE(tank.canStillAttack(&enemy, true));
    // A disabled tank is refused even without the limit, while the same call was accepted above.
    tank.disabled = 1;
    EXPECT_FALSE(tank.canStillAttack(&enemy, false));
}

TEST_F(ArmourFireTest, AnUnlinkedAutomaticPursuitLimitIsAFault) {
    players[US].occupancyMask = 0;
    auto& tank = probe<TankUnit>(ArmourType::TANK, HOME);
    Unit& enemy = enemyAt(HOME, 1, 0);
    desc(ArmourType::TANK).daviRange = {DAVI_RANGE_AUTO, DAVI_RANGE_AUTO};
    // A build without assertions finds every distance too far.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(tank.canStillAttack(&enemy, true)), "DAVI_RANGE_AUTO");
}

// ---- How hard shots hit -------------------------------------------------------------------------------

TEST_F(ArmourFireTest, OpenOrLadenVehiclesAreHitByTheExposedTable) {
    // Closed armour lets a quarter through, the exposed table half.
    for (ArmourType type : ALL_ARMOUR_TYPES) {
        desc(type).armor[HIT_SHELL][0] = {64, 0};
        desc(type).protection[HIT_SHELL][0] = {64, 0};
    }
    // As a share of 256, 128 turns 100 points of damage into 50, and the 64 set above gives 25, so
    // the result shows which table was used.
    miscTables.settings.tanksOnArmorProtection[HIT_SHELL][0] = {128, 0};
    struct Case {
        ArmourType type;
        bool open;
        int32_t riders;
        int32_t expected; // of 100
    };
    // Riders expose the tank and the samo but not the apc, which answers 25 with two of them
    // aboard. Being open exposes the apc too, with or without riders.
    const Case cases[] = {
        {ArmourType::TANK, false, 0, 25}, {ArmourType::TANK, true, 0, 50},
        {ArmourType::TANK, false, 2, 50}, {ArmourType::SAMO, false, 1, 50},
        {ArmourType::TANK2, true, 0, 50}, {ArmourType::MZENIT, false, 0, 25},
        {ArmourType::APC, false, 0, 25},  {ArmourType::APC, false, 2, 25},
        {ArmourType::APC, true, 0, 50},   {ArmourType::APC, true, 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(armourTypeWord(c.type)) + (c.open ? " open" : " closed") + ", riders " +
                     std::to_string(c.riders));
        clearUnits();
        GunVehicleUnit& vehicle = makeArmour(c.type, US, HOME);
        vehicle.buttonedUp = c.open ? 0 : 1;
        ASSERT_TRUE(addPassengers(vehicle, c.riders));
        EXPECT_EQ(vehicle.expectedDamage(HIT_SHELL, 100), c.expected);
    }
}

TEST_F(ArmourFireTest, AnUnknownHitTypeDoesNoExposedDamage) {
    GunVehicleUnit& vehicle = makeArmour(ArmourType::TANK, US, HOME);
    // An open vehicle is used so that the exposed table is the one consulted.
    vehicle.buttonedUp = 0;
    // The two types lie just outside the valid indexes, one below 0 and one at the capacity, and
    // must give 0 rather than read past the table.
    EXPECT_EQ(vehicle.expectedDamage(-1, 100), 0);
    EXPECT_EQ(vehicle.expectedDamage(HIT_TYPE_CAPACITY, 100), 0);
}

TEST_F(ArmourFireTest, TheDamageFactorWeighsAWeaponsShotAgainstTheTarget) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, US, HOME);
    Unit& soldier = makeSoldier(THEM, {HOME.x + 2, HOME.y});
    // Weapon index 0 fires shells and index 1 bullets, and the factor equals what the target
    // itself expects from such a hit.
    EXPECT_EQ(tank.damageFactor(soldier, 0), soldier.expectedDamage(HIT_SHELL, aw::WEAPON1_DAMAGE));
    EXPECT_EQ(tank.damageFactor(soldier, 1), soldier.expectedDamage(HIT_BULLET, aw::WEAPON2_DAMAGE));
}

TEST_F(ArmourFireTest, OnlyItsOwnWeaponsShotsAreLaunchedByTheVehicle) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, US, HOME);
    Shot other{};
    // Both launches return 1, so the return value cannot tell them apart; the step count does.
    EXPECT_EQ(tank.launchShot(other), 1);
    EXPECT_EQ(other.totalSteps, 0); // left alone
    Shot own{};
    // The vehicle knows its shot by this description pointer, which the shot above leaves null.
    own.desc = desc(ArmourType::TANK).weapon1.shot;
    own.targetX = static_cast<int16_t>(centreX(HOME) + 100);
    own.targetY = static_cast<int16_t>(centreY(HOME));
    EXPECT_EQ(tank.launchShot(own), 1);
    EXPECT_GT(own.totalSteps, 0);
}

} // namespace
