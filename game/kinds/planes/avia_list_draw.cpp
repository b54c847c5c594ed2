// The map view's plane passes: the blocks the planes drew last frame, their shadows, their bodies.
//
// (A file of its own: programs that stand in for these passes must not get them twice.)
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"

#include "game/units/avia_list.h"

void AviaList::invalidateAll() {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->invalidate();
}

void AviaList::drawShadows() {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->drawShadow();
}

void AviaList::drawAll() {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->draw();
}
