// Placeholders of the plane list, until aircraft are built.
#include "game/kinds/kinds.h"

bool AviaList::init() {
    return true;
}
void AviaList::update() {}
void AviaList::clear() {}
