#pragma once
// The unit group: the one module-wide group through which every player command is carried out. A
// command fills it with the commanding player's units that the command's selection marked and that
// can do the requested action, and then one of its order routines gives each member its order.
//
// Every peer executes every command, so all of this is deterministic given the game state: members
// are visited in unit-list order, ties keep the earlier member, and only the game generator is drawn
// from where the game changes. Feedback for the local player (order markers, highlights, the spoken
// acknowledgement) is made only for units of the local player and draws from the effects generator.
#include "game/units/action_target.h"
#include "game/units/unit_order.h"

#include <cstdint>

class Desc;
class Unit;

// The group's flags: the executed command's flags byte.
constexpr uint32_t GROUP_QUEUE = 1u << 0;            // queue behind the member's existing orders
constexpr uint32_t GROUP_DENSE = 1u << 1;            // dense formation
constexpr uint32_t GROUP_FORMATION_SPREAD = 1u << 2; // formation options requested
constexpr int GROUP_MODE_SHIFT = 5;                  // bits 5-7: the mode of command 0x001D

// Order marker variants: 0 for point orders, 1 for attack and mine orders; none at all.
constexpr int32_t MARKER_NONE = -1;
constexpr int32_t MARKER_POINT = 0;
constexpr int32_t MARKER_ATTACK = 1;

// The order marker of the interface settings: the "mapack" animation and the "mapacklevel" draw layer
// of each marker variant. The interface fills it when it reads its settings and empties it when it
// frees them; while it names no animation, the group places no marker.
constexpr int32_t ORDER_MARKER_VARIANTS = 16;
struct OrderMarker {
    const Desc* animation = nullptr; // of the "animat" kind; file k plays marker variant k
    uint8_t layers[ORDER_MARKER_VARIANTS] = {};
};
extern OrderMarker g_orderMarker;
// Places an order marker of a variant (MARKER_NONE: none) at a map pixel: an instance of the marker
// animation's file of that variant on the variant's layer; nothing without an animation.
void placeOrderMarker(int32_t markerVariant, int32_t x, int32_t y);

// What a click means to the units: the default command hands it to each member. The modifier bits
// are the click's (1 Shift, 2 Alt, 4 Ctrl): the interface's keys while it asks, the command's flags when
// the command runs, so that every peer reads the same.
struct TargetQuery {
    int16_t x = 0;
    int16_t y = 0;
    Unit* target = nullptr;
    uint8_t modifiers = 0;
};

// The formation placement of one formation order: the members' centre and extent, the mode, and the
// fill of the 32 x 32 cells centred on the target cell.
struct Formation {
    static constexpr int SLOTS = 32;
    static constexpr int CENTRE = 15;          // slot (15, 15) is the target cell
    static constexpr uint8_t FILL_MASK = 0x7F; // bits 0-6: fill 0..4
    static constexpr uint8_t MARKED = 0x80;    // an order marker was placed for this slot
    static constexpr uint8_t FILL_FULL = 4;

    int32_t sumX = 0;
    int32_t sumY = 0;
    int32_t count = 0;
    int32_t targetX = 0; // target cell
    int32_t targetY = 0;
    int32_t minX = 1000000;
    int32_t maxX = -10000000;
    int32_t minY = 1000000;
    int32_t maxY = -10000000;
    int32_t mode = 0; // 0 keep relative positions, 1 spread (every other cell), 2 dense
    uint8_t slots[SLOTS][SLOTS] = {};

    void init(int32_t cellX, int32_t cellY);
    void addUnit(const Unit& unit);
    // Centre and mode; false when there is no member.
    bool finish(uint32_t groupFlags);
    // The cell the unit is ordered to (cell coordinates in x, y).
    void placeUnit(Unit& unit, int32_t markerVariant, bool wholeSlots, int32_t& x, int32_t& y);
};

// The group's record (one instance, g_unitGroup).
struct UnitGroup {
    Unit* first = nullptr;  // members, chained through nextInList, newest first
    Unit* second = nullptr; // the guns of the hitch pairing
    uint32_t flags = 0;

    // --- Gathering, acknowledgement and the order routines every command shares ---
    void clear();
    void gather(uint32_t owner, int32_t action, int32_t x, int32_t y, ActionTarget target);
    void acknowledge(UnitOrder order);
    // clearOrders unless the command is queued.
    void clearUnlessQueued(Unit& member) const;
    void orderAll(UnitOrder order, bool highlightSelf);
    void orderAllOnTarget(UnitOrder order, Unit* target, bool highlightSelf);
    void orderAllAt(UnitOrder order, int32_t x, int32_t y, int32_t markerVariant, bool highlightSelf);
    void orderFormation(UnitOrder order, int32_t x, int32_t y, int32_t markerVariant, bool highlightSelf,
                        bool wholeSlots, Unit* target);
    void orderMarchFormation(UnitOrder soldierOrder, UnitOrder otherOrder, int32_t x, int32_t y,
                             int32_t markerVariant, bool highlightSelf);
    void moveTo(int32_t x, int32_t y, bool keepMarch);
    void leaveMarchGroups();
    void formMarchGroup(int32_t x, int32_t y);
    void orderCheapest10(int32_t x, int32_t y);
    void orderCheapest11(int32_t x, int32_t y);
    void orderCheapestReload(Unit* target);
    void orderCheapestBuild(int32_t x, int32_t y, int32_t kind);
    void orderCheapestFixBridge(int32_t x, int32_t y);
    void orderCheapestCrater(int32_t x, int32_t y);
    void orderCheapestPickup(Unit* target);
    void orderCheapestHitch(Unit* target);

    // --- Ground commands: each sets flags to the command's flags byte first ---
    void cmdStop(uint32_t owner, uint32_t commandFlags);
    void cmdGetMines(uint32_t owner, uint32_t commandFlags);
    void cmdAction33(uint32_t owner, uint32_t commandFlags);
    void cmdAction34(uint32_t owner, uint32_t commandFlags);
    void commandByMode(uint32_t owner, uint32_t commandFlags);
    void cmdPricep(uint32_t owner, uint32_t commandFlags);
    void cmdAction39(uint32_t owner, uint32_t commandFlags);
    void cmdAction41(uint32_t owner, uint32_t commandFlags);
    void cmdUnload28(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdMove(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdAttackMove(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdAction10(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdAction11(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdLayMines(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags, int32_t mode);
    void cmdFixBridge(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdRotate(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void setHoldFire(uint32_t owner, int32_t x, uint32_t commandFlags);
    void setHoldPosition(uint32_t owner, int32_t x, uint32_t commandFlags);
    void cmdBuild(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags, int32_t kind);
    void cmdUnloadOne(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdAction35(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdAction37(uint32_t owner, int32_t x, uint32_t commandFlags);
    void cmdMoveInMarch(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdAction38(uint32_t owner, int32_t x, uint32_t commandFlags);
    void cmdAltMode(uint32_t owner, int32_t x, uint32_t commandFlags);
    void cmdAction43(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdCrater(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdMarch(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void cmdReload(uint32_t owner, Unit* supplier, uint32_t commandFlags);
    void cmdGiveUnits(uint32_t owner, Unit* receiver, uint32_t commandFlags);
    void dispatchCommand(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void cmdUnload24(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void cmdUnload26(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void cmdUnload27(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void cmdAttack(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void cmdAction40(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void cmdAction4(uint32_t owner, Unit* target, uint32_t commandFlags);
    void orderUnload(int32_t x, int32_t y, Unit* target);
    void orderUnloadInPlace(uint32_t owner, int32_t action);
    void orderHitchPairs(uint32_t owner);

    // --- Aircraft commands ---
    void planesClear(uint32_t owner, uint32_t commandFlags);
    void planesDropLastOrder(uint32_t owner, uint32_t commandFlags);
    void planesMove(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void orderAircraft17(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void orderAircraft16(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void orderAircraft15(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void orderAircraft18(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void orderAircraftAttack(uint32_t owner, Unit* target, uint32_t commandFlags);
    void orderAircraft20(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags);
    void orderAircraftAuto(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags);
    void orderAircraftFallback(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags,
                               int32_t action, int32_t fallbackCase);
};

extern UnitGroup g_unitGroup;

// One player command as the command executor reads it from a command pack: the code, the point
// (code bit 14), the target id (code bit 15; a peer's id that names no unit, or one above the id
// table, gives no target) and the flags byte. Runs the group command of the code; unknown codes do
// nothing. Answers whether the code is a group command.
bool runGroupCommand(uint32_t owner, uint16_t code, int32_t x, int32_t y, uint16_t targetId, uint32_t flags);
