#pragma once
// Internal to the soldiers' orders: the starts and steps of the orders that take a soldier somewhere
// (into a unit, under cover, to a crate, to a scattered cell) and the binocular look.
#include <cstdint>

class SoldierUnit;
class Unit;

// The goal kind of a walk to a supply crate (approachCell of the crate decides the cell).
constexpr uint8_t GOAL_KIND_SUPPLY = 5;
// Houses further than this (cells, octagonal) are not searched for cover; the current one counts
// HOUSE_CURRENT_BONUS cells nearer.
constexpr int32_t HOUSE_SEARCH_REACH = 15;
constexpr int32_t HOUSE_CURRENT_BONUS = 5;
// Woods further than this (cells) are not searched for cover.
constexpr int32_t WOOD_SEARCH_REACH = 3;

// An order that goes on until told otherwise ends as soon as another order waits behind it.
bool finishedWhenQueued(const SoldierUnit& soldier);
// The walk of the moving orders to the order's cell: true when arrived or the way failed.
bool walkToOrderCell(SoldierUnit& soldier);
// One tick of going into the unit: true when the attempt is over (the unit gone or refusing, the way
// failed). A soldier that got in is deleted and the answer is false: nothing of it may be touched.
bool goInto(SoldierUnit& soldier, Unit* entered);
// The nearest house the soldier can take cover in within HOUSE_SEARCH_REACH cells; null when none.
Unit* findHouse(SoldierUnit& soldier, const Unit* current);
// Whether the soldier stands next to a cell (or on it) on the side of its own cell that faces it.
bool standsBeside(const SoldierUnit& soldier, int32_t x, int32_t y);

bool startTakeCover(SoldierUnit& soldier);
bool startScatter(SoldierUnit& soldier);
bool startObserve(SoldierUnit& soldier);
