// Placeholders for description features not built yet: unit sprites and crews.
#include "game/units/anim_pool.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

bool preloadUnitGraphics() {
    return true;
}
// The soldier descriptions that read "canbecrew" are not built yet: the field keeps its 0 (never
// crew) until they fill it.
int32_t soldierCanBeCrew(const UnitDesc& desc) {
    return desc.canBeCrew;
}
