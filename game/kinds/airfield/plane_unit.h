#pragma once
// "plane": an aeroplane standing or rolling on an airfield. A vehicle with a 5 x 5-cell footprint, a
// crew and passengers, and a link to an airfield and one of its parking places. On the ground it taxis
// between the runway and its parking place; an order to fly makes it wait for the runway, taxi to the
// runway end and roll towards the touchdown point, where it hands itself over to a flying plane and is
// deleted. A landing plane comes back as a new plane unit (settleLandedPlaneUnit).
//
// Sources: plane_unit.cpp (set-up, presence on the map, the tick and crashes), plane_footprint.cpp (the
// footprint, the standing test, running over and the crater test), plane_taxi.cpp (ground speed, the idle
// taxi and the take-off), plane_orders.cpp (the orders and letting occupants out), plane_actions.cpp
// (what the interface may do with it, boarding and capture), plane_draw.cpp and plane_digest.cpp.
#include "game/units/vehicle.h"

#include <cstdint>

class AviaDesc;
class PlaneDesc;
struct Airfield;

constexpr int32_t PLANE_FOOTPRINT_SIDE = 5;
constexpr int32_t PLANE_FOOTPRINT_CELLS = PLANE_FOOTPRINT_SIDE * PLANE_FOOTPRINT_SIDE;
constexpr int32_t PLANE_FOOTPRINT_REACH = PLANE_FOOTPRINT_SIDE / 2; // cells from the centre to the edge
constexpr uint32_t PLANE_CELL_COVERED = 0x11111111u;                // every quarter and every side

// runwayHold values.
constexpr uint32_t PLANE_RUNWAY_FREE = 0;     // not counted in the airfield's runway counter
constexpr uint32_t PLANE_RUNWAY_LANDED = 1;   // counted since its landing, until parked
constexpr uint32_t PLANE_RUNWAY_TAKE_OFF = 2; // counted since it was cleared for take-off

// taxiPhase values of the take-off; the idle taxi uses 0 (rolling out) and 1 (to the parking place).
constexpr uint32_t PLANE_TAXI_WAIT_RUNWAY = 0;
constexpr uint32_t PLANE_TAXI_TO_RUNWAY_END = 1;
constexpr uint32_t PLANE_TAXI_ROLL = 2;

// Frame sets of the ground form.
constexpr uint32_t PLANE_FRAMES_MOVING = 0;
constexpr uint32_t PLANE_FRAMES_STANDING = 1;
constexpr uint32_t PLANE_FRAMES_WRECKED = 2;

// An occupant index of findExit from which on the crew is meant (index - 100).
constexpr int32_t PLANE_CREW_INDEX = 100;

// The plane unit's drawing record (drawing state: the world never reads it).
struct PlaneScreenRecord {
    int16_t x = 0;
    int16_t y = -32000; // hidden
    // Bits 0-7 health bar (255 no bars), 8-11 key group, 12 highlighted, 13-14 frame set, 15-19 body.
    uint32_t packed = 0xFF;
    uint8_t skillBar = 0;
    uint8_t moraleBar = 0;
    uint16_t spare = 0;
};

class PlaneUnit : public Vehicle {
  public:
    // Common operations, in table order.
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    void approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) override;
    void clearOrders() override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void placeOnGrid() override;
    void removeFromGrid() override;
    void addToForces(uint32_t player, uint8_t group) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    bool isReadyToTakeIn(Unit* unit) override;
    void takeIn(Unit* unit) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadow
    void drawLayer4() override; // base and body
    void drawOverlay() override;
    void reserveCells() override;
    void releaseCells() override;
    bool planRoute(int32_t goalX, int32_t goalY) override; // the plane's movement class
    // The savegame record: the vehicle's, then the ground speed, the airfield and parking place, the
    // runway hold, turnaround and taxi phase, the footprint's 25 masks, the computer player's wait and
    // the blocked flag. Nothing to relocate beyond the vehicle.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    void digestFields(DigestSink& sink) const override;
    // The computer player's think step on the tick's phase (0..15).
    void aiTick(int32_t phase) override;

    // Vehicle operations.
    void turnTowardWanted() override;
    // The standing test of the cell entered: the plane may stand at (x1, y1).
    bool canStepTo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction) override;
    int32_t moveSpeed(bool useMarch) override; // groundSpeed
    void runOver() override;

    // The plane's own operations.
    // The footprint masks of the 5 x 5 cells around the centre for the body direction.
    void computeFootprint();
    // Whether the plane may stand with its footprint centred on cell (x, y); sets wayBlocked.
    bool canEnterCell(int32_t x, int32_t y);
    // The orders of kinds 3 and 4 among the current order and the queued ones.
    int32_t countAttackOrders() const;
    // Brakes towards or accelerates up to `cap` (1/256 pixel per tick), for a run towards pixel (tx, ty).
    void adjustGroundSpeed(int32_t tx, int32_t ty, int32_t cap);
    // Whether any of the 5 x 5 cells around the unit's cell holds a crater.
    bool onCrater() const;
    // Whether an exit place for the occupant (crew from PLANE_CREW_INDEX on) is usable; the one nearest
    // to the map pixel point is kept in g_exitPlace.
    bool findExit(int32_t pointX, int32_t pointY, int32_t occupant);

    // Marks what a record covers in the screen planes: the base, body and shadow frames (mask bit 0)
    // and the bars and, for the local player's plane, the passenger boxes (mask bit 1).
    void invalidateScreenRects(const PlaneScreenRecord& record, int32_t mask, uint8_t planes,
                               const PlaneDesc& planeDescription, uint32_t recordOwner) const;

    // The taxi speed at the unit's skill (1/256 pixel per tick).
    int32_t taxiSpeed() const;
    const PlaneDesc& planeDesc() const;
    // The flying form's description; null when the description names none.
    const AviaDesc* aviaForm() const;
    // The airfield the plane holds; null when none.
    Airfield* heldAirfield() const;

    PlaneScreenRecord screenRecord{};
    uint32_t groundSpeed = 0; // 1/256 pixel per tick
    int32_t airfield = -1;    // 0..15, -1 none
    int32_t parking = -1;     // parking place at that airfield, -1 none
    uint32_t runwayHold = PLANE_RUNWAY_FREE;
    uint32_t turnaround = 0; // ticks before the plane may fly again
    uint32_t taxiPhase = 0;
    uint32_t footprintMasks[PLANE_FOOTPRINT_CELLS] = {};
    uint8_t aiZoneMoveWait = 0;
    // The last standing test failed; cleared at the start of each tick.
    bool wayBlocked = false;

  private:
    // The idle taxi: roll out, taxi to the parking place, turn to it, count the turnaround down.
    void groundStep();
    // One tick of the take-off; the unit may be gone afterwards (lift-off).
    void takeOffStep();
    bool runUnload();
    // False when the order is done.
    bool runLetOneOut();
    // A runway hold from a take-off clearance is given back.
    void releaseRunway();
    // Whether the plane that should be moving is held up: blocked way, standing still or waiting for a
    // route.
    bool isHeldUp() const;
    // The drawing record leaves the screen: what it covered is restored and it is hidden.
    void hideFromScreen();
    // Writes the value into the reservation byte of every covered cell.
    void markReservations(uint8_t value);
    // Applies the masks to the 25 cells around the footprint centre: added or removed.
    void applyFootprint(bool add);
};
