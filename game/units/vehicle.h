#pragma once
// Vehicle: the base of every vehicle and towed gun. It adds a footprint on the occupancy grid, a body
// that turns in 32 steps, a move goal with its route, the drive from cell to cell along the movement
// curves, immobilisation by damage, running over soldiers, the orders that every vehicle shares (move,
// go into, pick up, unload, passengers attack, leave the map) and the vehicle answers of the common
// operations. The kinds fill in their own operations and call these.
//
// Positions inside a cell are in 1/256 pixel: 8192 is one cell, (3840, 3840) the cell's centre.
#include "game/units/move_goal.h"
#include "game/units/occupancy.h"
#include "game/units/route.h"
#include "game/units/unit.h"

#include <cstdint>

class Vehicle;
class VehicleDesc;

constexpr int32_t BODY_DIRECTIONS = 32;
constexpr int32_t CELL_SUB_UNITS = CELL_PIXELS << SUB_PIXEL_SHIFT; // 8192
constexpr int32_t CELL_CENTRE_SUB = 15 << SUB_PIXEL_SHIFT;         // 3840
constexpr int32_t WAYPOINT_REACH = 250;      // 1/256 pixel: a waypoint this near is reached
constexpr int32_t RUN_OVER_GROWTH = 128;     // the run-over counter grows by this each tick
constexpr int32_t RUN_OVER_THRESHOLD = 4096; // above it the run-over check runs
constexpr int32_t RUN_OVER_REACH = 24;       // pixels from the vehicle a soldier is run over
constexpr int32_t RUN_OVER_DAMAGE = -19999;
constexpr int32_t HALT_CENTRE_REACH = 2560;  // 10 pixels: a halted vehicle counts as standing
constexpr int32_t SNAP_CENTRE_REACH = 4;     // pixels: the own cell costs nothing this near its centre
constexpr uint8_t TAKE_IN_TURN_DELAY = 20;   // the pause after a unit got in or out
constexpr int32_t UNLOAD_ONE_PATIENCE = 200; // ticks a single unload waits for an exit place
constexpr int32_t ENGINE_TRACK = 0;          // "engine" "track"

// Where a vehicle placed from a mission record stands: the centre pixel of the cell of a record's
// pixel coordinate.
constexpr int32_t cellCentrePixel(int32_t pixel) {
    return (pixel & ~31) + 15;
}

// The place where a unit can get out, found by exitPoint.
struct ExitPlace {
    int32_t halfX = 0, halfY = 0; // half-cell
    int32_t direction = 0;        // 0..31
    int32_t misalignment = 0;     // 0..8; 0 is exactly sideways
};
extern ExitPlace g_exitPlace;

// From a vehicle to a unit that wants in (isReadyToTakeIn); the soldiers' and towed guns' entry tests
// share it.
struct ApproachRecord {
    int32_t dx = 0, dy = 0; // cells
    int32_t distance = 0;   // cells, Chebyshev
    int32_t direction = 0;  // 0..31
};
extern ApproachRecord g_approach;

// The description's movement smoke at the vehicle, with the body direction as variant.
void spawnMoveSmoke(const Vehicle& vehicle);

// The 32-step direction from one pixel to another: 0 along +x, 8 along +y.
int32_t direction32(int32_t dx, int32_t dy);
// |a - b| in 32 steps folded into 0..16.
int32_t directionDifference(int32_t a, int32_t b);

class Vehicle : public Unit {
  public:
    // The common relocation, then the goal's unit: every vehicle class's relocate starts with it.
    [[nodiscard]] bool relocate() override;

    // Common operations.
    int32_t marchSpeed() override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    void approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) override;
    void hitPoint(int32_t shooterX, int32_t shooterY, int32_t& x, int32_t& y, int32_t& sizeClass) override;
    int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    int32_t sightRange() override;
    void placeOnGrid() override;
    void removeFromGrid() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void setupFromMapRecord(const MissionUnitRecord& record) override; // on its cell's centre
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void periodicEffects() override;
    int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    void servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind) override;
    bool isAtEntryCell(Unit* unit) override;
    void approachEntryCell(Unit* unit) override;
    bool isReadyToTakeIn(Unit* unit) override;
    void prepareToTakeIn(Unit* unit) override;
    void takeIn(Unit* unit) override;
    int32_t currentSpeed() override;
    int32_t movePriority() override;
    void reserveCells() override;
    void releaseCells() override;
    int32_t goalPoint(int32_t& x, int32_t& y) override;
    bool planRoute(int32_t goalX, int32_t goalY) override;
    Route* route() override { return &plannedRoute; }
    void digestFields(DigestSink& sink) const override;

    // The vehicle family's own operations.
    virtual void onFootprintMove() {} // between taking the footprint off and putting it back
    virtual void turnTowardWanted();
    virtual bool canStepTo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction);
    virtual void halt();
    virtual void snapToCell();
    virtual int32_t moveSpeed(bool useMarch); // 1/256 pixel per tick
    virtual void vanish();
    virtual void runOver();
    virtual void stepMovement();
    virtual int32_t moveStep(); // the path status
    virtual int32_t cruiseSpeed();
    virtual bool exitPoint();
    // Passengers choose targets and fire from inside; each set has bit i for passenger place i.
    virtual void passengersFire(uint8_t& outOfReach, uint8_t& done);

    // The vehicle part of the savegame record, after the container record: body, footprint, route,
    // goal, waypoint and run-over counter (the towed guns stop there), then the motion tail that the
    // other vehicle classes add: disabled, the movement curve state and the reversing flag.
    void saveVehiclePart(SaveOut& out) const;
    void loadVehiclePart(SaveIn& in);
    void saveMotionTail(SaveOut& out) const;
    void loadMotionTail(SaveIn& in);
    // relocateCommon and the goal, without letting go of the saved keys.
    [[nodiscard]] bool relocateVehiclePart();

    // Steps of initialisation that the kinds call.
    void initBodyFromRecord(const UnitInitRecord& record);
    void initMotionFromRecord(const UnitInitRecord& record);
    // Moves the footprint (through relocateVehicleFootprint, so the kind's grid operations run).
    void relocate(int32_t x, int32_t y, int32_t direction, int32_t mode);
    // Takes the route's next step when canStepTo allows it: the unit moves into the next cell (its
    // footprint placed with the mode) and its sub-position shifts back by the cell it crossed. The
    // direction taken, or DIRECTION_NONE (nothing changed) when the route is empty or the step blocked.
    int32_t takeRouteStep(int32_t mode);
    void baseTick();
    int32_t turnBodyStep(); // -1, 0 or +1
    void setGoalPoint(uint8_t kind, int32_t x, int32_t y);
    void setGoalUnit(uint8_t kind, Unit* unit);
    void clearGoal();
    int32_t canEnterUnit(Unit* target);
    int32_t pickUpActionFor(Unit* unit);
    int32_t canPickUpOrEnter(Unit* unit, int32_t action);
    int32_t passengersAttackStep(); // 0, or 2 when every passenger place is done
    // What driving to the target costs the group commands at the speed: pixels x 256 / speed, plus,
    // for a queued command, a penalty when busy and one per order waiting.
    int32_t travelCost(const Unit& target, int32_t speed, bool queued);

    const VehicleDesc& vehicleDesc() const;
    bool isBig() const;

    VehicleFootprint footprint{};
    uint8_t body = 0;      // 0..31
    uint8_t wanted = 0;    // the direction the body turns toward
    uint8_t turnDelay = 0; // ticks until the next turning step
    Route plannedRoute{};
    MoveGoal goal{};
    int16_t waypointX = 0, waypointY = 0; // the curve point driven to, 1/256 pixel in the cell
    uint16_t runOverCounter = 0;
    uint8_t disabled = 0; // cannot move: below "movedamagehp", or dead
    uint8_t curvePrev = FOOTPRINT_STANDING;
    uint8_t curveDir = FOOTPRINT_STANDING; // 8: the stop curve to the cell centre
    uint8_t curvePoint = 0;                // the next point of the curve
    uint8_t reversing = 0;
    uint32_t viewWords[3] = {}; // drawing state of the view

  private:
    bool startVehicleOrder();
    bool runMoveOrder();
    bool runGoInOrder(Unit* target);
    bool runExitMapOrder();
    bool runAttackUnitOrder();
    bool runUnloadOrder(Unit* target);
    bool runWaitEntryOrder(Unit* target);
    bool runPickUpOrder(Unit* target);
    bool runUnloadOneOrder();
    // Turns toward the exit side; true when aligned enough to let a unit out.
    bool alignForExit();
};
