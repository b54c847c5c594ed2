#pragma once
// UnitOrder: the codes of a unit's current order and of every queued order node, the table of the
// codes whose argument 2 names a unit, and the packing of a map point into argument 1.
#include <array>
#include <cstdint>

using UnitOrder = uint32_t;

// Codes without a name (0, 24, 25 and 27..39) belong to the unit kinds' own order code.
constexpr UnitOrder ORDER_STOP = 1;            // idle; argument 1 holds the unit's own cell
constexpr UnitOrder ORDER_MOVE = 2;            // move to the point of argument 1 (pixels)
constexpr UnitOrder ORDER_ATTACK_UNIT = 3;     // attack the unit of argument 2
constexpr UnitOrder ORDER_ATTACK_GROUND = 4;   // attack a map point
constexpr UnitOrder ORDER_UNLOAD = 5;          // unload at a point, into an optional unit
constexpr UnitOrder ORDER_GOIN = 6;            // go into the unit of argument 2
constexpr UnitOrder ORDER_WAIT_ENTRY = 7;      // wait until the unit of argument 2 has entered or given up
constexpr UnitOrder ORDER_PICKUP = 8;          // pick up the unit of argument 2
constexpr UnitOrder ORDER_PRICEP = 9;          // hitch the towed gun of argument 2
constexpr UnitOrder ORDER_ATTACK_MOVE = 10;    // move while attacking on the way
constexpr UnitOrder ORDER_COUNTERATTACK = 11;  // never queued: fight the attacker (argument 2) near its cell
constexpr UnitOrder ORDER_MOVE_FORMATION = 12; // move as part of a formation or to make way
constexpr UnitOrder ORDER_RELOAD = 13;         // resupply the unit of argument 2
constexpr UnitOrder ORDER_LAY_MINE = 14;       // lay mines: ORDER_LAY_MINE + mode, modes 0..2
constexpr UnitOrder ORDER_GET_MINE = 17;       // clear mines
constexpr UnitOrder ORDER_FIXMOST = 18;        // repair a bridge
constexpr UnitOrder ORDER_BUILD1 = 19;         // build structure 1..4
constexpr UnitOrder ORDER_BUILD2 = 20;
constexpr UnitOrder ORDER_BUILD3 = 21;
constexpr UnitOrder ORDER_BUILD4 = 22;
constexpr UnitOrder ORDER_ROTATE = 23;     // turn towards a point
constexpr UnitOrder ORDER_UNLOAD_ONE = 26; // let one occupant out; argument 2 is its record id, not a unit
constexpr UnitOrder ORDER_LET_ONE_OUT = ORDER_UNLOAD_ONE; // the unit kinds' name for the same order
constexpr UnitOrder ORDER_SALVO = 30;    // fire indirectly at the point of argument 1
constexpr UnitOrder ORDER_EXIT_MAP = 40; // go to a point and disappear; argument 2 the unit itself as a mark

constexpr uint32_t LAY_MINE_MODE_COUNT = 3;
constexpr uint32_t UNIT_ORDER_COUNT = 41;

// Per order code: true when argument 2 (queued, or the current order's target) holds a UnitHandle
// rather than a plain value. Memory, savegames and commands all decide by this one table.
constexpr std::array<bool, UNIT_ORDER_COUNT> ORDER_TARGETS_UNIT = [] {
    std::array<bool, UNIT_ORDER_COUNT> table{};
    table[ORDER_ATTACK_UNIT] = true;
    table[ORDER_UNLOAD] = true; // the unit the passengers are sent into, or none
    table[ORDER_GOIN] = true;
    table[ORDER_WAIT_ENTRY] = true;
    table[ORDER_PICKUP] = true;
    table[ORDER_PRICEP] = true; // the gun to hitch
    table[ORDER_COUNTERATTACK] = true;
    table[ORDER_RELOAD] = true;   // the unit to serve
    table[ORDER_GET_MINE] = true; // the clearing soldier takes itself as target when it starts
    table[27] = true;             // a soldier fetches supplies from the crate unit of argument 2
    table[29] = true;             // a medic heals the unit of argument 2
    table[35] = true;             // a portal sends its occupants towards the unit of argument 2
    table[ORDER_EXIT_MAP] = true;
    return table;
}();

// True when an order of this code carries a unit in argument 2; false for codes outside the table,
// so that a damaged code never makes a plain value pass for a unit.
constexpr bool orderTargetsUnit(uint32_t order) {
    return order < UNIT_ORDER_COUNT && ORDER_TARGETS_UNIT[order];
}

// A map point in argument 1: x in the low half, y in the high half (pixels or cells, as the order says).
constexpr uint32_t packOrderPoint(uint16_t x, uint16_t y) {
    return uint32_t{x} | uint32_t{y} << 16;
}
constexpr uint16_t orderPointX(uint32_t argument1) {
    return static_cast<uint16_t>(argument1 & 0xFFFFu);
}
constexpr uint16_t orderPointY(uint32_t argument1) {
    return static_cast<uint16_t>(argument1 >> 16);
}
