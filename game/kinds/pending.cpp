// Placeholders of the plane list, until aircraft are built.
#include "game/kinds/kinds.h"

int AviaList::init() {
    return 1;
}
void AviaList::update() {}
void AviaList::clear() {}
