// The jeep's savegame record, after the vehicle part: u8 the computer player's flags, u8 its wait to
// start an attack, u8 its wait to move to the zones, u16 its wait for a random move, then the seats'
// masks of the last passengers' fire (out of range, no solution), which the digest holds.
#include "game/flow/savegame.h"
#include "game/kinds/transport/jeep_unit.h"

bool JeepUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveVehiclePart(out);
    saveMotionTail(out);
    out.u8(aiFlags);
    out.u8(aiWaitAttack);
    out.u8(aiWaitZoneMove);
    out.u16(aiWaitRandomMove);
    out.u8(firedOutOfRange);
    out.u8(firedNoSolution);
    return out.ok();
}

bool JeepUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadVehiclePart(in);
    loadMotionTail(in);
    aiFlags = in.u8();
    aiWaitAttack = in.u8();
    aiWaitZoneMove = in.u8();
    aiWaitRandomMove = in.u16();
    firedOutOfRange = in.u8();
    firedNoSolution = in.u8();
    return in.ok();
}
