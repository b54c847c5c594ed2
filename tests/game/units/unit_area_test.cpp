// The operations on the units around a point: killing what stands on a cell, finding a hiding cell,
// making way, capturing ownerless units and letting an escaped soldier out.
#include "engine/random/random.h"
#include "game/units/occupancy.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A unit that keeps the root behaviour, except for the actions it can do and a death that runs a
// square query of its own (as dying units do when they hurt their neighbours).
class AreaUnit : public Unit {
  public:
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        return std::find(actions.begin(), actions.end(), action) != actions.end() ? ACTION_POSSIBLE
                                                                                  : ACTION_IMPOSSIBLE;
    }
    void die(uint32_t, uint32_t) override {
        ++deaths;
        state |= UNIT_DEAD;
        // Relinks the nextInList of every unit on its own cell, ending the list at the cell's first.
        unitsInSquare(cellX, cellY, 1, false);
    }
    void makeWay(int32_t x, int32_t y) override {
        madeWayTo.push_back({x, y});
        Unit::makeWay(x, y);
    }
    std::vector<int32_t> actions;
    int deaths = 0;
    std::vector<std::pair<int32_t, int32_t>> madeWayTo;
};

class AreaDesc : public UnitDesc {
  public:
    explicit AreaDesc(const char* name) : UnitDesc(name) {}
    Unit* createUnit() const override { return new AreaUnit(); }
};

class UnitAreaTest : public UnitCoreTest {
  protected:
    UnitAreaTest() {
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 32, .height = 32, .weather = 0};
        clearMapLayers();
        soldierDesc_.classFlags |= uint64_t{1} << UDF_SOLDIER;
        soldierDesc_.health = 100;
        soldierDesc_.ammo1 = 40;
        soldierDesc_.ammo2 = 0;
        crateDesc_.classFlags |= uint64_t{1} << UDF_CRATE;
        for (int p = 0; p < PLAYER_COUNT; ++p) {
            playerFriendMask[p] = static_cast<uint16_t>(1u << p);
            playerEnemyMask[p] = 0;
            playerSideBit[p] = 0;
        }
    }
    ~UnitAreaTest() override {
        resetUnitRegistry();
        mapInfo = MapInfo{};
    }

    // A unit registered on a cell, standing at the given point inside it (pixels from its corner).
    AreaUnit& at(int32_t x, int32_t y, uint32_t owner = 0, const UnitDesc* desc = nullptr, int32_t px = 16,
                 int32_t py = 16) {
        Unit* unit = createUnit(desc != nullptr ? desc : &areaDesc_, owner);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        unit->subX = static_cast<int16_t>(px << 8);
        unit->subY = static_cast<int16_t>(py << 8);
        unit->enterCell(x, y);
        return *static_cast<AreaUnit*>(unit);
    }

    AreaDesc areaDesc_{"area"};
    AreaDesc soldierDesc_{"rifleman"};
    AreaDesc crateDesc_{"crate"};
};

TEST_F(UnitAreaTest, KillingACellKillsAndRemovesEachUnitOnItOnceThoughDeathsReuseTheQueryList) {
    AreaUnit& first = at(10, 10);
    AreaUnit& second = at(10, 10);
    // Registered beside the cell but standing on it (its sub-position reaches over the edge).
    AreaUnit& reaching = at(9, 10, 0, nullptr, 40, 16);
    AreaUnit& beside = at(11, 10);
    AreaUnit& corpse = at(10, 10);
    corpse.state |= UNIT_DEAD;
    bool gone[3] = {};
    const UnitHandle handles[] = {unitHandle(&first), unitHandle(&second), unitHandle(&reaching)};

    killUnitsOnCell(10, 10, 0, true, 3);

    for (AreaUnit* unit : {&first, &second, &reaching})
        EXPECT_EQ(unit->deaths, 1);
    EXPECT_EQ(corpse.deaths, 0); // the dead are not killed again, but removed
    EXPECT_EQ(beside.deaths, 0);
    for (int i = 0; i < 3; ++i)
        gone[i] = unitByHandle(handles[i]) == nullptr;
    EXPECT_TRUE(gone[0] && gone[1] && gone[2]);
    EXPECT_EQ(unitByHandle(unitHandle(&beside)), &beside);
    EXPECT_EQ(mapGrid.cellUnits[cellIndex(10, 10)], UNIT_ID_NONE);
    EXPECT_EQ(first.lastAttackerOwner, 3);
    // The records are freed here; the sanitizer build checks that nothing touched them after.
    resetUnitRegistry();
}

TEST_F(UnitAreaTest, KillingWithoutRemovingLeavesTheDeadRegistered) {
    AreaUnit& unit = at(10, 10);
    killUnitsOnCell(10, 10, 0, false, UNIT_OWNER_NOBODY);
    EXPECT_EQ(unit.deaths, 1);
    EXPECT_EQ(unitById(unit.id), &unit);
    EXPECT_EQ(unit.lastAttackerOwner, UNIT_LAST_ATTACKER_NONE);
}

TEST_F(UnitAreaTest, TheNearestFlaggedCellWithRoomWinsAndTheFirstOfEqualsStays) {
    const auto flag = [](int32_t x, int32_t y) { mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKS_SIGHT; };
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_FALSE(findNearestFlaggedCell(15, 15, 3, x, y));

    flag(18, 15); // distance 3
    flag(17, 16); // distance 2 + 1 / 2 = 2
    flag(13, 14); // distance 2 + 1 / 2 = 2, earlier row: wins the tie
    ASSERT_TRUE(findNearestFlaggedCell(15, 15, 3, x, y));
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 14);

    // No room: every quarter blocked.
    mapGrid.cellFlags[cellIndex(13, 14)] |= CELL_BLOCKED_QUARTERS;
    ASSERT_TRUE(findNearestFlaggedCell(15, 15, 3, x, y));
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 16);

    // A radius reaching over the map's edge scans only the playable cells.
    flag(2, 2);
    flag(4, 4);
    ASSERT_TRUE(findNearestFlaggedCell(1, 1, 40, x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
    EXPECT_FALSE(findNearestFlaggedCell(0, 0, 2, x, y));
}

TEST_F(UnitAreaTest, MakingWayPrefersMovingWhileAttackingThenMovingAndOnlyWhenIdle) {
    const struct {
        const char* name;
        std::vector<int32_t> actions;
        bool busy;
        UnitOrder queued; // ORDER_STOP: nothing queued
    } cases[] = {
        {"both allowed", {22, 2}, false, ORDER_MOVE_FORMATION},
        {"move only", {2}, false, ORDER_MOVE},
        {"neither", {}, false, ORDER_STOP},
        {"busy with an order", {22, 2}, true, ORDER_STOP},
    };
    for (const auto& c : cases) {
        AreaUnit& unit = at(10, 10);
        unit.actions = c.actions;
        if (c.busy)
            unit.order = ORDER_MOVE;
        unit.makeWay(12, 13);
        const OrderQueueNode* node = g_orderPool.node(unit.orderQueue);
        if (c.queued == ORDER_STOP) {
            EXPECT_EQ(node, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->order, c.queued) << c.name;
        EXPECT_EQ(node->argument1, packOrderPoint(12 * 32 + 16, 13 * 32 + 16)) << c.name;
    }
}

TEST_F(UnitAreaTest, MakingWayAtACellMovesTheOwnersIdleLivingUnitsTwoCellsInTheDirection) {
    AreaUnit& idle = at(10, 10);
    AreaUnit& moving = at(10, 10);
    moving.state |= UNIT_MOVING;
    AreaUnit& dead = at(10, 10);
    dead.state |= UNIT_DEAD;
    AreaUnit& stranger = at(10, 10, 1);
    // A seed whose first draw does not pick a random cell.
    uint32_t seed = 1;
    for (;; ++seed) {
        uint32_t probe = seed;
        if (((nextRandom(probe) >> 16) & 7) != 0)
            break;
    }
    syncRandom = seed;
    makeWayAtCell(0, 10, 10, 3); // direction 3: (-1, +1)
    EXPECT_EQ(idle.madeWayTo, (std::vector<std::pair<int32_t, int32_t>>{{8, 12}}));
    EXPECT_TRUE(moving.madeWayTo.empty());
    EXPECT_TRUE(dead.madeWayTo.empty());
    EXPECT_TRUE(stranger.madeWayTo.empty());

    // No direction, and a target off the map: a random playable cell within 3.
    for (const auto& [x, y, direction] : {std::tuple{10, 10, -1}, std::tuple{1, 1, 5}}) {
        idle.madeWayTo.clear();
        idle.setCell(x, y);
        makeWayAtCell(0, x, y, direction);
        ASSERT_EQ(idle.madeWayTo.size(), 1u);
        const auto [tx, ty] = idle.madeWayTo[0];
        EXPECT_LE(std::abs(tx - x), 3);
        EXPECT_LE(std::abs(ty - y), 3);
        EXPECT_TRUE(isInsideMargin(tx, ty));
    }
    // A cell off the map: nothing at all.
    makeWayAtCell(0, -1, 5, 0);
}

TEST_F(UnitAreaTest, OnlyMannedUnitsOfNobodyThePlayerKnowsAndWithinReachAreCaptured) {
    playerFriendMask[0] = 0b0011; // itself and player 1
    playerEnemyMask[0] = 0b0100;  // player 2
    AreaUnit& neutral = at(10, 10, 3);
    AreaUnit& nobodys = at(10, 10, UNIT_OWNER_NOBODY);
    AreaUnit& friendly = at(10, 10, 1);
    AreaUnit& hostile = at(10, 10, 2);
    AreaUnit& crate = at(10, 10, 3, &crateDesc_);
    AreaUnit& far = at(11, 10, 3); // 32 pixels away
    AreaDesc vehicleDesc{"truck"};
    vehicleDesc.crewNumber = 1;
    AreaUnit& empty = at(10, 10, 3, &vehicleDesc);
    neutral.queueOrder(ORDER_MOVE, packOrderPoint(50, 50), 0);

    captureNeutralUnitsNear(0, 10 * 32 + 16, 10 * 32 + 16);

    EXPECT_EQ(neutral.owner, 0);
    EXPECT_EQ(neutral.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(nobodys.owner, 0);
    EXPECT_EQ(friendly.owner, 1);
    EXPECT_EQ(hostile.owner, 2);
    EXPECT_EQ(crate.owner, 3);
    EXPECT_EQ(far.owner, 3);
    EXPECT_EQ(empty.owner, 3);
    resetUnitRegistry();
}

TEST_F(UnitAreaTest, AnEscapedSoldierTakesTheNearestFreeHalfCellAndHalfToAllOfTheValues) {
    AreaDesc tankDesc{"tank"};
    AreaUnit& tank = at(10, 10, 2, &tankDesc, 8, 8); // half-cell (20, 20), its centre 8 pixels away
    tank.squad = 7;
    tank.experience = 20000;
    tank.morale = -300;
    tank.lastAttackerOwner = 4;
    tank.lastHitTick = 99;
    // Only the lower quarters of the tank's cell are free.
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 9; x <= 11; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
    mapGrid.cellFlags[cellIndex(10, 10)] &= ~0xCu;

    for (int round = 0; round < 20; ++round) {
        syncRandom = static_cast<uint32_t>(round * 7919 + 1);
        spawnSoldierNear(tank, &soldierDesc_);
    }
    std::vector<Unit*> soldiers;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->desc == &soldierDesc_)
            soldiers.push_back(unit);
    ASSERT_EQ(soldiers.size(), 20u);
    std::set<int32_t> healths;
    for (Unit* soldier : soldiers) {
        // The free centres are (8, 24) and (24, 24) of the cell: octagonal 16 + 0 and 16 + 8 away.
        EXPECT_EQ(soldier->pixelX(), 10 * 32 + 8);
        EXPECT_EQ(soldier->pixelY(), 10 * 32 + 24);
        EXPECT_EQ(soldier->owner, 2);
        EXPECT_EQ(soldier->squad, 7);
        EXPECT_GE(soldier->health, 50);
        EXPECT_LT(soldier->health, 100);
        EXPECT_GE(soldier->experience, 10000);
        EXPECT_LT(soldier->experience, 20000);
        EXPECT_GE(soldier->ammo1, 20);
        EXPECT_LT(soldier->ammo1, 40);
        EXPECT_EQ(soldier->ammo2, 0);
        EXPECT_EQ(soldier->morale, -300);
        EXPECT_EQ(soldier->lastAttackerOwner, 4);
        EXPECT_EQ(soldier->lastHitTick, 99u);
        const OrderQueueNode* node = g_orderPool.node(soldier->orderQueue);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->order, ORDER_MOVE_FORMATION); // it cannot move while attacking
        healths.insert(soldier->health);
    }
    EXPECT_GT(healths.size(), 1u); // drawn, not fixed
}

TEST_F(UnitAreaTest, NoSoldierEscapesForNobodyForOtherKindsOrWithoutRoom) {
    AreaDesc tankDesc{"tank"};
    AreaUnit& tank = at(10, 10, UNIT_OWNER_NOBODY, &tankDesc);
    spawnSoldierNear(tank, &soldierDesc_);
    tank.setOwner(1);
    spawnSoldierNear(tank, &crateDesc_);
    spawnSoldierNear(tank, nullptr);
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 9; x <= 11; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
    spawnSoldierNear(tank, &soldierDesc_);
    int count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        ++count;
    EXPECT_EQ(count, 1);
}

} // namespace
