// The armoured carrier's towing: hitching a gun by order, towing it, putting it down with its crew,
// unloading by itself when immobilised, and what becomes of the gun and its crew when the carrier is
// killed or emptied while towing.
#include "tests/game/kinds/apc_world.h"

#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/hitch_handshake.h"
#include "game/units/order_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_grid.h"
#include "tests/game/flow/quiet_game.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace aw = apc_world;
namespace gw = gun_world;
using gw::NOBODY;
using gw::THEM;
using gw::US;

// Directions are steps clockwise on a circle where a quarter turn is 8: east 0, south 8, west 16,
// and so north 24, the value the hitch distance test expects.
constexpr int32_t EAST = 0;
constexpr int32_t SOUTH = 8;
constexpr int32_t WEST = 16;
// A towing carrier answers its usual selection type plus this amount, so the plain type stays
// readable underneath.
constexpr int32_t TOWING_SELECTION_TYPE = 1000;

// A game mode that remembers the stored soldiers reported lost.
class LossCounter : public QuietGame {
  public:
    // Keeps just the id, in the order of the reports. A soldier reported twice appears twice,
    // which is why the tests count occurrences instead of merely looking an id up.
    void creditOccupantKill(const SoldierRecord& record, const Unit&) override {
        losses.push_back(record.id);
    }
    std::vector<uint32_t> losses;
};

class ApcTow : public ApcWorld {
  protected:
    ApcTow() = default;
    explicit ApcTow(std::initializer_list<const char*> rows) : ApcWorld(rows) {}

    // Runs ticks until the carrier no longer tows, at most `limit`; the ticks run.
    int32_t runUntilPutDown(ApcUnit& carrier, int32_t limit) {
        // The result is 0 when the carrier tows nothing at the call. A result equal to `limit`
        // doesn't tell whether the gun came down on the last tick or not at all, so callers check
        // isTowing() afterwards.
        int32_t ticks = 0;
        while (carrier.isTowing() && ticks < limit) {
            runTicks(1);
            ++ticks;
        }
        return ticks;
    }

    // A cell is 32 pixels wide and 15 lands near its middle: cell 8 gives 271, and 271 / 32 gives
    // 8 again. Orders are queued with such pixel points, while the tests compare cells.
    static uint16_t pixelAt(int32_t cell) { return static_cast<uint16_t>(cell * 32 + 15); }

    // The ids of the gun's occupied crew places.
    static std::vector<uint32_t> crewIds(const GunUnit& gun) {
        // The ids come out in the order of the crew places. For a full crew, equal lists before
        // and after towing therefore mean that each soldier is back in the same place, not merely
        // somewhere on the gun.
        std::vector<uint32_t> ids;
        for (const GunCrewRecord& place : gun.crew)
            if (place.desc != nullptr)
                ids.push_back(place.id);
        return ids;
    }

    // The aim point is the target's pixel position at the moment of the call. Against a moving
    // target a new shell has to be made for every hit, as the loop in the last test does. Fields
    // not set here stay zero.
    static Shot shellAt(const Unit& target, uint16_t damage) {
        Shot shot{};
        shot.owner = THEM;
        shot.damage = damage;
        shot.hitType = static_cast<uint8_t>(hitIdByName("shell"));
        shot.targetX = static_cast<int16_t>(target.pixelX());
        shot.targetY = static_cast<int16_t>(target.pixelY());
        return shot;
    }
};

// The order ORDER_UNLOAD the carrier runs or has queued first, with its point; false without one.
bool unloadOrderOf(const Unit& unit, int32_t& x, int32_t& y) {
    // The running order is looked at before the queue, because an order given during a tick may be
    // found in either place. Without an unload order x and y are left as the caller set them.
    if (unit.order == ORDER_UNLOAD) {
        x = orderPointX(unit.orderPoint);
        y = orderPointY(unit.orderPoint);
        return true;
    }
    // Just the first queued node is examined; an unload order waiting behind another order counts
    // as none.
    const OrderQueueNode* node = g_orderPool.node(unit.orderQueue);
    if (node == nullptr || node->order != ORDER_UNLOAD)
        return false;
    // Queued points are pixels; the running order keeps cells.
    x = orderPointX(node->argument1) / 32;
    y = orderPointY(node->argument1) / 32;
    return true;
}

// --- Hitching -------------------------------------------------------------------------------------------

TEST_F(ApcTow, OrderedToHitchTheCarrierFetchesTheGunAndItsCrewRideInside) {
    ASSERT_FALSE(HasFatalFailure());
    // The gun stands five cells west of the carrier, so the order can't be met on the spot: the
    // carrier first has to drive there and line up.
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(5, 5), WEST);
    ApcUnit& carrier = makeCarrier(US, TextMap::at(10, 5), EAST);
    // Taken before the hitch, while the crew still man the gun, so that the passengers can be
    // matched against the original places afterwards.
    const std::vector<uint32_t> ids = crewIds(gun);
    ASSERT_EQ(ids.size(), 2u);
    carrier.queueOrderAt(ORDER_PRICEP, 0, 0, &gun);
    for (int32_t t = 0; t < 2000 && gun.tower == nullptr; ++t)
        runTicks(1);
    ASSERT_EQ(gun.tower, &carrier);
    EXPECT_EQ(carrier.towedUnit, &gun);
    EXPECT_EQ(towedGunOf(carrier), &gun);
    EXPECT_TRUE(isGunHitched(gun));
    // The crew ride inside, the second place first.
    ASSERT_EQ(carrier.container.passengerCount, 2);
    // Boarding reverses the order: the soldier of place 1 becomes passenger 0 and the soldier of
    // place 0 becomes passenger 1.
    EXPECT_EQ(carrier.container.passengers[0].id, ids[1]);
    EXPECT_EQ(carrier.container.passengers[1].id, ids[0]);
    // Hitched straight behind: the direction from the gun to the carrier is the carrier's hull.
    EXPECT_EQ(hitchDirection(gun.pixelX(), gun.pixelY(), carrier.pixelX(), carrier.pixelY()), carrier.body);

    // Towed away, the gun trails one cell behind.
    const MapCell goal = TextMap::at(10, 9);
    carrier.queueOrderAt(ORDER_MOVE, pixelAt(goal.x), pixelAt(goal.y), nullptr);
    // One tick lets the carrier take up the queued order. Without it the loop below could find
    // neither the order nor the moving flag and end before the drive began.
    runTicks(1);
    // Waits for the order to end and for the moving flag to clear, because the cells compared
    // below are final only when both have happened.
    for (int32_t t = 0; t < 1500 && (carrier.order == ORDER_MOVE || (carrier.state & UNIT_MOVING) != 0); ++t)
        runTicks(1);
    EXPECT_EQ(carrier.cellX, goal.x);
    EXPECT_EQ(carrier.cellY, goal.y);
    // The larger of the column and row distances, so a diagonal neighbour also counts as one cell
    // away.
    EXPECT_LE(std::max(std::abs(gun.cellX - carrier.cellX), std::abs(gun.cellY - carrier.cellY)), 1);
    // Rows grow towards the south, so a smaller row than the carrier's means the gun is north of
    // it.
    EXPECT_LT(gun.cellY, carrier.cellY) << "behind the carrier driving south";
}

TEST_F(ApcTow, TheHitchActionAsksForAnOwnGunOfATowKindWithRoomForItsCrew) {
    ASSERT_FALSE(HasFatalFailure());
    ApcUnit& carrier = makeCarrier(US, TextMap::at(10, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(5, 5));
    GunUnit& theirs = makeGun(GunType::ATG, THEM, TextMap::at(5, 8));
    Unit& soldier = makeSoldier(US, TextMap::at(3, 3));
    // Without a target the question concerns the carrier alone: whether it could hitch anything at
    // present. The same call is refused further down, once it tows.
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, &gun), ACTION_POSSIBLE);
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, &theirs), ACTION_IMPOSSIBLE) << "another owner's gun";
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, &soldier), ACTION_IMPOSSIBLE) << "no towed gun";
    // A click on an own gun has to resolve to the hitch action by itself, without the player
    // choosing it first.
    TargetQuery click;
    click.target = &gun;
    EXPECT_EQ(carrier.classifyTarget(click), ACTION_HITCH);
    // Room is the passenger room, not what is left of it.
    carrier.container.passengerCapacity = 1;
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, &gun), ACTION_IMPOSSIBLE) << "two crew, room for one";
    // Each refusal is tested alone: the capacity, and below it the disabled flag, are put back
    // before the next question so that one cause can't hide another.
    carrier.container.passengerCapacity = aw::STOCK;
    carrier.disabled = 1;
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, &gun), ACTION_IMPOSSIBLE) << "immobilised";
    carrier.disabled = 0;
    hitchNow(carrier, gun);
    EXPECT_EQ(carrier.canDoAction(ACTION_HITCH, 0, 0, nullptr), ACTION_IMPOSSIBLE) << "already towing";
    // Two causes apply here, the carrier already tows and the gun is another owner's, and the cost
    // has to report impossible as the action test does.
    EXPECT_EQ(carrier.actionCost(ACTION_HITCH, 0, 0, &theirs, false), ACTION_COST_IMPOSSIBLE);
    EXPECT_EQ(carrier.canDoAction(ACTION_PICK_UP, 0, 0, &soldier), ACTION_IMPOSSIBLE)
        << "no pick-up while towing";
    EXPECT_EQ(carrier.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_POSSIBLE);
}

TEST_F(ApcTow, TheReadyTestPublishesTheHitchDistanceAndAnswer) {
    ASSERT_FALSE(HasFatalFailure());
    ApcUnit& carrier = makeCarrier(US, TextMap::at(10, 5), EAST);
    GunUnit& behind = makeGun(GunType::ATG, US, TextMap::at(9, 5), EAST);
    EXPECT_TRUE(carrier.isReadyToHitch(&behind));
    // isReadyToHitch leaves its findings in a shared global besides its return value. The next
    // call overwrites them, so they are read straight after each call.
    EXPECT_EQ(g_hitchHandshake.hitchDistance, 1);
    // When the gun is in place the answer is the direction from the gun to the carrier. Here the
    // gun is on column 9 and the carrier on column 10, which is east.
    EXPECT_EQ(g_hitchHandshake.hitchAnswer, EAST);

    GunUnit& aside = makeGun(GunType::ATG, US, TextMap::at(10, 7), EAST);
    EXPECT_FALSE(carrier.isReadyToHitch(&aside));
    // The gun is on row 7 and the carrier on row 5 of the same column: two cells apart, one too
    // many to hitch.
    EXPECT_EQ(g_hitchHandshake.hitchDistance, 2);
    EXPECT_EQ(g_hitchHandshake.hitchAnswer, 24) << "the carrier lies north of the gun";

    // Three passengers and two crew do not fit into four places: one passenger can get out.
    addPassengers(carrier, gunnerDesc(), 3);
    EXPECT_FALSE(carrier.isReadyToHitch(&behind));
    EXPECT_EQ(g_hitchHandshake.hitchAnswer, HITCH_ROOM_CAN_BE_MADE);
    // The carrier puts its last passenger out to make the room.
    carrier.prepareToHitch(&behind);
    // Three passengers and two crew need five places of four. One passenger out leaves two, and
    // two plus two fit exactly.
    EXPECT_EQ(carrier.container.passengerCount, 2);
}

// --- Putting the gun down ---------------------------------------------------------------------------------

TEST_F(ApcTow, TheCarrierPutsTheGunDownWhereItIsSent) {
    ASSERT_FALSE(HasFatalFailure());
    // The carrier normally rolls one cell past the point before it lets go. Sent from column 4 to
    // column 8 it ends on column 9, which brings the gun trailing one cell behind to the point. It
    // lets go without moving when the way ahead is blocked or the point is the cell next to it.
    struct Case {
        const char* name;
        MapCell carrier; // facing east, the gun one cell behind
        MapCell point;
        bool blocked;     // something stands ahead of the carrier
        MapCell expected; // where the carrier stands when the gun is down
        bool atOnce;
    };
    const Case cases[] = {
        {"at its own cell it rolls one cell on", TextMap::at(8, 7), TextMap::at(8, 7), false,
         TextMap::at(9, 7), false},
        {"at its own cell, blocked ahead, at once", TextMap::at(8, 5), TextMap::at(8, 5), true,
         TextMap::at(8, 5), true},
        {"one cell away at once", TextMap::at(8, 7), TextMap::at(8, 8), false, TextMap::at(8, 7), true},
        {"farther it drives there and rolls on", TextMap::at(4, 9), TextMap::at(8, 9), false,
         TextMap::at(9, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApcUnit& carrier = makeCarrier(US, c.carrier, EAST);
        GunUnit& gun = makeGun(GunType::ATG, US, {c.carrier.x - 1, c.carrier.y}, EAST);
        // A tank stands in the way of the carrier that cannot roll on.
        Unit* block = c.blocked ? &makeTank(US, {c.carrier.x + 1, c.carrier.y}) : nullptr;
        // Noted before hitching, since the crew leave their places to ride in the carrier.
        const std::vector<uint32_t> ids = crewIds(gun);
        hitchNow(carrier, gun);
        carrier.queueOrderAt(ORDER_UNLOAD, pixelAt(c.point.x), pixelAt(c.point.y), nullptr);
        const int32_t ticks = runUntilPutDown(carrier, 1500);
        ASSERT_FALSE(carrier.isTowing());
        // Two ticks are allowed for taking up the order and carrying it out on the spot. More than
        // two show that the carrier had to move first.
        if (c.atOnce)
            EXPECT_LE(ticks, 2);
        else
            EXPECT_GT(ticks, 2);
        EXPECT_EQ(carrier.cellX, c.expected.x);
        EXPECT_EQ(carrier.cellY, c.expected.y);
        // A goal left behind could keep the carrier driving after the gun is down, so it has to be
        // cleared along with the towing.
        EXPECT_EQ(carrier.goal.kind, GOAL_KIND_NONE);
        EXPECT_EQ(gun.tower, nullptr);
        EXPECT_EQ(gun.owner, US);
        EXPECT_EQ(crewIds(gun), ids) << "the crew are back in their places";
        EXPECT_EQ(carrier.container.passengerCount, 0);
        // The gun may come down while the unload order is still the running one; a further tick
        // gives the order time to end.
        runTicks(1);
        EXPECT_NE(carrier.order, ORDER_UNLOAD) << "the order is over";
        // The cases share cells, (8, 7) for instance, so the units are removed and a tick is run
        // before the next case sets up its own.
        deleteUnit(carrier, true);
        deleteUnit(gun, true);
        if (block != nullptr)
            deleteUnit(*block, true);
        runTicks(1);
    }
}

TEST_F(ApcTow, TheGunGetsBackOnlyTheSoldierPassengersStillAboard) {
    ASSERT_FALSE(HasFatalFailure());
    // The crew that return are those still found aboard, not those who boarded: of two, one gone
    // leaves one for the gun, and both gone leave it empty and ownerless.
    struct Case {
        const char* name;
        int32_t left; // crew passengers who left the carrier while it towed
        int32_t crewBack;
    };
    const Case cases[] = {{"both aboard", 0, 2}, {"one left", 1, 1}, {"both left", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST);
        GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
        hitchNow(carrier, gun);
        // Removes from the end of the passenger list. The index is worked out anew each time
        // because the count shrinks with every removal.
        for (int32_t i = 0; i < c.left; ++i)
            carrier.container.removeRecord(carrier.container.passengers, carrier.container.passengerCount,
                                           carrier.container.passengerCount - 1);
        // Row 8 is one cell from the carrier on row 7, so the gun is put down at once and the ten
        // ticks below are ample.
        carrier.queueOrderAt(ORDER_UNLOAD, pixelAt(TextMap::at(8, 8).x), pixelAt(TextMap::at(8, 8).y),
                             nullptr);
        (void)runUntilPutDown(carrier, 10);
        ASSERT_FALSE(carrier.isTowing());
        EXPECT_EQ(gun.crewCount(), c.crewBack);
        EXPECT_EQ(gun.owner, c.crewBack > 0 ? US : NOBODY) << "a gun without crew belongs to nobody";
        EXPECT_EQ(carrier.container.passengerCount, 0);
        deleteUnit(carrier, true);
        deleteUnit(gun, true);
        runTicks(1);
    }
}

// --- Unloading when immobilised ---------------------------------------------------------------------------

TEST_F(ApcTow, AnImmobilisedCarrierUnloadsItsPassengersBehindItself) {
    ASSERT_FALSE(HasFatalFailure());
    // The unload point lies two cells opposite the hull's direction: facing east on column 10 it
    // is column 8. A hull one step off east still counts as east. On column 1 two cells back would
    // be column -1, off the map, so the distance shrinks to one and gives column 0.
    struct Case {
        const char* name;
        MapCell at;
        int32_t body;
        MapCell expected;
    };
    const Case cases[] = {
        {"facing east, two cells west", TextMap::at(10, 5), EAST, TextMap::at(8, 5)},
        {"one step off east, still two cells west", TextMap::at(10, 5), 1, TextMap::at(8, 5)},
        {"facing west, two cells east", TextMap::at(10, 5), WEST, TextMap::at(12, 5)},
        {"facing south, two cells north", TextMap::at(10, 5), SOUTH, TextMap::at(10, 3)},
        {"near the edge, one cell behind", TextMap::at(1, 5), EAST, TextMap::at(0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApcUnit& carrier = makeCarrier(US, c.at, c.body);
        addPassengers(carrier, gunnerDesc(), 2);
        // The flag is set directly, without a hit, so that nothing but being immobilised can cause
        // the unloading. The carrier gives itself the order during the next tick.
        carrier.disabled = 1;
        runTicks(1);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(unloadOrderOf(carrier, x, y));
        EXPECT_EQ(x, c.expected.x);
        EXPECT_EQ(y, c.expected.y);
        deleteUnit(carrier, true);
        runTicks(1);
    }
}

TEST_F(ApcTow, AtTheEdgeTheImmobilisedCarrierUnloadsNearby) {
    ASSERT_FALSE(HasFatalFailure());
    // On column 0 facing east both cells behind are off the map, so there is no straight answer.
    // The test asks for some point inside the map margin within three cells, without fixing which.
    const MapCell at = TextMap::at(0, 5);
    ApcUnit& carrier = makeCarrier(US, at, EAST);
    addPassengers(carrier, gunnerDesc(), 2);
    carrier.disabled = 1;
    runTicks(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(unloadOrderOf(carrier, x, y));
    EXPECT_TRUE(isInsideMargin(x, y));
    EXPECT_LE(std::max(std::abs(x - at.x), std::abs(y - at.y)), 3);
}

TEST_F(ApcTow, AnImmobilisedCarrierWithOrdersQueuedOrNoPassengersStays) {
    ASSERT_FALSE(HasFatalFailure());
    ApcUnit& empty = makeCarrier(US, TextMap::at(5, 5), EAST);
    empty.disabled = 1;
    ApcUnit& busy = makeCarrier(US, TextMap::at(12, 5), EAST);
    addPassengers(busy, gunnerDesc(), 2);
    busy.disabled = 1;
    // Two orders are queued so that one is still waiting if the tick starts the other. A carrier
    // with orders of its own isn't overruled by the automatic unloading.
    busy.queueOrder(ORDER_ROTATE, packOrderPoint(0, 0), 0);
    busy.queueOrder(ORDER_ROTATE, packOrderPoint(0, 0), 0);
    runTicks(1);
    int32_t x = 0;
    int32_t y = 0;
    // Nobody is aboard this one, so being immobilised gives it nothing to unload.
    EXPECT_FALSE(unloadOrderOf(empty, x, y));
    EXPECT_FALSE(unloadOrderOf(busy, x, y));
    EXPECT_EQ(busy.container.passengerCount, 2);
}

// --- The carrier's answers while towing -------------------------------------------------------------------

TEST_F(ApcTow, WhileTowingSelectionSupplyAndSpeedChange) {
    ASSERT_FALSE(HasFatalFailure());
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    Unit& crate = makeCrate(US, TextMap::at(8, 9));
    // Empty ammunition and cleared fire timers make the carrier want supply, so the answer can
    // visibly change once it tows.
    carrier.ammo1 = 0;
    carrier.fireTimers[0] = {0, 0};
    carrier.fireTimers[1] = {0, 0};
    int32_t priority = 0;
    const int32_t selection = carrier.selectionType();
    ASSERT_EQ(carrier.supplyNeed(&crate, priority), 3) << "out of ammunition";
    const int32_t speed = carrier.moveSpeed(false);
    ASSERT_EQ(speed, aw::MOVE_SPEED);

    hitchNow(carrier, gun);
    EXPECT_EQ(carrier.selectionType(), selection + TOWING_SELECTION_TYPE);
    EXPECT_EQ(gun.selectionType(), selection + TOWING_SELECTION_TYPE) << "the towed gun answers its tower's";
    // The ammunition is still zero; towing alone turns the answer from 3 to 1.
    EXPECT_EQ(carrier.supplyNeed(&crate, priority), 1) << "needs nothing while towing";
    EXPECT_EQ(carrier.moveSpeed(false), speed / aw::TOW_SPEED_SHARE);
    // The carrier belongs to no march group, so asking for the group's speed gives the same
    // reduced speed as asking for its own.
    EXPECT_EQ(carrier.moveSpeed(true), speed / aw::TOW_SPEED_SHARE) << "outside a march group";
}

TEST_F(ApcTow, WhileTowingNoOccupantMayBeOrderedOutAlone) {
    ASSERT_FALSE(HasFatalFailure());
    // The test counts on the rider being the sole occupant at first. After the hitch the list
    // holds three: the rider and the gun's two crew.
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST, 0);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    addPassengers(carrier, unitDesc("rifleman"), 1);
    // This bit in an entry's link marks an occupant who can't be ordered out singly.
    constexpr uint8_t NOT_ALONE = 0x80;
    carrier.listOccupants();
    const OccupantInfo* list = InterfaceState::reserveOccupants(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].link & NOT_ALONE, 0);
    hitchNow(carrier, gun);
    // The occupants are listed again because the first list was made before the hitch. The mark
    // has to be on the rider too, not just on the gun's crew.
    carrier.listOccupants();
    list = InterfaceState::reserveOccupants(3);
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(list[i].link & NOT_ALONE, 0) << "entry " << i;
}

TEST_F(ApcTow, TheTowedGunIsInTheWorldDigest) {
    ASSERT_FALSE(HasFatalFailure());
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    const uint64_t before = worldDigest();
    // The link is set by hand on the carrier's side alone, instead of by hitchNow, so that nothing
    // else changes and a different digest can come only from this field.
    carrier.towedUnit = &gun;
    EXPECT_NE(worldDigest(), before);
    carrier.towedUnit = nullptr;
    // With the link cleared the old digest has to return: it depends on the present state, not on
    // how that state was reached.
    EXPECT_EQ(worldDigest(), before);
}

// --- The end of towing: killed, emptied, leaving ------------------------------------------------------

TEST_F(ApcTow, AKilledCarrierLeavesTheGunWithItsCrew) {
    ASSERT_FALSE(HasFatalFailure());
    // The counter isn't handed to any call; the test relies on loss reports reaching it while it
    // is in scope.
    LossCounter game;
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    addPassengers(carrier, unitDesc("rifleman"), 1);
    const std::vector<uint32_t> ids = crewIds(gun);
    // Read before the hitch, while the rifleman is the one passenger and so surely stands at index
    // 0.
    const uint32_t rider = carrier.container.passengers[0].id;
    hitchNow(carrier, gun);
    // The crew have to be back on the gun before the carrier's remaining passengers are counted as
    // lost. Otherwise the two would be reported dead together with the rifleman.
    killUnit(carrier, 0, THEM);
    EXPECT_FALSE(carrier.isTowing());
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_TRUE(gun.isAlive());
    EXPECT_EQ(gun.owner, US);
    EXPECT_EQ(crewIds(gun), ids);
    EXPECT_EQ(carrier.lastAttackerOwner, THEM);
    // The other rider is lost with the carrier; the gun's crew are not.
    EXPECT_EQ(std::count(game.losses.begin(), game.losses.end(), rider), 1);
    for (uint32_t id : ids)
        EXPECT_EQ(std::count(game.losses.begin(), game.losses.end(), id), 0) << id;
}

TEST_F(ApcTow, ACarrierEmptiedByAHitLetsTheGunGoOwnerless) {
    ASSERT_FALSE(HasFatalFailure());
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST, 0);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    hitchNow(carrier, gun);
    // One point of damage, so that the shot serves to run the hit handling rather than to destroy
    // the carrier.
    Shot shot = shellAt(carrier, 1);
    (void)carrier.takeHit(shot, true);
    ASSERT_TRUE(carrier.isTowing()) << "passengers are still aboard";
    UnitContainer& aboard = carrier.container;
    // Empties the passenger list without any hit. `aboard` refers to the carrier's own container,
    // so the count in the condition falls with each removal.
    while (aboard.passengerCount > 0)
        aboard.removeRecord(aboard.passengers, aboard.passengerCount, aboard.passengerCount - 1);
    (void)carrier.takeHit(shot, true);
    // The second hit finds nobody aboard and the towing ends. No passengers remain to man the gun,
    // so it is left standing without an owner.
    EXPECT_FALSE(carrier.isTowing());
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_EQ(gun.owner, NOBODY);
}

TEST_F(ApcTow, LeavingTheBattlefieldTheGunDiesWithoutReportingItsCrew) {
    ASSERT_FALSE(HasFatalFailure());
    LossCounter game;
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    hitchNow(carrier, gun);
    // The id is copied first because the carrier no longer exists after vanish(); from there on it
    // can be looked up only by number.
    const uint16_t id = carrier.id;
    carrier.vanish();
    // Unlike a killed carrier, one that leaves takes the gun with it. The crew go as passengers,
    // so the gun dies unmanned and no loss is reported.
    EXPECT_FALSE(gun.isAlive());
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_TRUE(game.losses.empty()) << "the crew left as the carrier's passengers";
    EXPECT_EQ(unitById(id), nullptr) << "the carrier is gone";
}

// --- The crew model ---------------------------------------------------------------------------------------

// Hitched, towed under fire until a passenger dies, then killed: the gun takes its crew from the
// soldiers still aboard, and every soldier is in exactly one place, or lost, at every tick.
TEST_F(ApcTow, EverySoldierOfTheCrewIsInOnePlaceAtEveryTick) {
    ASSERT_FALSE(HasFatalFailure());
    LossCounter game;
    ApcUnit& carrier = makeCarrier(US, TextMap::at(8, 7), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(7, 7), EAST);
    const std::vector<uint32_t> ids = crewIds(gun);
    ASSERT_EQ(ids.size(), 2u);
    hitchNow(carrier, gun);
    // Where each soldier of the crew is now: aboard the carrier, in a place of the gun that holds
    // them (a towed gun only remembers who rides inside), or lost.
    auto places = [&](uint32_t id) {
        // Adds up every place where the soldier is found. 1 is the sole right answer: 0 means the
        // soldier vanished unreported, 2 that the same soldier is held twice or was lost and kept.
        int32_t found = 0;
        for (int32_t i = 0; i < carrier.container.passengerCount; ++i)
            found += carrier.container.passengers[i].id == id ? 1 : 0;
        // A towed gun's places still name the soldiers riding in the carrier. Counting them during
        // the tow would give 2 for everyone aboard.
        if (gun.tower == nullptr)
            for (uint32_t held : crewIds(gun))
                found += held == id ? 1 : 0;
        found += static_cast<int32_t>(std::count(game.losses.begin(), game.losses.end(), id));
        return found;
    };
    // The carrier is sent eight cells east so that the hits fall on a moving tow and not just on a
    // standing one.
    carrier.queueOrderAt(ORDER_MOVE, pixelAt(TextMap::at(16, 7).x), pixelAt(TextMap::at(16, 7).y), nullptr);
    int32_t shots = 0;
    // One shot is fired per tick until the first passenger dies. The cap ends the loop if none
    // does, and the check after it then fails.
    while (carrier.container.passengerCount == 2 && shots < 4000) {
        carrier.health = aw::HEALTH; // the carrier holds out; those inside do not
        Shot shot = shellAt(carrier, 40);
        (void)carrier.takeHit(shot, false);
        ++shots;
        runTicks(1);
        for (uint32_t id : ids)
            ASSERT_EQ(places(id), 1) << "tick " << tick();
    }
    // Exactly one has to be left: with both dead nobody could man the gun and the last part would
    // test nothing.
    ASSERT_EQ(carrier.container.passengerCount, 1) << "a passenger died under fire";
    ASSERT_TRUE(carrier.isTowing());
    killUnit(carrier, 0, THEM);
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(gun.crewCount(), 1) << "the one still aboard mans the gun";
    for (uint32_t id : ids)
        EXPECT_EQ(places(id), 1);
    // The count has to hold beyond the kill itself, while the following ticks deal with the dead
    // carrier and the freed gun.
    for (int32_t t = 0; t < 5; ++t) {
        runTicks(1);
        for (uint32_t id : ids)
            ASSERT_EQ(places(id), 1) << "tick " << tick();
    }
}

} // namespace
