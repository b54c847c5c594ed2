#pragma once
// Avia: the base of every flying plane. A plane in the air is not a unit: it lives in the plane list
// (game/units/avia_list.h), outside the unit registry and the map's unit layers, with a position in
// map pixels and its own small queue of plane orders. This base holds what the unit core reads and
// writes of every plane and the plane operations the player's commands call; the plane classes fill
// the operations.
#include "game/units/action_target.h"

#include <cstdint>

class DigestSink;
class Unit;

// Plane flags.
constexpr uint32_t AVIA_SELECTED = 1u << 0;         // selected by the local player
constexpr uint32_t AVIA_COMMAND_SELECTED = 1u << 1; // chosen by the command being executed

// Plane order kinds.
constexpr uint32_t AVIA_ORDER_RETURN = 1; // back to the home airfield or point; always the last order
constexpr uint32_t AVIA_ORDER_FLY = 2;    // fly to the point
constexpr uint32_t AVIA_ORDER_ATTACK = 3; // attack the target unit
constexpr uint32_t AVIA_ORDER_ACT = 4;    // bomb, reconnoitre, drop or patrol at the point, by class

// homeY's value when homeX is an airfield index rather than a point.
constexpr int32_t AVIA_HOME_IS_AIRFIELD = 0;

class Avia {
  public:
    Avia() = default;
    // A plane that is still in the plane list takes itself out of it.
    virtual ~Avia();
    Avia(const Avia&) = delete;
    Avia& operator=(const Avia&) = delete;

    // Empties the plane's order queue.
    virtual void clearOrders() = 0;
    // Queues the return order unless one is queued; starts it when the queue was empty.
    virtual void queueReturn() = 0;
    // Puts an order of a kind before a pending return order.
    virtual void pushOrder(uint32_t kind, int32_t x, int32_t y, Unit* target) = 0;
    // Removes the most recently queued order.
    virtual void dropLastOrder() = 0;
    // Non-zero when the plane can do the plane action (at the point, on the target).
    virtual int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) = 0;
    // The plane action that a command at that place means for the plane.
    virtual int32_t defaultAction(int32_t x, int32_t y, Unit* target, uint32_t flags) = 0;
    // Hands the plane's shared fields to a digest of the world (digest_sink.h); a plane class adds its
    // own after these. The local selection mark stays out.
    virtual void digestFields(DigestSink& sink) const;

    Avia* next = nullptr; // the next plane of the plane list
    uint32_t owner = 0;   // player 0..11
    uint32_t flags = 0;   // AVIA_SELECTED, AVIA_COMMAND_SELECTED
    float x = 0.0f;       // map pixels
    float y = 0.0f;
    float height = 0.0f;  // above the ground, pixels
    float heading = 0.0f; // radians, in [0, 2 pi)
    float speed = 0.0f;   // pixels per tick
    int32_t health = 0; // hit points; 0: shot down, takes no commands and is no target
    // Where the return order leads: with homeY AVIA_HOME_IS_AIRFIELD, homeX is an airfield index, or
    // -1 (AIRFIELD_NONE) when a landing command found no airfield with a free place.
    int32_t homeX = 0;
    int32_t homeY = 0;
    bool linked = false; // in the plane list
};
