// The one-cell part of a unit's savegame record.
#include "game/flow/savegame.h"
#include "game/units/cell_unit.h"

void CellUnit::saveCellPart(SaveOut& out) const {
    out.i16(footprint.x);
    out.i16(footprint.y);
    out.u8(footprint.quarter);
    out.u8(footprint.maskKind);
    out.u8(quarter);
    out.u8(maskKind);
}

void CellUnit::loadCellPart(SaveIn& in) {
    footprint.x = in.i16();
    footprint.y = in.i16();
    footprint.quarter = in.u8();
    footprint.maskKind = in.u8();
    quarter = in.u8();
    maskKind = static_cast<uint8_t>(in.u8() & MASK_KIND_ALL_SIDES);
    // The quarters and the footprint's side bits index the occupancy counters.
    if (!in.within(quarter, QUARTER_COUNT - 1, "a unit's quarter") ||
        !in.within(footprint.quarter, QUARTER_OFF_MAP, "a unit's footprint quarter") ||
        !in.within(footprint.maskKind, MASK_KIND_ALL_SIDES, "a unit's footprint sides"))
        footprint.clear();
}
