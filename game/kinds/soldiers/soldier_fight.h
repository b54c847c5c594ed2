#pragma once
// Internal to the soldiers' fighting and orders: the small pieces that the target choice, the orders,
// the entry steps and the interface answers share.
#include <cstdint>

class SoldierUnit;
class Unit;
struct UnitDescShot;

constexpr int32_t SOLDIER_SECTORS = 8;

namespace soldier_fight {
// A chance of 1 in 2^bits from the game generator (one step).
bool chance(int32_t bits);
// The 8-sector figure direction of a 32-step direction.
int32_t sectorOf(int32_t direction32);
// The soldier's "attackpref" for the kind of target the unit is.
int32_t attackPreference(const Unit& soldier, const Unit& candidate);
// The effective "alarmrange" in cells.
int32_t alarmRange(const Unit& soldier);
// Whether a weapon's shots need a free line of fire.
bool needsClearLine(const UnitDescShot& weapon);
} // namespace soldier_fight

// The damage a shot of weapon w (0 or 1) would do to the target, at the soldier's skill.
int32_t expectedDamageOf(SoldierUnit& soldier, Unit& target, int32_t weapon);
