// The aircraft commands on the owner's selected planes, their fall back to the ground units, and the
// plane list they walk.
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/map/airfields.h"

#include "tests/game/units/command_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives runGroupCommand with the aircraft codes and compares what each fake plane and ground unit
// ends up with. A test starts from the fixture's empty world, or calls reset() between cases, sets
// which actions a unit can do, runs one code and then reads the plane's orders and recorded calls
// or the ground unit's queue. Planes get the command first; for some codes the ground units stand
// in when no plane takes it. The airfield table and the linked plane list are global state that
// the commands read.
constexpr uint32_t QUEUED = 1;
constexpr int32_t CELL = CELL_PIXELS;
// With 32-pixel cells this is pixel (645, 579), a little inside cell (20, 18), so a mix-up of
// pixels and cells shows in the expected orders.
constexpr int32_t POINT_X = 20 * CELL + 5;
constexpr int32_t POINT_Y = 18 * CELL + 3;

using Order = FakePlane::Order;
using Orders = std::vector<Order>;

// Ground orders hold their point as one packed word of two 16-bit halves, while plane orders keep
// x and y apart; this builds the value expected in a ground unit's queue.
uint32_t packed(int32_t x, int32_t y) {
    return packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

bool run(uint32_t owner, uint16_t code, int32_t x, int32_t y, uint16_t targetId, uint32_t flags) {
    return runGroupCommand(owner, code, x, y, targetId, flags);
}

// Adds airfields to the command fixture. Tests that need one must place it after reset(), as they
// do here, so that it belongs to the current case.
class AircraftCommandsTest : public CommandTest {
  protected:
    // An airfield whose landing area holds the cell, with one parking place, free or taken.
    void airfieldAt(int32_t index, int32_t cellX, int32_t cellY, bool free) {
        Airfield& field = g_airfields.records[index];
        // The area is given in cells, one cell to each side: cell (20, 18) gives 19 to 21 across
        // and 17 to 19 down.
        field.areaA = {cellX - 1, cellY - 1, cellX + 1, cellY + 1};
        field.parkingCount = 1;
        // Occupant 0 means the place is free; any unit id there makes the only place taken.
        field.parking[0].occupant = free ? 0 : 1;
    }
};

// A plane's list ends with its return order, so a queued order cannot simply be appended. It goes
// between the earlier flight to (100, 200) and the return; without the flag the earlier flight is
// dropped and only the new one and the return remain.
TEST_F(AircraftCommandsTest, AQueuedFlyOrderKeepsEarlierOrdersAndGoesBeforeTheReturn) {
    const struct {
        const char* name;
        uint32_t flags;
        Orders expected;
    } cases[] = {
        {"queued",
         QUEUED,
         {{AVIA_ORDER_FLY, 100, 200, nullptr},
          {AVIA_ORDER_FLY, POINT_X, POINT_Y, nullptr},
          {AVIA_ORDER_RETURN, 0, 0, nullptr}}},
        {"not queued", 0, {{AVIA_ORDER_FLY, POINT_X, POINT_Y, nullptr}, {AVIA_ORDER_RETURN, 0, 0, nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        FakePlane& p = plane(OWNER_LOCAL);
        p.can[14] = 1;
        p.orders = {{AVIA_ORDER_FLY, 100, 200, nullptr}, {AVIA_ORDER_RETURN, 0, 0, nullptr}};
        EXPECT_TRUE(run(OWNER_LOCAL, 0x4031, POINT_X, POINT_Y, 0, c.flags));
        EXPECT_EQ(p.orders, c.expected);
        // The return is renewed as the last step, whether or not the order was queued.
        EXPECT_EQ(p.calls.back(), "return");
    }
}

// The bombing, dropping, reconnoitring and patrol codes: with only ground units selected they attack
// the ground at the point; with a selected plane, even one that cannot do it, the ground units get
// nothing.
TEST_F(AircraftCommandsTest, PointCodesFallBackToTheGroundOnlyWithoutASelectedPlane) {
    // Each code has its own action number, which is what both planes and ground units are asked
    // about; the ground order that follows is the same for the four codes.
    const struct {
        uint16_t code;
        int32_t action;
    } codes[] = {{0x4032, 17}, {0x4033, 16}, {0x4034, 15}, {0x4036, 18}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        reset();
        CommandUnit& ground = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
        ground.can[c.action] = ACTION_POSSIBLE;
        EXPECT_TRUE(run(OWNER_LOCAL, c.code, POINT_X, POINT_Y, 0, 0));
        EXPECT_EQ(queuedOrders(ground),
                  (std::vector<QueuedOrder>{{ORDER_ATTACK_GROUND, packed(POINT_X, POINT_Y), 0}}));
        // The unit is asked about the code's own action at the unrounded pixel point, before it
        // gets the order.
        EXPECT_EQ(ground.asked.back().action, c.action);
        EXPECT_EQ(ground.asked.back().x, POINT_X);

        // The second round adds a plane that can do nothing. Its presence alone blocks the fall
        // back, and it still ends up with a return order.
        reset();
        CommandUnit& idle = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
        idle.can[c.action] = ACTION_POSSIBLE;
        FakePlane& unable = plane(OWNER_LOCAL);
        EXPECT_TRUE(run(OWNER_LOCAL, c.code, POINT_X, POINT_Y, 0, 0));
        EXPECT_TRUE(queuedOrders(idle).empty());
        EXPECT_EQ(unable.orders, (Orders{{AVIA_ORDER_RETURN, 0, 0, nullptr}}));

        // In the third round the plane can do the action, so the act order at the point comes
        // before the return.
        reset();
        FakePlane& able = plane(OWNER_LOCAL);
        able.can[c.action] = 1;
        EXPECT_TRUE(run(OWNER_LOCAL, c.code, POINT_X, POINT_Y, 0, 0));
        EXPECT_EQ(able.orders,
                  (Orders{{AVIA_ORDER_ACT, POINT_X, POINT_Y, nullptr}, {AVIA_ORDER_RETURN, 0, 0, nullptr}}));
    }
}

// Planes that are shot down, not chosen, or another player's take no command at all; the ground
// units of the owner then answer the codes that fall back.
TEST_F(AircraftCommandsTest, OnlyTheOwnersLiveSelectedPlanesTakeCommands) {
    const uint16_t codes[] = {0x0030, 0x0037, 0x4031, 0x4032, 0x4033, 0x4034, 0x4036, 0x4038, 0x8035, 0xC030};
    for (const uint16_t code : codes) {
        SCOPED_TRACE(code);
        reset();
        CommandUnit& target = make(tank_, OWNER_ENEMY, TextMap::at(9, 9), false);
        // One plane for each reason to be passed over: no hit points left, not selected, owned by
        // the enemy, owned by an ally.
        std::vector<FakePlane*> ignoring = {&plane(OWNER_LOCAL, true, 0), &plane(OWNER_LOCAL, false),
                                            &plane(OWNER_ENEMY), &plane(OWNER_ALLY)};
        for (FakePlane* p : ignoring) {
            // The ignored planes could do any of the actions 0 to 29, so a refusal cannot be what
            // keeps them out; only the choice of planes can.
            for (int32_t action = 0; action < 30; ++action)
                p->can[action] = 1;
            p->meaning = 19;
            p->orders = {{AVIA_ORDER_FLY, 1, 2, nullptr}};
        }
        FakePlane& taking = plane(OWNER_LOCAL);
        taking.can[14] = taking.can[19] = 1;
        EXPECT_TRUE(run(OWNER_LOCAL, code, POINT_X, POINT_Y, target.id, 0));
        for (FakePlane* p : ignoring) {
            // No recorded call means they were not even asked, which is stricter than finding
            // their orders unchanged.
            EXPECT_TRUE(p->calls.empty());
            EXPECT_EQ(p->orders, (Orders{{AVIA_ORDER_FLY, 1, 2, nullptr}}));
        }
        // This plane can do only some of the actions, so the test asks for a recorded call of some
        // sort rather than a certain order.
        EXPECT_FALSE(taking.calls.empty());
    }
}

// An accepted landing replaces the plane's home even when no place is free. The home then becomes
// AIRFIELD_NONE rather than staying at the old point, and the flight ordered earlier is dropped in
// each case.
TEST_F(AircraftCommandsTest, LandingTakesTheAirfieldWithAFreePlaceOrNoneAtAll) {
    const struct {
        const char* name;
        bool field;
        bool free;
        int32_t home;
    } cases[] = {
        {"free parking", true, true, 5},
        {"parking taken", true, false, AIRFIELD_NONE},
        {"no airfield", false, false, AIRFIELD_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.field)
            airfieldAt(5, POINT_X / CELL, POINT_Y / CELL, c.free);
        FakePlane& p = plane(OWNER_LOCAL);
        // The old home is a plain point that differs from each expected result, so a home left
        // untouched would fail.
        p.homeX = 2;
        p.homeY = 77;
        p.can[20] = 1;
        p.orders = {{AVIA_ORDER_FLY, 1, 2, nullptr}, {AVIA_ORDER_RETURN, 2, 77, nullptr}};
        CommandUnit& ground = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
        ground.can[20] = ACTION_POSSIBLE;
        EXPECT_TRUE(run(OWNER_LOCAL, 0x4038, POINT_X, POINT_Y, 0, 0));
        EXPECT_EQ(p.homeX, c.home);
        // The y half no longer holds a coordinate but the mark that x is an airfield index.
        EXPECT_EQ(p.homeY, AVIA_HOME_IS_AIRFIELD);
        // The return order carries the new home as well; the old one still pointed to (2, 77).
        EXPECT_EQ(p.orders, (Orders{{AVIA_ORDER_RETURN, c.home, AVIA_HOME_IS_AIRFIELD, nullptr}}));
        // A plane accepted: no fall back.
        EXPECT_TRUE(queuedOrders(ground).empty());
    }
}

// The ground order needs two things at once: the plane has refused and the airfield has a free
// place. Its point is no map position but the airfield's index in the x half, 7 here, with 0 in
// the y half.
TEST_F(AircraftCommandsTest, LandingFallsBackToGroundUnitsOnlyWhenNoPlaneAcceptsAndAnAirfieldIsFree) {
    const struct {
        const char* name;
        bool planeAccepts;
        bool free;
        std::vector<QueuedOrder> expected;
    } cases[] = {
        {"no plane accepts, airfield free", false, true, {{23, packed(7, 0), 0}}},
        {"no plane accepts, no free place", false, false, {}},
        {"a plane accepts", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        airfieldAt(7, POINT_X / CELL, POINT_Y / CELL, c.free);
        FakePlane& p = plane(OWNER_LOCAL);
        if (c.planeAccepts)
            p.can[20] = 1;
        CommandUnit& ground = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
        ground.can[20] = ACTION_POSSIBLE;
        EXPECT_TRUE(run(OWNER_LOCAL, 0x4038, POINT_X, POINT_Y, 0, 0));
        EXPECT_EQ(queuedOrders(ground), c.expected);
        if (!c.planeAccepts) {
            EXPECT_TRUE(p.orders.empty()); // a plane that refused keeps its (no) orders
        }
    }
}

// A point in the map's first row is no airfield cell: it is never read as an airfield's index.
TEST_F(AircraftCommandsTest, LandingInTheFirstMapRowFindsNoAirfield) {
    // The free airfield with index 3 lies round cell (20, 20), while the landing point falls in
    // cell (3, 0). The column equals the index, so taking the cell number for an airfield would
    // give home 3 instead of none.
    airfieldAt(3, 20, 20, true);
    FakePlane& p = plane(OWNER_LOCAL);
    p.can[20] = 1;
    EXPECT_TRUE(run(OWNER_LOCAL, 0x4038, 3 * CELL + 4, 10, 0, 0));
    EXPECT_EQ(p.homeX, AIRFIELD_NONE);
}

TEST_F(AircraftCommandsTest, AttackNeedsATargetAndFallsBackToGroundAttack) {
    CommandUnit& enemy = make(tank_, OWNER_ENEMY, TextMap::at(9, 9), false);
    CommandUnit& ground = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
    ground.can[19] = ACTION_POSSIBLE;
    FakePlane& p = plane(OWNER_LOCAL);
    p.can[19] = 1;

    // Target id 0 names no unit, so neither the plane nor the ground unit gets an order, though
    // both could attack.
    EXPECT_TRUE(run(OWNER_LOCAL, 0x8035, 0, 0, 0, 0));
    EXPECT_TRUE(p.calls.empty());
    EXPECT_TRUE(queuedOrders(ground).empty());

    // With a target the plane takes the attack and the ground unit is left out, just as with the
    // point codes.
    EXPECT_TRUE(run(OWNER_LOCAL, 0x8035, 0, 0, enemy.id, 0));
    EXPECT_EQ(p.orders, (Orders{{AVIA_ORDER_ATTACK, 0, 0, &enemy}, {AVIA_ORDER_RETURN, 0, 0, nullptr}}));
    EXPECT_TRUE(queuedOrders(ground).empty());

    // With no plane in the world the same code becomes an attack order on the unit for the ground
    // unit, with an empty point and the target's handle.
    reset();
    CommandUnit& target = make(tank_, OWNER_ENEMY, TextMap::at(9, 9), false);
    CommandUnit& alone = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
    alone.can[19] = ACTION_POSSIBLE;
    EXPECT_TRUE(run(OWNER_LOCAL, 0x8035, 0, 0, target.id, 0));
    EXPECT_EQ(queuedOrders(alone),
              (std::vector<QueuedOrder>{{ORDER_ATTACK_UNIT, 0, unitHandle(&target).value}}));
    EXPECT_EQ(alone.asked.back().target.unit(), &target);
}

// The automatic command takes the largest meaning of the selected planes (at least 2) and gives each
// plane that can do it the order of that action's kind.
TEST_F(AircraftCommandsTest, AutomaticCommandGivesTheKindOfTheLargestMeaning) {
    const struct {
        int32_t meaningA, meaningB;
        uint32_t kind;
    } cases[] = {{14, 3, AVIA_ORDER_FLY},
                 {19, 14, AVIA_ORDER_ATTACK},
                 {14, 17, AVIA_ORDER_ACT},
                 {0, 1, AVIA_ORDER_ACT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meaningA * 100 + c.meaningB);
        reset();
        CommandUnit& target = make(tank_, OWNER_ENEMY, TextMap::at(9, 9), false);
        FakePlane& a = plane(OWNER_LOCAL);
        FakePlane& b = plane(OWNER_LOCAL);
        a.meaning = c.meaningA;
        b.meaning = c.meaningB;
        // The floor of 2 decides only the last case: meanings 0 and 1 give action 2, whose kind is
        // the plain act order.
        const int32_t chosen = std::max({c.meaningA, c.meaningB, 2});
        a.can[chosen] = 1; // only a can do it
        a.orders = b.orders = {{AVIA_ORDER_FLY, 1, 2, nullptr}};
        EXPECT_TRUE(run(OWNER_LOCAL, 0xC030, POINT_X, POINT_Y, target.id, 0));
        EXPECT_EQ(a.orders,
                  (Orders{{c.kind, POINT_X, POINT_Y, &target}, {AVIA_ORDER_RETURN, 0, 0, nullptr}}));
        // The plane that cannot do the chosen action loses its earlier flight all the same and is
        // left with the return.
        EXPECT_EQ(b.orders, (Orders{{AVIA_ORDER_RETURN, 0, 0, nullptr}}));
        // The plane is asked about the shared action and not about its own meaning: in the first
        // case b means 3 but is asked about 14.
        EXPECT_EQ(b.calls.at(2), "can " + std::to_string(chosen));
    }
}

TEST_F(AircraftCommandsTest, ClearAndDropLastOrder) {
    FakePlane& p = plane(OWNER_LOCAL);
    p.orders = {
        {AVIA_ORDER_FLY, 1, 2, nullptr}, {AVIA_ORDER_ACT, 3, 4, nullptr}, {AVIA_ORDER_RETURN, 0, 0, nullptr}};
    // Dropping the last order skips the closing return and takes the act order before it.
    EXPECT_TRUE(run(OWNER_LOCAL, 0x0037, 0, 0, 0, 0));
    EXPECT_EQ(p.orders, (Orders{{AVIA_ORDER_FLY, 1, 2, nullptr}, {AVIA_ORDER_RETURN, 0, 0, nullptr}}));
    EXPECT_TRUE(run(OWNER_LOCAL, 0x0030, 0, 0, 0, 0));
    EXPECT_EQ(p.orders, (Orders{{AVIA_ORDER_RETURN, 0, 0, nullptr}}));
    // Only clearing is followed by a new return order; dropping leaves the existing one in place.
    EXPECT_EQ(p.calls, (std::vector<std::string>{"drop", "clear", "return"}));
}

// The plane list: newest first, each plane once, and a plane that is deleted leaves it.
TEST_F(AircraftCommandsTest, ThePlaneListLinksNewestFirstAndLetsDeletedPlanesGo) {
    auto walk = [] {
        std::vector<const Avia*> seen;
        for (const Avia* p = AviaList::first(); p != nullptr; p = AviaList::next(*p))
            seen.push_back(p);
        return seen;
    };
    FakePlane& a = plane(OWNER_LOCAL);
    FakePlane& b = plane(OWNER_ENEMY, true, 40);
    b.x = 123.5f;
    b.y = 77.0f;
    // Adding a linked plane again must not move it to the front or link it to itself, or the walk
    // below would show another order or not end.
    AviaList::add(a); // already linked: stays where it is
    EXPECT_EQ(walk(), (std::vector<const Avia*>{&b, &a}));
    EXPECT_EQ(AviaList::owner(b), OWNER_ENEMY);
    EXPECT_EQ(AviaList::hitPoints(b), 40);
    EXPECT_DOUBLE_EQ(AviaList::x(b), 123.5);
    EXPECT_DOUBLE_EQ(AviaList::y(b), 77.0);
    {
        // The plane leaves the list through its destruction at the end of this scope, with no call
        // to remove; otherwise the next walk would read freed memory.
        auto c = std::make_unique<FakePlane>();
        AviaList::add(*c);
        EXPECT_EQ(walk().size(), 3u);
    }
    EXPECT_EQ(walk(), (std::vector<const Avia*>{&b, &a}));
    AviaList::remove(b);
    // Removing a plane that is no longer linked must leave the rest of the list intact.
    AviaList::remove(b);
    EXPECT_EQ(walk(), (std::vector<const Avia*>{&a}));
}

} // namespace
