// Units on a map reveal the fog of war around them for their side, behind walls only as far as a wall,
// and take hits: a soldier by its one protection value, a vehicle by the side the shot comes from.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/cell_unit.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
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

namespace {

class Soldier : public CellUnit {};
class SoldierDesc : public UnitDesc {
  public:
    SoldierDesc() : UnitDesc("rifleman") {
        classFlags |= uint64_t{1} << UDF_WALKER | uint64_t{1} << UDF_SOLDIER;
        health = 100;
        sight = {5, 0};
        canBeCrushed = 1;
    }
    Unit* createUnit() const override { return new Soldier(); }
};

class Tank : public Vehicle {};
class TankDesc : public ArmourDesc {
  public:
    TankDesc() : ArmourDesc("tank") {
        health = 100;
        sight = {3, 0};
        moveSpeed = {256, 0};
    }
    Unit* createUnit() const override { return new Tank(); }
};

constexpr int32_t HIT_BULLET = 0;
constexpr int32_t HIT_SHELL = 1;

class FogAndHitsTest : public FileTest {
  protected:
    FogAndHitsTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        syncRandom = START_SEED;
        hostContext = nullptr;
        g_experienceCap = UNIT_EXPERIENCE_CAP;
        writeFile(VIS_CIRCLE_FILE, encodeCircleFile(realCircles()));
        EXPECT_NE(mountDirectory(path("").c_str(), ""), 0u);
        EXPECT_TRUE(loadVisCircles());
        // Owner 0 on side 0, owner 1 on side 1, enemies.
        opposeFirstTwoPlayers();
        miscTables.hitTypeCount = 2;
        miscTables.hitTypes[HIT_BULLET] = HitType{"", 100, 0, HIT_AREA_ALL, 0};
        miscTables.hitTypes[HIT_SHELL] = HitType{"", 100, 0, HIT_AREA_ALL, 0};
        for (int32_t type : {HIT_BULLET, HIT_SHELL}) {
            miscTables.settings.damageSlope[type] = 1.0f;
            miscTables.settings.damageIntercept[type] = 0.0f;
            miscTables.settings.shotDelta[type] = 100;
        }
        initProtectionTable(soldierDesc_.protection);
        initProtectionTable(tankDesc_.protection);
        // Protection values are what a hit lets through, in 1/256; with these damage lines a value v
        // takes 256 - v off a damage of 100 and scales what is left by itself / 100. The soldier's
        // bullet row lets half through; the tank's shell row less through the front than the back.
        soldierDesc_.protection[HIT_BULLET][0] = {206, 0};
        tankDesc_.protection[HIT_SHELL][0] = {200, 0};
        tankDesc_.protection[HIT_SHELL][1] = {230, 0};
        tankDesc_.protection[HIT_SHELL][2] = {256, 0};
    }
    ~FogAndHitsTest() override {
        resetUnitRegistry();
        g_orderPool.free();
        freeVisCircles();
        unmountAll();
        miscTables = MiscTables{};
        playerEnemyMask[0] = playerEnemyMask[1] = 0;
    }
    template <class U> U& place(const UnitDesc& desc, uint32_t owner, MapCell c, uint32_t direction = 0) {
        Unit* unit = createUnit(&desc, owner);
        EXPECT_NE(unit, nullptr);
        unit->initFromRecord({.health = 100,
                              .x = static_cast<uint32_t>(c.x * CELL_PIXELS + 15),
                              .y = static_cast<uint32_t>(c.y * CELL_PIXELS + 15),
                              .direction = direction});
        unit->putOnMap();
        return *static_cast<U*>(unit);
    }
    static uint8_t seen(MapCell c) { return mapGrid.cellVisibility[cellIndex(c.x, c.y)]; }
    static Shot shell(uint32_t owner, const Unit& target, int32_t hitType, uint8_t direction) {
        Shot s;
        s.owner = static_cast<uint8_t>(owner);
        s.damage = 100;
        s.hitType = hitType;
        s.direction = direction;
        s.targetX = static_cast<int16_t>(target.pixelX());
        s.targetY = static_cast<int16_t>(target.pixelY());
        s.targetId = target.id;
        return s;
    }

    SoldierDesc soldierDesc_;
    TankDesc tankDesc_;
};

TEST_F(FogAndHitsTest, UnitsRevealTheirSurroundingsForTheirSideUpToTheWalls) {
    TextMap map({
        "............",
        "............",
        "...S..#.....",
        "............",
        "............",
    });
    const MapCell wall = map.find('#');
    mapGrid.cellFlags[cellIndex(wall.x, wall.y)] |= CELL_BLOCKS_SIGHT;
    const MapCell at = map.find('S');
    place<Soldier>(soldierDesc_, 0, at);
    EXPECT_EQ(seen(at) & 0x11, 0x11);                // side 0 sees it, and saw it this period
    EXPECT_EQ(seen({at.x + 2, at.y}) & 0x11, 0x11);  // in sight
    EXPECT_EQ(seen(wall) & 0x11, 0x11);              // the wall itself is seen
    EXPECT_EQ(seen({wall.x + 1, wall.y}) & 0x01, 0); // behind it nothing
    EXPECT_EQ(seen({at.x, at.y + 2}) & 0x02, 0);     // side 1 sees nothing
    // The period ends: what was revealed is what is seen, and the unit reveals it again in its phase.
    decayVisibility(60);
    EXPECT_EQ(seen({at.x + 2, at.y}), 0x01);
}

TEST_F(FogAndHitsTest, ASoldierAndAVehicleTakeHitsByTheirProtection) {
    TextMap map({
        "..........",
        "..S....T..",
        "..........",
    });
    auto& soldier = place<Soldier>(soldierDesc_, 0, map.find('S'));
    auto& tank = place<Tank>(tankDesc_, 0, map.find('T'), 0); // facing +x
    soldier.seenBy = tank.seenBy = 0x3;

    Shot bullet = shell(1, soldier, HIT_BULLET, 0);
    EXPECT_EQ(soldier.takeHit(bullet, false), -1); // no explosion kind to show
    EXPECT_EQ(static_cast<int16_t>(soldier.health), 50);
    EXPECT_EQ(soldier.ticksSinceHit, 0);

    // A shell from behind (flying along the body's direction) hurts more than one from the front.
    Shot fromBehind = shell(1, tank, HIT_SHELL, 0);
    Shot fromFront = shell(1, tank, HIT_SHELL, 16);
    int32_t boomKind = 0;
    const int32_t back = tank.computeDamage(fromBehind, boomKind, false);
    const int32_t front = tank.computeDamage(fromFront, boomKind, false);
    EXPECT_EQ(back, 100);
    EXPECT_EQ(front, 44);
    (void)tank.takeHit(fromBehind, false);
    // All of its health gone: it dies, and the wreck gets hit points of its own.
    EXPECT_FALSE(tank.isAlive());
    EXPECT_EQ(static_cast<int16_t>(tank.health), 100);
    EXPECT_EQ(tank.disabled, 1);
}

} // namespace
