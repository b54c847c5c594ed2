// What a mission group does with its units, on the group commands' world of units whose answers the
// test sets: the owners taken from the units, the last hit, handing the group over, the orders through
// the global unit group, the way out through an entry point, the stats adjusted and the ammunition
// averaged.
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"

#include "game/session/session.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/command_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// Runs the mission group methods against units whose answers are scripted and checks who was asked
// and which orders were queued. A test creates units with member(), fills in what they can do or
// what an action costs, calls a method on an entry of g_missionGroups, then reads the units'
// queues, the recorded questions and the global g_unitGroup. The unit list runs from the newest
// unit to the oldest, so creation order decides who is examined first. Units, groups and the tick
// are shared state: tests that loop over cases call reset() and resetMissionGroups() at the start
// of each.
constexpr uint8_t GROUP = 6;
constexpr uint8_t OTHER_GROUP = 7;
constexpr int32_t ACTION_TAKE_OFF = 20;

class MissionGroupOrdersTest : public CommandTest {
  protected:
    // The full loads of 40 and 8 give round percentages: 10 of 40 is 25 %, and so is 2 of 8.
    MissionGroupOrdersTest() {
        resetMissionGroups();
        session.tickCount = 0;
        rifle_.ammo1 = 40;
        rifle_.ammo2 = 8;
    }
    // The entry points are a global table that one of the tests fills in, so they are cleared here
    // along with the groups and the tick.
    ~MissionGroupOrdersTest() override {
        resetMissionGroups();
        session.tickCount = 0;
        std::fill(std::begin(g_entryPoints), std::end(g_entryPoints), EntryPoint{});
    }

    // A unit of the owner in a mission group, on a cell of its own.
    CommandUnit& member(const CommandDesc& desc, uint32_t owner, uint8_t squad) {
        // Thirty units fill a row and the next row starts two cells further down: unit 29 stands
        // at column 29, row 0, and unit 30 at column 0, row 2.
        CommandUnit& unit = make(desc, owner, TextMap::at(made_ % 30, made_ / 30 * 2), false);
        ++made_;
        unit.squad = squad;
        return unit;
    }
    // Sets the flag alone. Health, group, owner and queued orders stay as they were, so a method
    // that skips this unit must have looked at the flag.
    static void kill(Unit& unit) { unit.state |= UNIT_DEAD; }
    // A queued order that clearing the unit's orders would take away.
    static void busy(Unit& unit) { (void)unit.queueOrderAt(ORDER_MOVE, 64, 64, nullptr); }
    // Follows the list links, so the result is in the group's own order and can be compared with
    // an expected sequence.
    static std::vector<Unit*> members() {
        std::vector<Unit*> found;
        for (Unit* m = g_unitGroup.first; m != nullptr; m = m->nextInList)
            found.push_back(m);
        return found;
    }
    static std::vector<int32_t> askedActions(const CommandUnit& unit) {
        std::vector<int32_t> actions;
        for (const AskedAction& asked : unit.asked)
            actions.push_back(asked.action);
        return actions;
    }

    CommandDesc rifle_{"ammo rifle", {UDF_WALKER, UDF_SOLDIER}};
    CommandDesc katya_{"katya", {UDF_MOVING, UDF_VEHICLE, UDF_KATYA}};
    CommandDesc planeUnit_{"plane unit", {UDF_MOVING, UDF_VEHICLE, UDF_PLANE}};
    CommandDesc train_{"train", {UDF_MOVING, UDF_HUGE}};

  private:
    // Not set back by reset(), so the cases of a looping test go on to fresh cells instead of
    // starting again at the first one.
    int32_t made_ = 0;
};

TEST_F(MissionGroupOrdersTest, AtTheStartEachGroupTakesTheOwnerOfItsLastUnitInListOrder) {
    member(soldier_, OWNER_ENEMY, GROUP);
    member(soldier_, OWNER_ALLY, GROUP); // made later, so ahead in the list: the first made decides
    member(soldier_, UNIT_OWNER_NOBODY, OTHER_GROUP);
    member(soldier_, OWNER_ALLY, 150); // a group byte that names no group
    updateMissionGroupOwners();
    // The walk meets the ally's unit first and the enemy's second, and the later write stays.
    EXPECT_EQ(g_missionGroups[GROUP].owner, OWNER_ENEMY);
    EXPECT_EQ(g_missionGroups[OTHER_GROUP].owner, OTHER_GROUP % 12)
        << "nobody's units leave a group as it was";
}

TEST_F(MissionGroupOrdersTest, TheLastHitIsTheLatestAmongTheGroupsLivingUnits) {
    CommandUnit& early = member(soldier_, OWNER_LOCAL, GROUP);
    CommandUnit& late = member(tank_, OWNER_LOCAL, GROUP);
    CommandUnit& dead = member(soldier_, OWNER_LOCAL, GROUP);
    CommandUnit& other = member(soldier_, OWNER_LOCAL, OTHER_GROUP);
    // At tick 400 a group without hits must give the marker value, not an age worked out from the
    // units' untouched hit ticks.
    session.tickCount = 400;
    EXPECT_EQ(g_missionGroups[GROUP].ticksSinceLastHit(), TICKS_SINCE_HIT_NEVER) << "never hit";
    early.lastHitTick = 100;
    late.lastHitTick = 250;
    dead.lastHitTick = 390;
    kill(dead);
    other.lastHitTick = 399;
    // 400 - 250 = 150. Counting the dead unit would give 10, counting the other group's unit 1,
    // and taking the earliest hit 300.
    EXPECT_EQ(g_missionGroups[GROUP].ticksSinceLastHit(), 150u);
}

TEST_F(MissionGroupOrdersTest, GivingAnEmptyGroupAwayStillChangesItsOwner) {
    g_missionGroups[GROUP].giveTo(OWNER_ENEMY);
    EXPECT_EQ(g_missionGroups[GROUP].owner, OWNER_ENEMY);
    // An owner out of range is ignored, so the group keeps the owner set by the call before. The
    // two calls depend on their order.
    g_missionGroups[GROUP].giveTo(13);
    EXPECT_EQ(g_missionGroups[GROUP].owner, OWNER_ENEMY) << "no owner 13";
}

TEST_F(MissionGroupOrdersTest, GivingAGroupAwayHandsOverItsUnitsAndStopsTheLivingOnes) {
    CommandUnit& local = member(soldier_, OWNER_LOCAL, GROUP);
    CommandUnit& ally = member(tank_, OWNER_ALLY, GROUP);
    CommandUnit& wreck = member(tank_, OWNER_LOCAL, GROUP);
    CommandUnit& nobodys = member(soldier_, UNIT_OWNER_NOBODY, GROUP);
    CommandUnit& outsider = member(soldier_, OWNER_LOCAL, OTHER_GROUP);
    CommandUnit& already = member(soldier_, OWNER_ENEMY, GROUP);
    // Everyone starts with one queued order, so an empty queue afterwards marks a unit that was
    // stopped, and a queue of one marks a unit left alone.
    for (Unit* unit : std::initializer_list<Unit*>{&local, &ally, &wreck, &nobodys, &outsider, &already})
        busy(*unit);
    kill(wreck);

    g_missionGroups[GROUP].giveTo(OWNER_ENEMY);

    EXPECT_EQ(g_missionGroups[GROUP].owner, OWNER_ENEMY);
    // The wreck changes hands with the living units, although its queue is left as it was.
    for (Unit* unit : {&local, &ally, &wreck})
        EXPECT_EQ(unit->owner, OWNER_ENEMY);
    EXPECT_EQ(nobodys.owner, UNIT_OWNER_NOBODY);
    EXPECT_EQ(outsider.owner, OWNER_LOCAL);
    EXPECT_TRUE(queuedOrders(local).empty());
    EXPECT_TRUE(queuedOrders(ally).empty());
    EXPECT_EQ(queuedOrders(wreck).size(), 1u) << "the dead are not stopped";
    EXPECT_EQ(queuedOrders(nobodys).size(), 1u);
    EXPECT_EQ(queuedOrders(outsider).size(), 1u);
    EXPECT_EQ(queuedOrders(already).size(), 1u) << "already the new owner's";
}

TEST_F(MissionGroupOrdersTest, AnOrderAtAPointGoesToTheCheapestMemberAlone) {
    struct Case {
        const char* name;
        bool rocketsOnly;
        int32_t action;    // the cost asked
        bool keepsEarlier; // the winner's earlier order stays ahead of the new one
        bool katyaWins;
    };
    const Case cases[] = {
        {"all units: queued behind their orders", false, 11, true, false},
        {"rocket lorries only: orders cleared first", true, 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        resetMissionGroups();
        CommandUnit& katya = member(katya_, OWNER_LOCAL, GROUP);
        CommandUnit& tank = member(tank_, OWNER_LOCAL, GROUP);
        // This unit and the dead one cost 1, less than the real candidates. They would win if the
        // group or the dead flag were ignored.
        CommandUnit& cheaper = member(katya_, OWNER_LOCAL, OTHER_GROUP);
        CommandUnit& dead = member(katya_, OWNER_LOCAL, GROUP);
        kill(dead);
        // The tank at 20 beats the rocket lorry at 50 when the whole group may answer. With
        // rocketsOnly the tank drops out and the dearer lorry wins. The costs are entered under
        // the action the case expects to be asked about.
        katya.costs[c.action] = 50;
        tank.costs[c.action] = 20;
        cheaper.costs[c.action] = 1;
        dead.costs[c.action] = 1;
        CommandUnit& winner = c.katyaWins ? katya : tank;
        busy(winner);

        g_missionGroups[GROUP].orderAtPoint(300, 400, c.rocketsOnly);

        // The global unit group ends up holding the winner alone, so the order reaches nobody
        // else.
        EXPECT_EQ(members(), std::vector<Unit*>{&winner});
        std::vector<QueuedOrder> expected;
        if (c.keepsEarlier)
            expected.push_back({ORDER_MOVE, packOrderPoint(64, 64), 0});
        expected.push_back({ORDER_SALVO, packOrderPoint(300, 400), 0});
        EXPECT_EQ(queuedOrders(winner), expected);
        EXPECT_TRUE(queuedOrders(cheaper).empty()) << "another group";
        EXPECT_TRUE(queuedOrders(dead).empty()) << "a wreck";
    }
}

TEST_F(MissionGroupOrdersTest, PlaneUnitsTakeOffUntilEnoughWereFoundExaminingTheFirstUnitAlways) {
    struct Case {
        const char* name;
        int32_t maxCount;
        bool firstCan;
        std::vector<int> asked; // by creation number, 0 made first (so last in the list)
        std::vector<int> launched;
    };
    // The list runs 3, 2, 1, 0. With one launch asked for and unit 3 unable, 3 is asked and
    // refused, 2 is passed over as a soldier, 1 takes off and the count is met, so 0 is not asked.
    // With a count of 0 the first unit is still examined, and takes off if it can.
    const Case cases[] = {
        {"none asked for: only the first unit of the list is examined", 0, true, {3}, {3}},
        {"none asked for and the first cannot", 0, false, {3}, {}},
        {"one asked for and the first cannot", 1, false, {3, 1}, {1}},
        {"two asked for", 2, true, {3, 1}, {3, 1}},
        {"more asked for than there are", 9, true, {3, 1, 0}, {3, 1, 0}},
    };
    // The same value is used in two scales: the question to the unit carries it multiplied by
    // CELL_PIXELS, the queued order carries it unscaled.
    constexpr int32_t VALUE = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        resetMissionGroups();
        // Unit 2 is a soldier of the group: no plane unit, never asked.
        std::vector<CommandUnit*> made = {
            &member(planeUnit_, OWNER_LOCAL, GROUP), &member(planeUnit_, OWNER_LOCAL, GROUP),
            &member(soldier_, OWNER_LOCAL, GROUP), &member(planeUnit_, OWNER_LOCAL, GROUP)};
        for (CommandUnit* unit : made)
            unit->can[ACTION_TAKE_OFF] = ACTION_POSSIBLE;
        // Unit 3 was made last and so heads the list, which makes its answer the one that
        // separates the first two cases.
        made[3]->can[ACTION_TAKE_OFF] = c.firstCan ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;

        g_missionGroups[GROUP].launchPlaneUnits(c.maxCount, VALUE);

        std::vector<int> asked;
        std::vector<int> launched;
        // Counting down follows the list order, so the collected numbers line up with the
        // sequences in the table.
        for (int i = 3; i >= 0; --i) {
            const CommandUnit& unit = *made[static_cast<size_t>(i)];
            if (!unit.asked.empty()) {
                asked.push_back(i);
                EXPECT_EQ(askedActions(unit), std::vector<int32_t>{ACTION_TAKE_OFF});
                EXPECT_EQ(unit.asked[0].x, VALUE * CELL_PIXELS) << "the value in map pixels";
            }
            if (!queuedOrders(unit).empty()) {
                launched.push_back(i);
                EXPECT_EQ(queuedOrders(unit), (std::vector<QueuedOrder>{{ORDER_ROTATE, VALUE, 0}}));
            }
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(launched, c.launched);
        EXPECT_EQ(members().size(), c.launched.size());
    }
}

TEST_F(MissionGroupOrdersTest, TheGroupLeavesThroughAnEntryPointThatLiesOnTheMap) {
    // A segment of five cells along the top edge: the ring above the playable rows names the edge.
    g_entryPoints[3] = EntryPoint{};
    // With a width of 5 the segment covers the columns 10 to 14.
    g_entryPoints[3].x0 = 10;
    g_entryPoints[3].y0 = MAP_BORDER - 1;
    g_entryPoints[3].width = 5;
    // Columns run from 0 to width - 1, so this is the first one past the right edge.
    g_entryPoints[4].x0 = mapInfo.width; // its first corner lies off the map
    g_entryPoints[4].y0 = 10;
    g_entryPoints[4].width = 5;
    struct Case {
        const char* name;
        uint32_t entry;
        bool leaves;
    };
    // 0x103 has the low byte 3 and so names entry point 3. The number 19 fits in the byte
    // unchanged and has to be refused by a range check.
    const Case cases[] = {
        {"entry point 3", 3, true},
        {"only the low byte names the entry point", 0x103, true},
        {"no entry point 19", 19, false},
        {"a first corner off the map", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        resetMissionGroups();
        CommandUnit& walker = member(soldier_, OWNER_LOCAL, GROUP);
        CommandUnit& train = member(train_, OWNER_LOCAL, GROUP);
        CommandUnit& stuck = member(tank_, OWNER_LOCAL, GROUP);
        CommandUnit& outsider = member(soldier_, OWNER_LOCAL, OTHER_GROUP);
        for (CommandUnit* unit : {&walker, &train, &stuck, &outsider}) {
            unit->can[ACTION_MOVE] = ACTION_POSSIBLE;
            busy(*unit);
        }
        // Overrides the answer given in the loop, after this unit too has received its earlier
        // order. That order must survive, so a unit's queue may be cleared only once it is known
        // to be able to go.
        stuck.can[ACTION_MOVE] = ACTION_IMPOSSIBLE;

        g_missionGroups[GROUP].sendToEntryPoint(c.entry);

        EXPECT_EQ(queuedOrders(stuck).size(), 1u) << "a unit that cannot go keeps its orders";
        EXPECT_EQ(queuedOrders(outsider).size(), 1u);
        EXPECT_TRUE(outsider.asked.empty());
        // A useless entry point is found out before the units are consulted: nobody is asked and
        // the earlier orders stay.
        if (!c.leaves) {
            EXPECT_TRUE(walker.asked.empty());
            EXPECT_EQ(queuedOrders(walker).size(), 1u);
            continue;
        }
        const std::vector<QueuedOrder> trainOrders = queuedOrders(train);
        // A single order means the earlier move was cleared rather than followed by the exit. The
        // check is an ASSERT because the next lines index into the vector.
        ASSERT_EQ(trainOrders.size(), 1u);
        EXPECT_EQ(trainOrders[0].order, ORDER_EXIT_MAP);
        EXPECT_EQ(orderPointX(trainOrders[0].argument1), 10 * MAP_CELL_PIXELS)
            << "a huge unit takes the first cell";
        // The entry point lies in row MAP_BORDER - 1, outside the playable rows, so the order aims
        // one row further in.
        EXPECT_EQ(orderPointY(trainOrders[0].argument1), MAP_BORDER * MAP_CELL_PIXELS);
        EXPECT_EQ(trainOrders[0].argument2, unitHandle(&train).value) << "itself as the mark";
        const std::vector<QueuedOrder> walkerOrders = queuedOrders(walker);
        ASSERT_EQ(walkerOrders.size(), 1u);
        EXPECT_EQ(walkerOrders[0].order, ORDER_EXIT_MAP);
        // The walker may be given whichever cell of the segment, so the test accepts a range: 10 +
        // 5 - 1 = 14 is the last column. The pixel itself must be the exact corner of a cell.
        const int32_t cellX = orderPointX(walkerOrders[0].argument1) / MAP_CELL_PIXELS;
        EXPECT_GE(cellX, 10);
        EXPECT_LE(cellX, 14);
        EXPECT_EQ(orderPointX(walkerOrders[0].argument1) % MAP_CELL_PIXELS, 0);
        EXPECT_EQ(orderPointY(walkerOrders[0].argument1), MAP_BORDER * MAP_CELL_PIXELS);
        ASSERT_EQ(walker.asked.size(), 1u);
        EXPECT_EQ(walker.asked[0].action, ACTION_MOVE);
        EXPECT_EQ(walker.asked[0].x, orderPointX(walkerOrders[0].argument1)) << "asked about the same pixel";
    }
}

TEST_F(MissionGroupOrdersTest, TheFirstTankThatCanFireAtThePointAttacksTheGround) {
    CommandUnit& firstMade = member(tank_, OWNER_LOCAL, GROUP);
    CommandUnit& cannot = member(tank_, OWNER_LOCAL, GROUP);
    CommandUnit& soldier = member(soldier_, OWNER_LOCAL, GROUP);
    CommandUnit& otherTank = member(tank_, OWNER_LOCAL, OTHER_GROUP);
    // The second tank is left out and so cannot fire. The list runs otherTank, soldier, cannot,
    // firstMade, which means the search has to go on past a refusal to find its tank.
    for (CommandUnit* unit : {&firstMade, &soldier, &otherTank})
        unit->can[ACTION_ATTACK_POINT] = ACTION_POSSIBLE;
    busy(firstMade);

    g_missionGroups[GROUP].tankAttackPoint(200, 260);

    EXPECT_EQ(askedActions(cannot), std::vector<int32_t>{ACTION_ATTACK_POINT})
        << "asked first, in list order";
    EXPECT_TRUE(soldier.asked.empty()) << "no tank";
    EXPECT_TRUE(otherTank.asked.empty());
    EXPECT_EQ(members(), std::vector<Unit*>{&firstMade});
    EXPECT_EQ(queuedOrders(firstMade),
              (std::vector<QueuedOrder>{{ORDER_MOVE, packOrderPoint(64, 64), 0},
                                        {ORDER_ATTACK_GROUND, packOrderPoint(200, 260), 0}}));
    EXPECT_TRUE(queuedOrders(cannot).empty());

    // firstMade is still in the global unit group from the first call, so the empty group below
    // shows that the selection is cleared even when no tank is found.
    cannot.can.clear();
    firstMade.can.clear();
    g_missionGroups[GROUP].tankAttackPoint(10, 10);
    EXPECT_TRUE(members().empty()) << "no tank can: nobody attacks";
}

TEST_F(MissionGroupOrdersTest, AdjustingTheGroupRaisesItsLivingUnitsOnly) {
    CommandUnit& weak = member(soldier_, OWNER_LOCAL, GROUP);
    CommandUnit& strong = member(soldier_, OWNER_LOCAL, GROUP);
    CommandUnit& wreck = member(tank_, OWNER_LOCAL, GROUP);
    CommandUnit& outsider = member(soldier_, OWNER_LOCAL, OTHER_GROUP);
    weak.health = 20;
    strong.health = 90;
    wreck.health = 0;
    kill(wreck);
    outsider.health = 20;
    // The value acts as a floor here: health 20 rises to 50, while 90 stays as it is.
    g_missionGroups[GROUP].adjustUnits(0, true, 50);
    EXPECT_EQ(weak.health, 50);
    EXPECT_EQ(strong.health, 90) << "raised only";
    EXPECT_EQ(wreck.health, 0) << "a wreck gets no health back";
    EXPECT_EQ(outsider.health, 20);
}

TEST_F(MissionGroupOrdersTest, TheAmmunitionMeanCountsUnitsOccupantsAndPlaneCargoOfTheGroup) {
    // With no unit counted the mean has no divisor, and the method answers 0 instead of dividing.
    EXPECT_EQ(g_missionGroups[GROUP].averageAmmoPercent(0), 0) << "nothing counted";

    CommandUnit& full = member(rifle_, OWNER_LOCAL, GROUP);
    full.ammo1 = 40; // 100 %
    full.ammo2 = 2;  // 25 %
    // An ally's unit counts as well: membership goes by the group byte, not by the owner.
    CommandUnit& quarter = member(rifle_, OWNER_ALLY, GROUP);
    quarter.ammo1 = 10;                // 25 %
    quarter.ammo2 = 8;                 // 100 %
    member(tank_, OWNER_LOCAL, GROUP); // carries nothing: not counted
    CommandUnit& wreck = member(rifle_, OWNER_LOCAL, GROUP);
    kill(wreck);
    // A vehicle of another group with a passenger of this one (30 % of 40) and one of its own.
    CommandUnit& carrier = member(tank_, OWNER_LOCAL, OTHER_GROUP);
    // The seats are allocated before the passengers are written into them, and the count is set by
    // hand because filling a seat does not change it.
    carrier.container.allocate(&carrier, 0, 2);
    carrier.container.passengers[0] = {
        .desc = &rifle_, .health = 10, .ammo1 = 12, .ammo2 = 0, .squad = GROUP};
    carrier.container.passengers[1] = {
        .desc = &rifle_, .health = 10, .ammo1 = 0, .ammo2 = 0, .squad = OTHER_GROUP};
    carrier.container.passengerCount = 2;
    // A plane in the air with a passenger of the group (5 %).
    FakePlane& flying = plane(OWNER_LOCAL);
    flying.cargo.allocate(nullptr, 0, 1);
    flying.cargo.passengers[0] = {.desc = &rifle_, .health = 10, .ammo1 = 2, .ammo2 = 8, .squad = GROUP};
    flying.cargo.passengerCount = 1;

    // The sum is 160 over four carriers of ammunition, which makes 40. For the second kind it is
    // 225 / 4, truncated to 56. The empty passenger adds 0 there but still counts in the divisor.
    EXPECT_EQ(g_missionGroups[GROUP].averageAmmoPercent(0), (100 + 25 + 30 + 5) / 4);
    EXPECT_EQ(g_missionGroups[GROUP].averageAmmoPercent(1), (25 + 100 + 0 + 100) / 4);
    EXPECT_EQ(g_missionGroups[OTHER_GROUP].averageAmmoPercent(0), 0) << "its passenger is empty";
    EXPECT_EQ(g_missionGroups[50].averageAmmoPercent(0), 0);
}

} // namespace
