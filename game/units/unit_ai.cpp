// The root computer-player step: crates, paratroopers and turrets have none of their own, and every
// kind that thinks overrides it.
#include "game/units/unit.h"

void Unit::aiTick(int32_t) {}
