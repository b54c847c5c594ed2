// The crate's savegame record, after the one-cell part: u8 facing and u8 the picture's clock. Its
// stock is the common block's ammunition; its references are the common part's only.
#include "game/flow/savegame.h"
#include "game/kinds/emplacements/crate_unit.h"

bool CrateUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveCellPart(out);
    out.u8(facing);
    out.u8(frameCounter);
    return out.ok();
}

bool CrateUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadCellPart(in);
    facing = in.u8();
    frameCounter = in.u8();
    return in.ok();
}
