#pragma once
// Internal to the soldiers' think step: what a soldier of the computer player may enter (the boarding
// mask) in each group mode and situation, the search for something to enter near it or near its
// escort leader, and the search for a unit to take supplies from.
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_zones.h"

#include <cstdint>

// The order that takes ammunition from a supplier unit (the order's target).
constexpr UnitOrder ORDER_TAKE_SUPPLY = ORDER_FETCH_SUPPLY;

// Bits of a boarding mask.
constexpr uint32_t BOARD_HOUSES = 1u << 0;
constexpr uint32_t BOARD_ARMOUR = 1u << 1;      // armour to ride on, but no tank and no samo
constexpr uint32_t BOARD_OWN_GUNS = 1u << 2;    // anti-tank guns and emplacements of its own group
constexpr uint32_t BOARD_ANY_GUNS = 1u << 3;    // any anti-tank gun or emplacement
constexpr uint32_t BOARD_OWN_HOWITZERS = 1u << 4;
constexpr uint32_t BOARD_ANY_HOWITZERS = 1u << 5;

// The situations a mode's masks are given for.
enum class BoardSituation { ATTACKING, AT_HOME, OUTSIDE };

// The mask of a group mode in a situation; 0 for a mode in which soldiers think of no boarding.
uint32_t soldierBoardMask(int32_t mode, BoardSituation situation);
// The mask less what the group's flags forbid (bit 7 foreign guns, 13 foreign howitzers, 19 houses,
// 23 riding on armour).
uint32_t boardMaskAllowed(uint32_t mask, uint32_t groupFlags);

// Whether the soldier may go into the unit under the mask (its kind, group, ammunition and crew; a
// house's danger, damage and garrison), before the two units are asked about the entry itself.
bool mayBoard(const SoldierUnit& soldier, Unit& candidate, uint32_t mask);

// Where boardNearby looks: the square of side 2 x radius + 1 around the soldier, only in the zones
// when given, only near the leader when given.
struct BoardSearch {
    int32_t radius;
    const ZonePair* zones;     // null: anywhere in the square
    const Unit* leader;        // null: no leader filter
    int32_t maxLeaderDistance; // cells, with a leader
};

// On the countdown: the first unit of the search that the soldier may board and that takes it in gets
// the soldier walking to it (ORDER_GOIN) and the boarding mark. True when the soldier was sent.
bool boardNearby(SoldierUnit& soldier, uint8_t& countdown, AiWaitPair wait, const BoardSearch& search,
                 uint32_t mask, uint32_t groupFlags);
// The escort's twin: no zone filter, candidates at most maxLeaderDistance cells from the leader.
bool boardNearLeader(SoldierUnit& soldier, uint8_t& countdown, AiWaitPair wait, int32_t maxLeaderDistance,
                     int32_t radius, uint32_t mask, uint32_t groupFlags);

// The nearest unit within 3 cells that the soldier can take supplies from (the first of the square's
// list among equals) becomes the target of an ORDER_TAKE_SUPPLY. True when one was found.
bool takeSuppliesNearby(SoldierUnit& soldier);
