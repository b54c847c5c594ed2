// The lorry's work: serving a unit (busy units get the workers but no supply), filling a crater, and
// the pontoon line search.
#include "game/kinds/transport/gruz_actions.h"
#include "game/units/unit_action.h"
#include "game/view/sound_ref.h"
#include "game/world/land/land_stand.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "tests/game/kinds/gruz_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gw = gruz_world;

class GruzOrdersTest : public GruzWorld {
  protected:
    static int32_t shownWorkers(const GruzUnit& lorry) {
        int32_t shown = 0;
        for (const GruzWorker& worker : lorry.workers)
            shown += worker.animation != GRUZ_WORKER_NOT_SHOWN ? 1 : 0;
        return shown;
    }
};

// Facing 24 (up the map), a unit to the east lies broadside: the lorry serves it without turning.
TEST_F(GruzOrdersTest, ABusyUnitGetsTheWorkersButNoSupplyUntilItStandsIdle) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5), 24);
    GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, map().at(6, 5));
    gun.ammo1 = 0;
    gun.fireTimer.timer = 50; // reloading: needs ammunition, but not now
    const uint16_t experience = lorry.experience;

    EXPECT_TRUE(lorry.serveStep(gun));
    EXPECT_EQ(shownWorkers(lorry), 2); // a vehicle is served by both workers
    EXPECT_EQ(gun.ammo1, 0);
    EXPECT_EQ(lorry.ammo1, gw::AMMO1);
    EXPECT_EQ(lorry.workers[0].progress, 0);

    gun.fireTimer.timer = 0;
    EXPECT_TRUE(lorry.serveStep(gun));
    EXPECT_EQ(gun.ammo1, 1);
    EXPECT_EQ(lorry.ammo1, gw::AMMO1 - gun_world::RELOAD1_COST);
    EXPECT_EQ(lorry.workTimer, gun_world::RELOAD1_TIME);
    EXPECT_EQ(lorry.experience, experience + gw::EXPA_RELOAD);
    EXPECT_EQ(lorry.workers[0].progress, gw::RELOAD_SPEED_1);
    EXPECT_EQ(lorry.workers[1].progress, gw::RELOAD_SPEED_2);
    // While the portion's time runs the gun gets nothing more.
    EXPECT_TRUE(lorry.serveStep(gun));
    EXPECT_EQ(gun.ammo1, 1);
}

TEST_F(GruzOrdersTest, AUnitOnACellIsServedByOneWorker) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5), 24);
    Unit& soldier = makeSoldier(gun_world::US, map().at(6, 5));
    soldier.ammo1 = 0;
    int32_t priority = 0;
    ASSERT_GE(soldier.supplyNeed(&lorry, priority), 2);
    EXPECT_TRUE(lorry.serveStep(soldier));
    EXPECT_NE(lorry.workers[0].animation, GRUZ_WORKER_NOT_SHOWN);
    EXPECT_EQ(lorry.workers[1].animation, GRUZ_WORKER_NOT_SHOWN);
}

TEST_F(GruzOrdersTest, ServingStopsWhenTheUnitNeedsNothing) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5), 24);
    GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, map().at(6, 5));
    EXPECT_FALSE(lorry.serveStep(gun));
}

TEST_F(GruzOrdersTest, ACraterIsFilledAfterItsWorkTimeForItsCostOnce) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    lorry.idle();
    const MapCell crater = map().at(9, 5);
    mapGrid.cellMarks[cellIndex(crater.x, crater.y)] = 1;
    ASSERT_TRUE(hasCrater(crater.x, crater.y));
    static_cast<void>(lorry.queueOrderAt(ORDER_FIXCRATER, static_cast<uint16_t>(crater.x * 32 + 8),
                                         static_cast<uint16_t>(crater.y * 32 + 8), nullptr));
    int32_t workingTicks = 0;
    for (int32_t i = 0; i < 600 && hasCrater(crater.x, crater.y); ++i) {
        runTicks(1);
        workingTicks += shownWorkers(lorry) > 0 ? 1 : 0;
        if (hasCrater(crater.x, crater.y)) {
            EXPECT_EQ(lorry.ammo2, gw::AMMO2);
        }
    }
    EXPECT_FALSE(hasCrater(crater.x, crater.y));
    EXPECT_EQ(workingTicks, gw::FIXRAIL_TIME);
    EXPECT_EQ(lorry.ammo2, gw::AMMO2 - gw::FIXRAIL_COST);
    EXPECT_EQ(octagonalDistance(lorry.cellX - crater.x, lorry.cellY - crater.y), 1);
    runTicks(1);
    EXPECT_EQ(lorry.order, ORDER_STOP);
}

class GruzObstacleTest : public GruzOrdersTest {
  protected:
    // Room on the map for the obstacles.
    GruzObstacleTest() { EXPECT_TRUE(mapGrid.objects.init(OBJECTS)); }
    ~GruzObstacleTest() override { mapGrid.objects.free(); }
    static constexpr uint32_t OBJECTS = 16;

    // Until the order is over: the ticks with workers shown, and the engineering stock when it ended.
    int32_t workUntilIdle(GruzUnit& lorry, int32_t& ammo2AtEnd) {
        int32_t working = 0;
        for (int32_t i = 0; i < 800; ++i) {
            runTicks(1);
            working += shownWorkers(lorry) > 0 ? 1 : 0;
            if (lorry.order == ORDER_STOP && lorry.orderQueue == ORDER_NODE_NONE)
                break;
        }
        ammo2AtEnd = lorry.ammo2;
        return working;
    }
    static bool standOfListAt(int32_t px, int32_t py, std::vector<int32_t> list) {
        return LandStand::removeAt(px, py, static_cast<int32_t>(list.size()), list.data());
    }
};

TEST_F(GruzObstacleTest, AnObstacleIsBuiltAfterItsWorkTimeForItsCostOnce) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    lorry.idle();
    const MapCell spot = map().at(9, 5);
    const int32_t px = spot.x * 32 + 8;
    const int32_t py = spot.y * 32 + 8;
    static_cast<void>(
        lorry.queueOrderAt(ORDER_BUILD1, static_cast<uint16_t>(px), static_cast<uint16_t>(py), nullptr));
    int32_t ammo2 = 0;
    EXPECT_EQ(workUntilIdle(lorry, ammo2), gw::EZ1_TIME);
    EXPECT_EQ(ammo2, gw::AMMO2 - gw::EZ1_COST);
    EXPECT_NE(mapGrid.cellFlags[cellIndex(spot.x, spot.y)] & CELL_BLOCKED_QUARTERS, 0u);
    EXPECT_FALSE(standOfListAt(px, py, {3}));
    EXPECT_TRUE(standOfListAt(px, py, {1, 2}));
}

// An obstacle standing at the point (here one that blocks nothing, so that the spot is free) is taken
// away first; the new one follows after a second work time, for one cost.
TEST_F(GruzObstacleTest, AnObstacleStandingThereIsReplacedAfterASecondWorkTime) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    lorry.idle();
    const MapCell spot = map().at(9, 5);
    const int32_t px = spot.x * 32 + 8;
    const int32_t py = spot.y * 32 + 8;
    const int32_t old[] = {3};
    ASSERT_NE(LandStand::placeAt(px, py, 1, old), nullptr);
    mapGrid.cellFlags[cellIndex(spot.x, spot.y)] &= ~CELL_BLOCKED_QUARTERS;
    static_cast<void>(
        lorry.queueOrderAt(ORDER_BUILD1, static_cast<uint16_t>(px), static_cast<uint16_t>(py), nullptr));
    int32_t ammo2 = 0;
    EXPECT_EQ(workUntilIdle(lorry, ammo2), 2 * gw::EZ1_TIME);
    EXPECT_EQ(ammo2, gw::AMMO2 - gw::EZ1_COST);
    EXPECT_FALSE(standOfListAt(px, py, {3}));
    EXPECT_TRUE(standOfListAt(px, py, {1, 2}));
}

// A pontoon order builds the line's unbuilt cells, the one nearest to the lorry first (the first of the
// line on ties), each after its work time and for its cost, until the line is complete or the stock no
// longer covers a pontoon.
TEST_F(GruzObstacleTest, APontoonOrderBuildsTheLineUntilItIsCompleteOrTheStockRunsOut) {
    const struct {
        uint16_t stock;
        int32_t built;
    } cases[] = {{gw::AMMO2, 3}, {2 * gw::PONT_COST + 1, 2}};
    int32_t row = 4;
    for (const auto& c : cases) {
        row += 5;
        GruzUnit& lorry = makeLorry(gun_world::US, map().at(11, row - 2));
        lorry.idle();
        lorry.ammo2 = c.stock;
        const MapCell first = map().at(10, row);
        for (int32_t i = 0; i < 3; ++i) {
            uint32_t& flags = mapGrid.cellFlags[cellIndex(first.x + i, first.y)];
            flags = (flags & ~CELL_PONTON_SITE_MASK) | 1u << CELL_PONTON_SITE_SHIFT;
        }
        const auto built = [&](int32_t i) {
            return (mapGrid.cellFlags[cellIndex(first.x + i, first.y)] & CELL_PONTON_BUILT) != 0;
        };
        static_cast<void>(lorry.queueOrderAt(ORDER_BUILD3, static_cast<uint16_t>(centreX(map().at(12, row))),
                                             static_cast<uint16_t>(centreY(map().at(12, row))), nullptr));
        int32_t firstBuilt = -1;
        int32_t working = 0;
        for (int32_t t = 0; t < 1500 && !(lorry.order == ORDER_STOP && lorry.orderQueue == ORDER_NODE_NONE);
             ++t) {
            runTicks(1);
            working += shownWorkers(lorry) > 0 ? 1 : 0;
            for (int32_t i = 0; i < 3 && firstBuilt < 0; ++i)
                firstBuilt = built(i) ? i : -1;
        }
        int32_t count = 0;
        for (int32_t i = 0; i < 3; ++i)
            count += built(i) ? 1 : 0;
        EXPECT_EQ(count, c.built) << c.stock;
        EXPECT_EQ(firstBuilt, 0) << c.stock; // three cells at distance 2: the first of the line
        EXPECT_EQ(lorry.ammo2, c.stock - c.built * gw::PONT_COST) << c.stock;
        EXPECT_EQ(working, c.built * gw::PONT_TIME) << c.stock;
    }
}

// While its workers show, each work order plays its own loop: obstacles and pontoons theirs, the bridge
// its own; the crater work has none and the lorry sounds as any vehicle.
TEST_F(GruzObstacleTest, EachWorkOrderPlaysItsOwnLoopWhileTheWorkersShow) {
    GruzDesc& d = gruzDesc();
    auto* scheme = reinterpret_cast<SoundScheme*>(&d); // any non-null scheme: only the loop is compared
    for (SoundRef* sound : {&d.reloadSound, &d.buildObstacleSound, &d.fixBridgeSound, &d.buildPontoonSound})
        sound->scheme = scheme;
    const MapCell pontoon = map().at(10, 12);
    uint32_t& site = mapGrid.cellFlags[cellIndex(pontoon.x, pontoon.y)];
    site = (site & ~CELL_PONTON_SITE_MASK) | 1u << CELL_PONTON_SITE_SHIFT;
    mapGrid.cellMarks[cellIndex(map().at(9, 8).x, map().at(9, 8).y)] = 1;
    const struct {
        uint16_t order;
        MapCell spot;
        const SoundRef* loop; // null: the plain vehicle's
    } cases[] = {
        {ORDER_BUILD1, map().at(9, 4), &d.buildObstacleSound},
        {ORDER_BUILD2, map().at(12, 4), &d.buildObstacleSound},
        {ORDER_BUILD3, pontoon, &d.buildPontoonSound},
        {ORDER_FIXCRATER, map().at(9, 8), nullptr},
    };
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 6));
    lorry.idle();
    const SoundRef* plain = lorry.Vehicle::loopSound();
    for (const auto& c : cases) {
        static_cast<void>(lorry.queueOrderAt(c.order, static_cast<uint16_t>(c.spot.x * 32 + 8),
                                             static_cast<uint16_t>(c.spot.y * 32 + 8), nullptr));
        int32_t heard = 0;
        for (int32_t i = 0; i < 800 && !(lorry.order == ORDER_STOP && lorry.orderQueue == ORDER_NODE_NONE);
             ++i) {
            runTicks(1);
            if (shownWorkers(lorry) == 0) {
                EXPECT_EQ(lorry.loopSound(), plain) << c.order;
                continue;
            }
            if (lorry.order != c.order)
                continue; // the work ended in this tick: its loop ends with the order
            EXPECT_EQ(lorry.loopSound(), c.loop != nullptr ? c.loop : plain) << c.order;
            ++heard;
        }
        EXPECT_GT(heard, 0) << c.order;
    }
    // The bridge work shows its workers under the bridge order.
    lorry.order = ORDER_FIXMOST;
    lorry.workers[0].animation = 0;
    EXPECT_EQ(lorry.loopSound(), &d.fixBridgeSound);
    for (SoundRef* sound : {&d.reloadSound, &d.buildObstacleSound, &d.fixBridgeSound, &d.buildPontoonSound})
        sound->scheme = nullptr;
}

// A site line of kind 1 runs along x; the unbuilt cell nearest to the lorry wins, the first on ties.
TEST_F(GruzOrdersTest, ThePontoonSearchTakesTheNearestUnbuiltCellOfTheLine) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(14, 4));
    const MapCell first = map().at(10, 7);
    for (int32_t i = 0; i < 6; ++i) {
        uint32_t& flags = mapGrid.cellFlags[cellIndex(first.x + i, first.y)];
        flags = (flags & ~CELL_PONTON_SITE_MASK) | 1u << CELL_PONTON_SITE_SHIFT;
    }
    int32_t x = -1;
    int32_t y = -1;
    // Cells 3, 4 and 5 of the line are all 3 from the lorry (3 rows up): cell 3 is met first.
    ASSERT_TRUE(lorry.nearestBridgeCell(first.x + 1, first.y, x, y));
    EXPECT_EQ(x, first.x + 3);
    EXPECT_EQ(y, first.y);
    mapGrid.cellFlags[cellIndex(first.x + 3, first.y)] |= CELL_PONTON_BUILT;
    ASSERT_TRUE(lorry.nearestBridgeCell(first.x + 5, first.y, x, y));
    EXPECT_EQ(x, first.x + 4);
    for (int32_t i = 0; i < 6; ++i)
        mapGrid.cellFlags[cellIndex(first.x + i, first.y)] |= CELL_PONTON_BUILT;
    EXPECT_FALSE(lorry.nearestBridgeCell(first.x, first.y, x, y));
    EXPECT_FALSE(lorry.nearestBridgeCell(first.x, first.y + 3, x, y)); // no site
}

} // namespace
