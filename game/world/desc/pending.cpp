// Placeholders for description features not built yet: the flying planes the aircraft descriptions
// create.
#include "game/world/desc/avia_desc.h"

// The flying plane classes come with the plane list: until then no plane can be made, and whoever
// launches one treats the null as a plane that did not take off.
Avia* newAviaPlane(AviaPlaneClass, const AviaDesc&) {
    return nullptr;
}
