// Placeholders of the van and the jeep, until they are built. Each does the harmless least: the
// vehicle's own behaviour, or no towing at all.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/jeep_unit.h"

// ---- drawing ----

void FurgUnit::invalidate() {
    Vehicle::invalidate();
}
void FurgUnit::queueDraw() {
    Vehicle::queueDraw();
}
void FurgUnit::drawLayer2() {}
void FurgUnit::drawLayer3() {}
void FurgUnit::drawLayer4() {}
void FurgUnit::drawOverlay() {}
void JeepUnit::invalidate() {
    Vehicle::invalidate();
}
void JeepUnit::queueDraw() {
    Vehicle::queueDraw();
}
void JeepUnit::drawLayer2() {}
void JeepUnit::drawLayer3() {}
void JeepUnit::drawOverlay() {}
void JeepUnit::hideFromScreen() {}
