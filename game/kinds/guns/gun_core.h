#pragma once
// Small rules of the towed gun's body that its set-up, moving and towing share.
#include "game/kinds/guns/gun_unit.h"

#include <cstdint>

// Crew places that hold a soldier (a record without a description is an empty place).
int32_t gunPresentCrew(const GunUnit& gun);
// The first present crew member, or null.
const GunCrewRecord* gunFirstCrew(const GunUnit& gun);
// The angle of (dx, dy) in `steps` equal parts of the circle, rounded to the nearest; 0 along +x.
// Computed with the module's maths.
int32_t gunHeadingIn(int32_t steps, double dx, double dy);
// a - b in 32 steps folded into -16..16.
int32_t gunFoldedDeflection(int32_t a, int32_t b);
