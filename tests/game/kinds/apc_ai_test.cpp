// The armoured carrier's computer-player think on the carrier battlefield: a carrier in its group,
// stopped, its countdowns at 0, and what it (and the guns around it) hold after its thinks. The guns
// ask for a tow by the mark a gun sets itself (AIMARK_TOW_WANTED), set here by hand. Zone 5 is the left
// corner of the map (columns and rows 0..4), zone 6 the right one.
#include "tests/game/kinds/apc_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/kinds/transport/tow_search.h"
#include "game/kinds/transport/transport_ai.h"
#include "game/units/ai_marks.h"
#include "game/world/mission/players.h"
#include "tests/game/ai/generator_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

namespace gw = gun_world;
using namespace vehicle_ai;

constexpr uint32_t OWNER = gw::US;
constexpr uint32_t FOE = gw::THEM;
constexpr int32_t EAST = 0;
constexpr int32_t WEST = 16;
// Seeds both the game's generator and the model beside it; a test then compares their states to
// prove how many draws a think made.
constexpr uint32_t TEST_SEED = 0x2468ACE1u;

// Outside zone 5, whose columns and rows end at 4, so it also serves as the place where a carrier
// is not in its zones.
const MapCell CENTRE = TextMap::at(10, 7);
const MapCell IN_ZONE5 = TextMap::at(2, 2);

// The qualified name reads the field of Unit itself, even for a class that declares the same name
// again.
uint32_t marksOf(const Unit& unit) {
    return unit.Unit::aiFlags;
}

// Adds the one mark and leaves the others, so a gun can ask for a tow and be claimed at once.
void askForTow(Unit& gun) {
    gun.Unit::aiFlags |= AIMARK_TOW_WANTED;
}

// The queued orders of a code.
std::vector<OrderQueueNode> queuedOf(const Unit& unit, UnitOrder order) {
    std::vector<OrderQueueNode> found;
    for (const OrderQueueNode& node : queuedOrders(unit))
        if (node.order == order)
            found.push_back(node);
    return found;
}

// The gun a queued hitch order fetches, or none.
const Unit* hitchTarget(const Unit& carrier) {
    // Anything but exactly one queued hitch gives none. A test that expects a gun here therefore
    // also checks that the order was not queued twice.
    const std::vector<OrderQueueNode> hitches = queuedOf(carrier, ORDER_PRICEP);
    if (hitches.size() != 1)
        return nullptr;
    return unitByHandle(UnitHandle{hitches.front().argument2});
}

// Whether a comes before b in the unit list.
bool listedBefore(const Unit& a, const Unit& b) {
    // Walks from the head and answers at the first of the two it meets. If neither is listed the
    // answer is false, so callers pass units that are on the list.
    for (const Unit* u = unitList; u != nullptr; u = u->nextUnit) {
        if (u == &a)
            return true;
        if (u == &b)
            return false;
    }
    return false;
}

class ApcAiTest : public ApcWorld {
  protected:
    // 40 columns and 16 rows: room for a gun beyond the tow reach and for cells drawn around a leader.
    ApcAiTest()
        : ApcWorld({"........................................", "........................................",
                    "........................................", "........................................",
                    "........................................", "........................................",
                    "........................................", "........................................",
                    "........................................", "........................................",
                    "........................................", "........................................",
                    "........................................", "........................................",
                    "........................................", "........................................"}) {
    }

    // A carrier of the owner in its group, stopped, with no orders queued and its countdowns at 0.
    ApcUnit& carrierAt(MapCell cell, uint8_t mode, int32_t crew = apc_world::CREW) {
        // Orders, marks and countdowns are reset after the carrier has joined its group, so
        // nothing the setup left behind can hold back the think. With a countdown above 0 the
        // think would only count it down, as the wait test below shows.
        ApcUnit& carrier = makeCarrier(OWNER, cell, EAST, crew);
        ThinkSetting::groupOf(carrier, mode);
        carrier.order = ORDER_STOP;
        g_orderPool.clear(carrier.orderQueue);
        carrier.aiFlags = 0;
        carrier.aiWaitAttack = 0;
        carrier.aiWaitZoneMove = 0;
        carrier.aiWaitRandomMove = 0;
        g_unitTick = NOW;
        return carrier;
    }
    // Belongs to the carrier's owner and carries no claim yet; a test that needs a claimed gun
    // adds that mark itself.
    GunUnit& gunAskingAt(MapCell cell) {
        GunUnit& gun = makeGun(GunType::ATG, OWNER, cell, WEST);
        askForTow(gun);
        return gun;
    }
    // Lets one test run several cases: units are taken off the map first, while they still exist,
    // and only then is the unit list started again.
    void freshCase() {
        takeEveryUnitOffTheMap();
        restartUnits();
    }
    // The carrier remembers a foe that fired at it `age` ticks ago.
    Unit& shootAt(Unit& carrier, uint8_t age) {
        // Writes the attacker fields directly, without any shot being fired, so the age is exact
        // and no random draw is spent before the test seeds the generator.
        Unit& foe = makeSoldier(FOE, TextMap::at(18, 10));
        carrier.attacker = &foe;
        carrier.attackerAge = age;
        carrier.attackerDamage = 10;
        return foe;
    }

    ThinkSetting setting_;
};

// --- The tow search ---------------------------------------------------------------------------------

TEST_F(ApcAiTest, OfTwoGunsAtEqualScoreTheOneEarlierInTheUnitListIsTowed) {
    // The carrier stands at column 10 and the guns at 6 and 14, 4 cells away on either side, so
    // distance cannot decide. Swapping which gun is made first shows that the side does not decide
    // either.
    for (const bool firstMadeLeft : {true, false}) {
        SCOPED_TRACE(firstMadeLeft ? "the first gun made on the left" : "the first gun made on the right");
        freshCase();
        ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
        const MapCell left = TextMap::at(6, 7);
        const MapCell right = TextMap::at(14, 7);
        GunUnit& first = gunAskingAt(firstMadeLeft ? left : right);
        GunUnit& second = gunAskingAt(firstMadeLeft ? right : left);
        // Asks the list itself which gun comes first, so the test does not depend on whether new
        // units join at its head or its tail.
        const Unit& earlier = listedBefore(first, second) ? static_cast<Unit&>(first) : second;
        const Unit& later = &earlier == &first ? static_cast<Unit&>(second) : first;
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        EXPECT_EQ(hitchTarget(carrier), &earlier);
        EXPECT_NE(marksOf(earlier) & AIMARK_TOW_CLAIMED, 0u);
        EXPECT_EQ(marksOf(later) & AIMARK_TOW_CLAIMED, 0u);
    }
}

// One gun on each side of the carrier. The claimed one counts as 8 cells farther than it is, and
// the lower sum of distance and penalty wins.
struct ClaimCase {
    const char* name;
    int32_t claimedDistance;   // the claimed gun, on the carrier's row to the west
    int32_t unclaimedDistance; // the free gun, to the east
    bool claimedWins;          // on a tie the one earlier in the unit list wins
};

// With the penalty of 8, a claimed gun at 2 cells scores 10. It beats a free gun at 11, ties with
// one at 10 and loses to one at 9; at 3 cells each it loses by 11 to 3.
TEST_F(ApcAiTest, AClaimedGunScoresEightLess) {
    const ClaimCase cases[] = {
        {"claimed nearer by 9", 2, 11, true},
        {"claimed nearer by 8: a tie", 2, 10, false}, // decided by the unit list below
        {"claimed nearer by 7", 2, 9, false},
        {"same distance", 3, 3, false},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        const MapCell at = TextMap::at(4, 7);
        ApcUnit& carrier = carrierAt(at, GROUP_MODE_TRANSPORT);
        // The claimed gun goes west and the free one east, so for 2 and 11 they stand at columns 2
        // and 15 with the carrier at 4 between them.
        GunUnit& claimed = gunAskingAt(TextMap::at(4 - c.claimedDistance, 7));
        claimed.Unit::aiFlags |= AIMARK_TOW_CLAIMED;
        GunUnit& free = gunAskingAt(TextMap::at(4 + c.unclaimedDistance, 7));
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        // On a tie the expected winner comes from the unit list and the case's own claimedWins is
        // ignored. Changing the penalty constant moves which row is the tie.
        const bool tie = c.unclaimedDistance - c.claimedDistance == TOW_CLAIMED_PENALTY;
        const bool claimedWins = tie ? listedBefore(claimed, free) : c.claimedWins;
        EXPECT_EQ(hitchTarget(carrier), claimedWins ? static_cast<Unit*>(&claimed) : &free);
    }
}

// Each row differs from the plain "asks, near" row in as few conditions as it needs, so a failure
// points to the condition that broke.
struct CandidateCase {
    const char* name;
    int32_t distance;    // east of the carrier, in cells
    bool asks;           // the gun carries AIMARK_TOW_WANTED
    bool ownGun;         // of the carrier's owner
    bool escortGunsOnly; // group flag bit 5
    bool inLeaderGroup;  // the gun's group is a leader group
    UnitOrder gunOrder;  // the gun's current order
    bool towed;
};

TEST_F(ApcAiTest, OnlyOwnGunsAskingForATowWithinReachOrOfTheLeaderGroupsAreTowed) {
    const CandidateCase cases[] = {
        {"asks, near", 5, true, true, false, false, ORDER_STOP, true},
        {"does not ask", 5, false, true, false, false, ORDER_STOP, false},
        {"a foe's gun", 5, true, false, false, false, ORDER_STOP, false},
        {"walking into something else", 5, true, true, false, false, ORDER_GOIN, false},
        {"moving: taken and stopped", 5, true, true, false, false, ORDER_MOVE, true},
        {"escort guns only, not of a leader group", 5, true, true, true, false, ORDER_STOP, false},
        {"escort guns only, of a leader group", 5, true, true, true, true, ORDER_STOP, true},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        const MapCell at = TextMap::at(2, 7);
        ApcUnit& carrier = carrierAt(at, GROUP_MODE_TRANSPORT);
        // With this flag the asking gun must also belong to a leader group, which is why the last
        // two rows differ only in the gun's squad.
        if (c.escortGunsOnly)
            g_missionGroups[GROUP].flags |= GROUP_FLAG_TOW_ESCORT_GUNS;
        GunUnit& gun = makeGun(GunType::ATG, c.ownGun ? OWNER : FOE, TextMap::at(2 + c.distance, 7), WEST);
        if (c.asks)
            askForTow(gun);
        gun.squad = c.inLeaderGroup ? LEADERS : 0;
        gun.order = c.gunOrder;
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        EXPECT_EQ(hitchTarget(carrier), c.towed ? &gun : nullptr);
        // The claim must go along with the hitch order: a gun passed over must stay unclaimed, or
        // other carriers would score it 8 worse for nothing.
        EXPECT_EQ((marksOf(gun) & AIMARK_TOW_CLAIMED) != 0, c.towed);
        if (c.gunOrder == ORDER_MOVE) {
            EXPECT_EQ(gun.order, ORDER_STOP) << "the gun's own move is cleared";
        }
    }
}

// A gun with ORDER_GOIN is normally passed over. It stays a candidate when the carrier's current
// order is one aimed at a unit and its target is this gun.
TEST_F(ApcAiTest, AGunWalkingIntoAUnitStaysACandidateOnlyForTheCarrierWhoseOrderNamesIt) {
    struct Case {
        const char* name;
        UnitOrder carrierOrder;
        bool namesGun; // the order's target field holds the gun's handle
        bool towed;
    };
    const Case cases[] = {
        {"named by a unit order", ORDER_PICKUP, true, true},
        {"another unit named", ORDER_PICKUP, false, false},
        {"the handle as a plain value of a point order", ORDER_MOVE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        ApcUnit& carrier = carrierAt(TextMap::at(2, 7), GROUP_MODE_TRANSPORT);
        GunUnit& gun = gunAskingAt(TextMap::at(4, 7));
        Unit& other = makeSoldier(OWNER, TextMap::at(2, 9));
        gun.order = ORDER_GOIN;
        carrier.order = c.carrierOrder;
        // The same field is filled in every row. Under ORDER_MOVE it holds the gun's handle too,
        // yet must not count as naming the gun, because a move goes to a point and not to a unit.
        carrier.orderTarget = unitHandle(c.namesGun ? static_cast<Unit*>(&gun) : &other);
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        EXPECT_EQ(hitchTarget(carrier), c.towed ? &gun : nullptr);
        // Differs from a gun on a plain move, whose order the search replaces with a stop.
        EXPECT_EQ(gun.order, ORDER_GOIN) << "a gun walking in is never stopped";
        if (c.towed) {
            EXPECT_EQ(carrier.order, ORDER_STOP) << "the carrier's own orders were cleared first";
        }
    }
}

// Checks both sides of the limit: from column 2 the gun stands at column 34, still taken, or 35,
// refused. Both fit the 40 columns of the map.
TEST_F(ApcAiTest, TheTowReachIs32CellsOutsideTheLeaderGroups) {
    for (const int32_t distance : {32, 33}) {
        SCOPED_TRACE(distance);
        freshCase();
        ApcUnit& carrier = carrierAt(TextMap::at(2, 8), GROUP_MODE_TRANSPORT);
        GunUnit& gun = gunAskingAt(TextMap::at(2 + distance, 8));
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        EXPECT_EQ(hitchTarget(carrier), distance <= TOW_REACH ? &gun : nullptr);
    }
}

// --- Unloading ---------------------------------------------------------------------------------------

TEST_F(ApcAiTest, ACarrierInAnArmourModeThatTakesPassengersUnloadsThemAtOnce) {
    // The empty carrier is the control: with no passengers it must queue no unload and leave the
    // generator untouched, so the draw in the loaded case belongs to the unloading.
    for (const uint8_t mode : {GROUP_MODE_ARMOUR_ZONES, GROUP_MODE_ARMOUR_ESCORT}) {
        for (const int32_t passengers : {0, 2}) {
            SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << ", " << passengers << " passengers");
            freshCase();
            ApcUnit& carrier = carrierAt(CENTRE, mode);
            addPassengers(carrier, gunnerDesc(), passengers);
            seed(TEST_SEED);
            GeneratorModel model{TEST_SEED};
            carrier.aiTick(AI_PHASE_REPORT); // a phase on which the armour think draws nothing
            const std::vector<OrderQueueNode> unloads = queuedOf(carrier, ORDER_UNLOAD);
            if (passengers == 0) {
                EXPECT_TRUE(unloads.empty());
                EXPECT_EQ(syncRandom, TEST_SEED);
                continue;
            }
            ASSERT_EQ(unloads.size(), 1u);
            // The model draws the cell just as the think should have. This must come before the
            // states are compared, since near() moves the model's state on.
            const MapCell expected = model.near(CENTRE, TRANSPORT_UNLOAD_SCATTER);
            EXPECT_EQ(orderCell(unloads.front()), expected);
            EXPECT_EQ(syncRandom, model.state) << "one cell drawn, nothing else";
        }
    }
}

// Only thinks run here, no unit ticks, so the unload queued by the first think that wants one is
// never carried out. Later thinks must notice it waiting and not add another.
TEST_F(ApcAiTest, ABusyLoadedCarrierNeverHoldsTwoPendingUnloads) {
    for (const uint8_t mode : {0, 2, 5, 6, 9, 12}) {
        SCOPED_TRACE(::testing::Message() << "mode " << int{mode});
        freshCase();
        ApcUnit& carrier = carrierAt(CENTRE, mode);
        addPassengers(carrier, gunnerDesc(), 2);
        carrier.order = ORDER_MOVE; // busy with something else the whole time
        const uint32_t poolFreeBefore = g_orderPool.queueLength(g_orderPool.freeHead());
        // The phase runs 0 to 15 over and over, so 200 thinks make 12 full rounds and then phases
        // 0 to 7.
        for (int32_t think = 0; think < 200; ++think)
            carrier.aiTick(think & 15);
        EXPECT_EQ(queuedOf(carrier, ORDER_UNLOAD).size(), 1u);
        EXPECT_EQ(carrier.order, ORDER_MOVE);
        // Allows at most 2 nodes to have left the free list after 200 thinks; one leaked at each
        // think would fail this at once.
        EXPECT_GE(g_orderPool.queueLength(g_orderPool.freeHead()) + 2, poolFreeBefore)
            << "the shared pool is not drained";
    }
}

// Runs all 16 phases for each of the three orders, as a single phase could be idle for another
// reason. The passengers matter: without them an armour mode would have nothing to unload anyway.
TEST_F(ApcAiTest, ACarrierAlreadyUnloadingOrHitchingThinksNothing) {
    for (const UnitOrder busy : {ORDER_UNLOAD, ORDER_PRICEP, ORDER_WAIT_ENTRY}) {
        SCOPED_TRACE(busy);
        freshCase();
        ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_ARMOUR_ZONES);
        addPassengers(carrier, gunnerDesc(), 2);
        carrier.order = busy;
        seed(TEST_SEED);
        for (int32_t phase = 0; phase < 16; ++phase)
            carrier.aiTick(phase);
        EXPECT_TRUE(queuedOrders(carrier).empty());
        EXPECT_EQ(syncRandom, TEST_SEED);
    }
}

// The loaded carrier gets the phase of the tow search on purpose. Unloading has to win: the only
// draw is the one for the cell, where a search would also have drawn its waits.
TEST_F(ApcAiTest, InTheTransportModeALoadedCarrierUnloadsNearby) {
    ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
    addPassengers(carrier, gunnerDesc(), 2);
    (void)g_orderPool.append(carrier.orderQueue, ORDER_MOVE, packOrderPoint(64, 64), 0);
    seed(TEST_SEED);
    GeneratorModel model{TEST_SEED};
    carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
    const std::vector<OrderQueueNode> queued = queuedOrders(carrier);
    ASSERT_EQ(queued.size(), 1u) << "the waiting move was cleared";
    EXPECT_EQ(queued.front().order, ORDER_UNLOAD);
    EXPECT_EQ(orderCell(queued.front()), model.near(CENTRE, TRANSPORT_UNLOAD_SCATTER));
    EXPECT_EQ(syncRandom, model.state) << "no tow search";
}

// Unloading here needs all three at once: passengers aboard, a cell inside the group's zones and a
// stopped carrier. Each of the last three rows takes one of them away.
TEST_F(ApcAiTest, InTheDeliverModeACarrierStoppedInItsZonesUnloads) {
    struct Case {
        const char* name;
        MapCell cell;
        UnitOrder order;
        int32_t passengers;
        bool unloads;
    };
    const Case cases[] = {
        {"stopped in the zones", IN_ZONE5, ORDER_STOP, 2, true},
        {"empty", IN_ZONE5, ORDER_STOP, 0, false},
        {"outside the zones", CENTRE, ORDER_STOP, 2, false},
        {"on the move in the zones", IN_ZONE5, ORDER_MOVE, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        ApcUnit& carrier = carrierAt(c.cell, GROUP_MODE_DELIVER);
        addPassengers(carrier, gunnerDesc(), c.passengers);
        carrier.order = c.order;
        carrier.aiTick(AI_PHASE_REPORT);
        EXPECT_EQ(queuedOf(carrier, ORDER_UNLOAD).size(), c.unloads ? 1u : 0u);
    }
}

// --- Under fire while towing -----------------------------------------------------------------------

TEST_F(ApcAiTest, ATowingCarrierShotAtPutsTheGunDownAtItsCellMidTow) {
    // The ages stand around the limit: 0 and 63 ticks still count as under fire, 64 no longer
    // does.
    for (const uint8_t age : {0, 63, 64}) {
        SCOPED_TRACE(::testing::Message() << "attacker seen " << int{age} << " ticks ago");
        freshCase();
        ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
        GunUnit& gun = makeGun(GunType::ATG, OWNER, TextMap::at(9, 7), WEST);
        hitchNow(carrier, gun);
        // Mid-tow: driving east with more to come.
        carrier.order = ORDER_MOVE;
        // The current order and a second queued move give the think two things to clear, so an
        // unload merely added behind them would be noticed.
        carrier.orderPoint =
            packOrderPoint(static_cast<uint16_t>(CENTRE.x + 5), static_cast<uint16_t>(CENTRE.y));
        (void)g_orderPool.append(carrier.orderQueue, ORDER_MOVE, packOrderPoint(64, 64), 0);
        shootAt(carrier, age);
        seed(TEST_SEED);
        carrier.aiTick(AI_PHASE_RETURN);
        // Holds for every age. Unlike the unloading of passengers, which draws a scattered cell,
        // the gun is put down where it already stands.
        EXPECT_EQ(syncRandom, TEST_SEED) << "the gun's own cell: nothing drawn";
        if (age >= 64) {
            EXPECT_EQ(carrier.order, ORDER_MOVE);
            EXPECT_TRUE(queuedOf(carrier, ORDER_UNLOAD).empty());
            continue;
        }
        EXPECT_EQ(carrier.order, ORDER_STOP) << "the tow is broken off";
        const std::vector<OrderQueueNode> queued = queuedOrders(carrier);
        // One order left means that the waiting move is gone as well, not just the current one.
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, ORDER_UNLOAD);
        EXPECT_EQ(orderCell(queued.front()), (MapCell{gun.cellX, gun.cellY}));
    }
}

// The counterpart of the test above: the same tow without an attacker. All 16 phases must leave
// queue and generator alone, so a carrier with a gun behind it neither searches for another nor
// wanders.
TEST_F(ApcAiTest, ATowingCarrierNotShotAtThinksNothingInTheTransportMode) {
    ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
    GunUnit& gun = makeGun(GunType::ATG, OWNER, TextMap::at(9, 7), WEST);
    hitchNow(carrier, gun);
    seed(TEST_SEED);
    for (int32_t phase = 0; phase < 16; ++phase)
        carrier.aiTick(phase);
    EXPECT_TRUE(queuedOrders(carrier).empty());
    EXPECT_EQ(syncRandom, TEST_SEED);
}

// --- The draws ---------------------------------------------------------------------------------------

TEST_F(ApcAiTest, TheTowSearchDrawsItsWaitTwiceAndKeepsTheSecond) {
    // Several seeds are used because with a single one the two draws might give the same wait, and
    // keeping the first would then pass unnoticed.
    for (const uint32_t s : {TEST_SEED, 1u, 0xDEADBEEFu, 77u}) {
        SCOPED_TRACE(s);
        freshCase();
        ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
        seed(s);
        GeneratorModel model{s};
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        (void)model.r15();
        // Scales a 15-bit draw to a wait of 4 to 9. A draw of 16384 gives 16384 * 6 >> 15 = 3, so
        // a wait of 7.
        const int32_t kept = 4 + ((model.r15() * 6) >> 15);
        EXPECT_EQ(carrier.aiWaitAttack, kept);
        EXPECT_EQ(syncRandom, model.state) << "no gun, no leader choice: two draws";
        // Counting down draws nothing.
        const uint32_t before = syncRandom;
        // The second think in the same phase finds the wait above 0, so it takes 1 off and does
        // not search.
        carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
        EXPECT_EQ(carrier.aiWaitAttack, kept - 1);
        EXPECT_EQ(syncRandom, before);
    }
}

// The leader choice follows a search that found nothing, so its draw is the third, after the two
// for the wait. Taking it in another order would shift every later random result.
TEST_F(ApcAiTest, AFollowingCarrierWithoutALeaderChoosesAGunOfTheLeaderGroupsAfterItsSearch) {
    ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
    g_missionGroups[GROUP].flags |= GROUP_FLAG_FOLLOW_LEADERS;
    // Two guns and a soldier of the leader groups, all seen; none asks for a tow.
    std::vector<Unit*> guns;
    for (const int32_t col : {4, 14}) {
        GunUnit& gun = makeGun(GunType::ATG, OWNER, TextMap::at(col, 9), WEST);
        gun.squad = LEADERS;
        gun.seenBy = playerSideBit[OWNER];
        guns.push_back(&gun);
    }
    // Also a seen unit of the leader groups, but not a gun. It must not be counted, or the draw
    // below would be scaled by 3 and not by 2.
    Unit& soldier = makeSoldier(OWNER, TextMap::at(10, 10));
    soldier.squad = LEADERS;
    soldier.seenBy = playerSideBit[OWNER];
    // The guns in unit-list order.
    std::vector<Unit*> listed;
    // The choice goes by list position, so the guns are collected in that order and not in the
    // order they were made.
    for (Unit* u = unitList; u != nullptr; u = u->nextUnit)
        if (u == guns[0] || u == guns[1])
            listed.push_back(u);
    ASSERT_EQ(listed.size(), 2u);
    seed(TEST_SEED);
    GeneratorModel model{TEST_SEED};
    carrier.aiTick(TRANSPORT_PHASE_TOW_SEARCH);
    (void)model.r15();
    (void)model.r15();
    // A draw below 16384 gives k = 0 and so listed[1], the last gun; a higher one gives k = 1 and
    // listed[0].
    const int32_t k = (model.r15() * 2) >> 15;
    EXPECT_EQ(carrier.aiUnit, listed[static_cast<size_t>(1 - k)]) << "counted from the last one backwards";
    EXPECT_EQ(syncRandom, model.state) << "two wait draws, then one leader draw";
    EXPECT_TRUE(queuedOrders(carrier).empty());
}

// --- The escort of the transport mode --------------------------------------------------------------

TEST_F(ApcAiTest, AFollowingCarrierFarFromItsLeaderReturnsInFormationOnlyWhenItCanAttack) {
    // The crew decides whether the carrier can attack. Both runs draw the new wait, but only the
    // manned carrier goes on to draw a cell and queue a move.
    for (const int32_t crew : {apc_world::CREW, 0}) {
        SCOPED_TRACE(::testing::Message() << crew << " crew");
        freshCase();
        ApcUnit& carrier = carrierAt(TextMap::at(2, 8), GROUP_MODE_TRANSPORT, crew);
        g_missionGroups[GROUP].flags |= GROUP_FLAG_FOLLOW_LEADERS;
        Unit& leader = makeSoldier(OWNER, TextMap::at(12, 8)); // 10 cells: far
        leader.squad = LEADERS;
        leader.seenBy = playerSideBit[OWNER];
        carrier.aiUnit = &leader;
        seed(TEST_SEED);
        GeneratorModel model{TEST_SEED};
        carrier.aiTick(AI_PHASE_RETURN);
        // The wait is taken from the model before the cell because the think draws them in that
        // order; swapping the two would make both expectations fail.
        const int32_t wait = 4 + ((model.r15() * 6) >> 15);
        EXPECT_EQ(carrier.aiWaitZoneMove, wait);
        const std::vector<OrderQueueNode> queued = queuedOrders(carrier);
        if (crew == 0) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(syncRandom, model.state) << "no cell drawn for a carrier that cannot go";
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued.front().order, ORDER_MOVE_FORMATION);
        // The cell is scattered around the leader's position, not the carrier's, which is what
        // brings the carrier back.
        EXPECT_EQ(orderCell(queued.front()), model.near({leader.cellX, leader.cellY}, AI_LEADER_SCATTER));
        EXPECT_EQ(syncRandom, model.state);
    }
}

// Three steps share the generator in a fixed order: the wait, the choice of a leader, the cell
// around it. The model repeats them in that order.
TEST_F(ApcAiTest, AFollowingCarrierNearItsLeaderWandersAroundAFreshlyChosenOne) {
    ApcUnit& carrier = carrierAt(TextMap::at(8, 8), GROUP_MODE_TRANSPORT);
    g_missionGroups[GROUP].flags |= GROUP_FLAG_FOLLOW_LEADERS;
    Unit& leader = makeSoldier(OWNER, TextMap::at(12, 8)); // 4 cells: near
    leader.squad = LEADERS;
    leader.seenBy = playerSideBit[OWNER];
    carrier.aiUnit = &leader;
    seed(TEST_SEED);
    GeneratorModel model{TEST_SEED};
    carrier.aiTick(AI_PHASE_RANDOM_MOVE);
    // Gives a wait of 180 to 429: a draw of 16384 adds 16384 * 250 >> 15 = 125, so 305.
    const int32_t wait = 180 + ((model.r15() * 250) >> 15);
    EXPECT_EQ(carrier.aiWaitRandomMove, wait);
    // No gun leads: the second choice takes the only unit of the leader groups (one draw).
    (void)model.r15();
    // The soldier is the only candidate, so this would hold without a new choice too. The
    // comparison of the generator states at the end shows that the draw for it was made.
    EXPECT_EQ(carrier.aiUnit, &leader);
    const std::vector<OrderQueueNode> queued = queuedOrders(carrier);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().order, ORDER_MOVE_FORMATION);
    EXPECT_EQ(orderCell(queued.front()), model.near({leader.cellX, leader.cellY}, AI_LEADER_SCATTER));
    EXPECT_EQ(syncRandom, model.state);
}

// The follow flag is left unset, and the group gets one target inside zone 5. In the attack phase
// the carrier then acts on that target as an armoured vehicle would, though its mode is the
// transport one.
TEST_F(ApcAiTest, WithoutTheFollowFlagTheTransportModeHoldsTheZonesAsArmour) {
    ApcUnit& carrier = carrierAt(CENTRE, GROUP_MODE_TRANSPORT);
    MissionGroup& group = g_missionGroups[GROUP];
    group.targetCount = 1;
    group.targetX = static_cast<int16_t>(IN_ZONE5.x);
    group.targetY = static_cast<int16_t>(IN_ZONE5.y);
    carrier.aiTick(AI_PHASE_ATTACK);
    const std::vector<OrderQueueNode> queued = queuedOrders(carrier);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().order, ORDER_ATTACK_MOVE) << "the group attack of the armour";
    // The wait after a group attack is a fixed constant, so no model of the generator is needed
    // here.
    EXPECT_EQ(carrier.aiWaitAttack, WAIT_ATTACK);
}

} // namespace
