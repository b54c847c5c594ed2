// The unit chains of the map cells: entering, leaving and moving between cells, and the root steps of
// putting a unit on the map and taking it off.
#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/weather.h"
#include "game/world/mission/players.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A unit that keeps the root presence steps.
class PlacedUnit : public Unit {};

class PlacedDesc : public UnitDesc {
  public:
    PlacedDesc() : UnitDesc("crate") {}
    Unit* createUnit() const override { return new PlacedUnit(); }
};

// Gives each test an empty 32 x 32 map with its origin at 0. The map, the tick and the player
// tables are globals and are cleared again afterwards, even when a failed ASSERT ends a test
// early.
class UnitPresenceTest : public UnitCoreTest {
  protected:
    UnitPresenceTest() {
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 32, .height = 32, .weather = 0};
        clearMapLayers();
    }
    // This body runs before the members are destroyed, so placedDesc_ still exists while the
    // registry lets go of the units that refer to it.
    ~UnitPresenceTest() override {
        resetUnitRegistry();
        mapInfo = MapInfo{};
        g_unitTick = 0;
        for (int p = 0; p < PLAYER_COUNT; ++p) {
            playerSideBit[p] = 0;
            playerEnemyMask[p] = 0;
        }
    }

    // Only writes the cell coordinates of a new unit of player 0. The unit is in no cell chain
    // until a test calls enterCell or putOnMap.
    Unit& placed(int32_t x, int32_t y) {
        Unit* unit = createUnit(&placedDesc_, 0);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        return *unit;
    }
    // The ids of the chain of a cell, first to last.
    static std::vector<uint16_t> chain(int32_t x, int32_t y) {
        std::vector<uint16_t> ids;
        // The limit of 8 ends the walk if a wrong link makes the chain circular, so the test fails
        // instead of hanging.
        for (Unit* u = unitById(mapGrid.cellUnits[cellIndex(x, y)]); u != nullptr && ids.size() < 8;
             u = u->nextInCell)
            ids.push_back(u->id);
        return ids;
    }

    PlacedDesc placedDesc_;
};

TEST_F(UnitPresenceTest, LeavingKeepsTheRestOfTheChain) {
    // A unit enters at the front of the chain, so entering 0, 1, 2 gives the chain 2, 1, 0, and
    // taking out 1 must join 2 to 0. The numbers in left therefore follow the chain, not the order
    // of entry.
    const struct {
        const char* name;
        int leaver; // index of the unit that leaves, in the order they entered
        std::vector<int> left;
    } cases[] = {
        {"the only unit empties the cell", 0, {}},
        {"the middle of three", 1, {2, 0}},
        {"the first of three", 2, {1, 0}},
        {"the last of three", 0, {2, 1}},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        clearMapLayers();
        const int count = c.left.empty() ? 1 : 3;
        std::vector<Unit*> units;
        for (int i = 0; i < count; ++i) {
            units.push_back(&placed(5, 6));
            units.back()->enterCell(5, 6);
        }
        units[c.leaver]->leaveCell(5, 6);
        std::vector<uint16_t> expected;
        for (int i : c.left)
            expected.push_back(units[i]->id);
        EXPECT_EQ(chain(5, 6), expected) << c.name;
        EXPECT_EQ(units[c.leaver]->nextInCell, nullptr) << c.name;
    }
}

// The stranger has the same coordinates but never entered, so the search for it runs off the end
// of the chain and must change no link.
TEST_F(UnitPresenceTest, AUnitNotInTheChainLeavesItUnchanged) {
    Unit& a = placed(5, 6);
    Unit& b = placed(5, 6);
    Unit& stranger = placed(5, 6);
    a.enterCell(5, 6);
    b.enterCell(5, 6);
    stranger.leaveCell(5, 6);
    EXPECT_EQ(chain(5, 6), (std::vector<uint16_t>{b.id, a.id}));
}

TEST_F(UnitPresenceTest, SetCellMovesTheRegistration) {
    Unit& a = placed(5, 6);
    Unit& b = placed(5, 6);
    a.enterCell(5, 6);
    b.enterCell(5, 6);
    a.setCell(6, 6);
    EXPECT_EQ(chain(5, 6), std::vector<uint16_t>{b.id});
    EXPECT_EQ(chain(6, 6), std::vector<uint16_t>{a.id});
    EXPECT_EQ(a.cellX, 6);
    // Entering again without leaving would link the unit to itself, and the chain would then read
    // the same id eight times.
    a.setCell(6, 6); // unchanged: nothing happens
    EXPECT_EQ(chain(6, 6), std::vector<uint16_t>{a.id});
}

TEST_F(UnitPresenceTest, PuttingOnTheMapRegistersAndTakingOffClearsTheQueue) {
    Unit& unit = placed(7, 8);
    unit.putOnMap();
    EXPECT_EQ(chain(7, 8), std::vector<uint16_t>{unit.id});
    EXPECT_GE(unit.fogPhase, 31);
    EXPECT_LE(unit.fogPhase, 62);
    unit.queueOrder(ORDER_MOVE, packOrderPoint(40, 40), 0);
    // The queue must hold an order here, or finding it empty after the unit is taken off would
    // prove nothing.
    ASSERT_NE(unit.orderQueue, ORDER_NODE_NONE);
    unit.takeOffMap(true);
    EXPECT_TRUE(chain(7, 8).empty());
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
}

TEST_F(UnitPresenceTest, EffectiveSkill) {
    // Without an officer the skill is experience plus morale, held to 0 to 32768: 16000 - 20000
    // gives 0, and 20000 + 30000 gives 32768. Under an officer's influence 10000 at morale 0
    // becomes 15000, and the upper limit still holds.
    const struct {
        int16_t morale;
        uint16_t experience;
        bool influenced;
        int32_t skill;
    } cases[] = {
        {0, 16000, false, 16000},   {-20000, 16000, false, 0}, {30000, 20000, false, 32768},
        {-20000, 1000, true, 3777}, {0, 10000, true, 15000},   {32000, 30000, true, 32768},
    };
    Unit& unit = placed(5, 5);
    for (const auto& c : cases) {
        unit.morale = c.morale;
        unit.experience = c.experience;
        unit.state = c.influenced ? static_cast<uint16_t>(1u << UNIT_OFFICER_SHIFT) : 0;
        EXPECT_EQ(unit.effectiveSkill(), c.skill) << c.morale << " " << c.experience;
    }
    unit.morale = 0;
    unit.experience = 16384;
    unit.state = 0;
    // An effective skill of 16384 is half of 32768, so half of the second number is added: 100 +
    // 25, and with a negative one 100 - 25.
    EXPECT_EQ(unit.skillValue(100, 50), 125);
    EXPECT_EQ(unit.skillValue(100, -50), 75);
}

TEST_F(UnitPresenceTest, SightIsTheSkillScaledPairClampedToOneTo31AndLongerForTheLocalPlayerOnEasy) {
    // The weather is clear until the weather is read (100 percent).
    SharedRecord shared{};
    HostContext host{};
    host.shared = &shared;
    const struct {
        int32_t base, spread, bonus;
        uint32_t owner;
        uint32_t difficulty;
        int32_t network;
        int32_t sight;
    } cases[] = {
        {10, 8, 0, 1, 0, 0, 14}, // not the local player: 10 + 8 x half skill
        {10, 8, 2, 1, 0, 0, 16}, // a bonus adds to the pair
        {0, 0, 0, 1, 1, 0, 1},   // at least 1
        {40, 0, 0, 1, 1, 0, 31}, // at most 31
        {10, 8, 0, 0, 0, 0, 18}, // local player, single play, easy: 14 x 1.3
        {10, 8, 0, 0, 1, 0, 14}, // normal difficulty
        {10, 8, 0, 0, 0, 1, 14}, // network play
        {28, 0, 0, 0, 0, 0, 31}, // 36 after the factor, still at most 31
        {-5, 0, 0, 0, 0, 0, 1},  // 1.3 x 1 stays 1
    };
    Net::localPlayer = 0;
    // The host context points at locals of this test, so it must be null again before they go out
    // of scope.
    hostContext = &host;
    Unit& unit = placed(5, 5);
    unit.morale = 0;
    unit.experience = 16384;
    for (const auto& c : cases) {
        placedDesc_.sight = ValuePair{c.base, c.spread};
        shared.setup.difficulty = c.difficulty;
        shared.setup.network = c.network;
        unit.owner = static_cast<uint8_t>(c.owner);
        EXPECT_EQ(unitSightRange(unit, c.bonus), c.sight) << c.base << " " << c.bonus << " " << c.owner;
        if (c.bonus == 0) {
            EXPECT_EQ(unit.sightRange(), c.sight);
        }
    }
    hostContext = nullptr;
    placedDesc_.sight = ValuePair{10, 8};
    unit.owner = 0;
    EXPECT_EQ(unit.sightRange(), 14); // without the menu's setup nobody is favoured
}

// In weather that hides part of the view, the sight and a bonus (a vehicle's riders) are each scaled on
// their own, so two fractions never add up to one more cell.
TEST_F(UnitPresenceTest, TheWeatherScalesTheSightAndItsBonusEachOnItsOwn) {
    const struct {
        int32_t visibility; // percent
        int32_t sight, bonus;
        int32_t range;
    } cases[] = {
        {50, 5, 5, 4},    // 2 + 2, where 10 x 50 % would give 5
        {50, 5, 3, 3},    // 2 + 1
        {50, 6, 2, 4},    // 3 + 1
        {50, 5, 0, 2},    // no bonus
        {100, 5, 5, 10},  // clear weather
        {30, 40, 40, 24}, // 12 + 12
        {0, 5, 5, 1},     // at least 1
    };
    // The weather table is a global that the fixture does not restore, unlike mapInfo, so the
    // changed entry is saved here and put back at the end.
    const WeatherLook savedFog = weather.kinds[WEATHER_FOG];
    mapInfo.weather = WEATHER_FOG;
    Unit& unit = placed(5, 5);
    unit.owner = 1;
    unit.morale = 0;
    unit.experience = 16384;
    for (const auto& c : cases) {
        weather.kinds[WEATHER_FOG].visibility = c.visibility;
        // A spread of 0 leaves the unit's skill out, so only the percentages count. Each product
        // drops its fraction: 5 x 50 % is 2, and twice that is 4.
        placedDesc_.sight = ValuePair{c.sight, 0};
        EXPECT_EQ(unitSightRange(unit, c.bonus), c.range)
            << c.visibility << "% of " << c.sight << " + " << c.bonus;
    }
    weather.kinds[WEATHER_FOG] = savedFog;
}

// The low four bits of a cell tell which sides see it now, and a live unit on it takes them over
// as seenBy. The command selection needs the owner's side among them, the local selection the
// local player's side.
TEST_F(UnitPresenceTest, AUnitLosesItsSelectionsTheTickItsSidesStopSeeingIt) {
    Net::localPlayer = 0;
    playerSideBit[0] = 1u << 0;
    playerSideBit[1] = 1u << 1;
    Unit& own = placed(5, 5);
    Unit& other = placed(6, 5);
    ASSERT_TRUE(changeUnitOwner(other, 1));
    uint8_t& ownCell = mapGrid.cellVisibility[cellIndex(5, 5)];
    uint8_t& otherCell = mapGrid.cellVisibility[cellIndex(6, 5)];

    own.state |= UNIT_COMMAND_SELECTED | UNIT_SELECTED;
    ownCell = 0x11;
    own.updateVisibility();
    EXPECT_EQ(own.seenBy, 0x1);
    EXPECT_NE(own.state & UNIT_COMMAND_SELECTED, 0);
    ownCell = 0x12; // only side 1 sees it now (the high nibble is what was revealed, not what is seen)
    own.updateVisibility();
    EXPECT_EQ(own.seenBy, 0x2);
    EXPECT_EQ(own.state & (UNIT_COMMAND_SELECTED | UNIT_SELECTED), 0);

    // A unit of side 1 that the local side cannot see keeps its command selection but not the local one.
    other.state |= UNIT_COMMAND_SELECTED | UNIT_SELECTED;
    otherCell = 0x2;
    other.updateVisibility();
    EXPECT_NE(other.state & UNIT_COMMAND_SELECTED, 0);
    EXPECT_EQ(other.state & UNIT_SELECTED, 0);

    // A wreck only gains sides.
    other.state |= UNIT_DEAD;
    otherCell = 0x1;
    other.updateVisibility();
    // For a wreck the bits are added, 0x2 | 0x1 = 0x3, and a cell nobody sees takes none away.
    EXPECT_EQ(other.seenBy, 0x3);
    otherCell = 0;
    other.updateVisibility();
    EXPECT_EQ(other.seenBy, 0x3);
}

TEST_F(UnitPresenceTest, APanickingUnitRunsOnlyOnItsTickOfEach64) {
    Unit& unit = placed(16, 16);
    unit.morale = -30000; // below the default "moralerndmove"
    std::vector<uint32_t> ran;
    // Four periods of 64 ticks, so the unit's tick comes up four times. Which tick it is follows
    // from the low six bits of its id, which spreads the runs of different units over the period.
    for (uint32_t tick = 0; tick < 256; ++tick) {
        g_unitTick = tick;
        unit.baseTick();
        if (unit.orderQueue != ORDER_NODE_NONE) {
            ran.push_back(tick);
            const OrderQueueNode* node = g_orderPool.node(unit.orderQueue);
            EXPECT_EQ(node->order, ORDER_MOVE);
            // The argument holds pixels, x in the low half and y in the high half; dividing by 32
            // gives the cell, which must be within 4 of the unit's on each axis.
            const int32_t x = static_cast<int32_t>(node->argument1 & 0xFFFF) / 32;
            const int32_t y = static_cast<int32_t>(node->argument1 >> 16) / 32;
            EXPECT_LE(std::abs(x - 16), 4);
            EXPECT_LE(std::abs(y - 16), 4);
            g_orderPool.clear(unit.orderQueue);
        }
    }
    const uint32_t phase = unit.id & 63;
    EXPECT_EQ(ran, (std::vector<uint32_t>{phase, phase + 64, phase + 128, phase + 192}));

    // Calm units, and units that cannot move, stay.
    unit.morale = 0;
    // Both runs happen on the tick where a panicking unit would move. One check at the end serves
    // for both, because an order queued by either would still be there.
    g_unitTick = phase;
    unit.baseTick();
    placedDesc_.cannotMove = 1;
    unit.morale = -30000;
    unit.baseTick();
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    placedDesc_.cannotMove = 0;
    g_unitTick = 0;
}

TEST_F(UnitPresenceTest, TheCommonTickAgesTheAttackerAndTheLastHit) {
    Unit& unit = placed(16, 16);
    Unit& enemy = placed(17, 16);
    unit.attacker = &enemy;
    // An attacker is still remembered at age 200 and forgotten, along with its damage, one tick
    // later. The hit counter stops at 65535, because wrapping to 0 would look like a fresh hit.
    unit.attackerAge = 199;
    unit.attackerDamage = 40;
    unit.ticksSinceHit = 65534;
    unit.state |= UNIT_BEING_SUPPLIED;
    g_unitTick = 3; // odd: the supply bit stays
    unit.baseTick();
    EXPECT_EQ(unit.attacker, &enemy);
    EXPECT_EQ(unit.attackerAge, 200);
    EXPECT_EQ(unit.ticksSinceHit, 65535);
    EXPECT_NE(unit.state & UNIT_BEING_SUPPLIED, 0);
    g_unitTick = 4;
    unit.baseTick();
    EXPECT_EQ(unit.attacker, nullptr);
    EXPECT_EQ(unit.attackerDamage, 0);
    EXPECT_EQ(unit.ticksSinceHit, 65535);
    EXPECT_EQ(unit.state & UNIT_BEING_SUPPLIED, 0);
    g_unitTick = 0;
}

TEST_F(UnitPresenceTest, UnitsAroundNoticeAnAttackerTheirSideSeesAndThatIsHostile) {
    for (int p = 0; p < 3; ++p) {
        playerSideBit[p] = static_cast<uint8_t>(1u << p);
        playerEnemyMask[p] = 0;
    }
    // Player 0's enemy mask holds only player 2, so the shooter counts as hostile and the unit of
    // player 1 does not. The shooter must also have side 0 in seenBy, or the alert changes
    // nothing.
    playerEnemyMask[0] = 0b0100;
    Unit& hit = placed(16, 16);
    // Two cells away on both axes is within reach, three cells on one axis is not, and the dead
    // unit is near enough but must be passed over.
    Unit& near = placed(18, 14);
    Unit& far = placed(19, 16);
    Unit& dead = placed(17, 16);
    for (Unit* u : {&hit, &near, &far, &dead})
        u->enterCell(u->cellX, u->cellY);
    dead.state |= UNIT_DEAD;
    Unit& shooter = placed(25, 25);
    ASSERT_TRUE(changeUnitOwner(shooter, 2));
    Unit& friendShooter = placed(25, 25);
    ASSERT_TRUE(changeUnitOwner(friendShooter, 1));

    shooter.seenBy = 0; // unseen: nobody notices
    alertUnitsAround(hit, &shooter);
    EXPECT_EQ(near.attacker, nullptr);
    shooter.seenBy = 0x1;
    friendShooter.seenBy = 0x1;
    alertUnitsAround(hit, &friendShooter); // not hostile
    EXPECT_EQ(near.attacker, nullptr);
    near.attackerAge = 50;
    alertUnitsAround(hit, &shooter);
    for (Unit* u : {&hit, &near}) {
        EXPECT_EQ(u->attacker, &shooter);
        EXPECT_EQ(u->attackerAge, 0);
        EXPECT_EQ(u->attackerDamage, 0);
    }
    EXPECT_EQ(far.attacker, nullptr);
    EXPECT_EQ(dead.attacker, nullptr);
    // The same attacker again only renews the age.
    near.attackerAge = 9;
    near.attackerDamage = 30;
    alertUnitsAround(hit, &shooter);
    EXPECT_EQ(near.attackerAge, 0);
    EXPECT_EQ(near.attackerDamage, 30);
    for (int p = 0; p < 3; ++p) {
        playerSideBit[p] = 0;
        playerEnemyMask[p] = 0;
    }
}

TEST_F(UnitPresenceTest, AUnitChangingBetweenHostileAndNotIsDroppedAsTargetAndAttacker) {
    playerEnemyMask[0] = 0b0100;
    Unit& watcher = placed(10, 10);
    Unit& target = placed(12, 10);
    Unit& bystander = placed(13, 10);
    ASSERT_TRUE(changeUnitOwner(target, 2));
    ASSERT_TRUE(changeUnitOwner(bystander, 2));
    const auto aimAt = [&watcher](Unit& unit) {
        watcher.order = ORDER_ATTACK_UNIT;
        watcher.orderTarget = unitHandle(&unit);
        watcher.attacker = &unit;
    };
    aimAt(bystander);
    // Mask bit 2 is set and bit 3 is not, so the change from player 2 to 3 ends the hostility, and
    // the watcher must drop the unit both as order target and as attacker.
    ASSERT_TRUE(changeUnitOwner(bystander, 3)); // still not friendly, but no longer hostile
    EXPECT_TRUE(watcher.orderTarget.isNone());
    EXPECT_EQ(watcher.attacker, nullptr);
    aimAt(target);
    ASSERT_TRUE(changeUnitOwner(target, 4)); // hostile to neither: dropped too
    EXPECT_TRUE(watcher.orderTarget.isNone());
    // Now players 2 and 4 are both enemies. The target goes from 4 back to 2 and is hostile before
    // and after, so the watcher keeps it.
    playerEnemyMask[0] = 0b10100;
    aimAt(target);
    ASSERT_TRUE(changeUnitOwner(target, 2)); // hostile to hostile: kept
    EXPECT_FALSE(watcher.orderTarget.isNone());
    EXPECT_EQ(watcher.attacker, &target);
    playerEnemyMask[0] = 0;
}

TEST_F(UnitPresenceTest, TheZoneIsTheCellsZoneNumber) {
    Unit& unit = placed(10, 10);
    mapGrid.cellFlags[cellIndex(10, 10)] |= 37u << CELL_ZONE_SHIFT;
    EXPECT_EQ(unit.zone(), 37);
    // A cell off the map has zone 0; there is no grid entry to look up for column -3.
    unit.cellX = -3;
    EXPECT_EQ(unit.zone(), 0);
}

} // namespace
