// The digest hook of the crate: its facing and its picture's clock, which the tick advances. Its stock
// is the unit's ammunition, which the common record hands over.
#include "game/kinds/emplacements/crate_unit.h"
#include "game/units/digest_sink.h"

void CrateUnit::digestFields(DigestSink& sink) const {
    CellUnit::digestFields(sink);
    sink.add(facing, 1);
    sink.add(frameCounter, 1);
}
