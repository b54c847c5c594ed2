// The unit group: who is gathered, orders that replace or queue behind what members were doing, the
// cheapest member chosen alone, march groups left and formed, and the feedback that only the local
// player gets (markers, highlights, the acknowledgement), which never changes the game.
#include "tests/game/units/group_fixture.h"

#include "game/world/map/map_queries.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace {

// The last field of an expected marker is this bit ORed with the bit of the marker's layer, so an
// attack marker expects (1 << ATTACK_LAYER) | 0x80.
constexpr uint8_t STANDALONE = 0x80;
// With cells of 32 pixels the point is (1289, 821). The offsets 9 and 21 are neither the cell's
// corner nor the centre of a quarter, so a test can tell an order at the raw point from one moved
// to the corner (1280, 800) or to a crater.
constexpr int32_t PX = 40 * CELL_PIXELS + 9; // a point in cell (40, 25)
constexpr int32_t PY = 25 * CELL_PIXELS + 21;

// The tests share one pattern: place units, gather them into the global g_unitGroup, call an order
// routine, then read back queues, markers and highlights. Gathering comes first because the
// routines act on the members gathered last.
class UnitGroupTest : public GroupTest {
  protected:
    // The farthest cell in use is (50, 30), where the determinism test puts its target, so it lies
    // inside a map of 60 by 40.
    UnitGroupTest() : GroupTest(openRows(60, 40)) {}

    // The members in group order.
    static std::vector<Unit*> members() {
        // The group is linked through the units' own nextInList, so this is a snapshot of pointers
        // that hold only until the units are cleared.
        std::vector<Unit*> list;
        for (Unit* unit = g_unitGroup.first; unit != nullptr; unit = unit->nextInList)
            list.push_back(unit);
        return list;
    }
    // A queued order names its target by the raw handle value, with 0 for an order without a
    // target, so expectations compare against this number.
    static uint32_t handleOf(Unit* unit) { return unitHandle(unit).value; }
};

// Each unit left out fails one condition only: not selected, owned by player 1, or unable to act.
// A filter that stops working therefore shows up as one extra member.
TEST_F(UnitGroupTest, GatherTakesTheOwnersCommandSelectedUnitsThatCanActInCreationOrder) {
    GroupUnit& a = place(soldier_, 10, 10);
    GroupUnit& notSelected = place(soldier_, 11, 10);
    notSelected.state &= ~UNIT_COMMAND_SELECTED;
    GroupUnit& stranger = place(soldier_, 12, 10, 1);
    GroupUnit& unable = place(vehicle_, 13, 10);
    unable.able = false;
    GroupUnit& b = place(vehicle_, 14, 10);
    g_unitGroup.second = &stranger; // a leftover of an earlier hitch pairing
    g_unitGroup.gather(0, ACTION_ATTACK_MOVE, PX, PY, nullptr);
    // The unit list is newest first, and each unit goes to the head of the group.
    EXPECT_EQ(members(), (std::vector<Unit*>{&a, &b}));
    // The pairing belongs to the previous group, so gather must drop it together with the old
    // members.
    EXPECT_EQ(g_unitGroup.second, nullptr);
    EXPECT_EQ(a.asked, std::vector<int32_t>{ACTION_ATTACK_MOVE});
    // The ability question comes after the owner and selection filters: this unit is asked and
    // turned down, while the next two are dropped without being asked.
    EXPECT_EQ(unable.asked, std::vector<int32_t>{ACTION_ATTACK_MOVE});
    EXPECT_TRUE(notSelected.asked.empty());
    EXPECT_TRUE(stranger.asked.empty());
}

// Every routine that orders the group, as a test calls it; its order code and what the target was.
struct Routine {
    const char* name;
    std::function<void(Unit* target)> run;
    UnitOrder order;
    bool alwaysKeepsOrders; // the queued attack on a point never clears
};

// One row per way of ordering, so that the keep-or-replace rule is checked through the same test
// body. The lambdas take the target even where they ignore it, which lets the caller treat the
// rows alike.
std::vector<Routine> routines() {
    return {
        {"orderAll", [](Unit*) { g_unitGroup.orderAll(ORDER_GET_MINE, true); }, ORDER_GET_MINE, false},
        {"orderAllOnTarget", [](Unit* t) { g_unitGroup.orderAllOnTarget(ORDER_ATTACK_UNIT, t, false); },
         ORDER_ATTACK_UNIT, false},
        {"orderAllAt", [](Unit*) { g_unitGroup.orderAllAt(ORDER_ROTATE, PX, PY, MARKER_POINT, false); },
         ORDER_ROTATE, false},
        {"orderFormation",
         [](Unit* t) { g_unitGroup.orderFormation(ORDER_UNLOAD, PX, PY, MARKER_POINT, true, false, t); },
         ORDER_UNLOAD, false},
        {"moveTo in march", [](Unit*) { g_unitGroup.moveTo(PX, PY, true); }, ORDER_MOVE, false},
        {"orderCheapest10", [](Unit*) { g_unitGroup.orderCheapest10(PX, PY); }, 30, false},
        {"orderCheapest11", [](Unit*) { g_unitGroup.orderCheapest11(PX, PY); }, 30, true},
        {"orderCheapestReload", [](Unit* t) { g_unitGroup.orderCheapestReload(t); }, ORDER_RELOAD, false},
    };
}

// Runs each routine without and with GROUP_QUEUE on a member that already has a move under way. A
// single member keeps the count simple: one order means the move was replaced, two mean the new
// order went in behind it.
TEST_F(UnitGroupTest, AQueuedCommandKeepsEachMembersOrdersAndAnotherReplacesThem) {
    for (const Routine& routine : routines()) {
        for (const uint32_t flags : {0u, GROUP_QUEUE}) {
            clearUnits();
            GroupUnit& target = place(vehicle_, 30, 30, 1);
            // The target belongs to player 1 and is deselected too, so it cannot end up in the
            // group that is about to be ordered.
            target.state &= ~UNIT_COMMAND_SELECTED;
            GroupUnit& member = place(soldier_, 10, 10);
            (void)member.queueOrderAt(ORDER_MOVE, 64, 64, nullptr);
            member.order = ORDER_MOVE; // under way
            // The flags are set anew for each pass, because the group is global and would
            // otherwise carry them over from the pass before.
            g_unitGroup.flags = flags;
            g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
            routine.run(&target);
            const std::vector<QueuedOrder> orders = queuedOrders(member);
            // A set flag keeps the queue for each routine; without it only the row marked
            // alwaysKeepsOrders does. So orderCheapest11 expects two orders with flags 0, where
            // orderCheapest10 expects one.
            const bool kept = flags != 0 || routine.alwaysKeepsOrders;
            ASSERT_EQ(orders.size(), kept ? 2u : 1u) << routine.name << " " << flags;
            // The new order is the last one in both outcomes: behind the old move when that is
            // kept, or alone in the queue.
            EXPECT_EQ(orders.back().order, routine.order) << routine.name << " " << flags;
            if (kept) {
                EXPECT_EQ(orders.front(), (QueuedOrder{ORDER_MOVE, packOrderPoint(64, 64), 0}))
                    << routine.name << " " << flags;
                // Queueing must not interrupt the member, so its current order is still the move
                // and the new one waits.
                EXPECT_EQ(member.order, ORDER_MOVE) << routine.name;
            } else {
                EXPECT_EQ(member.order, ORDER_STOP) << routine.name << ": cleared orders leave it idle";
            }
        }
    }
}

// Two members of different kinds must end up with identical queues. Each order fills either the
// point or the target and leaves the other at 0, which is what the expected entries spell out.
TEST_F(UnitGroupTest, OrdersToEveryMemberCarryTheirPointOrTarget) {
    GroupUnit& target = place(vehicle_, 30, 30, 1);
    target.state &= ~UNIT_COMMAND_SELECTED;
    GroupUnit& a = place(soldier_, 10, 10);
    GroupUnit& b = place(vehicle_, 12, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderAll(ORDER_GET_MINE, false);
    // Without the queue flag this replaces the order just given, which is why ORDER_GET_MINE is
    // missing from the expected queue.
    g_unitGroup.orderAllOnTarget(ORDER_GOIN, &target, false);
    // The flag is switched on after gathering and still takes effect, so the routines read it at
    // the time of the order: ORDER_ROTATE goes in behind ORDER_GOIN.
    g_unitGroup.flags = GROUP_QUEUE;
    g_unitGroup.orderAllAt(ORDER_ROTATE, PX, PY, MARKER_NONE, false);
    const std::vector<QueuedOrder> expected{
        {ORDER_GOIN, 0, handleOf(&target)},
        {ORDER_ROTATE, packOrderPoint(PX, PY), 0},
    };
    EXPECT_EQ(queuedOrders(a), expected);
    EXPECT_EQ(queuedOrders(b), expected);
    EXPECT_TRUE(markers().empty()) << "no marker was asked for";
}

// The marker belongs to the command and not to its members, so two ordered soldiers leave one
// marker. Highlighting is a separate choice, made by the last argument.
TEST_F(UnitGroupTest, OrdersAtAPointMarkItOnceAndHighlightOnlyWhenAsked) {
    GroupUnit& stranger = place(soldier_, 20, 20, 1);
    GroupUnit& a = place(soldier_, 10, 10);
    GroupUnit& b = place(soldier_, 11, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderAllAt(ORDER_ATTACK_GROUND, PX, PY, MARKER_ATTACK, false);
    EXPECT_EQ(markers(), (std::vector<Marker>{{40, 25, MARKER_ATTACK, (1 << ATTACK_LAYER) | STANDALONE}}));
    EXPECT_FALSE(highlighted(a));
    EXPECT_FALSE(highlighted(b));
    g_unitGroup.orderAllAt(ORDER_ROTATE, PX, PY, MARKER_NONE, true);
    // The one marker is still that of the first call, since MARKER_NONE adds nothing.
    EXPECT_EQ(markers().size(), 1u);
    EXPECT_TRUE(highlighted(a));
    EXPECT_TRUE(highlighted(b));
    EXPECT_FALSE(highlighted(stranger));
}

// The target is highlighted even when the last argument is false; that argument decides only about
// the members.
TEST_F(UnitGroupTest, OrdersOnATargetHighlightItAndTheMembersOnlyWhenAsked) {
    GroupUnit& target = place(vehicle_, 30, 30, 1);
    GroupUnit& a = place(soldier_, 10, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderAllOnTarget(ORDER_ATTACK_UNIT, &target, false);
    EXPECT_TRUE(highlighted(target));
    EXPECT_FALSE(highlighted(a));
    g_unitGroup.orderAllOnTarget(29, &target, true);
    EXPECT_TRUE(highlighted(a));
    // orderAll highlights its members only when asked.
    a.state &= ~UNIT_HIGHLIGHT_MASK;
    // The highlight was wiped by hand just before, as otherwise the mark left by the previous call
    // would hide whether this one sets it.
    g_unitGroup.orderAll(25, false);
    EXPECT_FALSE(highlighted(a));
    g_unitGroup.orderAll(25, true);
    EXPECT_TRUE(highlighted(a));
}

// One row per one-member routine: what it asks of the members and the order the winner gets.
struct CheapestCase {
    const char* name;
    std::function<void(Unit* target)> run;
    int32_t action;
    bool asksAboutTarget; // else about (PX, PY) with the build kind, when there is one, as target
    // Empty except for the build row, whose kind 2 must arrive as a plain value in the target and
    // not as a unit.
    std::optional<uint32_t> buildKind;
    // True only for orderCheapest11, which asks for the cost of an order that will wait behind
    // others.
    bool askedQueued;
    UnitOrder order;
    bool orderOnTarget; // else at (PX, PY)
    int32_t marker;     // MARKER_NONE: the target is highlighted instead
};

// Both attacks on a point give order 30 but ask about different actions, 10 and 11, so a mix-up of
// the two routines shows in the question even though the resulting order is the same.
std::vector<CheapestCase> cheapestCases() {
    return {
        {"attack a point", [](Unit*) { g_unitGroup.orderCheapest10(PX, PY); }, 10, false, std::nullopt, false,
         30, false, MARKER_ATTACK},
        {"attack a point, queued", [](Unit*) { g_unitGroup.orderCheapest11(PX, PY); }, 11, false,
         std::nullopt, true, 30, false, MARKER_ATTACK},
        {"reload", [](Unit* t) { g_unitGroup.orderCheapestReload(t); }, 5, true, std::nullopt, false,
         ORDER_RELOAD, true, MARKER_NONE},
        {"build", [](Unit*) { g_unitGroup.orderCheapestBuild(PX, PY, 2); }, 31, false, 2, false, ORDER_BUILD3,
         false, MARKER_POINT},
        {"fix a bridge", [](Unit*) { g_unitGroup.orderCheapestFixBridge(PX, PY); }, 12, false, std::nullopt,
         false, ORDER_FIXMOST, false, MARKER_POINT},
        {"pick up", [](Unit* t) { g_unitGroup.orderCheapestPickup(t); }, ACTION_PICK_UP, true, std::nullopt,
         false, ORDER_PICKUP, true, MARKER_NONE},
        {"hitch", [](Unit* t) { g_unitGroup.orderCheapestHitch(t); }, 7, true, std::nullopt, false,
         ORDER_PRICEP, true, MARKER_NONE},
    };
}

// Crosses the seven routines with five cost rows, so each routine has to apply the same choice:
// the lowest cost below 0xFFFFFF, found with a strict comparison. For {80, 40, 40} the second
// member beats 80 and the third, being merely equal, does not replace it.
TEST_F(UnitGroupTest, TheCheapestMemberAloneGetsTheOrderAndEqualCostsKeepTheEarlierMember) {
    const struct {
        const char* name;
        // The values are tied to group order by index, which works because gathering yields
        // creation order and the members are created in that order.
        int32_t costs[3]; // of the members in group order
        int winner;       // -1: none
    } costCases[] = {
        {"the lowest cost wins", {300, 50, 70}, 1},
        {"equal costs keep the earlier member", {80, 40, 40}, 1},
        {"all equal: the first", {10, 10, 10}, 0},
        {"costs from 0xFFFFFF on are never chosen", {0xFFFFFF, 0x7FFFFFFF, 0xFFFFFF}, -1},
        {"just below the limit still wins", {0xFFFFFF, 0xFFFFFE, 0x7FFFFFFF}, 1},
    };
    for (const CheapestCase& routine : cheapestCases()) {
        for (const auto& c : costCases) {
            // Markers and units are cleared for each combination, since a leftover marker would
            // break both the exact marker list and the checks for none.
            clearUnits();
            clearMarkers();
            GroupUnit& target = place(vehicle_, 30, 30, 1);
            target.state &= ~UNIT_COMMAND_SELECTED;
            // Three different kinds of unit, so that a routine favouring one kind would fail in
            // the rows where another is cheaper.
            std::vector<GroupUnit*> group{&place(soldier_, 10, 10), &place(truck_, 12, 10),
                                          &place(vehicle_, 14, 10)};
            for (size_t i = 0; i < group.size(); ++i)
                group[i]->cost = c.costs[i];
            g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
            routine.run(&target);
            const std::string what = std::string(routine.name) + ": " + c.name;
            for (size_t i = 0; i < group.size(); ++i) {
                const GroupUnit& m = *group[i];
                // A member is asked for its cost exactly once, so the routine has to remember the
                // best value while it walks the group instead of asking again.
                ASSERT_EQ(m.costAsked.size(), 1u) << what;
                EXPECT_EQ(m.costAsked[0].action, routine.action) << what;
                EXPECT_EQ(m.costAsked[0].queued, routine.askedQueued) << what;
                if (routine.asksAboutTarget) {
                    EXPECT_EQ(m.costAsked[0].target.unit(), &target) << what;
                } else {
                    EXPECT_EQ(m.costAsked[0].x, PX) << what;
                    EXPECT_EQ(m.costAsked[0].y, PY) << what;
                    // For the build row this compares 2 with 2; for the other rows about a point
                    // both sides are empty. The next check makes sure that no unit is passed along
                    // in either case.
                    EXPECT_EQ(m.costAsked[0].target.value(), routine.buildKind) << what;
                    EXPECT_EQ(m.costAsked[0].target.unit(), nullptr) << what;
                }
                const bool won = static_cast<int>(i) == c.winner;
                const std::vector<QueuedOrder> orders = queuedOrders(m);
                // Losing members must stay untouched: no order and no highlight, even when they
                // tie with the winner.
                if (!won) {
                    EXPECT_TRUE(orders.empty()) << what;
                    EXPECT_FALSE(highlighted(m)) << what;
                    continue;
                }
                // The order carries the target's handle with point 0, or the packed point with
                // handle 0, never both.
                const QueuedOrder expected = routine.orderOnTarget
                                                 ? QueuedOrder{routine.order, 0, handleOf(&target)}
                                                 : QueuedOrder{routine.order, packOrderPoint(PX, PY), 0};
                EXPECT_EQ(orders, std::vector<QueuedOrder>{expected}) << what;
                EXPECT_TRUE(highlighted(m)) << what << ": chosen among several";
            }
            // When each cost is at or above the limit, the routine gives up before it changes
            // anything: the group keeps its three members and there is no feedback.
            if (c.winner < 0) {
                EXPECT_EQ(members().size(), 3u) << what << ": nothing happens";
                EXPECT_TRUE(markers().empty()) << what;
                EXPECT_FALSE(highlighted(target)) << what;
                continue;
            }
            // Choosing a winner shrinks the group to that one unit. Whoever wants to order the
            // whole group again has to gather it first, as the determinism run does.
            EXPECT_EQ(members(), std::vector<Unit*>{group[static_cast<size_t>(c.winner)]}) << what;
            // Feedback is either a highlight on the target or a marker on the ground, so each
            // branch also checks that the other kind is absent.
            if (routine.marker == MARKER_NONE) {
                EXPECT_TRUE(highlighted(target)) << what;
                EXPECT_TRUE(markers().empty()) << what;
            } else {
                const uint8_t layer = routine.marker == MARKER_ATTACK ? ATTACK_LAYER : POINT_LAYER;
                EXPECT_EQ(markers(), (std::vector<Marker>{{40, 25, routine.marker,
                                                           static_cast<uint8_t>((1 << layer) | STANDALONE)}}))
                    << what;
                EXPECT_FALSE(highlighted(target)) << what;
            }
        }
    }
}

// The highlight tells the player which of several units was picked. With one member there was no
// choice, so only the marker appears.
TEST_F(UnitGroupTest, TheOnlyMemberAskedIsNotHighlighted) {
    GroupUnit& only = place(soldier_, 10, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderCheapestFixBridge(PX, PY);
    ASSERT_EQ(queuedOrders(only).size(), 1u);
    EXPECT_FALSE(highlighted(only));
    EXPECT_EQ(markers().size(), 1u);
}

// The crater order goes only to certain kinds of unit, and among those the cost decides. The
// soldier at 1 and the plain vehicle at 2 would win on cost alone, so the huge unit's win at 40
// against the truck's 50 proves that the kind is checked first.
TEST_F(UnitGroupTest, TheCraterIsFilledByTheCheapestLorryOrHugeUnitAtTheCratersPixel) {
    // A crater in quarter 3 of cell (40, 25): its centre pixel is (40 * 32 + 24, 25 * 32 + 24).
    mapGrid.cellMarks[cellIndex(40, 25)] |= 0x8;
    GroupUnit& soldier = place(soldier_, 10, 10);
    soldier.cost = 1;
    GroupUnit& lorry = place(vehicle_, 11, 10); // not a lorry of the crater kind
    lorry.cost = 2;
    GroupUnit& truck = place(truck_, 12, 10);
    truck.cost = 50;
    GroupUnit& huge = place(huge_, 14, 10);
    huge.cost = 40;
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderCheapestCrater(PX, PY);
    // Units of the wrong kind are skipped before the cost question, not merely outbid.
    EXPECT_TRUE(soldier.costAsked.empty());
    EXPECT_TRUE(lorry.costAsked.empty());
    ASSERT_EQ(truck.costAsked.size(), 1u);
    EXPECT_EQ(truck.costAsked[0].action, 13);
    // The cost is asked for the point the player clicked, (1289, 821), although the order below
    // goes to the crater's centre at (1304, 824).
    EXPECT_EQ(std::tie(truck.costAsked[0].x, truck.costAsked[0].y), std::tie(PX, PY));
    EXPECT_TRUE(queuedOrders(truck).empty());
    EXPECT_EQ(
        queuedOrders(huge),
        (std::vector<QueuedOrder>{{38, packOrderPoint(40 * CELL_PIXELS + 24, 25 * CELL_PIXELS + 24), 0}}));
    EXPECT_TRUE(highlighted(huge));
    EXPECT_EQ(members(), std::vector<Unit*>{&huge});
    // The marker is compared by cell, and the click and the crater share cell (40, 25).
    EXPECT_EQ(markers(), (std::vector<Marker>{{40, 25, MARKER_POINT, (1 << POINT_LAYER) | STANDALONE}}));
}

// Both units could act, yet neither is of a kind that fills craters, so the command ends without
// an order or a marker.
TEST_F(UnitGroupTest, WithoutALorryOrHugeUnitNoCraterIsFilled) {
    GroupUnit& soldier = place(soldier_, 10, 10);
    GroupUnit& lorry = place(vehicle_, 11, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderCheapestCrater(PX, PY);
    EXPECT_TRUE(queuedOrders(soldier).empty());
    EXPECT_TRUE(queuedOrders(lorry).empty());
    EXPECT_TRUE(markers().empty());
}

// With no crater mark in the cell the offset within it is 0, so the order goes to (1280, 800) and
// not to the clicked (1289, 821).
TEST_F(UnitGroupTest, ACraterlessCellIsFilledAtItsCorner) {
    GroupUnit& truck = place(truck_, 12, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderCheapestCrater(PX, PY);
    EXPECT_EQ(queuedOrders(truck),
              (std::vector<QueuedOrder>{{38, packOrderPoint(40 * CELL_PIXELS, 25 * CELL_PIXELS), 0}}));
}

// Covers both results of leaving: the group with one reference disappears, and the one shared with
// a unit outside the selection survives for that unit.
TEST_F(UnitGroupTest, LeavingMarchGroupsFreesTheGroupsThatNoOneIsLeftIn) {
    MarchGroup* shared = MarchGroup::create();
    MarchGroup* own = MarchGroup::create();
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(own, nullptr);
    GroupUnit& a = place(soldier_, 10, 10);
    GroupUnit& b = place(soldier_, 11, 10);
    GroupUnit& outsider = place(soldier_, 12, 10);
    outsider.state &= ~UNIT_COMMAND_SELECTED;
    a.marchGroup = own;
    // The test assigns the marchGroup pointers directly, so it has to set the counts to match. A
    // count that is too low would free a group still in use, and one that is too high would keep
    // it for good.
    own->references = 1;
    b.marchGroup = shared;
    outsider.marchGroup = shared;
    shared->references = 2;
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.leaveMarchGroups();
    EXPECT_EQ(a.marchGroup, nullptr);
    EXPECT_EQ(b.marchGroup, nullptr);
    EXPECT_EQ(outsider.marchGroup, shared);
    // The list head is shared and, by the next check, nothing follows it, so own has been
    // unlinked. The test goes by the list because own must not be read after it was freed.
    EXPECT_EQ(marchGroupList(), shared);
    EXPECT_EQ(shared->next, nullptr);
    EXPECT_EQ(shared->references, 1);
}

// The members first leave whatever group they were in and then join a new one together. The
// outsider stays behind in the old group and shows that only gathered units are moved.
TEST_F(UnitGroupTest, FormingAMarchGroupPutsEveryMemberInOneNewGroupAndMovesThem) {
    MarchGroup* old = MarchGroup::create();
    ASSERT_NE(old, nullptr);
    GroupUnit& a = place(soldier_, 10, 10);
    GroupUnit& b = place(vehicle_, 12, 10);
    GroupUnit& outsider = place(soldier_, 14, 10);
    outsider.state &= ~UNIT_COMMAND_SELECTED;
    a.marchGroup = old;
    outsider.marchGroup = old;
    old->references = 2;
    a.speed = 5;
    b.speed = 12;
    // Slower than both members: if the outsider were counted, the common speed would come out as 1
    // instead of 5.
    outsider.speed = 1;
    g_unitGroup.gather(0, ACTION_MOVE_ALT, PX, PY, nullptr);
    g_unitGroup.formMarchGroup(PX, PY);
    MarchGroup* formed = a.marchGroup;
    ASSERT_NE(formed, nullptr);
    // The outsider's reference keeps the old group alive, so the new one cannot have been given
    // the same address and the comparison is meaningful.
    EXPECT_NE(formed, old);
    EXPECT_EQ(b.marchGroup, formed);
    EXPECT_EQ(formed->references, 2);
    // The common speed is counted over the members only: the soldier's, slower than the lorry.
    EXPECT_EQ(formed->speed, 5);
    EXPECT_EQ(outsider.marchGroup, old);
    EXPECT_EQ(old->references, 1);
    for (const GroupUnit* m : {&a, &b}) {
        const std::vector<QueuedOrder> orders = queuedOrders(*m);
        ASSERT_EQ(orders.size(), 1u);
        // The vehicle gets ORDER_MOVE here as well, unlike moveTo in march, which gives it
        // ORDER_MOVE_FORMATION.
        EXPECT_EQ(orders[0].order, ORDER_MOVE);
    }
}

// Nobody would hold a reference to a group formed without members, so none may be left in the
// list.
TEST_F(UnitGroupTest, AnEmptyGroupFormsNoMarchGroup) {
    g_unitGroup.gather(0, ACTION_MOVE_ALT, PX, PY, nullptr);
    g_unitGroup.formMarchGroup(PX, PY);
    EXPECT_EQ(marchGroupList(), nullptr);
}

// One call to moveTo gives different orders by kind of unit, so code that reads the queues
// afterwards cannot expect a single order for the whole group.
TEST_F(UnitGroupTest, MarchFormationsGiveSoldiersAndOtherMembersTheirOwnOrders) {
    GroupUnit& soldier = place(soldier_, 10, 10);
    GroupUnit& lorry = place(vehicle_, 12, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.moveTo(PX, PY, true);
    ASSERT_EQ(queuedOrders(soldier).size(), 1u);
    ASSERT_EQ(queuedOrders(lorry).size(), 1u);
    EXPECT_EQ(queuedOrders(soldier)[0].order, ORDER_MOVE);
    EXPECT_EQ(queuedOrders(lorry)[0].order, ORDER_MOVE_FORMATION);
}

TEST_F(UnitGroupTest, TheAcknowledgementDrawsOnceFromTheEffectsGeneratorOnlyForTheLocalPlayer) {
    // Only the address matters: a non-null scheme makes the sound count as a voice, and the null
    // scheme in silent does not.
    int schemeStandIn = 0;
    const SoundRef sound{reinterpret_cast<SoundScheme*>(&schemeStandIn), 0.5f, 0, 0};
    const SoundRef silent{nullptr, 0.5f, 0, 0};
    const struct {
        const char* name;
        uint32_t owner;
        std::vector<const SoundRef*> acks;
        bool draws;
    } cases[] = {
        {"a local group with a voice", 0, {nullptr, &sound, &sound}, true},
        {"a local group without a voice", 0, {nullptr, &silent, nullptr}, false},
        {"another player's group", 1, {&sound, &sound, &sound}, false},
    };
    for (const auto& c : cases) {
        clearUnits();
        for (size_t i = 0; i < c.acks.size(); ++i)
            place(soldier_, 10 + static_cast<int32_t>(i), 10, c.owner).ack = c.acks[i];
        g_unitGroup.gather(c.owner, ACTION_MOVE, 0, 0, nullptr);
        localRandom = 77;
        const uint32_t sync = syncRandom;
        g_unitGroup.acknowledge(ORDER_MOVE);
        // Stepping a copy of the seed once gives the value the generator must hold after exactly
        // one draw; two draws would miss it as surely as none.
        uint32_t once = 77;
        (void)nextRandom(once);
        EXPECT_EQ(localRandom, c.draws ? once : 77u) << c.name;
        // The shared generator must stay still in each case, since a draw made only on the
        // commanding player's machine would set the games apart.
        EXPECT_EQ(syncRandom, sync) << c.name;
    }
    // An empty group says nothing.
    clearUnits();
    g_unitGroup.clear();
    localRandom = 77;
    g_unitGroup.acknowledge(ORDER_MOVE);
    EXPECT_EQ(localRandom, 77u);
}

// What the game keeps of the units: everything but the local player's feedback (the highlight).
struct UnitImage {
    uint16_t id;
    int16_t cellX, cellY;
    uint16_t state;
    UnitOrder order;
    std::vector<QueuedOrder> queue;
    // Whether the unit marches, not the group's address, because addresses may differ between runs
    // that are otherwise equal.
    bool marching;
    bool operator==(const UnitImage&) const = default;
};

class GroupDeterminismTest : public UnitGroupTest {
  protected:
    // The same units and commands every time; the local player and the effects generator vary.
    std::tuple<std::vector<UnitImage>, uint32_t, size_t> run(uint32_t localPlayer, uint32_t effectsSeed) {
        clearUnits();
        clearMarkers();
        syncRandom = START_SEED;
        localRandom = effectsSeed;
        Net::localPlayer = localPlayer;
        int schemeStandIn = 0;
        const SoundRef sound{reinterpret_cast<SoundScheme*>(&schemeStandIn), 0.5f, 0, 0};
        GroupUnit& target = place(vehicle_, 50, 30, 2);
        for (int32_t i = 0; i < 6; ++i) {
            GroupUnit& s = place(soldier_, 5 + 5 * i, 10 + i % 3);
            // Costs alternate between 100 and 90, and the vehicle below also costs 90, so the
            // choice of the cheapest has ties to deal with.
            s.cost = 100 - 10 * (i % 2);
            s.ack = &sound;
        }
        place(vehicle_, 9, 14).cost = 90;
        // The truck is the cheapest at 5 and also the one unit here of a kind that fills craters.
        place(truck_, 20, 16).cost = 5;
        g_unitGroup.flags = 0;
        g_unitGroup.gather(0, ACTION_MOVE, PX, PY, nullptr);
        g_unitGroup.formMarchGroup(PX, PY);
        g_unitGroup.flags = GROUP_QUEUE;
        g_unitGroup.gather(0, ACTION_MOVE, PX, PY, nullptr);
        g_unitGroup.orderFormation(ORDER_UNLOAD, PX + 200, PY, MARKER_POINT, true, false, &target);
        g_unitGroup.gather(0, ACTION_MOVE, PX, PY, nullptr);
        g_unitGroup.orderCheapest10(PX, PY + 64);
        g_unitGroup.flags = GROUP_FORMATION_SPREAD | GROUP_DENSE;
        // Gathered again because orderCheapest10 left only its winner in the group.
        g_unitGroup.gather(0, ACTION_MOVE, PX, PY, nullptr);
        g_unitGroup.orderCheapestCrater(PX, PY);
        std::vector<UnitImage> images;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            images.push_back({unit->id, unit->cellX, unit->cellY,
                              static_cast<uint16_t>(unit->state & ~UNIT_HIGHLIGHT_MASK), unit->order,
                              queuedOrders(*unit), unit->marchGroup != nullptr});
        return {images, syncRandom, markers().size()};
    }
};

// The first two runs are identical and catch plain nondeterminism; the third changes who watches
// and the effects seed, and may differ only in its markers.
TEST_F(GroupDeterminismTest, TheSameCommandsGiveTheSameUnitsWhoeverWatches) {
    const auto [first, sync1, markers1] = run(0, 1);
    const auto [again, sync2, markers2] = run(0, 1);
    const auto [elsewhere, sync3, markers3] = run(1, 0xDEADBEEF);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, elsewhere) << "the local player's feedback changed the game";
    EXPECT_EQ(sync1, sync2);
    EXPECT_EQ(sync1, sync3);
    // The orders were given at all, and only the commanding player sees markers.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const UnitImage& u) { return !u.queue.empty(); }));
    EXPECT_EQ(markers1, markers2);
    EXPECT_GT(markers1, 0u);
    // Player 1 watches this run while player 0 commands, so no marker is placed although the same
    // orders were given.
    EXPECT_EQ(markers3, 0u);
}

TEST_F(UnitGroupTest, AnotherPlayersGroupMakesNoMarkerHighlightOrSound) {
    int schemeStandIn = 0;
    const SoundRef sound{reinterpret_cast<SoundScheme*>(&schemeStandIn), 0.5f, 0, 0};
    GroupUnit& target = place(vehicle_, 30, 30, 0);
    target.state &= ~UNIT_COMMAND_SELECTED;
    GroupUnit& a = place(soldier_, 10, 10, 1);
    GroupUnit& b = place(soldier_, 11, 10, 1);
    a.ack = &sound;
    b.ack = &sound;
    localRandom = 5;
    // With queueing on, the orders pile up, and the count at the end can show that each of the
    // four calls reached the unit.
    g_unitGroup.flags = GROUP_QUEUE;
    g_unitGroup.gather(1, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderAllAt(ORDER_ATTACK_GROUND, PX, PY, MARKER_ATTACK, true);
    g_unitGroup.orderAllOnTarget(ORDER_ATTACK_UNIT, &target, true);
    g_unitGroup.orderFormation(ORDER_MOVE, PX, PY, MARKER_POINT, true, false, &target);
    g_unitGroup.orderCheapest10(PX, PY);
    EXPECT_TRUE(markers().empty());
    EXPECT_FALSE(highlighted(a));
    EXPECT_FALSE(highlighted(b));
    EXPECT_FALSE(highlighted(target));
    EXPECT_EQ(localRandom, 5u);
    // Three orders go to both members and the fourth, from orderCheapest10, to the first one
    // alone, so a has four.
    EXPECT_EQ(queuedOrders(a).size(), 4u) << "the orders themselves were given";
}

// The marker is optional: commands must work without its animation and simply leave no mark on the
// map.
TEST_F(UnitGroupTest, NoMarkerWithoutTheInterfacesMarkerAnimation) {
    g_orderMarker = OrderMarker{};
    place(soldier_, 10, 10);
    g_unitGroup.gather(0, ACTION_MOVE, 0, 0, nullptr);
    g_unitGroup.orderAllAt(ORDER_ATTACK_GROUND, PX, PY, MARKER_ATTACK, false);
    g_unitGroup.moveTo(PX, PY, false);
    EXPECT_TRUE(markers().empty());
    // A variant the animation has no file for places none either.
    g_orderMarker.animation = &markerAnimation_;
    g_unitGroup.orderAllAt(ORDER_ATTACK_GROUND, PX, PY, 7, false);
    // Calls the marker function directly with the variant count itself, the first number out of
    // range.
    placeOrderMarker(ORDER_MARKER_VARIANTS, PX, PY);
    EXPECT_TRUE(markers().empty());
}

} // namespace
