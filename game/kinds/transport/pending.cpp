// Placeholders of the lorry's drawing until it is built: a lorry is drawn by nothing.
#include "game/kinds/transport/gruz_unit.h"

// The lorry's drawing.
void GruzUnit::invalidate() {}
void GruzUnit::queueDraw() {}
void GruzUnit::drawLayer2() {}
void GruzUnit::drawLayer3() {}
void GruzUnit::drawOverlay() {}
