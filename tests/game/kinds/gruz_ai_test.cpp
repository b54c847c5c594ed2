// The supply lorry's computer-player think on the lorry battlefield. Zone 5 (columns and rows 0..4) is
// the group's home zone z0, zone 6 (columns 15..19, rows 0..4) its work zone z1. Bridges, craters,
// pontoon sites and mission points are laid on the grid by the tests and taken away after each one;
// the thinks are called directly, phase by phase, and what the lorry holds queued afterwards is read
// back. The generator model says which cells and chances the draws give.
#include "tests/game/ai/generator_model.h"
#include "tests/game/kinds/gruz_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/kinds/transport/gruz_actions.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_most.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/mission_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

namespace gw = gun_world;
using namespace vehicle_ai;

const MapCell HOME = TextMap::at(2, 2);      // in z0
const MapCell WORK = TextMap::at(17, 2);     // in z1
const MapCell OUTSIDE = TextMap::at(10, 10); // in neither
constexpr int32_t SERVICE = 3;               // the phase of the service choice
constexpr uint32_t REPAIRS = 1u << 3;
constexpr uint32_t BUILDS = 1u << 22;
constexpr uint32_t IN_ZONES_ONLY = 1u << 6;
constexpr uint32_t RANDOM_MOVES = 1u << 0;
constexpr uint32_t SIDE_FRIENDS = 1u << 1;
constexpr uint8_t SUPPLY = 9;

// A countdown drawn from [4, 10), the lorry's service and return waits.
int32_t shortWait(GeneratorModel& model) {
    return 4 + ((model.r15() * 6) >> 15);
}

bool oneIn2(GeneratorModel& model) {
    model.r15();
    return ((model.state >> 16) & 1u) == 0;
}

uint32_t pointOf(MapCell cell) {
    return packOrderPoint(static_cast<uint16_t>(cell.x * CELL_PIXELS),
                          static_cast<uint16_t>(cell.y * CELL_PIXELS));
}

class GruzAiTest : public GruzWorld {
  protected:
    ~GruzAiTest() override { clearLaidWork(); }

    // Takes away the bridges, craters, sites and mission points that the last case laid.
    void clearLaidWork() {
        for (const int32_t index : touched_) {
            mapGrid.cellMarks[index] = 0;
            mapGrid.cellBuildings[index] = BUILDING_NONE;
            mapGrid.cellFlags[index] &= ~(CELL_PONTON_SITE_MASK | CELL_PONTON_BUILT);
        }
        touched_.clear();
        bridgeLand().clearBridges();
        std::fill(std::begin(g_misObjects), std::end(g_misObjects), MisObject{});
    }

    // A stopped lorry of a fresh battle in a group of the mode with the flags, its countdowns at 0.
    GruzUnit& lorryAt(MapCell cell, uint8_t mode, uint32_t flags) {
        takeEveryUnitOffTheMap();
        restartUnits();
        clearLaidWork();
        GruzUnit& lorry = makeLorry(gw::US, cell);
        ThinkSetting::groupOf(lorry, mode).flags = flags;
        lorry.idle();
        g_orderPool.clear(lorry.orderQueue);
        lorry.waitService = 0;
        lorry.waitToZone = 0;
        lorry.waitRandomMove = 0;
        lorry.rescanCountdown = 0;
        g_unitTick = NOW;
        return lorry;
    }

    // A bridge in a damaged stage standing on the cell.
    void damagedBridge(MapCell cell) {
        Bridge& bridge = bridgeLand().bridges[0];
        bridge.type = 0;
        bridge.stage = 2;
        mapGrid.cellBuildings[touch(cell)] = BUILDING_BRIDGE_FIRST;
        ASSERT_TRUE(isBridgeDamagedAt(cell.x, cell.y));
    }
    void crater(MapCell cell) {
        mapGrid.cellMarks[touch(cell)] = 1;
        ASSERT_TRUE(hasCrater(cell.x, cell.y));
    }
    // A pontoon site line of kind 1 (along x) of `length` cells from the cell; built lines have no cell
    // left to build.
    void siteLine(MapCell first, int32_t length, bool built) {
        for (int32_t i = 0; i < length; ++i) {
            uint32_t& flags = mapGrid.cellFlags[touch({first.x + i, first.y})];
            flags = (flags & ~CELL_PONTON_SITE_MASK) | 1u << CELL_PONTON_SITE_SHIFT;
            if (built)
                flags |= CELL_PONTON_BUILT;
        }
    }
    static void missionPoint(int32_t index, MapCell cell) {
        g_misObjects[index] = MisObject{static_cast<int16_t>(cell.x), static_cast<int16_t>(cell.y)};
    }

    ThinkSetting setting_;

  private:
    int32_t touch(MapCell cell) {
        touched_.push_back(cellIndex(cell.x, cell.y));
        return touched_.back();
    }
    std::vector<int32_t> touched_;
};

struct WorkCase {
    const char* name;
    UnitOrder order;
    uint32_t flags;
    bool kept;
};

// A repair or build order that its group does not allow is dropped and the think goes on (its phase-3
// countdown is drawn); an allowed one, and any service, ends the think at once with nothing drawn.
TEST_F(GruzAiTest, WorkTheGroupDoesNotAllowIsDroppedAtTheNextThink) {
    const WorkCase cases[] = {
        {"bridge repair, repairs allowed", ORDER_FIXMOST, REPAIRS, true},
        {"bridge repair, building allowed only", ORDER_FIXMOST, BUILDS, false},
        {"crater filling, repairs allowed", ORDER_FIXCRATER, REPAIRS, true},
        {"crater filling, nothing allowed", ORDER_FIXCRATER, 0, false},
        {"obstacle 1, building allowed", ORDER_BUILD1, BUILDS, true},
        {"obstacle 2, repairs allowed only", ORDER_BUILD2, REPAIRS, false},
        {"pontoon, building allowed", ORDER_BUILD3, BUILDS, true},
        {"pontoon, nothing allowed", ORDER_BUILD3, 0, false},
        {"build 4, building allowed", ORDER_BUILD4, BUILDS, true},
        {"build 4, repairs allowed only", ORDER_BUILD4, REPAIRS, false},
        {"service, nothing allowed", ORDER_RELOAD, 0, true},
    };
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.name);
        GruzUnit& lorry = lorryAt(HOME, SUPPLY, c.flags);
        lorry.order = c.order;
        const uint32_t before = syncRandom;
        lorry.aiTick(SERVICE);
        EXPECT_NE(lorry.state & UNIT_HOLD_FIRE, 0);
        if (c.kept) {
            EXPECT_EQ(lorry.order, c.order);
            EXPECT_EQ(syncRandom, before);
            EXPECT_EQ(lorry.waitService, 0);
        } else {
            EXPECT_EQ(lorry.order, ORDER_STOP);
            GeneratorModel model{before};
            EXPECT_EQ(lorry.waitService, shortWait(model));
        }
    }
}

// A script sends the lorry to repair a bridge; without the repair bit the lorry stops on its next
// think, whatever its phase and wherever it stands.
TEST_F(GruzAiTest, WithoutTheRepairBitAScriptedBridgeRepairStopsOnTheNextThink) {
    for (const uint32_t flags : {REPAIRS, 0u}) {
        for (const int32_t phase : {0, 5, 9}) {
            SCOPED_TRACE(::testing::Message() << "flags " << flags << ", phase " << phase);
            GruzUnit& lorry = lorryAt(OUTSIDE, SUPPLY, flags);
            const MapCell bridge{OUTSIDE.x + 3, OUTSIDE.y};
            damagedBridge(bridge);
            lorry.queueOrderAt(ORDER_FIXMOST, static_cast<uint16_t>(bridge.x * CELL_PIXELS),
                               static_cast<uint16_t>(bridge.y * CELL_PIXELS), nullptr);
            runTicks(1);
            ASSERT_EQ(lorry.order, ORDER_FIXMOST) << "the repair started";
            lorry.aiTick(phase);
            EXPECT_EQ(lorry.order, flags == REPAIRS ? ORDER_FIXMOST : ORDER_STOP);
        }
    }
}

// At home, in the think after the service countdown came down to 1: a damaged bridge at a mission
// point of z1 gets a move, and a crater of z1 then takes its place.
TEST_F(GruzAiTest, TheCraterMoveReplacesTheBridgeMove) {
    const MapCell bridge = TextMap::at(16, 1);
    const MapCell hole = TextMap::at(18, 3);
    for (const bool withCrater : {false, true}) {
        SCOPED_TRACE(withCrater ? "a crater too" : "the bridge alone");
        GruzUnit& lorry = lorryAt(HOME, SUPPLY, REPAIRS);
        missionPoint(4, OUTSIDE); // not in z1: never visited
        missionPoint(7, bridge);
        damagedBridge(bridge);
        damagedBridge(OUTSIDE);
        if (withCrater)
            crater(hole);
        lorry.waitService = 1;
        const uint32_t before = syncRandom;
        lorry.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(syncRandom, before) << "the repair work draws nothing";
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, ORDER_MOVE);
        EXPECT_EQ(orderCell(orders[0]), withCrater ? hole : bridge);
    }
}

struct ChoiceCase {
    const char* name;
    uint32_t flags;
    uint8_t waitService;
    bool moves;
};

TEST_F(GruzAiTest, TheWorkOfZoneOneIsChosenOnlyAtHomeOncePerServiceCountdown) {
    const ChoiceCase cases[] = {
        {"countdown 1", REPAIRS, 1, true},
        {"countdown 0", REPAIRS, 0, false},
        {"countdown 2", REPAIRS, 2, false},
        {"no repairs", RANDOM_MOVES, 1, false},
    };
    const MapCell hole = TextMap::at(18, 3);
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GruzUnit& lorry = lorryAt(HOME, SUPPLY, c.flags);
        crater(hole);
        lorry.waitService = c.waitService;
        lorry.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(queuedOrders(lorry).size(), c.moves ? 1u : 0u);
        EXPECT_EQ(lorry.waitService, c.waitService) << "phase 6 leaves the service countdown alone";
    }
}

// With building allowed, pontoon sites at the points of z1 are tried in index order, one chance in two
// each; a site whose line is complete costs its draw and the walk goes on.
TEST_F(GruzAiTest, PontoonSitesTakeOneDrawEachInPointOrder) {
    const MapCell complete = TextMap::at(15, 1);
    const MapCell open = TextMap::at(15, 3);
    const MapCell plain = TextMap::at(18, 0);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        GruzUnit& lorry = lorryAt(HOME, SUPPLY, BUILDS);
        siteLine(complete, 3, true);
        siteLine(open, 3, false);
        missionPoint(2, plain);
        missionPoint(5, complete);
        missionPoint(6, open);
        missionPoint(9, open);
        lorry.waitService = 1;
        syncRandom = seed * 7919u;
        GeneratorModel model{syncRandom};
        (void)oneIn2(model); // point 5: its line has nothing to build
        bool builds = oneIn2(model);
        if (!builds)
            builds = oneIn2(model); // point 9, the same site again
        lorry.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(syncRandom, model.state);
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        ASSERT_EQ(orders.size(), builds ? 1u : 0u);
        if (builds) {
            EXPECT_EQ(orders[0].order, ORDER_BUILD3);
            EXPECT_EQ(orders[0].argument1, pointOf(open));
        }
    }
}

TEST_F(GruzAiTest, AStockBelowThePontoonCostBuildsNothing) {
    const MapCell open = TextMap::at(15, 3);
    for (const int32_t stock : {gruz_world::PONT_COST - 1, gruz_world::PONT_COST}) {
        SCOPED_TRACE(::testing::Message() << "stock " << stock);
        bool built = false;
        // Enough thinks that a chance of one in two comes up at least once for the full stock.
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            GruzUnit& lorry = lorryAt(HOME, SUPPLY, BUILDS);
            siteLine(open, 3, false);
            missionPoint(0, open);
            lorry.ammo2 = static_cast<uint16_t>(stock);
            lorry.waitService = 1;
            syncRandom = seed * 104729u;
            const uint32_t before = syncRandom;
            lorry.aiTick(AI_PHASE_RETURN);
            const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
            if (stock < gruz_world::PONT_COST) {
                EXPECT_EQ(syncRandom, before) << "no chance is drawn";
                EXPECT_TRUE(orders.empty());
            }
            built = built || (orders.size() == 1 && orders[0].order == ORDER_BUILD3);
        }
        EXPECT_EQ(built, stock >= gruz_world::PONT_COST);
    }
}

// The damaged bridge of a point comes before the point's site, and it ends the walk without a draw.
TEST_F(GruzAiTest, ADamagedBridgeEndsTheWalkBeforeAnySiteIsDrawn) {
    const MapCell bridge = TextMap::at(16, 1);
    const MapCell open = TextMap::at(15, 3);
    GruzUnit& lorry = lorryAt(HOME, SUPPLY, REPAIRS | BUILDS);
    damagedBridge(bridge);
    siteLine(open, 3, false);
    missionPoint(1, bridge);
    missionPoint(3, open);
    lorry.waitService = 1;
    const uint32_t before = syncRandom;
    lorry.aiTick(AI_PHASE_RETURN);
    EXPECT_EQ(syncRandom, before);
    const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].order, ORDER_MOVE);
    EXPECT_EQ(orderCell(orders[0]), bridge);
}

// Its work done, the lorry stands stopped in z1; the phase-6 thinks count its return wait down and the
// one that finds it at 0 draws a new wait and sends the lorry to a cell of z0.
TEST_F(GruzAiTest, AfterItsWorkTheLorryGoesHomeAtTheNextPhaseSixThink) {
    GruzUnit& lorry = lorryAt(WORK, SUPPLY, REPAIRS);
    lorry.waitToZone = 2;
    for (const int32_t phase : {3, 6, 7, 6}) {
        const uint32_t before = syncRandom;
        lorry.waitService = 5; // no service choice on phase 3
        lorry.aiTick(phase);
        EXPECT_EQ(syncRandom, before) << "phase " << phase;
        EXPECT_TRUE(queuedOrders(lorry).empty()) << "phase " << phase;
    }
    EXPECT_EQ(lorry.waitToZone, 0);
    GeneratorModel model{syncRandom};
    const int32_t wait = shortWait(model);
    // The zone cell is the map's own draw, right after the countdown's.
    const uint32_t saved = syncRandom;
    syncRandom = model.state;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(randomCellInZones(ZonePair{ZONE, ZONE}, x, y, lorry.owner, lorry.desc));
    const uint32_t after = syncRandom;
    syncRandom = saved;
    lorry.aiTick(AI_PHASE_RETURN);
    EXPECT_EQ(lorry.waitToZone, wait);
    EXPECT_EQ(syncRandom, after);
    const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].order, ORDER_MOVE);
    EXPECT_EQ(orderCell(orders[0]), (MapCell{x, y}));
    EXPECT_TRUE(inZone5(orderCell(orders[0])));
}

TEST_F(GruzAiTest, NoWayHomeWhileTheSideTestFails) {
    GruzUnit& lorry = lorryAt(WORK, SUPPLY, SIDE_FRIENDS); // no friend holds z0
    GeneratorModel model{syncRandom};
    const int32_t wait = shortWait(model);
    lorry.aiTick(AI_PHASE_RETURN);
    EXPECT_EQ(lorry.waitToZone, wait);
    EXPECT_EQ(syncRandom, model.state) << "only the countdown drew";
    EXPECT_TRUE(queuedOrders(lorry).empty());
}

enum class Lay { NOTHING, CRATER, BRIDGE };

struct MoveCase {
    const char* name;
    MapCell to;
    Lay lay;
    uint32_t flags;
    bool goesOn;
};

// A move running outside z0 is weighed on the lorry's phase-6 think: into z1 it needs work on its cell,
// into z0 the side test's consent, and anywhere else it ends. Nothing new is given in that think.
TEST_F(GruzAiTest, ARunningMoveGoesOnOnlyWhileItHasAReason) {
    const MapCell inWork = TextMap::at(16, 4);
    const MapCell inHome = TextMap::at(3, 1);
    const MoveCase cases[] = {
        {"into z1 to a crater", inWork, Lay::CRATER, 0, true},
        {"into z1 to a bridge", inWork, Lay::BRIDGE, 0, true},
        {"into z1 to open ground", inWork, Lay::NOTHING, 0, false},
        {"home, the side test passing", inHome, Lay::NOTHING, 0, true},
        {"home, the side test failing", inHome, Lay::NOTHING, SIDE_FRIENDS, false},
        {"elsewhere", TextMap::at(12, 12), Lay::NOTHING, 0, false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GruzUnit& lorry = lorryAt(OUTSIDE, SUPPLY, c.flags);
        if (c.lay == Lay::CRATER)
            crater(c.to);
        else if (c.lay == Lay::BRIDGE)
            damagedBridge(c.to);
        // A running order's point is in cells.
        lorry.order = ORDER_MOVE;
        lorry.orderPoint = packOrderPoint(static_cast<uint16_t>(c.to.x), static_cast<uint16_t>(c.to.y));
        GeneratorModel model{syncRandom};
        (void)shortWait(model);
        lorry.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(lorry.order, c.goesOn ? ORDER_MOVE : ORDER_STOP);
        EXPECT_TRUE(queuedOrders(lorry).empty());
        EXPECT_EQ(syncRandom, model.state) << "only the countdown drew";
    }
}

// Away from home with repairs allowed, phase 7 puts the lorry to work on its own cell: the bridge first,
// else the crater at its pixel.
TEST_F(GruzAiTest, AwayFromHomeItRepairsWhereItStands) {
    // 0: a bridge and a crater; 1: a crater; 2: open ground; 3: a bridge and a crater, no repairs.
    for (const int32_t work : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "work " << work);
        const bool repairs = work != 3;
        GruzUnit& lorry = lorryAt(WORK, SUPPLY, repairs ? REPAIRS : 0);
        if (work == 0 || work == 3)
            damagedBridge(WORK);
        if (work != 2)
            crater(WORK);
        lorry.queueOrder(ORDER_MOVE, pointOf(OUTSIDE), 0);
        lorry.aiTick(AI_PHASE_RANDOM_MOVE);
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        ASSERT_EQ(orders.size(), 1u);
        if (work == 0) {
            EXPECT_EQ(orders[0].order, ORDER_FIXMOST);
            EXPECT_EQ(orders[0].argument1, pointOf(WORK));
        } else if (work == 1) {
            EXPECT_EQ(orders[0].order, ORDER_FIXCRATER);
            int32_t x = WORK.x;
            int32_t y = WORK.y;
            craterPixel(x, y);
            EXPECT_EQ(orders[0].argument1,
                      packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
        } else {
            EXPECT_EQ(orders[0].order, ORDER_MOVE) << "the queued move is left alone";
        }
    }
}

// At home, phase 7 with random moves allowed: a placeable cell of z0 after whatever is queued.
TEST_F(GruzAiTest, AtHomeARandomMoveIsQueuedBehindTheCurrentWork) {
    for (const uint32_t flags : {RANDOM_MOVES, 0u}) {
        SCOPED_TRACE(flags != 0 ? "random moves allowed" : "no random moves");
        GruzUnit& lorry = lorryAt(HOME, SUPPLY, flags);
        lorry.queueOrder(ORDER_MOVE, pointOf(OUTSIDE), 0);
        const uint32_t before = syncRandom;
        lorry.aiTick(AI_PHASE_RANDOM_MOVE);
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        if (flags == 0) {
            EXPECT_EQ(syncRandom, before);
            EXPECT_EQ(orders.size(), 1u);
            continue;
        }
        GeneratorModel model{before};
        EXPECT_EQ(lorry.waitRandomMove, 180 + ((model.r15() * 250) >> 15));
        ASSERT_EQ(orders.size(), 2u);
        EXPECT_EQ(orderCell(orders[0]), OUTSIDE);
        EXPECT_EQ(orders[1].order, ORDER_MOVE);
        EXPECT_TRUE(inZone5(orderCell(orders[1])));
    }
}

struct ServiceCase {
    const char* name;
    uint32_t flags;
    MapCell gun;
    UnitOrder running;
    bool serves;
};

// Phase 3: after its countdown the lorry chooses a unit of its side and serves it; a running order
// other than the stop is cleared first. With bit 6 only units standing in the zones count.
TEST_F(GruzAiTest, TheServiceChoiceQueuesAReloadOfTheChosenUnit) {
    const ServiceCase cases[] = {
        {"stopped, a gun at home", 0, TextMap::at(3, 3), ORDER_STOP, true},
        {"moving, a gun at home", 0, TextMap::at(3, 3), ORDER_MOVE, true},
        {"a gun outside the zones", 0, TextMap::at(2, 5), ORDER_STOP, true},
        {"zones only, a gun at home", IN_ZONES_ONLY, TextMap::at(3, 3), ORDER_STOP, true},
        {"zones only, a gun outside", IN_ZONES_ONLY, TextMap::at(2, 5), ORDER_STOP, false},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GruzUnit& lorry = lorryAt(HOME, SUPPLY, c.flags);
        GunUnit& gun = makeBareGun(GunType::ATG, gw::US, c.gun);
        gun.ammo1 = 0;
        lorry.queueOrder(ORDER_MOVE, pointOf(OUTSIDE), 0);
        lorry.order = c.running;
        GeneratorModel model{syncRandom};
        const int32_t wait = shortWait(model);
        lorry.aiTick(SERVICE);
        EXPECT_EQ(lorry.waitService, wait);
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        if (!c.serves) {
            EXPECT_EQ(orders.size(), 1u);
            continue;
        }
        const bool cleared = c.running != ORDER_STOP;
        ASSERT_EQ(orders.size(), cleared ? 1u : 2u);
        EXPECT_EQ(orders.back().order, ORDER_RELOAD);
        EXPECT_EQ(orders.back().argument2, unitHandle(&gun).value);
        EXPECT_EQ(lorry.order, ORDER_STOP);
    }
}

// Hit 16 to 29 ticks ago and standing stopped, the lorry drives to a cell within 5 of its own, in any
// mode; a lorry that cannot move stays.
TEST_F(GruzAiTest, AHitLorryDrivesOffInAnyMode) {
    for (const uint8_t mode : {uint8_t{0}, uint8_t{2}, SUPPLY}) {
        SCOPED_TRACE(::testing::Message() << "mode " << int{mode});
        GruzUnit& lorry = lorryAt(OUTSIDE, mode, 0);
        lorry.lastHitTick = NOW - 20;
        GeneratorModel model{syncRandom};
        const MapCell cell = model.near(OUTSIDE, AI_HIT_REACTION_RADIUS);
        lorry.aiTick(5);
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, ORDER_MOVE);
        EXPECT_EQ(orderCell(orders[0]), cell);
        EXPECT_EQ(syncRandom, model.state);
    }
    // A lorry of a kind that cannot move.
    GruzUnit& lorry = lorryAt(OUTSIDE, SUPPLY, 0);
    lorry.lastHitTick = NOW - 20;
    gruzDesc().cannotMove = 1;
    const bool canMove = lorry.canMove();
    const uint32_t before = syncRandom;
    lorry.aiTick(5);
    gruzDesc().cannotMove = 0;
    EXPECT_FALSE(canMove);
    EXPECT_TRUE(queuedOrders(lorry).empty());
    EXPECT_EQ(syncRandom, before);
}

TEST_F(GruzAiTest, ADisabledLorryDoesNothingAtAll) {
    GruzUnit& lorry = lorryAt(WORK, SUPPLY, REPAIRS | BUILDS | RANDOM_MOVES);
    lorry.disabled = 1;
    lorry.lastHitTick = NOW - 20;
    crater(WORK);
    const uint32_t before = syncRandom;
    for (int32_t phase = 0; phase < 16; ++phase)
        lorry.aiTick(phase);
    EXPECT_EQ(syncRandom, before);
    EXPECT_EQ(lorry.state & UNIT_HOLD_FIRE, 0);
    EXPECT_TRUE(queuedOrders(lorry).empty());
}

// The think holds fire in every mode, so the lorry never starts a fight of its own.
TEST_F(GruzAiTest, EveryThinkHoldsFire) {
    for (const uint8_t mode : {uint8_t{0}, uint8_t{5}, SUPPLY}) {
        GruzUnit& lorry = lorryAt(OUTSIDE, mode, 0);
        lorry.state &= static_cast<uint16_t>(~UNIT_HOLD_FIRE);
        lorry.aiTick(11);
        EXPECT_NE(lorry.state & UNIT_HOLD_FIRE, 0) << "mode " << int{mode};
    }
}

} // namespace
