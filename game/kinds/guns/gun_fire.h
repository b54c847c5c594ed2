#pragma once
// Internal to the towed guns: the pieces of their fire that the three kinds share beyond GunUnit's own
// operations.
#include "game/kinds/guns/gun_unit.h"

#include <cstdint>

namespace gun_fire {

// The skill that scales the gun's weapons: its experience, which the tick keeps at the crew's mean.
int32_t gunSkill(const GunUnit& gun);
// Whether the cell of a map point is seen by the side of the gun's owner; a point off the map is not.
bool isPointSeenByOwner(const GunUnit& gun, int32_t x, int32_t y);
// ORDER_SALVO orders the gun has taken on: the current one and those in its queue.
int32_t salvoesPending(const GunUnit& gun);
// Octagonal distance from the gun to a map point.
int32_t distanceTo(const GunUnit& gun, int32_t x, int32_t y);
// Whether the distance lies within the weapon's [minimum, maximum] range at the gun's skill.
bool isInRangeWindow(const GunUnit& gun, const UnitDescShot& weapon, int32_t distance);
// Launches a shot of the weapon with the given spread: with speed and maximum range at the gun's skill;
// towardTargetUnit sends it to the target unit's current aim point when the shot has one. Answers 1.
int32_t launchGunShot(GunUnit& gun, Shot& shot, const UnitDescShot& weapon, int32_t spread, int32_t firstStep,
                      bool towardTargetUnit);
// Aim, barrel and fire of an order at a point with one weapon: the order ends (true) on a point too
// near, out of reach or without ammunition, or after the shot that ends a burst; otherwise the barrel
// turns to the point and the gun fires when it may.
bool runPointFire(GunUnit& gun, int32_t x, int32_t y, const UnitDescShot& weapon, int32_t weaponIndex);
// Whether one more salvo of the weapon is paid by the ammunition left after the salvoes taken on.
bool canPaySalvo(const GunUnit& gun, const UnitDescShot& weapon);
// Every 64 ticks (by the unit's id) a gun below a quarter of its health loses a hit point.
void decayStep(GunUnit& gun);
// Cost of a salvo at a point for the group commands' choice (the gun is free and can fire it).
int32_t salvoCost(const GunUnit& gun, const UnitDescShot& weapon, int32_t x, int32_t y, bool queued);

} // namespace gun_fire
