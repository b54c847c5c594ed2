// The spy plane: its fuel shared among the reconnaissance points as each starts, the circling over a
// point at its own speed with new aims around it, what it reveals, a point with no share, the end of
// its fuel for the interface, the local player's button, and its fields in the world digest.
#include "game/flow/net.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/view.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/plane_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace pw = plane_world;

// Divides evenly by three, so a first share is exactly 100 ticks. Once that is spent, 200 remain:
// 100 each for two points, or 66 each for three.
constexpr int32_t FUEL = 300;
// Must match the "spyflyspeed" line below. It is half the "flyspeed", so a plane that failed to
// slow down would be noticed.
constexpr float SPY_FLY_SPEED = 2.0f;

std::vector<std::string> spyLines(int32_t fuel) {
    return {"- fixture spy plane",
            "file cargo",
            "unitform none",
            "health 100",
            "sight 3 5",
            "altitude 100",
            "flyspeed 4",
            "turnspeed 4",
            "falldownspeed 10",
            "crashtime 160",
            "fuel " + std::to_string(fuel),
            "spyflyspeed 2"};
}

using Point = std::pair<int32_t, int32_t>;

class PlaneSpyTest : public PlaneWorld {
  protected:
    // The two kinds differ in fuel alone. The second has 2, fewer than the three points it is
    // given, so its share rounds down to 0.
    PlaneSpyTest()
        : PlaneWorld({{"avia", "spyplane", "fx_spy", spyLines(FUEL)},
                      {"avia", "spyplane", "fx_dryspy", spyLines(2)}}) {}

    // A spy plane of the owner set up as a sortie's, then put at the point and height heading along
    // +x, with the reconnaissance points queued before its flight starts, as a sortie's orders are.
    AviaSpy& spy(float x, float y, float height, const std::vector<Point>& points, uint32_t owner = pw::US,
                 const char* name = "fx_spy") {
        auto& plane = dynamic_cast<AviaSpy&>(makePlane(owner, x, y, height, name));
        plane.init(nullptr, plane.planeId, owner, 0);
        // The target is set to the plane's own position, so any aim seen later comes from its
        // orders.
        plane.x = plane.targetX = x;
        plane.y = plane.targetY = y;
        plane.height = height;
        plane.heading = 0.0f;
        // The points go straight into the pool, so all of them are queued when start() shares out
        // the fuel. With three points the first gets 300 / 3 = 100.
        for (const Point& p : points)
            (void)g_orderPool.append(
                plane.orderHead, AVIA_ORDER_ACT,
                packOrderPoint(static_cast<uint16_t>(p.first), static_cast<uint16_t>(p.second)), 0);
        plane.start();
        return plane;
    }
    // The head order's point.
    static Point headPoint(const Avia& plane) {
        // Call it only while an order is at the head, since the node is read without a check.
        const OrderQueueNode* node = g_orderPool.node(plane.orderHead);
        return {static_cast<int16_t>(orderPointX(node->argument1)),
                static_cast<int16_t>(orderPointY(node->argument1))};
    }
    static bool seenBySideOf(uint32_t owner, int32_t cellX, int32_t cellY) {
        // A side has two bits in a cell's byte, its own number and that number plus 4. Either one
        // counts as seen here.
        const uint8_t byte = mapGrid.cellVisibility[cellIndex(cellX, cellY)];
        const uint32_t side = players[owner].side;
        return ((byte >> side) & 1u) != 0 || ((byte >> (side + 4)) & 1u) != 0;
    }
    static void clearVisibility() {
        for (int32_t i = 0; i < mapInfo.width * mapInfo.height; ++i)
            mapGrid.cellVisibility[i] = 0;
    }
    // Runs world ticks while the head order is the point; the ticks of reconnaissance spent over it.
    int32_t ticksOverPoint(const AviaSpy& plane, const Point& point, int32_t limit) {
        // Fuel falls only during reconnaissance, so a tick counts when fuelLeft drops and the
        // approach adds nothing. The fuel is compared after the tick, so the tick that ends the
        // leg counts too. The order kind is tested before headPoint(), as another kind's argument
        // need not be a point.
        int32_t over = 0;
        for (int32_t t = 0; t < limit && plane.headKind() == AVIA_ORDER_ACT && headPoint(plane) == point;
             ++t) {
            const int32_t fuel = plane.fuelLeft;
            runWorldTicks(1);
            if (plane.fuelLeft < fuel)
                ++over;
        }
        return over;
    }
};

TEST_F(PlaneSpyTest, ThreePointsAndThreeHundredTicksOfFuelGiveAHundredTicksOverTheFirst) {
    const Point first{620, 640}, second{900, 400}, third{400, 900};
    AviaSpy& plane = spy(600, 640, 100, {first, second, third});
    EXPECT_EQ(plane.fuelLeft, FUEL);
    EXPECT_EQ(plane.fuelPerPoint, FUEL / 3);
    EXPECT_EQ(plane.legFuel, FUEL / 3);
    EXPECT_EQ(ticksOverPoint(plane, first, 1000), FUEL / 3);
    ASSERT_EQ(headPoint(plane), second);
    EXPECT_EQ(plane.fuelLeft, FUEL - FUEL / 3);
    // The share is worked out anew from what is left when a point starts: 200 over the two
    // remaining points is 100 again.
    EXPECT_EQ(plane.fuelPerPoint, (FUEL - FUEL / 3) / 2);
    EXPECT_EQ(plane.stateBits, SPY_LEG_APPROACH);
}

TEST_F(PlaneSpyTest, APointAddedLaterChangesTheSharesOfThePointsStartedAfterIt) {
    const Point first{620, 640}, second{900, 400}, third{400, 900}, added{800, 800};
    AviaSpy& plane = spy(600, 640, 100, {first, second, third});
    runWorldTicks(10);
    const int32_t spent = FUEL - plane.fuelLeft;
    // Shows that the plane is already over the first point, so the new order arrives in the middle
    // of a leg.
    ASSERT_GT(spent, 0);
    plane.pushOrder(AVIA_ORDER_ACT, added.first, added.second, nullptr);
    EXPECT_EQ(plane.fuelPerPoint, FUEL / 3) << "the point under way keeps its share";
    // Each tick over the point costs one unit of fuel, so the units spent before the count began
    // are added as ticks.
    EXPECT_EQ(spent + ticksOverPoint(plane, first, 1000), FUEL / 3);
    ASSERT_EQ(headPoint(plane), second);
    // The added point counts from here on: 200 left over three points gives 66, the remainder
    // dropped.
    EXPECT_EQ(plane.fuelPerPoint, (FUEL - FUEL / 3) / 3);
    EXPECT_EQ(plane.legFuel, plane.fuelPerPoint);
}

TEST_F(PlaneSpyTest, OverThePointItSlowsAndKeepsChoosingAimsOnTheDiagonalNearIt) {
    const Point point{640, 640};
    AviaSpy& plane = spy(500, 640, 100, {point});
    std::set<float> aims;
    // Twice the fuel leaves 300 ticks for the way to the point besides the 300 spent over it.
    for (int32_t t = 0; t < 2 * FUEL && plane.headKind() == AVIA_ORDER_ACT; ++t) {
        runWorldTicks(1);
        // The tick that spends the last fuel already puts the return at the head, and its speed
        // and target would fail the checks below.
        if (plane.headKind() != AVIA_ORDER_ACT)
            break;
        if (plane.stateBits == SPY_LEG_APPROACH) {
            EXPECT_FLOAT_EQ(plane.targetX, 640.0f) << "it flies for the point itself";
            continue;
        }
        EXPECT_FLOAT_EQ(plane.wantedSpeed, SPY_FLY_SPEED) << t;
        if (plane.stateBits != SPY_LEG_NEW_AIM)
            continue;
        const float dx = plane.targetX - 640.0f;
        const float dy = plane.targetY - 640.0f;
        // One offset serves both axes, so each aim lies on the map diagonal through the point,
        // from 63 before it to 64 beyond.
        EXPECT_FLOAT_EQ(dx, dy) << t;
        EXPECT_GE(dx, -63.0f) << t;
        EXPECT_LE(dx, 64.0f) << t;
        aims.insert(dx);
    }
    // The set keeps distinct offsets only, so a plane that took the same aim again and again would
    // fail.
    EXPECT_GE(aims.size(), 2u) << "it keeps choosing new aims";
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
    EXPECT_EQ(plane.fuelLeft, 0);
    EXPECT_FLOAT_EQ(plane.wantedSpeed, pw::FLYER_SPEED) << "home at its fly speed";
}

TEST_F(PlaneSpyTest, WithLessFuelThanPointsEachLegEndsOnItsFirstTickOverThePoint) {
    const Point first{660, 640}, second{900, 640}, third{900, 900};
    AviaSpy& plane = spy(600, 640, 100, {first, second, third}, pw::US, "fx_dryspy");
    for (const Point& p : {first, second, third}) {
        ASSERT_EQ(headPoint(plane), p);
        // Every division rounds down to nothing: 2 / 3, then 1 / 2, then 0 / 1. Each leg still
        // burns one unit on its first tick, so fuelLeft ends at -1.
        EXPECT_EQ(plane.fuelPerPoint, 0);
        EXPECT_EQ(ticksOverPoint(plane, p, 2000), 1);
    }
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
}

TEST_F(PlaneSpyTest, OverThePointItRevealsTheGroundForItsSideAndNotOnTheWay) {
    AviaSpy& plane = spy(300, 640, 100, {{900, 640}});
    // Wipes what was seen before, so that a set bit can only come from the ticks that follow.
    clearVisibility();
    runWorldTicks(5);
    EXPECT_FALSE(seenBySideOf(pw::US, static_cast<int32_t>(plane.x) / 32, 640 / 32)) << "on the way";
    ASSERT_TRUE(runUntil(1000, [&] { return plane.stateBits != SPY_LEG_APPROACH; }));
    // Cleared once more on arrival, so the single tick below must do the revealing by itself.
    clearVisibility();
    runWorldTicks(1);
    const int32_t cx = static_cast<int32_t>(plane.x) / 32;
    const int32_t cy = static_cast<int32_t>(plane.y) / 32;
    EXPECT_TRUE(seenBySideOf(pw::US, cx, cy));
    // Two cells off on both axes, which a reveal of the plane's own cell alone would not reach.
    EXPECT_TRUE(seenBySideOf(pw::US, cx - 2, cy + 2)) << "a disc, not only the cell below";
    EXPECT_FALSE(seenBySideOf(pw::THEM, cx, cy));
}

TEST_F(PlaneSpyTest, ASpyPlaneWhoseFuelIsSpentOffersNoReconnaissance) {
    const struct {
        const char* name;
        int32_t fuelLeft;
        bool offered;
    } cases[] = {
        {"full", FUEL, true}, {"one tick left", 1, true}, {"spent", 0, false}, {"overspent", -1, false}};
    // The limit lies between 1 and 0. Overspent fuel is a real case, since a leg with a share of 0
    // still burns a unit. Without fuel the default click falls back to flying, and the return
    // stays on offer.
    for (const auto& c : cases) {
        auto& plane = dynamic_cast<AviaSpy&>(makePlane(pw::US, 600, 640, 100, "fx_spy"));
        plane.fuelLeft = c.fuelLeft;
        FlagSet96 actions;
        plane.listActions(actions, false);
        EXPECT_EQ(actions.has(AVIA_OFFER_SPY), c.offered) << c.name;
        EXPECT_TRUE(actions.has(AVIA_OFFER_RETURN)) << c.name;
        EXPECT_EQ(plane.canDoAction(AVIA_ACTION_SPY, 700, 640, ActionTarget{}, false), c.offered ? 1 : 0)
            << c.name;
        EXPECT_EQ(plane.canDoAction(AVIA_ACTION_FLY, 700, 640, ActionTarget{}, false), 1) << c.name;
        EXPECT_EQ(plane.defaultAction(700, 640, nullptr, 0), c.offered ? AVIA_ACTION_SPY : AVIA_ACTION_FLY)
            << c.name;
    }
}

TEST_F(PlaneSpyTest, TwelvePointsFillTheQueue) {
    auto& plane = dynamic_cast<AviaSpy&>(makePlane(pw::US, 600, 640, 100, "fx_spy"));
    plane.fuelLeft = FUEL;
    // Eleven points leave room for one more, so the twelfth is still allowed with shift and the
    // thirteenth is refused.
    for (int32_t i = 0; i < 11; ++i)
        plane.pushOrder(AVIA_ORDER_ACT, 700, 640, nullptr);
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_SPY, 700, 640, ActionTarget{}, true), 1);
    plane.pushOrder(AVIA_ORDER_ACT, 700, 640, nullptr);
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_SPY, 700, 640, ActionTarget{}, true), 0);
    EXPECT_EQ(plane.canDoAction(AVIA_ACTION_SPY, 700, 640, ActionTarget{}, false), 1)
        << "counted with shift only";
}

TEST_F(PlaneSpyTest, TheButtonShowsWhileALocalSpyPlaneHasAPointAtItsHead) {
    const struct {
        const char* name;
        uint32_t owner;
        const char* desc;
        bool point; // a reconnaissance point at the head, else only the return
        bool shows;
    } cases[] = {
        {"our spy plane with a point", pw::US, "fx_spy", true, true},
        {"our spy plane going home", pw::US, "fx_spy", false, false},
        {"their spy plane with a point", pw::THEM, "fx_spy", true, false},
        {"our bomber with a bombing order", pw::US, "fx_flyer", true, false},
    };
    for (const auto& c : cases) {
        // Empties the list of the planes from earlier cases, which could otherwise show the button
        // for this one.
        AviaList::clear();
        EXPECT_FALSE(AviaList::localSpyHasOrder()) << c.name;
        Avia& plane = makePlane(c.owner, 600, 640, 100, c.desc);
        if (c.point)
            plane.pushOrder(AVIA_ORDER_ACT, 700, 640, nullptr);
        // Queued after the point, so the return is at the head only in the case without one.
        plane.queueReturn();
        EXPECT_EQ(AviaList::localSpyHasOrder(), c.shows) << c.name;
    }
}

TEST_F(PlaneSpyTest, AnOrderOfAnotherKindStartsOnTheWay) {
    AviaSpy& plane = spy(600, 640, 100, {{620, 640}});
    runWorldTicks(3);
    // Makes sure the plane has left the approach, or the check after the new order would pass
    // without any change of leg.
    ASSERT_NE(plane.stateBits, SPY_LEG_APPROACH);
    plane.clearOrders();
    plane.pushOrder(AVIA_ORDER_FLY, 900, 900, nullptr);
    EXPECT_EQ(plane.stateBits, SPY_LEG_APPROACH);
    EXPECT_FLOAT_EQ(plane.wantedSpeed, pw::FLYER_SPEED);
}

TEST_F(PlaneSpyTest, TheDigestSeesTheSpyPlanesOwnFields) {
    AviaSpy& plane = spy(600, 640, 100, {{620, 640}});
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"fuel left", [&] { plane.fuelLeft += 1; }},
        {"leg fuel", [&] { plane.legFuel += 1; }},
        {"fuel per point", [&] { plane.fuelPerPoint += 1; }},
    };
    // The changes pile up from case to case, but each digest is taken just before its own change,
    // so a difference comes from that one field.
    for (const auto& c : cases) {
        const uint64_t before = worldDigest();
        c.change();
        EXPECT_NE(worldDigest(), before) << c.name;
    }
}

} // namespace
