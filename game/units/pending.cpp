// Slots of the unit operation table that other subsystems fill: the unit kinds (each class's own
// tick, march speed, hit point and damage, and the planes that shots hit) and the view (drawing).
// Until those are built each does the harmless least: nothing, null, 0 or "no".
#include "game/units/fire_solution.h"
#include "game/units/movement_curves.h"
#include "game/units/units.h"
#include "game/units/vehicle.h"

// Each unit class gives its own; vehicles and one-cell units do already.
int32_t Unit::marchSpeed() {
    return 0;
}
void Unit::hitPoint(int32_t, int32_t, int32_t& x, int32_t& y, int32_t& sizeClass) {
    x = pixelX();
    y = pixelY();
    sizeClass = 0;
}
void Unit::tick() {}
void Unit::tickDead() {}
// Negative: no hit.
int32_t Unit::computeDamage(Shot&, int32_t& boomKind, bool) {
    boomKind = 0;
    return -1;
}
// Drawing (the frame's invalidate, queue and overlay bodies are the view's).
void Unit::drawLayer1() {}
void Unit::drawLayer2() {}
void Unit::drawLayer3() {}
void Unit::drawLayer4() {}
void Unit::drawLayer5() {}
void Unit::drawSpecial() {}
void Unit::updateOwnStatus(int32_t) {}
