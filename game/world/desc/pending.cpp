// What the aircraft descriptions need of the flying planes, which come with the unit kinds.
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/avia_desc.h"

// The flying plane classes come with the plane list: until then no plane can be made, and whoever
// launches one treats the null as a plane that did not take off.
Avia* newAviaPlane(AviaPlaneClass, const AviaDesc&) {
    return nullptr;
}
