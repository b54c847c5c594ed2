// Placeholders for description features not built yet: the aircraft descriptions.
#include "game/units/anim_pool.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

// The aircraft descriptions are plain descriptions until their own classes are written: they have no
// sprites to load, so nothing that needs them (a plane unit on the ground) can be made yet.
bool loadAviaSprites(Desc&) {
    return false;
}
