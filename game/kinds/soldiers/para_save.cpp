// The paratrooper's savegame record, after the one-cell part (29 bytes): the falling soldier's stored
// record (its description mapped while loading, so the same soldier lands), u32 height in 1/256
// pixel, u8 canopy frame, u8 frame delay, u8 direction sector, u8 swing phase. Its references are
// the common part's only.
#include "game/flow/savegame.h"
#include "game/kinds/soldiers/para_unit.h"

namespace {

constexpr uint8_t LAST_SECTOR = 7;

} // namespace

bool ParaUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveCellPart(out);
    if (!soldier.save(out))
        return false;
    out.u32(height);
    out.u8(canopyFrame);
    out.u8(frameDelay);
    out.u8(paraDirection);
    out.u8(swingPhase);
    return out.ok();
}

bool ParaUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadCellPart(in);
    if (!soldier.load(in))
        return false;
    height = in.u32();
    canopyFrame = in.u8();
    frameDelay = in.u8();
    paraDirection = in.u8();
    swingPhase = in.u8();
    // The landed soldier faces the sector's middle direction.
    return in.within(paraDirection, LAST_SECTOR, "a paratrooper's direction") && in.ok();
}
