#pragma once
// Avia: the base of every flying plane. A plane in the air is not a unit: it lives in the plane list
// (game/units/avia_list.h), outside the unit registry and the map's unit layers, with a position in
// map pixels and its own small queue of plane orders. This base holds the plane's record, its flight
// model, its order queue, its hits, falling and crash, its approach and landing, and its drawing; the
// plane classes (game/kinds/planes/plane_kinds.h) add their orders and limits.
//
// Flight, steering, hits and landing run in single precision, as the fields are, with the game's own
// mathematics (engine/math/maths.h): every peer computes the same bits.
//
// A plane made without a description (the stand-ins of the tests) flies nowhere: its tick keeps it,
// and it draws and plots nothing.
#include "game/units/action_target.h"
#include "game/units/unit_container.h"

#include <cstdint>

class AviaDesc;
class Desc;
class DigestSink;
class SaveIn;
class SaveOut;
class Unit;
class Vehicle;
struct FlagSet96;
struct Shot;

// Plane flags.
constexpr uint32_t AVIA_SELECTED = 1u << 0;         // selected by the local player
constexpr uint32_t AVIA_COMMAND_SELECTED = 1u << 1; // chosen by the command being executed

// Plane order kinds.
constexpr uint32_t AVIA_ORDER_RETURN = 1;     // back to the home airfield or point; always the last order
constexpr uint32_t AVIA_ORDER_FLY = 2;        // fly to the point
constexpr uint32_t AVIA_ORDER_ATTACK = 3;     // attack the target unit
constexpr uint32_t AVIA_ORDER_ACT = 4;        // bomb, reconnoitre, drop or patrol at the point, by class
constexpr uint32_t AVIA_ORDER_RETURN_TO = 23; // as the return, to the point or airfield in the order

// homeY's value when homeX is an airfield index rather than a point.
constexpr int32_t AVIA_HOME_IS_AIRFIELD = 0;

// Results of a plane's tick and order step.
enum AviaTickResult : int32_t {
    AVIA_KEEP = 0,      // the plane flies on
    AVIA_REMOVE = 1,    // crashed or lost: it leaves the list
    AVIA_TO_GROUP = 2,  // back at its group's base, where it becomes ready again
    AVIA_TOUCHDOWN = 3, // landed: it becomes a plane unit
};

// Landing phases.
constexpr int32_t AVIA_NOT_LANDING = -1;
constexpr int32_t AVIA_LANDING_WAIT = 0;
constexpr int32_t AVIA_LANDING_SIDE = 1;
constexpr int32_t AVIA_LANDING_TANGENT = 2;
constexpr int32_t AVIA_LANDING_CIRCLE = 3;
constexpr int32_t AVIA_LANDING_FINAL = 4;

// No airfield, parking place or approach side chosen.
constexpr uint8_t AVIA_NONE_BYTE = 255;
// The squad of a sortie's plane and crew.
constexpr uint32_t AVIA_SORTIE_SQUAD = 63;

class Avia {
  public:
    // A stand-in without description (tests): no list link, no orders.
    Avia() = default;
    // A plane of the description: full health, no orders, not linked (its maker links it).
    explicit Avia(const AviaDesc& planeDesc);
    // A plane that is still in the plane list takes itself out of it; its cargo is freed.
    virtual ~Avia();
    Avia(const Avia&) = delete;
    Avia& operator=(const Avia&) = delete;

    // Sets the plane up from a plane unit at its lift-off, or (unit null) for a sortie entering from
    // the owner's side. The formation index is the classes'.
    virtual void init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation);
    // Queues the return order unless one is queued, then starts the head order.
    virtual void start();
    // Gives up the parking place and the runway count when held, then empties the queue.
    virtual void leaveAirfield();
    // One tick; an AviaTickResult.
    virtual int32_t tick();
    // One tick of normal flight, ending with the order step.
    virtual int32_t fly();
    // One tick of falling; AVIA_REMOVE when it crashed.
    virtual int32_t fall();
    // Frees the head order; true when another one was started.
    virtual bool finishOrder();
    // Prepares the head order.
    virtual void startNextOrder();
    // One tick of the head order; an AviaTickResult.
    virtual int32_t orderStep();
    // Damage from a shot that came down.
    virtual void checkShotHit(const Shot& shot);
    // The owner has news for the plane: nothing in every class.
    virtual void onOwnerEvent() {}
    // Every queued order that targets the unit loses its target.
    virtual void forgetTarget(const Unit* unit);
    // A plane is leaving the list: nothing in the base.
    virtual void forgetPlane(const Avia* plane);
    // Drawing: blocks of the last drawing, the body with its bars, the shadow, the map crosses.
    virtual void invalidate();
    virtual void draw();
    virtual void drawShadow();
    virtual void plotOnPanelMap(int32_t originX, int32_t originY, int32_t scale);
    virtual void plotOnMinimap(int32_t originX, int32_t originY, int32_t scale);
    // The plane unit of the landing; null when none can be made.
    virtual Unit* makeGroundUnit();
    // The touch-down: the plane unit is made and put on the map (true; the plane then leaves the
    // list). Without a unit the plane stays in the air and starts its landing over (false).
    bool touchDown();
    // Empties the plane's order queue, giving up a held parking place.
    virtual void clearOrders();
    // Queues the return order unless one is queued; starts it when the queue was empty.
    virtual void queueReturn();
    // Puts an order of a kind before a pending return order.
    virtual void pushOrder(uint32_t kind, int32_t x, int32_t y, Unit* target);
    // Removes the last order before the return.
    virtual void dropLastOrder();
    // The interface's questions: the offered actions, whether the plane can do an action (at the
    // point, on the target), and what a command at a place means for it.
    virtual void listActions(FlagSet96& actions, bool shift);
    virtual int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued);
    virtual int32_t defaultAction(int32_t x, int32_t y, Unit* target, uint32_t flags);
    // The n that the description's action rules compare with the queue limit: the class orders
    // queued when they count (a queued command), and what the class adds.
    virtual int32_t ordersForActions(bool counted) const;
    // Hands the plane's shared fields to a digest of the world (digest_sink.h); a plane class adds its
    // own after these. The local selection mark stays out.
    virtual void digestFields(DigestSink& sink) const;
    // The savegame record (avia_save.cpp): the shared fields, then the class's own. Load reads into
    // a plane just made by its description and keeps the record's references as keys; relocate maps
    // them. False when a write failed, the record is refused or a reference cannot be kept.
    [[nodiscard]] virtual bool save(SaveOut& out) const;
    [[nodiscard]] virtual bool load(SaveIn& in);
    [[nodiscard]] virtual bool relocate();

    // Flight model, used by the classes: steer for a point (straight on first when it lies inside
    // the turning circle), the ticks to fly straight on for that, and one steering step.
    void setTarget(float tx, float ty, float extra);
    uint32_t straightFlightTicks(float tx, float ty, float extra) const;
    void steer();
    // The head order's point (map pixels); false for an empty queue.
    bool headPoint(int32_t& px, int32_t& py) const;
    // Steers for the head order's point spread on both axes by one draw of the game generator (two
    // steps), so that planes sent together do not meet at one point; nothing for an empty queue.
    void aimNearHeadPoint();
    // The cargo's part of a mission group's ammunition mean: the sum of the percentages of weapon k (0
    // first, else second) of the cargo records of the group; count grows by the records counted.
    int32_t cargoGroupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) const;
    // Orders queued of kinds other than fly and return.
    int32_t countClassOrders() const;
    // A plain return order (not a return to a given place) is queued.
    bool hasReturnOrder() const;
    // The head order's kind; 0 for an empty queue.
    uint32_t headKind() const;
    // The health bar shows: health left and selected locally, below 50 hit points, or hit within
    // the last 150 ticks.
    bool showsBars() const;

    const AviaDesc* desc = nullptr;
    Avia* next = nullptr;       // the next plane of the plane list
    uint32_t owner = 0;         // player 0..11
    uint32_t planeId = 0;       // 0..1023
    uint32_t flags = 0;         // AVIA_SELECTED, AVIA_COMMAND_SELECTED
    uint16_t orderHead = 65535; // head of the order queue in the order pool
    float x = 0.0f;             // map pixels
    float y = 0.0f;
    float height = 0.0f;  // above the ground, pixels
    float heading = 0.0f; // radians, in [0, 2 pi)
    float speed = 0.0f;   // pixels per tick
    uint32_t straightTicks = 0;
    int32_t health = 0; // hit points; 0: shot down, takes no commands and is no target
    uint32_t lastHitTick = 0;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float wantedSpeed = 0.0f;
    uint32_t stateBits = 0; // bit 0: spin direction while falling
    uint32_t smokePoint = 0;
    // Where the return order leads: with homeY AVIA_HOME_IS_AIRFIELD, homeX is an airfield index, or
    // -1 (AIRFIELD_NONE) when a landing command found no airfield with a free place; otherwise a
    // point in map pixels (16-bit values).
    int32_t homeX = 0;
    int32_t homeY = 0;
    uint32_t squad = AVIA_SORTIE_SQUAD;
    UnitContainer cargo{}; // crew and passengers; no owner unit
    uint8_t airfield = AVIA_NONE_BYTE;
    uint8_t parking = AVIA_NONE_BYTE;
    int32_t landingPhase = AVIA_NOT_LANDING;
    uint8_t approachSide = AVIA_NONE_BYTE;
    uint8_t countedAtAirfield = 0;
    uint32_t flightTicks = 0;
    bool linked = false;      // in the plane list
    ContainerKeys savedCargo; // the cargo's keys of a loaded record until its relocation

  protected:
    // Smoke from every smoke point with the explosion, this tick.
    void emitSmoke(const Desc* explosion) const;
    // The landing driver of the head return order; an AviaTickResult.
    int32_t landingStep();
    // The landing set-up for a return order to an airfield.
    void startLanding(int32_t airfieldIndex);
    // Gives back the runway count and the parking place when held.
    void releaseAirfield();
    // Sets off the crash explosion at the plane at a height.
    void explodeAt(int32_t atHeight) const;
    // The falling plane met a house taller than it.
    bool hitsHouse() const;

  private:
    int32_t landingWait();
    int32_t landingChooseSide();
    int32_t landingTangent();
    int32_t landingCircle();
    int32_t landingFinal();
    // The approach circle of a side: centre and radius.
    void approachCircle(int32_t side, float& cx, float& cy, float& r) const;
};

// A flying plane's savegame key: its plane id + 1 (0 is none).
uint32_t planeSaveKey(const Avia* plane);
// The plane a saved key names through the planes relocator; null for 0 and unknown keys.
Avia* relocatedPlane(uint32_t key);

namespace AviaList {
// The squared distance from the plane being updated to its target, set at the start of its tick and
// by setTarget; read by the order steps of the same tick.
extern float targetDistanceSq;
// The next plane id; (id + 1) & 1023 after each use.
extern uint32_t nextId;
} // namespace AviaList
