// Placeholders of the building kinds, until their drawing is built: the house draws nothing.
#include "game/kinds/houses/house_unit.h"

// --- The house's drawing. ---

void HouseUnit::invalidate() {
    Unit::invalidate();
}

void HouseUnit::queueDraw() {
    Unit::queueDraw();
}

void HouseUnit::drawLayer3() {
    Unit::drawLayer3();
}

void HouseUnit::drawOverlay() {
    Unit::drawOverlay();
}

void HouseUnit::plotOnMinimap(int32_t x, int32_t y, int32_t unused) {
    Unit::plotOnMinimap(x, y, unused);
}

void HouseUnit::plotOnOverview(int32_t x, int32_t y) {
    Unit::plotOnOverview(x, y);
}

void HouseUnit::updateOwnStatus(int32_t value) {
    Unit::updateOwnStatus(value);
}
