// The class fields of the armoured kinds' savegame records, after the armed vehicle part: the turret
// ("tank", "tank2"), the two hull recoils ("samo"), the anti-aircraft state ("mzenit") and the towed
// gun ("apc").
#include "game/flow/savegame.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/avia.h"
#include "game/units/unit_save_records.h"

namespace {

// Where a kind's own reference waits in the unit's saved references, behind the weapons' targets.
constexpr int KIND_REF = ARMOUR_WEAPONS;

// The record of the turreted kinds: the family's part, then the turret.
bool saveTurreted(const GunVehicleUnit& unit, SaveOut& out) {
    if (!unit.saveCommon(out))
        return false;
    unit.saveTurretPart(out);
    return out.ok();
}

bool loadTurreted(GunVehicleUnit& unit, SaveIn& in) {
    if (!unit.loadCommon(in))
        return false;
    unit.loadTurretPart(in);
    return in.ok();
}

} // namespace

bool TankUnit::save(SaveOut& out) {
    return saveTurreted(*this, out);
}

bool TankUnit::load(SaveIn& in) {
    return loadTurreted(*this, in);
}

bool Tank2Unit::save(SaveOut& out) {
    return saveTurreted(*this, out);
}

bool Tank2Unit::load(SaveIn& in) {
    return loadTurreted(*this, in);
}

bool SamoUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    out.u8(flash1);
    out.u8(flash2);
    return out.ok();
}

bool SamoUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    flash1 = in.u8();
    flash2 = in.u8();
    return in.ok();
}

bool MzenitUnit::save(SaveOut& out) {
    if (!saveTurreted(*this, out))
        return false;
    ScanCountdown{airScanCountdown}.save(out);
    out.u32(planeSaveKey(airTarget));
    out.u8(barrelSet);
    out.u8(flash3);
    out.u8(flash4);
    return out.ok();
}

bool MzenitUnit::load(SaveIn& in) {
    if (!loadTurreted(*this, in))
        return false;
    ScanCountdown scan;
    scan.load(in);
    airScanCountdown = scan.ticks;
    airTarget = nullptr;
    savedRefs->kindRefs[KIND_REF] = in.u32();
    barrelSet = in.u8();
    flash3 = in.u8();
    flash4 = in.u8();
    return in.ok();
}

bool MzenitUnit::relocate() {
    const bool relocated = relocateWeapons();
    if (relocated && savedRefs != nullptr)
        airTarget = relocatedPlane(savedRefs->kindRefs[KIND_REF]);
    savedRefs.reset();
    return relocated;
}

bool ApcUnit::save(SaveOut& out) {
    if (!saveTurreted(*this, out))
        return false;
    out.u32(unitSaveKey(towedUnit));
    return out.ok();
}

bool ApcUnit::load(SaveIn& in) {
    if (!loadTurreted(*this, in))
        return false;
    towedUnit = nullptr;
    savedRefs->kindRefs[KIND_REF] = in.u32();
    return in.ok();
}

bool ApcUnit::relocate() {
    const bool relocated = relocateWeapons();
    if (relocated && savedRefs != nullptr)
        towedUnit = relocatedUnit(savedRefs->kindRefs[KIND_REF]);
    savedRefs.reset();
    return relocated;
}
