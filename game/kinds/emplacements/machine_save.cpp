// The emplacement's savegame record, after the one-cell part (41 bytes): the gunner's crew place (23),
// the gun's aim (flash, direction, wanted direction, turn delay), its fire timer, u16 its scan
// countdown, u32 the target's key, u8 the leader-choice countdown, i16 the gunner's walk to a crate and i8, i8 its
// offset.
#include "game/flow/savegame.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/units/unit_save_records.h"
#include "game/units/vehicle.h"

namespace {

// Where the target's key waits in the unit's saved references until relocation.
constexpr int TARGET_REF = 0;

} // namespace

bool MachineUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveCellPart(out);
    if (!gunner.save(out))
        return false;
    TurretAim{
        .recoil = flashCountdown, .direction = direction, .wanted = wantedDirection, .turnDelay = turnDelay}
        .save(out);
    timer.save(out);
    ScanCountdown{scanCountdown}.save(out);
    out.u32(unitSaveKey(target));
    out.u8(waitLeader);
    out.i16(resupplyWalk);
    out.i8(walkX);
    out.i8(walkY);
    return out.ok();
}

bool MachineUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadCellPart(in);
    if (!gunner.load(in))
        return false;
    TurretAim aim;
    aim.load(in);
    flashCountdown = aim.recoil;
    direction = aim.direction;
    wantedDirection = aim.wanted;
    turnDelay = aim.turnDelay;
    timer.load(in);
    ScanCountdown scan;
    scan.load(in);
    scanCountdown = scan.ticks;
    target = nullptr;
    savedRefs->kindRefs[TARGET_REF] = in.u32();
    waitLeader = in.u8();
    resupplyWalk = in.i16();
    walkX = in.i8();
    walkY = in.i8();
    // The gun's directions pick its frames and muzzle points.
    if (!in.within(direction, BODY_DIRECTIONS - 1, "an emplacement's direction") ||
        (wantedDirection != MACHINE_NO_WANTED_DIRECTION &&
         !in.within(wantedDirection, BODY_DIRECTIONS - 1, "an emplacement's wanted direction")))
        return false;
    return in.ok();
}

bool MachineUnit::relocate() {
    const bool relocated = relocateCommon();
    if (relocated && savedRefs != nullptr)
        target = relocatedUnit(savedRefs->kindRefs[TARGET_REF]);
    savedRefs.reset();
    return relocated;
}
