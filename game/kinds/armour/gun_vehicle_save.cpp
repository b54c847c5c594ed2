// The armed vehicles' savegame record up to the class fields, and the relocation of their targets.
#include "game/flow/savegame.h"
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/units/unit_save_records.h"

namespace {

// Where the weapons' target keys wait for relocation in the unit's saved references.
constexpr int WEAPON_TARGET_REF = 0;

} // namespace

// Writes the record in the exact order and widths that loadCommon reads back, so a field added,
// moved or widened here needs the same change there. A failed common part ends the save before any
// vehicle field is written.
bool GunVehicleUnit::saveCommon(SaveOut& out) const {
    if (!Unit::saveCommon(out))
        return false;
    saveVehiclePart(out);
    saveMotionTail(out);
    // A target goes out as a key, since its pointer means nothing in another session;
    // relocateWeapons turns the key back into a pointer.
    for (const Unit* target : targets)
        out.u32(unitSaveKey(target));
    for (const FireTimer& timer : fireTimers)
        timer.save(out);
    ScanCountdown{scanCountdown}.save(out);
    out.u8(aiFlags);
    out.u8(aiWaitAttack);
    out.u8(aiWaitZoneMove);
    out.u16(aiWaitRandomMove);
    out.u8(buttonedUp);
    out.bytes(riderDirs, sizeof riderDirs);
    for (const HullFigure& figure : riderAnims)
        BytePair{figure.animation, figure.progress}.save(out);
    return out.ok();
}

bool GunVehicleUnit::loadCommon(SaveIn& in) {
    if (!Unit::loadCommon(in))
        return false;
    loadVehiclePart(in);
    loadMotionTail(in);
    for (int w = 0; w < ARMOUR_WEAPONS; ++w) {
        // The target stays null until relocateWeapons looks up its key. savedRefs must already
        // exist here, as it is used without a test.
        targets[w] = nullptr;
        savedRefs->kindRefs[WEAPON_TARGET_REF + w] = in.u32();
    }
    for (FireTimer& timer : fireTimers)
        timer.load(in);
    ScanCountdown scan;
    scan.load(in);
    scanCountdown = scan.ticks;
    aiFlags = in.u8();
    aiWaitAttack = in.u8();
    aiWaitZoneMove = in.u8();
    aiWaitRandomMove = in.u16();
    buttonedUp = in.u8();
    if (!in.bytes(riderDirs, sizeof riderDirs))
        return false;
    for (HullFigure& figure : riderAnims) {
        BytePair pair;
        pair.load(in);
        figure = HullFigure{.animation = pair.first, .progress = pair.second};
    }
    return in.ok();
}

void GunVehicleUnit::saveTurretPart(SaveOut& out) const {
    // The first weapon's flash1 travels as the recoil inside TurretAim, while flash2 follows as a
    // byte of its own.
    TurretAim{.recoil = flash1, .direction = turretDir, .wanted = wantedTurretDir, .turnDelay = turretDelay}
        .save(out);
    out.u8(flash2);
}

// TURRET_FREE (255) lies outside the direction range but is a valid wanted value, so it skips the
// range check. If either check fails, the turret goes back to following the hull.
void GunVehicleUnit::loadTurretPart(SaveIn& in) {
    TurretAim aim;
    aim.load(in);
    flash1 = aim.recoil;
    turretDir = aim.direction;
    wantedTurretDir = aim.wanted;
    turretDelay = aim.turnDelay;
    flash2 = in.u8();
    // The turret's directions pick its frames and aim tests.
    if (!in.within(turretDir, BODY_DIRECTIONS - 1, "a turret's direction") ||
        (wantedTurretDir != TURRET_FREE &&
         !in.within(wantedTurretDir, BODY_DIRECTIONS - 1, "a turret's wanted direction")))
        wantedTurretDir = TURRET_FREE;
}

// Without saved references the targets stay as they are and the call still succeeds.
bool GunVehicleUnit::relocateWeapons() {
    if (!relocateVehiclePart())
        return false;
    if (savedRefs != nullptr)
        for (int w = 0; w < ARMOUR_WEAPONS; ++w)
            targets[w] = relocatedUnit(savedRefs->kindRefs[WEAPON_TARGET_REF + w]);
    return true;
}

bool GunVehicleUnit::relocate() {
    const bool relocated = relocateWeapons();
    // The keys are dropped even when relocation failed, so the result is taken first.
    savedRefs.reset();
    return relocated;
}
