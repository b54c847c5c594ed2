// A vehicle with a crew and a rifleman aboard meets an enemy on a map: the passenger sees it, aims at
// it from inside, fires, and the shot waits, flies and comes down on the enemy through the shot pool.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/cell_unit.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/units/vehicle.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/text_map.h"
#include "tests/support/two_sides.h"
#include "tools/desc/circle_file_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A jeep as its kind will be: the family's tick, then the passengers choose targets and fire.
class Jeep : public Vehicle {
  public:
    void tick() override {
        Vehicle::tick();
        container.choosePassengerTargets();
        uint8_t outOfReach = 0;
        uint8_t done = 0;
        container.firePassengers(outOfReach, done);
    }
};

class JeepDesc : public ArmourDesc {
  public:
    JeepDesc() : ArmourDesc("jeep") {
        health = 100;
        sight = {8, 0};
        crewNumber = 1;
        stock = 4;
        passCanFire = 1;
        scanDelay = 4;
    }
    Unit* createUnit() const override { return new Jeep(); }
};

class Rifleman : public CellUnit {};
class RiflemanDesc : public UnitDesc {
  public:
    explicit RiflemanDesc(const UnitDescShot* weapon) : UnitDesc("rifleman") {
        classFlags |= uint64_t{1} << UDF_WALKER | uint64_t{1} << UDF_SOLDIER | uint64_t{1} << UDF_GUNER;
        health = 50;
        ammo1 = 20;
        sight = {2, 0};
        canBeCrushed = 1;
        canFireFromInside = 1;
        soldierWeapon1 = weapon;
        fireFrameDelay = {8, 0};
        initProtectionTable(protection);
        protection[0][0] = {256, 0}; // every bullet goes through
    }
    Unit* createUnit() const override { return new Rifleman(); }
};

// The shot description is not built yet: the test flies its shots itself, four ticks each, and brings
// them down on the unit they were fired at.
class TestShotFlight : public ShotSteps {
  public:
    int32_t delayStep(Shot& shot) override { return shot.counter-- > 0 ? 1 : 0; }
    // What the description's launch will do: the shot flies from its shooter to the unit it was fired at.
    int32_t endDelay(Shot& shot) override {
        const Unit* target = unitById(shot.targetId);
        if (target != nullptr) {
            shot.targetX = static_cast<int16_t>(target->pixelX());
            shot.targetY = static_cast<int16_t>(target->pixelY());
        }
        shot.owner = 0; // the jeep's owner, whose passenger fired
        shot.step = 0;
        shot.totalSteps = 4;
        ++launched;
        return 1;
    }
    int32_t flyStep(Shot& shot) override { return ++shot.step < shot.totalSteps ? 1 : 0; }
    void impact(Shot& shot) override {
        shot.hitType = 0;
        if (Unit* target = unitById(shot.targetId))
            (void)target->takeHit(shot, false);
        ++landed;
    }
    int launched = 0;
    int landed = 0;
};

class PassengerFireTest : public FileTest {
  protected:
    PassengerFireTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        EXPECT_TRUE(initShotPools());
        setShotSteps(&flight_);
        syncRandom = START_SEED;
        hostContext = nullptr;
        g_experienceCap = UNIT_EXPERIENCE_CAP;
        writeFile(VIS_CIRCLE_FILE, encodeCircleFile(realCircles()));
        EXPECT_NE(mountDirectory(path("").c_str(), ""), 0u);
        EXPECT_TRUE(loadVisCircles());
        opposeFirstTwoPlayers();
        miscTables.hitTypeCount = 1;
        miscTables.hitTypes[0] = HitType{"", 400, 0, HIT_AREA_ALL, 0};
        miscTables.settings.damageSlope[0] = 1.0f;
        miscTables.settings.damageIntercept[0] = 0.0f;
        miscTables.settings.shotDelta[0] = 10; // a damage of 10 goes through whole
        rifle_.init();
        rifle_.shot = &bullet_;
        rifle_.damage = {10, 0};
        rifle_.range = {300, 0};
        rifle_.deadzone = {0, 0};
        rifle_.delay = {2, 0};
        rifle_.reloadTime = {12, 0};
        rifle_.ammoSlot = 0;
        rifle_.ammoPerShot = 1;
        initProtectionTable(jeepDesc_.protection);
    }
    ~PassengerFireTest() override {
        resetUnitRegistry();
        setShotSteps(nullptr);
        freeShotPools();
        g_orderPool.free();
        freeVisCircles();
        unmountAll();
        miscTables = MiscTables{};
        playerEnemyMask[0] = playerEnemyMask[1] = 0;
    }
    Unit& place(const UnitDesc& desc, uint32_t owner, MapCell c) {
        Unit* unit = createUnit(&desc, owner);
        EXPECT_NE(unit, nullptr);
        unit->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                              .ammo1 = 20,
                              .x = static_cast<uint32_t>(c.x * CELL_PIXELS + 15),
                              .y = static_cast<uint32_t>(c.y * CELL_PIXELS + 15),
                              .direction = 0});
        unit->putOnMap();
        return *unit;
    }

    Desc bullet_{"bullet"};
    UnitDescShot rifle_{};
    TestShotFlight flight_;
    JeepDesc jeepDesc_;
    RiflemanDesc riflemanDesc_{&rifle_};
};

TEST_F(PassengerFireTest, APassengerFiresFromInsideAndItsShotsComeDownOnTheEnemy) {
    TextMap map({
        "............",
        ".J.......E..",
        "............",
    });
    Unit& jeep = place(jeepDesc_, 0, map.find('J'));
    Unit& enemy = place(riflemanDesc_, 1, map.find('E'));
    // Its crew drives; a rifleman rides, who boards as a unit and is kept as a record.
    Unit& driver = place(riflemanDesc_, 0, map.find('J'));
    Unit& rider = place(riflemanDesc_, 0, map.find('J'));
    jeep.container.addRecord(&driver, &riflemanDesc_, nullptr, true);
    deleteUnit(driver, true);
    ASSERT_EQ(jeep.container.canBoard(&rider), ACTION_POSSIBLE);
    jeep.container.board(&rider);
    deleteUnit(rider, true);
    ASSERT_EQ(jeep.container.crewCount, 1);
    ASSERT_EQ(jeep.container.passengerCount, 1);

    const int32_t before = static_cast<int16_t>(enemy.health);
    for (uint32_t tick = 1; tick <= 200 && enemy.isAlive(); ++tick) {
        updateUnits(tick);
        updateShots();
    }
    EXPECT_EQ(jeep.container.targets[0], nullptr); // the enemy is dead and forgotten
    EXPECT_FALSE(enemy.isAlive());
    EXPECT_GE(flight_.launched, before / 10);
    EXPECT_GE(flight_.landed, before / 10);
    EXPECT_LT(jeep.container.passengers[0].ammo1, 20); // every shot costs a round
    EXPECT_EQ(enemy.lastAttackerOwner, 0);
}

} // namespace
