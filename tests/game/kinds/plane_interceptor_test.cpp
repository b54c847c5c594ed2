// The interceptor on the plane battlefield: a sortie's fan, the end of a patrol without ammunition or
// without anything to attack, the bursts of its guns against a unit it was sent to attack, the transit
// to a far patrol point, the leash on its air target, what it forgets, and its fields in the digest.
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/plane_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace pw = plane_world;

// The fixture fighter: a ground gun of bullets in bursts, an air gun of shells with a short scan.
constexpr int32_t GROUND_RELOAD = 3;
constexpr int32_t GROUND_BURST = 4;
constexpr int32_t GROUND_BURST_RELOAD = 20;
constexpr int32_t GROUND_AMMO = 100;
constexpr int32_t AIR_AMMO = 50;
constexpr int32_t AIR_SCAN = 40;
constexpr int32_t ACTION_TICKS = 2 * 25; // "actiontime 2"
constexpr int32_t SCAN_DELAY = 3;
constexpr float FIGHTER_SPEED = 6.0f;
constexpr int32_t SIGHT_CELLS = 12; // without crew its sight is the base value

const PlaneFixtureDesc FIGHTER = {
    "avia",
    "interceptor",
    "fx_fighter",
    {"- fixture fighter", "file fighter", "unitform none", "health 80", "sight 12 12", "altitude 100",
     "flyspeed 6", "turnspeed 5", "fallspeed 6", "falldownspeed 10", "crashtime 400",
     // Ground: reaches everywhere around it, so that only the timers decide when it fires.
     "shot_grn_id bullet", "shot_grn_damage 1", "shot_grn_speed 30", "shot_grn_reload 3",
     "shot_grn_burstshots 4", "shot_grn_burstreload 20", "shot_grn_maxdistance 3000", "shot_grn_ammo 100",
     "shot_grn_scanradius 200",
     // Air: shells that burst near a plane, a scan of 40 pixels, a leash of 25 times that.
     "shot_air_id shell", "shot_air_damage 1", "shot_air_speed 20", "shot_air_reload 2",
     "shot_air_maxdistance 300", "shot_air_maxddir 60", "shot_air_scanradius 40", "shot_air_ammo 50",
     "scandelay 3", "actiontime 2"}};

class InterceptorTest : public PlaneWorld {
  protected:
    InterceptorTest() : PlaneWorld({FIGHTER}) {
        // A group stocked by an earlier test names a description of that test's world.
        for (Player& player : players)
            for (PlayerPlaneGroup& group : player.planeGroups)
                group.type = nullptr;
    }

    AviaInterceptor& fighter(float x, float y, float height = 100.0f) {
        return static_cast<AviaInterceptor&>(makePlane(pw::US, x, y, height, "fx_fighter"));
    }
    // A patrol of the point, then home.
    static void patrol(AviaInterceptor& plane, int32_t px, int32_t py) {
        plane.pushOrder(AVIA_ORDER_ACT, px, py, nullptr);
        plane.queueReturn();
    }
    // An enemy rifleman at the map pixel, seen by our side.
    static Unit& enemyAt(int32_t x, int32_t y) {
        Unit& unit = makeUnitAt(unitsDesc("rifleman"), pw::THEM, x, y, 0, unitsDesc("rifleman").health);
        revealDisc(x / 32, y / 32, 3, players[pw::US].side);
        return unit;
    }
    static float mapSize() { return static_cast<float>(std::max(mapInfo.width, mapInfo.height) * 32); }
};

TEST_F(InterceptorTest, ASortieFansOutBehindTheLeadersPointFullyArmed) {
    stockGroup(pw::US, 3, "fx_fighter");
    const PlaneOrder order = {0, AVIA_ORDER_ACT, 700, 700, nullptr};
    AviaList::launchGroup(pw::US, 0, 3, &order, 1);
    const std::vector<Avia*> list = planes();
    ASSERT_EQ(list.size(), 3u);
    // Newest first: formation indexes 1, 0, -1. All entered at one point, 280 pixels in front of each.
    const Avia& middle = *list[1];
    const float ex = middle.x + std::cos(middle.heading) * 280.0f;
    const float ey = middle.y + std::sin(middle.heading) * 280.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& plane = static_cast<const AviaInterceptor&>(*list[i]);
        const int32_t formation = 1 - static_cast<int32_t>(i);
        const double away = plane.heading + 3.1415925 + formation * 3.1415925 / 3.0;
        EXPECT_NEAR(plane.x, ex + 280.0 * std::cos(away), 0.05) << formation;
        EXPECT_NEAR(plane.y, ey + 280.0 * std::sin(away), 0.05) << formation;
        EXPECT_EQ(plane.ammo[0], GROUND_AMMO);
        EXPECT_EQ(plane.ammo[1], AIR_AMMO);
        EXPECT_EQ(plane.targetUnit, nullptr);
        EXPECT_EQ(plane.targetPlane, nullptr);
        EXPECT_EQ(plane.actionTime, ACTION_TICKS);
        EXPECT_EQ(plane.gunCount(), 2);
    }
}

TEST_F(InterceptorTest, APatrolWithoutAmmunitionForEitherWeaponEndsOnTheNextTick) {
    const struct {
        const char* name;
        int32_t ground, air;
        bool ends;
    } cases[] = {
        {"both empty", 0, 0, true},
        {"ground left", 5, 0, false},
        {"air left", 0, 5, false},
        {"a negative count holds nothing", -3, 0, true},
    };
    for (const auto& c : cases) {
        AviaInterceptor& plane = fighter(640.0f, 640.0f);
        plane.ammo[0] = c.ground;
        plane.ammo[1] = c.air;
        patrol(plane, 700, 700);
        ASSERT_EQ(plane.headKind(), AVIA_ORDER_ACT) << c.name;
        runWorldTicks(1);
        EXPECT_EQ(plane.headKind(), c.ends ? AVIA_ORDER_RETURN : AVIA_ORDER_ACT) << c.name;
        AviaList::clear();
    }
}

TEST_F(InterceptorTest, APatrolWithNothingToAttackEndsAfterTheActionTime) {
    AviaInterceptor& plane = fighter(640.0f, 640.0f);
    patrol(plane, 700, 700);
    runWorldTicks(ACTION_TICKS - 1);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_ACT);
    EXPECT_EQ(plane.actionTime, 1);
    runWorldTicks(1);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
    // Nothing was fired on the way.
    EXPECT_EQ(plane.ammo[0], GROUND_AMMO);
    EXPECT_EQ(plane.ammo[1], AIR_AMMO);
}

TEST_F(InterceptorTest, BurstsOfBurstShotsAreFollowedByTheLongerBurstReload) {
    Unit& target = enemyAt(700, 700);
    AviaInterceptor& plane = fighter(500.0f, 700.0f, 60.0f);
    plane.pushOrder(AVIA_ORDER_ATTACK, target.pixelX(), target.pixelY(), &target);
    plane.queueReturn();
    ASSERT_EQ(plane.targetUnit, &target);
    std::vector<int32_t> shotTicks;
    int32_t left = plane.ammo[0];
    for (int32_t t = 1; t <= 100; ++t) {
        runWorldTicks(1);
        ASSERT_EQ(plane.headKind(), AVIA_ORDER_ATTACK) << t;
        if (plane.ammo[0] != left)
            shotTicks.push_back(t);
        EXPECT_GE(left - plane.ammo[0], 0);
        EXPECT_LE(left - plane.ammo[0], 1) << "one shot a tick at most";
        left = plane.ammo[0];
    }
    ASSERT_GE(shotTicks.size(), 9u);
    EXPECT_EQ(shotTicks[0], 1) << "the guns are ready at once";
    std::vector<int32_t> gaps;
    for (size_t i = 1; i < 9; ++i)
        gaps.push_back(shotTicks[i] - shotTicks[i - 1]);
    const int32_t r = GROUND_RELOAD;
    const int32_t b = GROUND_BURST_RELOAD;
    static_assert(GROUND_BURST == 4);
    EXPECT_EQ(gaps, (std::vector<int32_t>{r, r, r, b, r, r, r, b}));
    // The air gun stays silent against a ground unit.
    EXPECT_EQ(plane.ammo[1], AIR_AMMO);
}

TEST_F(InterceptorTest, AnAttackOnAUnitEndsWhenTheUnitGoesOrCannotBeSeen) {
    Unit& target = enemyAt(700, 700);
    AviaInterceptor& plane = fighter(500.0f, 700.0f);
    plane.pushOrder(AVIA_ORDER_ATTACK, target.pixelX(), target.pixelY(), &target);
    plane.queueReturn();
    runWorldTicks(3);
    ASSERT_EQ(plane.headKind(), AVIA_ORDER_ATTACK);
    deleteUnit(target, true);
    EXPECT_EQ(plane.targetUnit, nullptr);
    runWorldTicks(1);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
}

TEST_F(InterceptorTest, AnAttackOnAUnitTheSideDoesNotSeeEndsAtOnce) {
    // Farther from the fighter than its sight reaches.
    Unit& hidden = makeUnitAt(unitsDesc("rifleman"), pw::THEM, 200, 200, 0, unitsDesc("rifleman").health);
    AviaInterceptor& plane = fighter(1300.0f, 1300.0f);
    plane.pushOrder(AVIA_ORDER_ATTACK, hidden.pixelX(), hidden.pixelY(), &hidden);
    plane.queueReturn();
    runWorldTicks(1);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
    EXPECT_EQ(plane.ammo[0], GROUND_AMMO);
}

TEST_F(InterceptorTest, AnAttackingFighterRevealsTheGroundWithinItsSight) {
    Unit& target = enemyAt(700, 700);
    AviaInterceptor& plane = fighter(660.0f, 700.0f);
    plane.heading = 0.0f;
    plane.pushOrder(AVIA_ORDER_ATTACK, target.pixelX(), target.pixelY(), &target);
    plane.queueReturn();
    const uint8_t side = 1u << players[pw::US].side;
    const auto seenAt = [&](int32_t dx) {
        const int32_t cx = static_cast<int32_t>(plane.x) / 32 + dx;
        return (mapGrid.cellVisibility[cellIndex(cx, static_cast<int32_t>(plane.y) / 32)] & side) != 0;
    };
    ASSERT_FALSE(seenAt(-(SIGHT_CELLS - 1)));
    runWorldTicks(1);
    ASSERT_EQ(plane.headKind(), AVIA_ORDER_ATTACK);
    EXPECT_TRUE(seenAt(-(SIGHT_CELLS - 1)));
    EXPECT_FALSE(seenAt(-(SIGHT_CELLS + 2)));
}

TEST_F(InterceptorTest, AFarPatrolPointIsFlownToInTransitUntilWithinFourTenthsOfTheMapSizeSquared) {
    const float m = mapSize();
    // Farther from the point than the map size: transit from the first tick.
    const float startX = 700.0f - m - 300.0f;
    AviaInterceptor& plane = fighter(startX, 700.0f);
    plane.heading = 0.0f;
    patrol(plane, 700, 700);
    bool near = false;
    int32_t transitTicks = 0;
    for (int32_t t = 1; t <= 400 && !near; ++t) {
        runWorldTicks(1);
        const float dx = plane.x - 700.0f;
        const float dy = plane.y - 700.0f;
        near = dx * dx + dy * dy < 0.4f * m * m;
        EXPECT_EQ(plane.transit, near ? 0 : 1) << t;
        if (plane.transit != 0) {
            ++transitTicks;
            // In transit it only flies for the point: no jitter, no turning circle.
            EXPECT_EQ(plane.targetX, 700.0f) << t;
            EXPECT_EQ(plane.targetY, 700.0f) << t;
        }
    }
    EXPECT_TRUE(near);
    // The plane covered the distance from beyond the map size to the transit's end in transit.
    EXPECT_GE(transitTicks, static_cast<int32_t>((m + 300.0f - std::sqrt(0.4f) * m) / FIGHTER_SPEED) - 1);
    // The patrol went on: the action time only runs outside transit.
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_ACT);
    EXPECT_EQ(plane.actionTime, ACTION_TICKS - 1);
}

TEST_F(InterceptorTest, ItEngagesAPlaneNearItsPatrolPointButNotOnceFarFromIt) {
    const struct {
        const char* name;
        float fromPoint; // how far the patrol point lies behind the fighter
        bool engages;
    } cases[] = {
        {"near its point", 100.0f, true},
        {"within the leash", 900.0f, true},
        {"beyond 25 scan radii", 25.0f * AIR_SCAN + 100.0f, false},
    };
    for (const auto& c : cases) {
        AviaInterceptor& plane = fighter(600.0f, 700.0f);
        plane.heading = 0.0f;
        patrol(plane, static_cast<int32_t>(600.0f - c.fromPoint), 700);
        // An enemy plane 30 pixels ahead, flying on the same way.
        Avia& enemy = makePlane(pw::THEM, 630.0f, 700.0f, 100.0f);
        sendFar(enemy);
        bool targeted = false;
        for (int32_t t = 0; t < 12; ++t) {
            runWorldTicks(1);
            targeted = targeted || plane.targetPlane == &enemy;
        }
        EXPECT_EQ(targeted, c.engages) << c.name;
        EXPECT_EQ(plane.ammo[1] < AIR_AMMO, c.engages) << c.name;
        if (!c.engages) {
            EXPECT_EQ(plane.targetPlane, nullptr) << c.name;
        }
        AviaList::clear();
    }
}

TEST_F(InterceptorTest, AnAirTargetLeavingTheListIsForgotten) {
    AviaInterceptor& plane = fighter(600.0f, 700.0f);
    plane.heading = 0.0f;
    patrol(plane, 600, 700);
    Avia& enemy = makePlane(pw::THEM, 630.0f, 700.0f, 100.0f);
    sendFar(enemy);
    ASSERT_TRUE(runUntil(20, [&] { return plane.targetPlane == &enemy; }));
    // Back to its group: it leaves the list, and nobody keeps pointing at it.
    enemy.clearOrders();
    runWorldTicks(1);
    EXPECT_EQ(planes().size(), 1u);
    EXPECT_EQ(plane.targetPlane, nullptr);
}

TEST_F(InterceptorTest, EveryFieldOfItsOwnChangesTheWorldDigest) {
    Unit& target = enemyAt(700, 700);
    AviaInterceptor& plane = fighter(600.0f, 700.0f);
    Avia& other = makePlane(pw::THEM, 900.0f, 900.0f, 100.0f);
    const struct {
        const char* name;
        std::function<void()> change;
    } fields[] = {
        {"targetUnit", [&] { plane.targetUnit = &target; }},
        {"targetPlane", [&] { plane.targetPlane = &other; }},
        {"ground timer", [&] { plane.fireTimer[0].timer = 7; }},
        {"air burst", [&] { plane.fireTimer[1].burst = 2; }},
        {"ground ammo", [&] { plane.ammo[0] = 3; }},
        {"air ammo", [&] { plane.ammo[1] = 4; }},
        {"a flash", [&] { plane.flash[1] = 9; }},
        {"scanCountdown", [&] { plane.scanCountdown = 77; }},
        {"arrived", [&] { plane.arrived = 1; }},
        {"transit", [&] { plane.transit = 1; }},
        {"actionTime", [&] { plane.actionTime = 5; }},
    };
    for (const auto& field : fields) {
        const uint64_t before = worldDigest();
        field.change();
        EXPECT_NE(worldDigest(), before) << field.name;
    }
}

} // namespace
