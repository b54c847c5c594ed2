// The vehicle's actions, taking units in, the exit place and the orders every vehicle shares.
#include "tests/game/units/text_map.h"

#include "game/units/move_goal.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t SPEED_TWO_PIXELS = 2 * 256;                // 1/256 pixel per tick
// This is 8 * 256 = 2048, the centre of the cell's upper left quarter. All units placed here use
// the same offset, so two of them are whole multiples of 32 pixels apart.
constexpr int16_t SUB_QUARTER_CENTRE = 8 << SUB_PIXEL_SHIFT; // the pixel 8 pixels into the cell
constexpr uint16_t WATER = 0x00F0;
// This is the id kept in a passenger's stored record. No unit is looked up by it.
constexpr uint32_t RECORD_ID = 77;

// The orders the test vehicles started, in order.
std::vector<UnitOrder> g_started;

class OrdersVehicle : public Vehicle {
  public:
    // The flag is set from the destructor itself, so a test can tell a vehicle that has been freed
    // from one that is merely out of the registry. The flag must outlive the vehicle.
    ~OrdersVehicle() override {
        container.release();
        if (destroyed != nullptr)
            *destroyed = true;
    }
    // No movement step runs here, so g_pathStatus keeps the value a test gave it, and vehicles
    // change cells only when a test moves them.
    void tick() override { processOrders(); }
    // The order is noted before the base decides on it, so one that the base refuses at once
    // appears in the list too.
    bool startOrder() override {
        g_started.push_back(order);
        return Vehicle::startOrder();
    }
    void say(int32_t event) override { said.push_back(event); }
    // The answers come from the test instead of from real shots. Each mask has one bit per
    // passenger place, bit 0 for the first.
    void passengersFire(uint8_t& outOfReach, uint8_t& done) override {
        ++fireCalls;
        outOfReach = scriptedOutOfReach;
        done = scriptedDone;
    }

    uint8_t scriptedOutOfReach = 0;
    uint8_t scriptedDone = 0;
    int fireCalls = 0;
    std::vector<int32_t> said;
    bool* destroyed = nullptr;
};

class OrdersVehicleDesc : public VehicleDesc {
  public:
    // A long unit takes passengers in at its back, where a normal one uses its two sides.
    explicit OrdersVehicleDesc(const char* descName, bool big = false) : VehicleDesc(descName) {
        longUnit = big ? 1 : 0;
        moveSpeed = {SPEED_TWO_PIXELS, 0};
    }
    Unit* createUnit() const override { return new OrdersVehicle(); }
    // Walkers and crates ride in it, unless the test forbids passengers.
    bool acceptsPassenger(const UnitDesc& other) const override {
        // The kind of passenger is judged here and the number of free places by the container, so
        // a test can refuse one and grant the other.
        return accepts && (other.hasFlag(UDF_WALKER) || other.hasFlag(UDF_CRATE));
    }
    bool accepts = true;
};

// A soldier or crate that may go into any vehicle and keeps every order it is given.
class Rider : public Unit {
  public:
    // The vehicle asks the unit it wants to pick up whether that unit would go in. Changing
    // entryAnswer lets a test have the unit refuse.
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        return action == ACTION_GO_INTO ? entryAnswer : ACTION_IMPOSSIBLE;
    }
    void tick() override { processOrders(); }
    bool startOrder() override { return true; }
    // Answering false leaves the order running, so a rider keeps an order such as ORDER_GOIN as
    // its current one until the test changes it.
    bool runOrder(UnitOrder) override { return false; }
    int32_t entryAnswer = ACTION_POSSIBLE;
};

class RiderDesc : public UnitDesc {
  public:
    // The flag is the number of a bit. The shift is done in 64 bits because classFlags may use
    // bits that an int does not have.
    RiderDesc(const char* descName, int flag) : UnitDesc(descName) { classFlags |= uint64_t{1} << flag; }
    Unit* createUnit() const override { return new Rider(); }
};

// A portal that takes every vehicle in at a cell chosen by the test, when the test says it is ready.
class Portal : public Unit {
  public:
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        return action == ACTION_PICK_UP ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    // For the entry goal the cell is the one chosen by the test; for other kinds it is the
    // portal's own cell.
    void approachCell(int32_t, int32_t, int32_t kind, int32_t& cx, int32_t& cy) override {
        cx = kind == GOAL_KIND_ENTRY ? entry.x : cellX;
        cy = kind == GOAL_KIND_ENTRY ? entry.y : cellY;
    }
    bool isReadyToTakeIn(Unit*) override { return ready; }
    void prepareToTakeIn(Unit*) override { ++prepared; }
    // The id is stored and not the pointer, because the vehicle is deleted by its own order once
    // it has gone in.
    void takeIn(Unit* unit) override { takenIn.push_back(unit->id); }

    MapCell entry{0, 0};
    bool ready = true;
    int prepared = 0;
    std::vector<uint16_t> takenIn;
};

class PortalDesc : public UnitDesc {
  public:
    explicit PortalDesc(const char* descName) : UnitDesc(descName) {
        classFlags |= uint64_t{1} << UDF_PORTAL;
    }
    Unit* createUnit() const override { return new Portal(); }
};

// Action 25 is asked about a record id, a plain value.
ActionTarget recordIdAsTarget(uint32_t id) {
    return ActionTarget::ofValue(id);
}

class VehicleOrdersTest : public ::testing::Test {
  protected:
    VehicleOrdersTest()
        : map_{"............", "............", "............", "............",
               "............", "............", "............", "............",
               "............", "............", "............", "............"} {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        // The status is global and outlives a test. A PATH_FAILED left over from the one before
        // would end the first movement order here.
        g_pathStatus = PATH_MOVING;
        g_started.clear();
    }
    ~VehicleOrdersTest() override {
        // The units go first, since their queued orders are nodes of the pool that is freed next.
        resetUnitRegistry();
        g_orderPool.free();
    }

    // A vehicle standing in a cell, facing +x, its pixel 8 pixels into the cell on both axes so that the
    // directions to neighbours' quarter centres are exact.
    OrdersVehicle& vehicle(MapCell c, uint32_t owner = 0, const OrdersVehicleDesc* desc = nullptr) {
        Unit* unit = createUnit(desc != nullptr ? desc : &vehicleDesc_, owner);
        EXPECT_NE(unit, nullptr);
        // The cast is unchecked, so a description passed in has to be an OrdersVehicleDesc, as the
        // parameter type demands.
        auto& v = *static_cast<OrdersVehicle*>(unit);
        place(v, c);
        // On the grid as a standing vehicle, so that leaving it takes off what was put on.
        v.footprint = VehicleFootprint{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                                       FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS};
        // place() has set coordinates only. This call enters the footprint in the grid, and it
        // needs the footprint filled in just above.
        v.placeOnGrid();
        return v;
    }
    // U must be the class that the description's createUnit returns, because the result is cast
    // without a check. Unlike vehicle(), this does not enter the unit in the grid, so its cell
    // stays free.
    template <class U> U& make(const UnitDesc& desc, MapCell c, uint32_t owner = 0) {
        Unit* unit = createUnit(&desc, owner);
        EXPECT_NE(unit, nullptr);
        place(*unit, c);
        return *static_cast<U*>(unit);
    }
    Rider& walker(MapCell c, uint32_t owner = 0) { return make<Rider>(walkerDesc_, c, owner); }
    // Only the fields are written and the grid is not told. Tests also use it to put a unit that
    // exists already somewhere else between two ticks.
    static void place(Unit& unit, MapCell c) {
        unit.cellX = static_cast<int16_t>(c.x);
        unit.cellY = static_cast<int16_t>(c.y);
        unit.subX = SUB_QUARTER_CENTRE;
        unit.subY = SUB_QUARTER_CENTRE;
    }
    // Gives the vehicle room for passengers and one stored walker with RECORD_ID.
    void carryOne(OrdersVehicle& v) {
        // Four places are allocated and the first is filled by hand. The record and the count have
        // to agree, since the occupant is found by its id among the stored records.
        v.container.allocate(&v, 0, 4);
        v.container.passengers[0].desc = &walkerDesc_;
        v.container.passengers[0].id = RECORD_ID;
        v.container.passengerCount = 1;
    }
    // Gives the vehicle passenger room (when it has none) and answers whether the rider may board.
    bool roomFor(OrdersVehicle& v, Unit& rider) {
        // Places are allocated once; a later call for the same vehicle just asks again.
        if (v.container.passengerCapacity == 0)
            v.container.allocate(&v, 0, 4);
        return v.container.canBoard(&rider) != 0;
    }

    TextMap map_;
    OrdersVehicleDesc vehicleDesc_{"jeep"};
    RiderDesc walkerDesc_{"guner", UDF_WALKER};
    RiderDesc crateDesc_{"crate", UDF_CRATE};
    PortalDesc portalDesc_{"portal"};
    // With two cells or more free on each side, the 5 by 5 cells searched for an exit place lie
    // wholly on the map.
    const MapCell home_ = TextMap::at(5, 5);
};

// --- Actions ---------------------------------------------------------------------------------------

TEST_F(VehicleOrdersTest, MoveIsPossibleOnlyForAMovableVehicleToGroundItsWalkMaskAllows) {
    mapGrid.cellObstacles[cellIndex(home_.x + 2, home_.y)] = WATER;
    OrdersVehicleDesc stuck{"stuck"};
    stuck.cannotMove = 1;
    OrdersVehicleDesc crewed{"crewed"};
    crewed.moveCrew = 1;
    struct Case {
        const char* name;
        const OrdersVehicleDesc* desc;
        int32_t x, y; // pixels
        int32_t expected;
    };
    const int32_t openX = (home_.x + 1) * CELL_PIXELS + 3;
    const int32_t waterX = (home_.x + 2) * CELL_PIXELS + 30;
    const int32_t y = home_.y * CELL_PIXELS;
    // Targets are pixels and a cell is 32 wide. The -5 is of interest because -5 / 32 rounds to 0
    // in C++ and would pass for a cell on the map if only the cell were tested. The crewed vehicle
    // is refused because nobody is aboard to drive it.
    const Case cases[] = {
        {"open ground", &vehicleDesc_, openX, y, ACTION_POSSIBLE},
        {"water", &vehicleDesc_, waterX, y, ACTION_IMPOSSIBLE},
        {"cannotmove", &stuck, openX, y, ACTION_IMPOSSIBLE},
        {"no driver", &crewed, openX, y, ACTION_IMPOSSIBLE},
        {"off the map", &vehicleDesc_, -5, y, ACTION_IMPOSSIBLE},
        {"beyond the map", &vehicleDesc_, MAP_SIZE * CELL_PIXELS, y, ACTION_IMPOSSIBLE},
    };
    for (const Case& c : cases) {
        // Each case gets its own vehicle, since the description is fixed when the unit is created.
        OrdersVehicle& v = vehicle(home_, 0, c.desc);
        EXPECT_EQ(v.canDoAction(ACTION_MOVE, c.x, c.y, nullptr), c.expected) << c.name;
        EXPECT_EQ(v.canDoAction(ACTION_MOVE_ALT, c.x, c.y, nullptr), c.expected) << c.name;
        deleteUnit(v, true);
    }
}

TEST_F(VehicleOrdersTest, OnlyALivingVehicleGoesIntoAPortal) {
    OrdersVehicle& v = vehicle(home_);
    Portal& portal = make<Portal>(portalDesc_, TextMap::at(7, 5));
    Rider& other = walker(TextMap::at(6, 5));
    EXPECT_EQ(v.canDoAction(ACTION_GO_INTO, 0, 0, &portal), ACTION_POSSIBLE);
    EXPECT_EQ(v.canDoAction(ACTION_GO_INTO, 0, 0, &other), ACTION_IMPOSSIBLE);
    EXPECT_EQ(v.canDoAction(ACTION_GO_INTO, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(v.canEnterUnit(&portal), ACTION_POSSIBLE);
    // Death is checked on both ways in, canDoAction and canEnterUnit, with the portal that was
    // accepted just before.
    v.state |= UNIT_DEAD;
    EXPECT_EQ(v.canDoAction(ACTION_GO_INTO, 0, 0, &portal), ACTION_IMPOSSIBLE);
    EXPECT_EQ(v.canEnterUnit(&portal), ACTION_IMPOSSIBLE);
}

TEST_F(VehicleOrdersTest, PickUpTakesOwnUnitsButOthersOnlyAsCratesOrIntoAnOwnerlessVehicle) {
    OrdersVehicleDesc choosy{"choosy"};
    choosy.accepts = false;
    struct Case {
        const char* name;
        uint32_t vehicleOwner;
        bool crate;
        uint32_t riderOwner;
        const OrdersVehicleDesc* desc;
        int32_t expected;
    };
    const Case cases[] = {
        {"own walker", 0, false, 0, &vehicleDesc_, ACTION_POSSIBLE},
        {"another owner's walker", 0, false, 1, &vehicleDesc_, ACTION_IMPOSSIBLE},
        {"another owner's crate", 0, true, 1, &vehicleDesc_, ACTION_POSSIBLE},
        {"walker into an ownerless vehicle", UNIT_OWNER_NOBODY, false, 1, &vehicleDesc_, ACTION_POSSIBLE},
        {"passenger kind refused", 0, false, 0, &choosy, ACTION_IMPOSSIBLE},
    };
    for (const Case& c : cases) {
        OrdersVehicle& v = vehicle(home_, c.vehicleOwner, c.desc);
        Rider& rider = make<Rider>(c.crate ? static_cast<const UnitDesc&>(crateDesc_) : walkerDesc_,
                                   TextMap::at(6, 5), c.riderOwner);
        // Room is made sure of first, so a refusal in this table comes from the owner or the kind
        // of passenger. That holds for the choosy vehicle too: canBoard grants the place and
        // acceptsPassenger refuses.
        ASSERT_TRUE(roomFor(v, rider));
        EXPECT_EQ(v.canDoAction(ACTION_PICK_UP, 0, 0, &rider), c.expected) << c.name;
        // The same question in another form: the answer is the action to offer, or 0 when there is
        // none.
        EXPECT_EQ(v.pickUpActionFor(&rider), c.expected == ACTION_POSSIBLE ? ACTION_PICK_UP : 0) << c.name;
        deleteUnit(v, true);
        deleteUnit(rider, true);
    }
}

TEST_F(VehicleOrdersTest, NobodyIsPickedUpWithoutRoomOrByADisabledVehicle) {
    OrdersVehicle& v = vehicle(home_);
    Rider& rider = walker(TextMap::at(6, 5));
    // A container that was never given places has no room.
    EXPECT_EQ(v.canDoAction(ACTION_PICK_UP, 0, 0, &rider), ACTION_IMPOSSIBLE);
    EXPECT_EQ(v.canDoAction(ACTION_PICK_UP, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    // The cost follows the same check, so a pick-up that cannot be done is priced as impossible
    // instead of by its distance.
    EXPECT_EQ(v.actionCost(ACTION_PICK_UP, 0, 0, &rider, false), ACTION_COST_IMPOSSIBLE);
    ASSERT_TRUE(roomFor(v, rider));
    EXPECT_EQ(v.pickUpActionFor(&rider), ACTION_PICK_UP);
    EXPECT_EQ(v.canPickUpOrEnter(&rider, ACTION_PICK_UP), ACTION_POSSIBLE);
    // Both sides have to agree. The vehicle has room and would take the rider, but the rider's own
    // refusal is enough to withdraw the action.
    rider.entryAnswer = ACTION_IMPOSSIBLE;
    EXPECT_EQ(v.pickUpActionFor(&rider), 0);
    EXPECT_EQ(v.canPickUpOrEnter(&rider, ACTION_PICK_UP), ACTION_IMPOSSIBLE);
    rider.entryAnswer = ACTION_POSSIBLE;
    v.disabled = 1;
    EXPECT_EQ(v.pickUpActionFor(&rider), 0);
}

TEST_F(VehicleOrdersTest, UnloadIsOfferedForPassengersOrAPickUpUnderWay) {
    Rider& rider = walker(TextMap::at(6, 5));
    struct Case {
        const char* name;
        // The set-ups capture nothing, which is what lets the lambdas be stored as plain function
        // pointers.
        void (*setUp)(OrdersVehicle&, Rider&);
        int32_t expected;
    };
    // A pick-up counts as under way when it is the current order or waits in the queue with a unit
    // to fetch. Being disabled outweighs a passenger aboard.
    const Case cases[] = {
        {"empty and idle", [](OrdersVehicle&, Rider&) {}, ACTION_IMPOSSIBLE},
        {"carries a passenger",
         [](OrdersVehicle& v, Rider&) {
             v.container.allocate(&v, 0, 4);
             v.container.passengerCount = 1;
         },
         ACTION_POSSIBLE},
        {"picking up", [](OrdersVehicle& v, Rider&) { v.order = ORDER_PICKUP; }, ACTION_POSSIBLE},
        {"waiting for entry", [](OrdersVehicle& v, Rider&) { v.order = ORDER_WAIT_ENTRY; }, ACTION_POSSIBLE},
        {"pick-up queued with a target",
         [](OrdersVehicle& v, Rider& r) { v.queueOrderAt(ORDER_PICKUP, 0, 0, &r); }, ACTION_POSSIBLE},
        {"pick-up queued without target", [](OrdersVehicle& v, Rider&) { v.queueOrder(ORDER_PICKUP, 0, 0); },
         ACTION_IMPOSSIBLE},
        {"disabled with a passenger",
         [](OrdersVehicle& v, Rider&) {
             v.container.allocate(&v, 0, 4);
             v.container.passengerCount = 1;
             v.disabled = 1;
         },
         ACTION_IMPOSSIBLE},
    };
    for (const Case& c : cases) {
        OrdersVehicle& v = vehicle(home_);
        c.setUp(v, rider);
        EXPECT_EQ(v.canDoAction(ACTION_UNLOAD, 0, 0, &rider), c.expected) << c.name;
        // The count was set without filling a record, so it is taken back before the vehicle is
        // deleted.
        v.container.passengerCount = 0;
        deleteUnit(v, true);
    }
    OrdersVehicle& self = vehicle(home_);
    self.order = ORDER_PICKUP;
    // Asked about itself, the vehicle refuses, although the pick-up under way would allow
    // unloading for another target.
    EXPECT_EQ(self.canDoAction(ACTION_UNLOAD, 0, 0, &self), ACTION_IMPOSSIBLE);
}

TEST_F(VehicleOrdersTest, LetOutNeedsAnOccupantWithTheRecordId) {
    OrdersVehicle& v = vehicle(home_);
    EXPECT_EQ(v.canDoAction(ACTION_LET_OUT, 0, 0, recordIdAsTarget(RECORD_ID)), ACTION_IMPOSSIBLE);
    carryOne(v);
    EXPECT_EQ(v.canDoAction(ACTION_LET_OUT, 0, 0, recordIdAsTarget(RECORD_ID)), ACTION_POSSIBLE);
    // The id next to the stored one is refused, so the record is matched exactly and having some
    // passenger aboard is not enough.
    EXPECT_EQ(v.canDoAction(ACTION_LET_OUT, 0, 0, recordIdAsTarget(RECORD_ID + 1)), ACTION_IMPOSSIBLE);
    // A unit names no record, whatever its address.
    Rider& rider = walker({home_.x, home_.y + 1});
    EXPECT_EQ(v.canDoAction(ACTION_LET_OUT, 0, 0, &rider), ACTION_IMPOSSIBLE);
    EXPECT_EQ(v.canDoAction(ACTION_LET_OUT, 0, 0, nullptr), ACTION_IMPOSSIBLE);
}

// A plain value is no unit: the vehicle answers every other action asked about one, and prices it, as it
// does with no target, with and without passengers aboard.
TEST_F(VehicleOrdersTest, APlainValueIsAskedAboutAsNoUnit) {
    // RECORD_ID itself is left out, since with a passenger aboard the let-out action does answer
    // to it.
    constexpr uint32_t VALUES[] = {RECORD_ID + 1, 0x0001'0005, 0x7FFF'FFF0, 0xFFFF'FFFF};
    // The actions are walked through by number, so those that have no name in these tests are
    // asked about too.
    constexpr int32_t ACTIONS = 50;
    OrdersVehicle& v = vehicle(home_);
    const int32_t x = (home_.x + 2) * CELL_PIXELS;
    const int32_t y = home_.y * CELL_PIXELS;
    // The empty vehicle comes first because the passenger is added to the same vehicle for the
    // second round and stays there.
    for (const bool aboard : {false, true}) {
        SCOPED_TRACE(aboard ? "carrying one" : "empty");
        if (aboard)
            carryOne(v);
        for (int32_t action = 0; action < ACTIONS; ++action) {
            // The answer for no target is taken anew for each action and each load, and the plain
            // values are measured against it.
            const int32_t unasked = v.canDoAction(action, x, y, nullptr);
            const int32_t cost = v.actionCost(action, x, y, nullptr, false);
            for (const uint32_t value : VALUES) {
                const ActionTarget plain = ActionTarget::ofValue(value);
                EXPECT_EQ(v.canDoAction(action, x, y, plain), unasked) << action << " " << value;
                EXPECT_EQ(v.actionCost(action, x, y, plain, false), cost) << action << " " << value;
            }
        }
    }
}

TEST_F(VehicleOrdersTest, OnlyPickUpHasACost) {
    OrdersVehicle& v = vehicle(home_);
    for (const int32_t action : {ACTION_MOVE, ACTION_GO_INTO, ACTION_UNLOAD, ACTION_LET_OUT})
        EXPECT_EQ(v.actionCost(action, 0, 0, nullptr, true), ACTION_COST_NO_COMMANDS) << action;
}

TEST_F(VehicleOrdersTest, PickUpCostIsTheDriveTimePlusPenaltiesOfABusyVehicle) {
    OrdersVehicle& v = vehicle(home_);
    Rider& rider = walker(TextMap::at(9, 8)); // 128 by 96 pixels away: octagonal 176
    ASSERT_TRUE(roomFor(v, rider));
    // The time is the distance in 1/256 pixel divided by the speed: 176 * 256 / 512 = 88 ticks.
    const int32_t drive = 176 * 256 / SPEED_TWO_PIXELS;
    EXPECT_EQ(v.actionCost(ACTION_PICK_UP, 0, 0, &rider, false), drive);
    EXPECT_EQ(v.actionCost(ACTION_PICK_UP, 0, 0, &rider, true), drive); // idle, nothing queued
    v.order = ORDER_MOVE;
    v.queueOrder(ORDER_MOVE, 0, 0);
    v.queueOrder(ORDER_MOVE, 0, 0);
    // A running order adds 1000 and each waiting one 500, so the total is 88 + 1000 + 1000 = 2088.
    EXPECT_EQ(v.actionCost(ACTION_PICK_UP, 0, 0, &rider, true), drive + 1000 + 2 * 500);
    // Penalties count only for queued commands.
    EXPECT_EQ(v.actionCost(ACTION_PICK_UP, 0, 0, &rider, false), drive);
}

TEST_F(VehicleOrdersTest, AVehicleWithoutSpeedCannotPickUp) {
    OrdersVehicleDesc parked{"parked"};
    parked.moveSpeed = {0, 0};
    OrdersVehicleDesc backwards{"backwards"};
    backwards.moveSpeed = {-256, 0};
    // The cost divides by the speed. Zero has no quotient and a negative speed would give a cost
    // below zero, so both are answered as impossible even though there is room.
    for (const OrdersVehicleDesc* desc : {&parked, &backwards}) {
        OrdersVehicle& v = vehicle(home_, 0, desc);
        Rider& rider = walker(TextMap::at(8, 5));
        ASSERT_TRUE(roomFor(v, rider));
        EXPECT_EQ(v.actionCost(ACTION_PICK_UP, 0, 0, &rider, true), ACTION_COST_IMPOSSIBLE) << desc->name;
        deleteUnit(v, true);
        deleteUnit(rider, true);
    }
}

// --- Taking units in -------------------------------------------------------------------------------

TEST_F(VehicleOrdersTest, ANormalVehicleTakesUnitsInAtEitherSide) {
    OrdersVehicle& v = vehicle(home_); // body 0: facing +x
    struct Case {
        const char* name;
        int32_t dx, dy;
        bool ready;
    };
    // Facing direction 0, the sides lie at 8 and 24, which are +y and -y. The last case is in the
    // right direction but one cell too far.
    const Case cases[] = {
        {"right side", 0, 1, true}, {"left side", 0, -1, true},      {"front", 1, 0, false},
        {"back", -1, 0, false},     {"two cells away", 0, 2, false},
    };
    for (const Case& c : cases) {
        Rider& rider = walker({home_.x + c.dx, home_.y + c.dy});
        EXPECT_EQ(v.isReadyToTakeIn(&rider), c.ready) << c.name;
        deleteUnit(rider, true);
    }
    Rider& front = walker({home_.x + 1, home_.y});
    v.state |= UNIT_MOVING;
    Rider& side = walker({home_.x, home_.y + 1});
    // The rider stands at a side that the table has just accepted, so the refusal comes from the
    // moving state alone.
    EXPECT_FALSE(v.isReadyToTakeIn(&side)) << "moving";
    v.state &= ~UNIT_MOVING;
    OrdersVehicleDesc stuck{"stuck"};
    stuck.cannotMove = 1;
    OrdersVehicle& immobile = vehicle(home_, 0, &stuck);
    // The same front position was refused for a vehicle that can turn. Here no turn could ever
    // bring a side round, so the angle is not asked for.
    EXPECT_TRUE(immobile.isReadyToTakeIn(&front))
        << "a vehicle that cannot turn takes units in from anywhere";
}

TEST_F(VehicleOrdersTest, ANormalVehicleTurnsItsNearerSideTowardTheUnit) {
    struct Case {
        const char* name;
        uint8_t body;
        int32_t dx, dy;
        uint8_t wanted;
    };
    // A side faces the unit when the body stands 8 off the approach. For approach 0 that is 8 or
    // 24. From body 0 both are 8 steps away and 24 is taken; from body 2 it is 6 steps to 8
    // against 10 to 24, so 8 wins. For approach 4 with body 4 the choice is 12 or 28, again a tie,
    // and 28 is taken.
    const Case cases[] = {
        {"unit in front", 0, 1, 0, 24},                // approach 0
        {"unit behind", 0, -1, 0, 24},                 // approach 16
        {"unit ahead, body turned left", 4, 1, 1, 28}, // approach 4
        {"unit ahead, body turned right", 2, 1, 0, 8}, // approach 0
    };
    for (const Case& c : cases) {
        OrdersVehicle& v = vehicle(home_);
        v.body = c.body;
        v.wanted = c.body;
        Rider& rider = walker({home_.x + c.dx, home_.y + c.dy});
        EXPECT_FALSE(v.isReadyToTakeIn(&rider)) << c.name;
        v.prepareToTakeIn(&rider);
        EXPECT_EQ(v.wanted, c.wanted) << c.name;
        // The turn is finished at once by hand, to show that the direction asked for is one in
        // which isReadyToTakeIn agrees. If the two differed, the vehicle would turn and still not
        // take the unit in.
        v.body = v.wanted;
        EXPECT_TRUE(v.isReadyToTakeIn(&rider)) << c.name << ": ready once turned";
        deleteUnit(v, true);
        deleteUnit(rider, true);
    }
}

TEST_F(VehicleOrdersTest, ABigVehicleTakesUnitsInAtItsBackAndTurnsItsBackTowardThem) {
    OrdersVehicleDesc bigDesc{"train", true};
    OrdersVehicle& v = vehicle(home_, 0, &bigDesc); // body 0: the back is at -x
    Rider& behind = walker({home_.x - 1, home_.y});
    Rider& side = walker({home_.x, home_.y + 1});
    Rider& front = walker({home_.x + 1, home_.y});
    // The entry cell is the one at the vehicle's back, (-1, 0) from its own, and the rider stands
    // right in it.
    EXPECT_TRUE(v.isReadyToTakeIn(&behind));
    EXPECT_FALSE(v.isReadyToTakeIn(&side));
    EXPECT_FALSE(v.isReadyToTakeIn(&front)) << "two cells from the entry cell behind";

    // A unit at the side, within one cell of the entry cell: the back turns toward it.
    v.prepareToTakeIn(&side);
    EXPECT_EQ(v.wanted, 24); // approach 8, plus half a turn
    // With body 24 the vehicle faces -y, so its back and the entry cell are now at +y, where the
    // rider stands.
    v.body = v.wanted;
    EXPECT_TRUE(v.isReadyToTakeIn(&side));
}

TEST_F(VehicleOrdersTest, NoTurnForAUnitTooFarAwayOrWhileMovingOrImmobile) {
    OrdersVehicleDesc stuck{"stuck"};
    stuck.cannotMove = 1;
    OrdersVehicle& v = vehicle(home_);
    Rider& far = walker({home_.x + 2, home_.y});
    // The unit stands two cells off. A turn would not bring it within reach, so the wanted
    // direction stays as it was.
    v.prepareToTakeIn(&far);
    EXPECT_EQ(v.wanted, 0);
    Rider& front = walker({home_.x + 1, home_.y});
    v.state |= UNIT_MOVING;
    // This unit is near enough and in front, which would normally cause a turn; the moving state
    // alone prevents it.
    v.prepareToTakeIn(&front);
    EXPECT_EQ(v.wanted, 0);
    OrdersVehicle& immobile = vehicle(home_, 0, &stuck);
    // A vehicle that cannot move takes units in from any side, so it has no reason to turn.
    immobile.prepareToTakeIn(&front);
    EXPECT_EQ(immobile.wanted, 0);
}

TEST_F(VehicleOrdersTest, TakingInStopsTheTurnAndAnOwnerlessVehicleJoinsTheUnitsOwner) {
    OrdersVehicle& v = vehicle(home_, UNIT_OWNER_NOBODY);
    Rider& rider = walker({home_.x, home_.y + 1}, 3);
    Rider& aiMark = walker(TextMap::at(0, 0), 3);
    rider.state |= UNIT_HOLD_FIRE;
    rider.aiUnit = &aiMark;
    // The body is at 5 and on its way to 9. Taking a unit in drops the rest of that turn by
    // setting the wanted direction back to 5.
    v.body = 5;
    v.wanted = 9;
    v.turnDelay = 3;
    v.takeIn(&rider);
    EXPECT_EQ(v.owner, 3);
    // Ids are handed out in one block per owner, so dividing by the block size gives the owner.
    // Changing hands therefore means a new id as well.
    EXPECT_EQ(v.id / UNIT_IDS_PER_OWNER, 3);
    EXPECT_NE(v.state & UNIT_HOLD_FIRE, 0);
    // The mark is copied along with the hold-fire state, but only when the vehicle had no owner.
    // The owned vehicle below keeps its own state.
    EXPECT_EQ(v.aiUnit, &aiMark);
    EXPECT_EQ(v.wanted, 5);
    EXPECT_EQ(v.turnDelay, TAKE_IN_TURN_DELAY);

    OrdersVehicle& owned = vehicle(home_, 0);
    owned.turnDelay = 40;
    owned.takeIn(&rider);
    EXPECT_EQ(owned.owner, 0) << "an owned vehicle keeps its owner";
    EXPECT_EQ(owned.state & UNIT_HOLD_FIRE, 0);
    // The delay is raised to the minimum and not overwritten: 3 became TAKE_IN_TURN_DELAY above,
    // while a longer delay of 40 stays.
    EXPECT_EQ(owned.turnDelay, 40);
}

TEST_F(VehicleOrdersTest, OnlyAPortalHasAnEntryCellForAVehicle) {
    OrdersVehicle& v = vehicle(home_);
    Portal& portal = make<Portal>(portalDesc_, TextMap::at(8, 5));
    Rider& rider = walker({home_.x + 1, home_.y});
    portal.entry = home_;
    // The distance is set to a value that differs from the expected 2, so the check below proves
    // that isAtEntryCell wrote it.
    g_approach.distance = 0;
    EXPECT_TRUE(v.isAtEntryCell(&portal));
    EXPECT_EQ(g_approach.distance, 2) << "a portal is always approached";
    portal.entry = {home_.x + 1, home_.y};
    // The portal is the same and only its entry cell has moved one cell on, so it is the vehicle's
    // cell that decides.
    EXPECT_FALSE(v.isAtEntryCell(&portal));
    EXPECT_FALSE(v.isAtEntryCell(&rider));
    EXPECT_FALSE(v.isAtEntryCell(nullptr));
}

// --- References across owner changes --------------------------------------------------------------

// Four units ordered into one vehicle of nobody: the first one in makes it theirs under a new id, and
// the other three still find it through their orders and get in too.
TEST_F(VehicleOrdersTest, UnitsOrderedIntoAnOwnerlessVehicleAllGetInAfterTheFirstTakesIt) {
    constexpr uint32_t OWNER = 3;
    OrdersVehicle& v = vehicle(home_, UNIT_OWNER_NOBODY);
    v.container.allocate(&v, 0, 4);
    std::vector<Rider*> riders;
    for (int32_t i = 0; i < 4; ++i) {
        Rider& rider = make<Rider>(crateDesc_, {home_.x - 2 + i, home_.y + 1}, OWNER);
        rider.queueOrderAt(ORDER_GOIN, 0, 0, &v);
        // One tick takes the order from the queue and makes it current, so its target is held in
        // orderTarget when the vehicle changes hands.
        rider.tick(); // the order starts
        ASSERT_EQ(rider.order, ORDER_GOIN);
        riders.push_back(&rider);
    }
    // Kept to show that the old id leads nowhere once the vehicle has a new one.
    const uint16_t ownerlessId = v.id;
    for (Rider* rider : riders) {
        // The first pass finds the vehicle still ownerless, and its takeIn gives it to OWNER under
        // a new id. From the second pass on, the handle held by the rider must already have been
        // carried over to that id.
        Unit* target = unitByHandle(rider->orderTarget);
        ASSERT_EQ(target, &v);
        ASSERT_NE(target->canDoAction(ACTION_PICK_UP, 0, 0, rider), ACTION_IMPOSSIBLE);
        // What a unit's go-in order does on arrival.
        target->takeIn(rider);
        // The container keeps its own record of a passenger, so the unit on the map can go and the
        // count still reaches 4.
        deleteUnit(*rider, true);
    }
    EXPECT_EQ(v.owner, OWNER);
    EXPECT_NE(v.id, ownerlessId);
    EXPECT_EQ(unitById(ownerlessId), nullptr);
    EXPECT_EQ(v.container.passengerCount, 4);
}

// References to a vehicle that changes hands stay with it under its new id while it stays friend or foe
// to the unit that keeps them; when it turns between the two they are dropped: the current order's
// target, a queued order's target and a movement goal alike.
TEST_F(VehicleOrdersTest, AVehicleGivenToAnAllyKeepsItsFollowersReferencesAndOneTakenByAnEnemyLosesThem) {
    constexpr uint32_t FOLLOWERS = 1;
    constexpr uint32_t ALLY = 2;
    constexpr uint32_t ENEMY = 4;
    constexpr uint32_t OTHER_ENEMY = 5;
    // ALLY is friendly by not being in this mask. Two enemies are needed for the case in which a
    // vehicle passes from one to the other.
    playerEnemyMask[FOLLOWERS] = 1u << ENEMY | 1u << OTHER_ENEMY;
    struct Case {
        const char* name;
        uint32_t from;
        uint32_t to;
        bool kept;
    };
    // What counts is whether the relation to FOLLOWERS differs before and after. A vehicle of
    // nobody counts as no foe here, so taking it over keeps the references, as does a change
    // between two enemies.
    const Case cases[] = {
        {"given to an ally", FOLLOWERS, ALLY, true},
        {"taken from nobody by the followers' owner", UNIT_OWNER_NOBODY, FOLLOWERS, true},
        {"passed from one enemy to another", ENEMY, OTHER_ENEMY, true},
        {"taken by an enemy", FOLLOWERS, ENEMY, false},
        {"an enemy's given to an ally", ENEMY, ALLY, false},
    };
    int32_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The units of earlier cases stay on the map, so each case gets a row of its own. The five
        // cases use rows 2 to 10 of the 12.
        row += 2;
        OrdersVehicle& v = vehicle(TextMap::at(1, row), c.from);
        Rider& rider = walker(TextMap::at(4, row), FOLLOWERS);
        rider.order = ORDER_GOIN;
        rider.orderTarget = unitHandle(&v);
        // A move is queued ahead of the go-in order, so the reference under test sits in the
        // second node and not at the head of the queue.
        rider.queueOrderAt(ORDER_MOVE, 0, 0, nullptr);
        rider.queueOrderAt(ORDER_GOIN, 0, 0, &v);
        OrdersVehicle& follower = vehicle(TextMap::at(7, row), FOLLOWERS);
        follower.goal.setUnit(GOAL_KIND_FOLLOW, &v);
        const uint16_t oldId = v.id;

        ASSERT_TRUE(changeUnitOwner(v, c.to));
        ASSERT_NE(v.id, oldId);
        // The queue is linked by node numbers, so the second entry is reached through the first
        // one's next field.
        const OrderQueueNode* queuedGoIn = g_orderPool.node(g_orderPool.node(rider.orderQueue)->next);
        ASSERT_NE(queuedGoIn, nullptr);
        if (c.kept) {
            EXPECT_EQ(unitByHandle(rider.orderTarget), &v);
            // A queued order stores the handle as a plain number in argument2, so it has to be
            // wrapped again before it can be looked up.
            EXPECT_EQ(unitByHandle(UnitHandle{queuedGoIn->argument2}), &v);
            EXPECT_EQ(follower.goal.unit(), &v);
            EXPECT_EQ(follower.goal.kind, GOAL_KIND_FOLLOW);
        } else {
            EXPECT_TRUE(rider.orderTarget.isNone());
            EXPECT_EQ(queuedGoIn->argument2, 0u);
            // A goal that loses its unit is dropped as a whole. Keeping the kind without a unit
            // would leave the follower with nothing to follow.
            EXPECT_EQ(follower.goal.kind, GOAL_KIND_NONE);
        }
    }
    // The fixture does not reset this mask, so it is cleared here for the tests that follow.
    playerEnemyMask[FOLLOWERS] = 0;
}

// --- The exit place --------------------------------------------------------------------------------

class ExitPointTest : public VehicleOrdersTest {
  protected:
    // Every quarter of the 5 by 5 cells around the vehicle blocked, except the listed half-cells
    // (relative to the vehicle's cell times two).
    void onlyFree(const OrdersVehicle& v, std::initializer_list<MapCell> halfCells) {
        // Blocking covers the whole area anew on each call, so a second call also closes the
        // half-cells that the first one had opened.
        for (int32_t y = v.cellY - 2; y <= v.cellY + 2; ++y)
            for (int32_t x = v.cellX - 2; x <= v.cellX + 2; ++x)
                mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
        for (const MapCell h : halfCells) {
            const int32_t hx = v.cellX * 2 + h.x;
            const int32_t hy = v.cellY * 2 + h.y;
            // Each cell holds four quarters, numbered by row and then by column. For a vehicle in
            // cell (5, 5), the half-cell (1, -1) is (11, 9), which lies in cell (5, 4) as quarter
            // 1 * 2 + 1 = 3, so bit 3 is cleared.
            mapGrid.cellFlags[cellIndex(hx >> 1, hy >> 1)] &= ~(1u << ((hy & 1) * 2 + (hx & 1)));
        }
    }
};

TEST_F(ExitPointTest, TheFirstHalfCellInRowOrderThatLiesExactlySidewaysWins) {
    struct Case {
        const char* name;
        uint8_t body;
        bool wallAbove; // the cell at -y is a wall
        int32_t halfX, halfY, direction;
    };
    // The direction points from the exit place to the vehicle: from above it is 8, from below 24
    // and from the left 0. Each of them lies 8 away from the body, which is exactly sideways.
    const Case cases[] = {
        {"facing +x: the row two half-cells up", 0, false, 0, -2, 8},
        {"facing +x, wall above: the row below", 0, true, 0, 2, 24},
        {"facing +y: the half-cell two to the left", 8, false, -2, 0, 0},
    };
    for (const Case& c : cases) {
        // The map is built again for each case, which removes the wall that the case before may
        // have put up.
        map_ = TextMap{"............", "............", "............", "............",
                       "............", "............", "............", "............",
                       "............", "............", "............", "............"};
        OrdersVehicle& v = vehicle(home_);
        v.body = c.body;
        if (c.wallAbove)
            mapGrid.cellFlags[cellIndex(home_.x, home_.y - 1)] |= CELL_BLOCKED_QUARTERS;
        ASSERT_TRUE(v.exitPoint()) << c.name;
        EXPECT_EQ(g_exitPlace.halfX, home_.x * 2 + c.halfX) << c.name;
        EXPECT_EQ(g_exitPlace.halfY, home_.y * 2 + c.halfY) << c.name;
        EXPECT_EQ(g_exitPlace.direction, c.direction) << c.name;
        EXPECT_EQ(g_exitPlace.misalignment, 0) << c.name;
        deleteUnit(v, true);
    }
}

TEST_F(ExitPointTest, MisalignmentIsTheExitsAngleFromTheNearerSide) {
    struct Case {
        MapCell half;
        int32_t direction, misalignment;
    };
    // With body 0 the misalignment is how far the exit's direction is from being 8 away from the
    // body. Direction 12 is 4 too many, 16 is 8 too many, 0 falls short by 8, and 28 is 4 away and
    // falls short by 4.
    const Case cases[] = {
        {{1, -1}, 12, 4}, // up and ahead: exit 12, four steps from sideways
        {{2, 0}, 16, 8},  // straight ahead: exit 16, as far from a side as it gets
        {{-2, 0}, 0, 8},  // straight behind
        {{-2, 2}, 28, 4}, // behind and below
    };
    for (const Case& c : cases) {
        OrdersVehicle& v = vehicle(home_);
        onlyFree(v, {c.half});
        ASSERT_TRUE(v.exitPoint()) << c.half.x << "," << c.half.y;
        EXPECT_EQ(g_exitPlace.direction, c.direction) << c.half.x << "," << c.half.y;
        EXPECT_EQ(g_exitPlace.misalignment, c.misalignment) << c.half.x << "," << c.half.y;
        deleteUnit(v, true);
    }
}

TEST_F(ExitPointTest, NoFreeHalfCellMeansNoExit) {
    OrdersVehicle& v = vehicle(home_);
    onlyFree(v, {});
    EXPECT_FALSE(v.exitPoint());
}

TEST_F(ExitPointTest, BetweenTwoCellsTheScanStartsHalfACellBack) {
    OrdersVehicle& v = vehicle(home_);
    // Driving +x into this cell, half in the cell behind: the window runs from -3 to +1 half-cells.
    v.relocate(home_.x, home_.y, 0, FOOTPRINT_HALF_CELLS);
    // Straight ahead at 2 would be a valid place for a vehicle standing in the middle of its cell,
    // but the window has moved back by one half-cell and ends at 1.
    onlyFree(v, {{2, 0}});
    EXPECT_FALSE(v.exitPoint()) << "outside the shifted window";
    mapGrid.cellFlags[cellIndex(home_.x - 2, home_.y)] &= ~1u; // half-cell (-4, 0): outside too
    EXPECT_FALSE(v.exitPoint());
    // Clearing bit 1 opens the right half of the same cell, the first column inside the window.
    mapGrid.cellFlags[cellIndex(home_.x - 2, home_.y)] &= ~2u; // half-cell (-3, 0)
    ASSERT_TRUE(v.exitPoint());
    EXPECT_EQ(g_exitPlace.halfX, home_.x * 2 - 3);
}

TEST_F(ExitPointTest, ABigVehicleScansAroundTheMiddleBehindItsCell) {
    OrdersVehicleDesc bigDesc{"train", true};
    OrdersVehicle& v = vehicle(home_, 0, &bigDesc);
    v.body = 8; // facing +y: the window is one half-cell up
    // The place at +2 is inside the window of a normal vehicle. For the long one the window runs
    // from -3 to +1 along the body, so it is out of reach.
    onlyFree(v, {{0, 2}});
    EXPECT_FALSE(v.exitPoint());
    // This call closes the earlier place again and opens one at the far edge of the shifted
    // window.
    onlyFree(v, {{0, -3}});
    ASSERT_TRUE(v.exitPoint());
    EXPECT_EQ(g_exitPlace.halfY, home_.y * 2 - 3);
}

// --- Orders ----------------------------------------------------------------------------------------

TEST_F(VehicleOrdersTest, UnloadOneWaitsForAnExitPlaceAndGivesUpAfter200Ticks) {
    OrdersVehicle& v = vehicle(home_);
    carryOne(v);
    // Walled in: nowhere to get out.
    for (int32_t y = home_.y - 2; y <= home_.y + 2; ++y)
        for (int32_t x = home_.x - 2; x <= home_.x + 2; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
    // The first argument is a packed point whose y part serves as the tick counter, starting at 0.
    // The second names the occupant by its record id.
    v.queueOrder(ORDER_UNLOAD_ONE, 0, RECORD_ID);
    for (int tick = 1; tick < UNLOAD_ONE_PATIENCE; ++tick) {
        v.processOrders();
        ASSERT_EQ(v.order, ORDER_UNLOAD_ONE) << tick;
        EXPECT_EQ(orderPointY(v.orderPoint), tick);
    }
    // The last tick of patience has not run yet, so the passengers have fired once for each tick
    // waited so far.
    EXPECT_EQ(v.fireCalls, UNLOAD_ONE_PATIENCE - 1) << "passengers fire while the vehicle waits";
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);
    EXPECT_EQ(v.container.passengerCount, 1) << "given up: nobody got out";
}

TEST_F(VehicleOrdersTest, UnloadOneEndsAtOnceWithoutThatOccupantAndWaitsWhileRolling) {
    OrdersVehicle& v = vehicle(home_);
    carryOne(v);
    // The id is not that of the stored walker, so there is nobody to let out and the order ends in
    // the tick that starts it.
    v.queueOrder(ORDER_UNLOAD_ONE, 0, RECORD_ID + 1);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);

    v.state |= UNIT_MOVING;
    // The counter starts at 7 so that a change in either direction would show.
    v.queueOrder(ORDER_UNLOAD_ONE, packOrderPoint(0, 7), RECORD_ID);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_UNLOAD_ONE);
    EXPECT_EQ(orderPointY(v.orderPoint), 7) << "no waiting tick counted while moving";
}

TEST_F(VehicleOrdersTest, UnloadOneWithAnExitPlaceCountsDownAndTurnsTheNearerSideToIt) {
    OrdersVehicle& v = vehicle(home_);
    carryOne(v);
    // Only straight ahead is free: misaligned by 8, the vehicle turns a side toward it.
    for (int32_t y = home_.y - 2; y <= home_.y + 2; ++y)
        for (int32_t x = home_.x - 2; x <= home_.x + 2; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
    // Quarter 0 of the cell ahead is the half-cell (2, 0), directly in front of the vehicle.
    mapGrid.cellFlags[cellIndex(home_.x + 1, home_.y)] &= ~1u;
    v.body = 2;
    v.wanted = 2;
    v.queueOrder(ORDER_UNLOAD_ONE, packOrderPoint(0, 5), RECORD_ID);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_UNLOAD_ONE);
    EXPECT_EQ(orderPointY(v.orderPoint), 4);
    // For an exit at 16 a side points there when the body is at 8 or 24. From body 2 that is 6
    // steps against 10.
    EXPECT_EQ(v.wanted, 8) << "exit 16: the side at 8 is nearer than the one at 24";
    v.processOrders();
    v.processOrders();
    v.processOrders();
    v.processOrders();
    v.processOrders();
    // After the first tick the counter stood at 4. Five more would take it to -1 if it were not
    // held at 0.
    EXPECT_EQ(orderPointY(v.orderPoint), 0) << "the count stops at 0";
}

TEST_F(VehicleOrdersTest, AnAlignedUnloadOneFinishesEvenWhenNobodyComesOut) {
    OrdersVehicle& v = vehicle(home_);
    carryOne(v);
    v.turnDelay = 2;
    v.wanted = 3;
    // On open ground the exit place found is exactly sideways, so no turn is needed and the order
    // may finish in its first tick.
    v.queueOrder(ORDER_UNLOAD_ONE, 0, RECORD_ID);
    v.processOrders(); // open ground: exactly sideways
    EXPECT_EQ(v.order, ORDER_STOP);
    // The pending turn to 3 is cancelled and the delay raised from 2, the same treatment a vehicle
    // gets when it takes a unit in.
    EXPECT_EQ(v.wanted, v.body);
    EXPECT_EQ(v.turnDelay, TAKE_IN_TURN_DELAY);
}

// A vehicle that goes into a portal or leaves the map deletes itself inside its own order: the order
// driver must not go on with it (no next order starts) and the walk frees it only afterwards.
TEST_F(VehicleOrdersTest, AVehicleThatGoesIntoAPortalIsGoneAndStartsNothingMore) {
    bool destroyed = false;
    walker(TextMap::at(0, 0)); // ticked after the vehicle
    OrdersVehicle& v = vehicle(home_);
    v.destroyed = &destroyed;
    Portal& portal = make<Portal>(portalDesc_, TextMap::at(7, 5));
    // The entry is the vehicle's own cell, so it is in place from the start and only the portal's
    // readiness is missing.
    portal.entry = home_;
    portal.ready = false;
    const uint16_t id = v.id;
    v.queueOrderAt(ORDER_GOIN, 0, 0, &portal);
    // This order must not start. It would run on a vehicle that has already deleted itself.
    v.queueOrder(ORDER_MOVE, 0, 0);

    updateUnits(1);
    ASSERT_FALSE(destroyed);
    EXPECT_EQ(portal.prepared, 1) << "the portal gets ready first";
    EXPECT_TRUE(portal.takenIn.empty());

    // With the portal ready, the same order goes through in the next tick without being given
    // again.
    portal.ready = true;
    updateUnits(2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(unitById(id), nullptr);
    // The portal was handed the vehicle under the id it had before it was removed.
    EXPECT_EQ(portal.takenIn, std::vector<uint16_t>{id});
    EXPECT_EQ(g_started, std::vector<UnitOrder>{ORDER_GOIN});
}

TEST_F(VehicleOrdersTest, AVehicleAwayFromThePortalsEntryHeadsThereFirst) {
    OrdersVehicle& v = vehicle(home_);
    Portal& portal = make<Portal>(portalDesc_, TextMap::at(8, 5));
    // The portal is ready, but its entry is two cells from the vehicle, so the order sets a goal
    // instead of going in.
    portal.entry = TextMap::at(7, 5);
    v.queueOrderAt(ORDER_GOIN, 0, 0, &portal);
    updateUnits(1);
    EXPECT_TRUE(portal.takenIn.empty()) << "ready, but not at the entry cell";
    EXPECT_EQ(v.order, ORDER_GOIN);
    EXPECT_EQ(v.goal.kind, GOAL_KIND_ENTRY);
    EXPECT_TRUE(v.goal.isUnit(&portal));
}

TEST_F(VehicleOrdersTest, GoingIntoSomethingThatIsNoPortalIsRefused) {
    OrdersVehicle& v = vehicle(home_);
    Rider& rider = walker({home_.x + 1, home_.y});
    v.queueOrderAt(ORDER_GOIN, 0, 0, &rider);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);
}

TEST_F(VehicleOrdersTest, AVehicleOnTheExitPointVanishesAndStartsNothingMore) {
    bool destroyed = false;
    walker(TextMap::at(0, 0)); // ticked after the vehicle
    OrdersVehicle& v = vehicle(home_);
    v.destroyed = &destroyed;
    const uint16_t id = v.id;
    // The point is given in pixels, and any pixel of the vehicle's own cell will do, here (20, 3).
    // The last argument is the mark without which the order ends: the vehicle itself.
    v.queueOrderAt(ORDER_EXIT_MAP, static_cast<uint16_t>(home_.x * CELL_PIXELS + 20),
                   static_cast<uint16_t>(home_.y * CELL_PIXELS + 3), &v);
    v.queueOrder(ORDER_MOVE, 0, 0);
    updateUnits(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(unitById(id), nullptr);
    EXPECT_EQ(g_started, std::vector<UnitOrder>{ORDER_EXIT_MAP});
}

TEST_F(VehicleOrdersTest, LeavingTheMapEndsWithoutTheMarkOrAWayThere) {
    mapGrid.cellObstacles[cellIndex(home_.x + 3, home_.y)] = WATER;
    struct Case {
        const char* name;
        int32_t cellDx;
        bool marked;
        bool moving;
        UnitOrder after;
    };
    // The mark is checked first, so without it a vehicle already on the point stays on the map. On
    // the point it also has to have stopped, and a point it cannot drive onto ends the order.
    const Case cases[] = {
        {"mark dropped", 0, false, false, ORDER_STOP},
        {"point in water", 3, true, false, ORDER_STOP},
        {"on the point but still rolling", 0, true, true, ORDER_EXIT_MAP},
        {"on the way", 2, true, false, ORDER_EXIT_MAP},
    };
    for (const Case& c : cases) {
        OrdersVehicle& v = vehicle(home_);
        if (c.moving)
            v.state |= UNIT_MOVING;
        v.queueOrderAt(ORDER_EXIT_MAP, static_cast<uint16_t>((home_.x + c.cellDx) * CELL_PIXELS),
                       static_cast<uint16_t>(home_.y * CELL_PIXELS), c.marked ? &v : nullptr);
        v.processOrders();
        EXPECT_EQ(v.order, c.after) << c.name;
        // None of these cases may remove the vehicle, whether the order has ended or is still
        // running.
        EXPECT_NE(unitById(v.id), nullptr) << c.name;
        deleteUnit(v, true);
    }
}

TEST_F(VehicleOrdersTest, ExitMapHeadsForThePointsCellAndEndsWhenThereIsNoWay) {
    OrdersVehicle& v = vehicle(home_);
    const MapCell target = TextMap::at(9, 2);
    // The last pixel of the cell on both axes is used, so rounding up would give the wrong cell.
    v.queueOrderAt(ORDER_EXIT_MAP, static_cast<uint16_t>(target.x * CELL_PIXELS + 31),
                   static_cast<uint16_t>(target.y * CELL_PIXELS + 31), &v);
    v.processOrders();
    EXPECT_TRUE(v.goal.isPoint(target.x, target.y));
    // The status is set by hand because these vehicles run no movement step of their own.
    g_pathStatus = PATH_FAILED;
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);
}

TEST_F(VehicleOrdersTest, MoveStartsInCellsAndEndsOnArrivalOrFailure) {
    for (const int32_t status : {PATH_ARRIVED, PATH_FAILED}) {
        OrdersVehicle& v = vehicle(home_);
        // The pass before has left an arrived status behind, which would end the new order in its
        // first tick.
        g_pathStatus = PATH_MOVING;
        v.queueOrderAt(ORDER_MOVE, 100, 200, nullptr);
        v.processOrders();
        EXPECT_EQ(v.order, ORDER_MOVE);
        // Starting the order turns pixels into cells: 100 / 32 = 3 and 200 / 32 = 6. From then on
        // orderPoint holds cells, so it must not be divided a second time.
        EXPECT_EQ(v.orderPoint, packOrderPoint(3, 6));
        EXPECT_TRUE(v.goal.isPoint(3, 6));
        g_pathStatus = status;
        v.processOrders();
        EXPECT_EQ(v.order, ORDER_STOP) << status;
        EXPECT_EQ(v.goal.kind, GOAL_KIND_NONE) << status;
        deleteUnit(v, true);
    }
}

TEST_F(VehicleOrdersTest, PickUpHandsOverToTheUnitAndWaitsForIt) {
    OrdersVehicle& v = vehicle(home_);
    Rider& rider = walker({home_.x + 2, home_.y + 1}); // walkers come two cells
    ASSERT_TRUE(roomFor(v, rider));
    // The rider gets an order of its own, which the hand-over must replace and not merely push
    // back.
    rider.queueOrder(ORDER_MOVE, 0, 0);
    v.queueOrderAt(ORDER_PICKUP, 0, 0, &rider);
    v.processOrders();
    // The rider is within reach and the vehicle stands still, so one call both starts the pick-up
    // and turns it into waiting.
    EXPECT_EQ(v.order, ORDER_WAIT_ENTRY);
    EXPECT_EQ(v.orderTarget, unitHandle(&rider));
    EXPECT_EQ(g_started, (std::vector<UnitOrder>{ORDER_PICKUP, ORDER_WAIT_ENTRY}));
    // The unit's own orders were dropped for going in.
    EXPECT_EQ(g_orderPool.queueLength(rider.orderQueue), 1u);
    const OrderQueueNode* node = g_orderPool.node(rider.orderQueue);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->order, ORDER_GOIN);
    // The rider's new order points back at the vehicle. This pair of references is what the
    // waiting order checks on each tick.
    EXPECT_EQ(node->argument2, unitHandle(&v).value);
}

TEST_F(VehicleOrdersTest, PickUpDrivesTowardAUnitOutOfReachAndStopsNearIt) {
    OrdersVehicleDesc crateCarrier{"lorry"};
    OrdersVehicle& v = vehicle(home_, 0, &crateCarrier);
    Rider& crate = make<Rider>(crateDesc_, {home_.x + 2, home_.y}); // a crate must be one cell away
    ASSERT_TRUE(roomFor(v, crate));
    v.queueOrderAt(ORDER_PICKUP, 0, 0, &crate);
    v.processOrders();
    // Two cells would do for a walker, but not for a crate, so the vehicle drives closer first.
    EXPECT_EQ(v.order, ORDER_PICKUP);
    EXPECT_EQ(v.goal.kind, GOAL_KIND_PICKUP);
    EXPECT_TRUE(v.goal.isUnit(&crate));

    // Arrived next to it while still rolling: the goal goes, the hand-over waits for the stop.
    place(v, {home_.x + 1, home_.y});
    v.state |= UNIT_MOVING;
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_PICKUP);
    EXPECT_EQ(v.goal.kind, GOAL_KIND_NONE);
    // Once the vehicle has stopped, the hand-over that was held back goes through on the next
    // tick.
    v.state &= ~UNIT_MOVING;
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_WAIT_ENTRY);

    // No way to the unit ends the order.
    OrdersVehicle& far = vehicle(home_, 0, &crateCarrier);
    ASSERT_TRUE(roomFor(far, crate));
    place(crate, {home_.x + 4, home_.y});
    far.queueOrderAt(ORDER_PICKUP, 0, 0, &crate);
    // The status is still PATH_MOVING in this call, so the order sets its goal. The failure is
    // reported only after that, as it would be for a real drive.
    far.processOrders();
    g_pathStatus = PATH_FAILED;
    far.processOrders();
    EXPECT_EQ(far.order, ORDER_STOP);
}

TEST_F(VehicleOrdersTest, WaitEntryEndsWhenTheUnitNoLongerComesToTheVehicle) {
    OrdersVehicle& v = vehicle(home_);
    Rider& rider = walker({home_.x + 1, home_.y});
    // These two fields are what shows that the rider is on its way: it is going in, and into this
    // vehicle.
    rider.order = ORDER_GOIN;
    rider.orderTarget = unitHandle(&v);
    v.queueOrderAt(ORDER_WAIT_ENTRY, 0, 0, &rider);
    v.processOrders();
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_WAIT_ENTRY);
    // The passengers may fire on each waiting tick, including the one in which the order starts.
    EXPECT_EQ(v.fireCalls, 2);

    rider.orderTarget = UNIT_HANDLE_NONE; // gave up
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);

    // A unit that is gone is no longer coming either.
    v.queueOrderAt(ORDER_WAIT_ENTRY, 0, 0, &rider);
    // The rider is set to come again before the order starts, otherwise the wait would end at once
    // and the deletion below would prove nothing.
    rider.orderTarget = unitHandle(&v);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_WAIT_ENTRY);
    // The order holds a handle and not a pointer, so a deleted unit is noticed instead of being
    // read.
    deleteUnit(rider, true);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);
}

TEST_F(VehicleOrdersTest, WaitEntryAndPickUpNeedAnotherUnit) {
    OrdersVehicle& v = vehicle(home_);
    // Each order is given once with the vehicle as its own target and once with none, and neither
    // may be left running.
    for (const UnitOrder order : {ORDER_WAIT_ENTRY, ORDER_PICKUP, ORDER_ATTACK_UNIT}) {
        v.queueOrderAt(order, 0, 0, &v);
        v.queueOrderAt(order, 0, 0, nullptr);
        v.processOrders();
        EXPECT_EQ(v.order, ORDER_STOP) << order;
    }
}

TEST_F(VehicleOrdersTest, PassengersFollowTheFirstTargetOutOfReachUntilEveryPlaceIsDone) {
    OrdersVehicle& v = vehicle(home_);
    Rider& first = walker(TextMap::at(10, 5), 1);
    Rider& second = walker(TextMap::at(10, 9), 1);
    v.container.allocate(&v, 0, 4);
    // The count is set without records, because the firing itself is scripted and only the targets
    // of the places matter.
    v.container.passengerCount = 2;
    v.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &first);
    v.processOrders();
    EXPECT_EQ(v.container.targets[0], &first);
    EXPECT_EQ(v.container.targets[1], &first);
    // The order has given both places the same target. A second one is needed to see which place
    // decides where the vehicle goes.
    v.container.targets[1] = &second;

    // Places 2 and 3 are empty (done); 0 and 1 are out of reach.
    v.scriptedOutOfReach = 0xF;
    // 0xC has bits 2 and 3 set. Place 0 is the first that is neither done nor in reach, so its
    // target is the one followed.
    v.scriptedDone = 0xC;
    EXPECT_EQ(v.passengersAttackStep(), 0);
    EXPECT_TRUE(v.goal.isUnit(&first));
    EXPECT_EQ(v.goal.kind, GOAL_KIND_FOLLOW);
    // The vehicle speaks when it sets out for a target, and the next step with the same target
    // adds nothing.
    EXPECT_EQ(v.said, std::vector<int32_t>{1});

    // Following the first target, the way is found: nothing changes.
    EXPECT_EQ(v.passengersAttackStep(), 0);
    EXPECT_TRUE(v.goal.isUnit(&first));
    EXPECT_EQ(v.said.size(), 1u);

    // The first target cannot be reached: that place gives up and the next one decides.
    g_pathStatus = PATH_FAILED;
    // The failure is charged to the place whose target is being followed, place 0. Place 1 is then
    // the first one left, and its target becomes the goal.
    EXPECT_EQ(v.passengersAttackStep(), 0);
    EXPECT_TRUE(v.goal.isUnit(&second));
    EXPECT_EQ(v.said.size(), 2u);

    // The second cannot be reached either: every place is done and the goal goes.
    v.goal.setUnit(GOAL_KIND_FOLLOW, &second);
    v.scriptedOutOfReach = 0xE; // the first is in reach now
    // 0xD leaves place 1 as the only one not done, and 0xE has it out of reach. The path status is
    // still failed, so it gives up as well and the step returns 2, where 0 meant to go on.
    v.scriptedDone = 0xD;
    EXPECT_EQ(v.passengersAttackStep(), 2);
    EXPECT_EQ(v.goal.kind, GOAL_KIND_NONE);
}

TEST_F(VehicleOrdersTest, PassengersAttackEndsWhenEveryPlaceIsDoneOrNobodyIsAboard) {
    OrdersVehicle& v = vehicle(home_);
    Rider& enemy = walker(TextMap::at(10, 5), 1);
    v.container.allocate(&v, 0, 4);
    v.container.passengerCount = 1;
    v.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    v.scriptedOutOfReach = 0;
    // 0xE has bit 0 clear, so the one passenger is still busy while the empty places count as
    // done. Nobody is out of reach, so the vehicle need not move.
    v.scriptedDone = 0xE; // the passenger fires
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_ATTACK_UNIT);
    v.scriptedDone = 0xF;
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);

    // With nobody aboard the order ends by the count alone, although the scripted mask says that
    // no place is done.
    v.container.passengerCount = 0;
    v.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    v.scriptedDone = 0;
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);
}

TEST_F(VehicleOrdersTest, UnloadStartsInCellsAndEndsWithoutPassengers) {
    OrdersVehicle& v = vehicle(home_);
    v.queueOrderAt(ORDER_UNLOAD, 100, 200, nullptr);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_STOP);
    EXPECT_EQ(g_started, std::vector<UnitOrder>{ORDER_UNLOAD});
    // The passengers get their turn to fire even in the tick that finds the vehicle empty and ends
    // the order.
    EXPECT_EQ(v.fireCalls, 1);

    carryOne(v);
    v.queueOrderAt(ORDER_UNLOAD, 100, 200, nullptr);
    v.processOrders();
    EXPECT_EQ(v.order, ORDER_UNLOAD);
    // With someone aboard the order keeps running, which lets the converted point be seen: pixel
    // (100, 200) lies in cell (3, 6).
    EXPECT_EQ(v.orderPoint, packOrderPoint(3, 6));
}

} // namespace
