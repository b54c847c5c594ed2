// The van's computer-player think on the van battlefield: a van in its group, stopped, its countdowns
// at 0, and what it holds after its thinks. Guns ask for a tow by their own mark (AIMARK_TOW_WANTED),
// set here by hand. Zone 5 is the left corner of the map (columns and rows 0..4), zone 6 the right one;
// in the ferry mode the van loads in zone 5 (z0) and unloads in zone 6 (z1).
#include "tests/game/kinds/van_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/kinds/transport/transport_ai.h"
#include "game/units/ai_marks.h"
#include "game/world/mission/players.h"
#include "tests/game/ai/generator_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

namespace gw = gun_world;
namespace vw = van_world;
using namespace vehicle_ai;

constexpr uint32_t OWNER = gw::US;
constexpr uint32_t FOE = gw::THEM;
constexpr int32_t WEST = 16;
// Tests seed the game's generator with this value and read syncRandom after the think: finding it
// unchanged means no random number was drawn.
constexpr uint32_t TEST_SEED = 0x13579BDFu;

// The first two cells are the middles of their zones; the third lies in row 6, below both, since
// the zones end at row 4.
const MapCell IN_ZONE5 = TextMap::at(2, 2);
const MapCell IN_ZONE6 = TextMap::at(17, 2);
const MapCell OUTSIDE = TextMap::at(10, 6);

// Both ends count as inside: text columns 15 to 19 and rows 0 to 4. The limits go through
// TextMap::at, so they are in the same map cells as the orders being checked.
bool inZone6(MapCell c) {
    return c.x >= TextMap::at(15, 0).x && c.x <= TextMap::at(19, 0).x && c.y >= TextMap::at(0, 0).y &&
           c.y <= TextMap::at(0, 4).y;
}

// Keeps the nodes in queue order and ignores other orders, for tests that care about one kind of
// order and not about the whole queue.
std::vector<OrderQueueNode> queuedOf(const Unit& unit, UnitOrder order) {
    std::vector<OrderQueueNode> found;
    for (const OrderQueueNode& node : queuedOrders(unit))
        if (node.order == order)
            found.push_back(node);
    return found;
}

// The larger of the column and row distances, which fits a square scatter: cells 3 columns and 2
// rows apart are at distance 3.
int32_t chebyshev(MapCell a, MapCell b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Shared set-up for the thinks below. Tests that run a table of cases do so inside one test body,
// so the fixture is not rebuilt between rows; each row has to call freshCase and then make its own
// van.
class VanAiTest : public VanWorld {
  protected:
    // A van of the owner in its group, stopped, with no orders queued and its countdowns at 0.
    FurgUnit& vanAt(MapCell cell, uint8_t mode, int32_t passengers = 0, VanType type = VanType::PLAIN,
                    int32_t crew = 1) {
        FurgUnit& van = makeVan(type, OWNER, cell, 0, crew, passengers);
        ThinkSetting::groupOf(van, mode);
        // The order, the queue and the countdowns are reset after the van is made and grouped, so
        // whatever a test finds queued later comes from its own steps or from the think. A case
        // that needs a moving van changes the order after this call.
        van.order = ORDER_STOP;
        g_orderPool.clear(van.orderQueue);
        van.waitToZone = 0;
        van.waitTowSearch = 0;
        van.waitRandomMove = 0;
        g_unitTick = NOW;
        return van;
    }
    // References to units from an earlier case must not be used after this call.
    void freshCase() {
        takeEveryUnitOffTheMap();
        restartUnits();
    }
    // The gun hangs on the van as the hitching handshake leaves them: its crew ride in the van.
    static void hitchNow(FurgUnit& van, GunUnit& gun) {
        // The tow is linked from both sides, the van through hitch and the gun through tower, and
        // the tow point starts at the gun's present pixel position.
        van.hitch(&gun);
        gun.tower = &van;
        gun.order = ORDER_STOP;
        gun.towX = static_cast<float>(gun.pixelX());
        gun.towY = static_cast<float>(gun.pixelY());
    }
    // Fills in the attacker, its age and the damage but leaves lastHitTick alone; the hit reaction
    // is tested through that separate field.
    void shootAt(Unit& van, uint8_t age) {
        Unit& foe = makeSoldier(FOE, TextMap::at(18, 10));
        van.attacker = &foe;
        van.attackerAge = age;
        van.attackerDamage = 10;
    }

    ThinkSetting setting_;
};

// --- The ferry ----------------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    VanType type;
    int32_t passengers;
    bool leaves;
};

// The threshold is cut to a whole number. A room of 100 gives 70, so 69 passengers wait; a room of
// 4 gives 280 / 100 = 2, so a half-full van already leaves.
TEST_F(VanAiTest, AFerryingVanLeavesTheFirstZoneOnceLoadedToSeventyPercentOfItsRoom) {
    const LoadCase cases[] = {
        {"70 of 100: exactly 70 %", VanType::BUS, 70, true},
        {"69 of 100: 69 %", VanType::BUS, 69, false},
        {"100 of 100", VanType::BUS, 100, true},
        {"2 of 4: 4 x 70 / 100 is 2", VanType::PLAIN, 2, true},
        {"1 of 4", VanType::PLAIN, 1, false},
        {"empty", VanType::PLAIN, 0, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        FurgUnit& van = vanAt(IN_ZONE5, GROUP_MODE_FERRY, c.passengers, c.type);
        // Guards the table: if the passengers had not all fitted, the share worked out for this
        // row would be wrong.
        ASSERT_EQ(van.container.passengerCount, c.passengers);
        seed(TEST_SEED);
        van.aiTick(AI_PHASE_RETURN);
        const std::vector<OrderQueueNode> queued = queuedOrders(van);
        if (!c.leaves) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(syncRandom, TEST_SEED) << "no countdown drawn while it waits for more";
            EXPECT_EQ(van.waitToZone, 0);
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, ORDER_MOVE);
        // The goal cell is not predicted here, so any cell of the second zone passes.
        EXPECT_TRUE(inZone6(orderCell(queued.front())));
        // The fresh countdown may be 4 to 9; 10 is already out of range.
        EXPECT_GE(van.waitToZone, 4);
        EXPECT_LT(van.waitToZone, 10);
    }
}

struct FerryCase {
    const char* name;
    MapCell cell;
    UnitOrder order;
    int32_t passengers;
    // Passed straight to aiTick. The same van in the same place may act on one phase and wait on
    // another, as the first two rows show.
    int32_t phase;
    UnitOrder queued; // 0: nothing queued
    bool intoZone5;   // a move's cell lies in zone 5
};

// The rows vary place, order, load and phase in turn. In the second zone a loaded van unloads on
// phase 5 and an empty one goes back on phase 6; elsewhere outside the zones a stopped van goes
// back even with passengers aboard.
TEST_F(VanAiTest, AFerryingVanUnloadsInTheSecondZoneAndComesBackEmpty) {
    const FerryCase cases[] = {
        {"stopped in z1, loaded, phase 5: unloads", IN_ZONE6, ORDER_STOP, 2, 5, ORDER_UNLOAD, false},
        {"stopped in z1, loaded, phase 6: waits", IN_ZONE6, ORDER_STOP, 2, 6, 0, false},
        {"stopped in z1, empty, phase 6: back to z0", IN_ZONE6, ORDER_STOP, 0, 6, ORDER_MOVE, true},
        {"still moving in z1: nothing", IN_ZONE6, ORDER_MOVE, 2, 5, 0, false},
        {"stopped elsewhere, phase 6: back to z0", OUTSIDE, ORDER_STOP, 2, 6, ORDER_MOVE, true},
        {"moving elsewhere: nothing", OUTSIDE, ORDER_MOVE, 0, 6, 0, false},
        {"in z0, loaded, phase 5: no unloading there", IN_ZONE5, ORDER_STOP, 4, 5, 0, false},
    };
    for (const FerryCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        FurgUnit& van = vanAt(c.cell, GROUP_MODE_FERRY, c.passengers);
        // Has to follow vanAt, which leaves the van stopped.
        van.order = c.order;
        seed(TEST_SEED);
        // A second generator started from the same seed. It repeats the draws the think should
        // make, so the scattered cell can be foretold exactly.
        GeneratorModel model{TEST_SEED};
        van.aiTick(c.phase);
        const std::vector<OrderQueueNode> queued = queuedOrders(van);
        if (c.queued == 0) {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, c.queued);
        if (c.queued == ORDER_UNLOAD) {
            // Calling near also advances the model, so the state comparison has to come after it;
            // together they prove both the cell and the number of draws.
            EXPECT_EQ(orderCell(queued.front()), model.near(c.cell, TRANSPORT_UNLOAD_SCATTER));
            EXPECT_EQ(syncRandom, model.state);
        }
        if (c.intoZone5) {
            EXPECT_TRUE(inZone5(orderCell(queued.front())));
        }
    }
}

// --- The deliver and transport modes ------------------------------------------------------------------

TEST_F(VanAiTest, ADeliveringVanCarriesItsPassengersIntoTheZonesAndUnloadsThere) {
    // Outside, it heads for the zones.
    FurgUnit& van = vanAt(OUTSIDE, GROUP_MODE_DELIVER, 2);
    // The unloading phase comes first, while the queue is still empty; the same van then gets the
    // phase that sends it off.
    van.aiTick(TRANSPORT_PHASE_UNLOAD);
    EXPECT_TRUE(queuedOrders(van).empty()) << "no unloading outside the zones";
    van.aiTick(AI_PHASE_RETURN);
    std::vector<OrderQueueNode> queued = queuedOrders(van);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().order, ORDER_MOVE);
    const MapCell goal = orderCell(queued.front());
    // The test accepts either zone as the goal.
    EXPECT_TRUE(inZone5(goal) || inZone6(goal));

    // Inside, phase 5 unloads at once, clearing what it had queued.
    freshCase();
    FurgUnit& arrived = vanAt(IN_ZONE5, GROUP_MODE_DELIVER, 2);
    (void)g_orderPool.append(arrived.orderQueue, ORDER_MOVE, packOrderPoint(64, 64), 0);
    // Seeded after the van is set up, so that draws made during set-up cannot put the game and the
    // model out of step.
    seed(TEST_SEED);
    GeneratorModel model{TEST_SEED};
    arrived.aiTick(TRANSPORT_PHASE_UNLOAD);
    queued = queuedOrders(arrived);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().order, ORDER_UNLOAD);
    EXPECT_EQ(orderCell(queued.front()), model.near(IN_ZONE5, TRANSPORT_UNLOAD_SCATTER));
}

TEST_F(VanAiTest, TheVansTowSearchDrawsOnceAndFetchesTheGun) {
    FurgUnit& van = vanAt(OUTSIDE, GROUP_MODE_TRANSPORT);
    GunUnit& gun = makeGun(GunType::ATG, OWNER, TextMap::at(14, 6), WEST);
    // The qualifier picks the flags field of the Unit base, the one that holds the tow marks.
    gun.Unit::aiFlags |= AIMARK_TOW_WANTED;
    seed(TEST_SEED);
    GeneratorModel model{TEST_SEED};
    van.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
    // The model makes its draw here, after the think, and the next check relies on that. A draw of
    // 16384 gives 4 + (98304 >> 15) = 7; draws from 0 to 32767 give 4 to 9.
    EXPECT_EQ(van.waitTowSearch, 4 + ((model.r15() * 6) >> 15));
    EXPECT_EQ(syncRandom, model.state) << "one draw";
    const std::vector<OrderQueueNode> hitches = queuedOf(van, ORDER_PRICEP);
    ASSERT_EQ(hitches.size(), 1u);
    // The hitch order names its gun by unit handle in the second argument, so the check resolves
    // the handle back to the unit.
    EXPECT_EQ(unitByHandle(UnitHandle{hitches.front().argument2}), &gun);
    EXPECT_NE(gun.Unit::aiFlags & AIMARK_TOW_CLAIMED, 0u);
}

// Nothing carries out the orders between thinks, so a queue of exactly one on all 16 phases also
// shows that repeated thinks do not pile up unload orders.
TEST_F(VanAiTest, InTheTransportModeALoadedVanUnloadsOnEveryThink) {
    FurgUnit& van = vanAt(OUTSIDE, GROUP_MODE_TRANSPORT, 2);
    for (int32_t phase = 0; phase < 16; ++phase) {
        van.aiTick(phase);
        const std::vector<OrderQueueNode> queued = queuedOrders(van);
        ASSERT_EQ(queued.size(), 1u) << "phase " << phase;
        EXPECT_EQ(queued.front().order, ORDER_UNLOAD);
    }
}

TEST_F(VanAiTest, AFollowingVanReturnsToItsLeaderOnlyWhenItCanMove) {
    UnitDesc& vanDesc = unitDesc("fx_van");
    for (const bool keptInPlace : {false, true}) {
        SCOPED_TRACE(keptInPlace ? "cannotmove" : "free to move");
        freshCase();
        FurgUnit& van = vanAt(TextMap::at(2, 7), GROUP_MODE_TRANSPORT);
        g_missionGroups[GROUP].flags |= GROUP_FLAG_FOLLOW_LEADERS;
        Unit& leader = makeSoldier(OWNER, TextMap::at(14, 7));
        // The leader stands 12 text columns from the van, belongs to the leaders' squad and is
        // seen by the owner's side; the van is tied to it through aiUnit.
        leader.squad = LEADERS;
        leader.seenBy = playerSideBit[OWNER];
        van.aiUnit = &leader;
        // This flag sits in the kind, not in the single van, so it has to return to 0 before other
        // vans of the kind are used.
        vanDesc.cannotMove = keptInPlace ? 1 : 0;
        ASSERT_EQ(van.canMove(), !keptInPlace);
        van.aiTick(AI_PHASE_RETURN);
        vanDesc.cannotMove = 0;
        // Checked before the cases part: being kept in place stops the move, not the drawing of a
        // new countdown.
        EXPECT_GE(van.waitToZone, 4) << "the countdown ran out and was drawn afresh";
        const std::vector<OrderQueueNode> queued = queuedOrders(van);
        if (keptInPlace) {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, ORDER_MOVE);
        EXPECT_LE(chebyshev(orderCell(queued.front()), {leader.cellX, leader.cellY}), AI_LEADER_SCATTER);
    }
}

// --- Under fire -----------------------------------------------------------------------------------------

TEST_F(VanAiTest, ATowingVanShotAtPutsTheGunDownAtItsCellUnlessDisabled) {
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t age;
        bool disabled;
        bool putsDown;
    };
    // An attacker age of 63 still counts and 64 does not. The group mode makes no difference, but
    // a disabled van keeps its gun.
    const Case cases[] = {
        {"transport mode, just hit", GROUP_MODE_TRANSPORT, 5, false, true},
        {"ferry mode, just hit", GROUP_MODE_FERRY, 5, false, true},
        {"no mode at all, hit 63 ticks ago", 0, 63, false, true},
        {"hit 64 ticks ago", GROUP_MODE_TRANSPORT, 64, false, false},
        {"disabled", GROUP_MODE_TRANSPORT, 5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        FurgUnit& van = vanAt(OUTSIDE, c.mode);
        // The gun stands one column from the van, so the unload cell checked below can be told
        // apart from the van's own cell.
        GunUnit& gun = makeGun(GunType::ATG, OWNER, TextMap::at(9, 6), WEST);
        hitchNow(van, gun);
        van.disabled = c.disabled ? 1 : 0;
        van.order = ORDER_MOVE; // mid-tow
        (void)g_orderPool.append(van.orderQueue, ORDER_MOVE, packOrderPoint(64, 64), 0);
        shootAt(van, c.age);
        van.lastHitTick = NOW - 20; // the hit reaction's window: a towing van never reacts
        seed(TEST_SEED);
        van.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(syncRandom, TEST_SEED) << "the gun's own cell: nothing drawn";
        const std::vector<OrderQueueNode> queued = queuedOrders(van);
        if (!c.putsDown) {
            EXPECT_EQ(van.order, ORDER_MOVE);
            EXPECT_TRUE(queuedOf(van, ORDER_UNLOAD).empty());
            EXPECT_TRUE(queuedOf(van, ORDER_ATTACK_MOVE).empty());
            continue;
        }
        // The van drops its current move as well as the queued one: it is stopped, and the unload
        // order is all that is left in the queue.
        EXPECT_EQ(van.order, ORDER_STOP);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, ORDER_UNLOAD);
        EXPECT_EQ(orderCell(queued.front()), (MapCell{gun.cellX, gun.cellY}));
    }
}

// Run with and without crew, because the reaction depends on canAttack. The van has mode 0 and no
// tow, so the attack order cannot be mistaken for transport work.
TEST_F(VanAiTest, AStoppedVanHitAMomentAgoAttacksTheGroundNearbyWhenItCanAttack) {
    for (const int32_t crew : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << crew << " crew");
        freshCase();
        FurgUnit& van = vanAt(OUTSIDE, 0, 0, VanType::PLAIN, crew);
        // No attacker is set here; the recent hit tick alone has to set off the reaction.
        van.lastHitTick = NOW - 20;
        ASSERT_EQ(van.canAttack(), crew > 0) << "the fixture van attacks with its crew";
        seed(TEST_SEED);
        GeneratorModel model{TEST_SEED};
        van.aiTick(AI_PHASE_RETURN);
        const std::vector<OrderQueueNode> queued = queuedOrders(van);
        // A van that cannot attack must drop out before the random cell is chosen, so the
        // generator stays untouched too.
        if (!van.canAttack()) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(syncRandom, TEST_SEED);
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, ORDER_ATTACK_MOVE);
        EXPECT_EQ(orderCell(queued.front()), model.near(OUTSIDE, AI_HIT_REACTION_RADIUS));
    }
}

} // namespace
