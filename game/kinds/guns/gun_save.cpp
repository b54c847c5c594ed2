// The towed guns' savegame records. Every gun writes the common part, the vehicle part without the
// motion tail (a gun is pushed or towed, never driven along the movement curves) and the gun part:
//
//   2 x 23  the crew places            u32  the tower's key
//   4       barrel aim (flash, direction, wanted direction, turn delay)
//   3       the gun's fire timer       u8   deploy counter, u8 step direction, u8 previous step
//   f32     tow x, f32 tow y (IEEE bits)
//   u8      computer player's tow wait, u8 its fire wait, u16 ammunition carry, i8, i8 the carrier's offset
//
// 74 bytes; "atg" adds its target, scan countdown and selected weapon (7), "szenit" then its air scan,
// the plane it aims at (planeId + 1) and the barrel's elevation (7 more).
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/avia.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/kinds.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/units/unit_save_records.h"

#include <bit>

namespace {

// Where the gun's references wait in the unit's saved references until relocation.
constexpr int TOWER_REF = 0;
constexpr int TARGET_REF = 1;
constexpr int AIR_TARGET_REF = 2;

// The key of the gun a van or carrier tows, from its link or, before its relocation, from its saved
// keys (the carrier keeps it behind its weapons' targets); none for every other unit. Units keep
// their handles across a load, so a key names the same unit before and after relocation.
uint32_t towedGunKey(const Unit& tower) {
    if (const auto* van = dynamic_cast<const FurgUnit*>(&tower))
        return van->towedSaveKey();
    if (dynamic_cast<const ApcUnit*>(&tower) == nullptr)
        return 0;
    return tower.savedRefs != nullptr ? tower.savedRefs->kindRefs[ARMOUR_WEAPONS]
                                      : unitSaveKey(towedGunOf(tower));
}

} // namespace

bool GunUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveVehiclePart(out);
    for (const GunCrewRecord& place : crew)
        if (!place.save(out))
            return false;
    out.u32(unitSaveKey(tower));
    TurretAim{
        .recoil = flashCountdown, .direction = barrelDir, .wanted = wantedBarrelDir, .turnDelay = barrelDelay}
        .save(out);
    fireTimer.save(out);
    out.u8(deployCounter);
    out.u8(stepDir);
    out.u8(prevStepDir);
    out.u32(std::bit_cast<uint32_t>(towX));
    out.u32(std::bit_cast<uint32_t>(towY));
    out.u8(towWait);
    out.u8(waitFire);
    out.i16(carryTimer);
    out.i8(carryDX);
    out.i8(carryDY);
    return out.ok();
}

bool GunUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadVehiclePart(in);
    for (GunCrewRecord& place : crew)
        if (!place.load(in))
            return false;
    tower = nullptr;
    savedRefs->kindRefs[TOWER_REF] = in.u32();
    TurretAim aim;
    aim.load(in);
    flashCountdown = aim.recoil;
    barrelDir = aim.direction;
    wantedBarrelDir = aim.wanted;
    barrelDelay = aim.turnDelay;
    fireTimer.load(in);
    deployCounter = in.u8();
    stepDir = in.u8();
    prevStepDir = in.u8();
    towX = std::bit_cast<float>(in.u32());
    towY = std::bit_cast<float>(in.u32());
    towWait = in.u8();
    waitFire = in.u8();
    carryTimer = in.i16();
    carryDX = in.i8();
    carryDY = in.i8();
    // A gun has no movement damage limit: it is immobile only once dead, as its death leaves it.
    disabled = (state & UNIT_DEAD) != 0 ? 1 : 0;
    // The directions pick frames and the cells the gun steps to.
    if (!in.within(barrelDir, BODY_DIRECTIONS - 1, "a gun's barrel direction") ||
        (wantedBarrelDir != BARREL_FOLLOWS_CARRIAGE &&
         !in.within(wantedBarrelDir, BODY_DIRECTIONS - 1, "a gun's wanted barrel direction")) ||
        !in.within(stepDir, GUN_STEP_NONE, "a gun's step direction") ||
        !in.within(prevStepDir, GUN_STEP_NONE, "a gun's step direction"))
        return false;
    return in.ok();
}

bool GunUnit::relocateGunPart() {
    if (!relocateVehiclePart())
        return false;
    if (savedRefs == nullptr)
        return true;
    tower = relocatedUnit(savedRefs->kindRefs[TOWER_REF]);
    if (tower == nullptr)
        return true;
    // The gun follows its tower as a vehicle that tows it: the tower must be a van or a carrier that
    // names this gun as the one it tows, whichever of the two is relocated first.
    if (towedGunKey(*tower) != unitSaveKey(this)) {
        logf("%s: savegame refused: the tower of gun %u does not tow it\n", SaveGame::SAVER_TAG,
             static_cast<unsigned>(id));
        tower = nullptr;
        return false;
    }
    return true;
}

uint32_t GunUnit::towerSaveKey() const {
    return savedRefs != nullptr ? savedRefs->kindRefs[TOWER_REF] : unitSaveKey(tower);
}

bool GunUnit::relocate() {
    const bool relocated = relocateGunPart();
    savedRefs.reset();
    return relocated;
}

bool AtgUnit::save(SaveOut& out) {
    if (!GunUnit::save(out))
        return false;
    out.u32(unitSaveKey(target));
    ScanCountdown{scanCountdown}.save(out);
    out.u8(selectedWeapon);
    return out.ok();
}

bool AtgUnit::load(SaveIn& in) {
    if (!GunUnit::load(in))
        return false;
    target = nullptr;
    savedRefs->kindRefs[TARGET_REF] = in.u32();
    ScanCountdown scan;
    scan.load(in);
    scanCountdown = scan.ticks;
    selectedWeapon = in.u8();
    if (!in.within(selectedWeapon, GUN_WEAPON_SECOND, "a gun's selected weapon"))
        return false;
    return in.ok();
}

bool AtgUnit::relocateAtgPart() {
    if (!relocateGunPart())
        return false;
    if (savedRefs != nullptr)
        target = relocatedUnit(savedRefs->kindRefs[TARGET_REF]);
    return true;
}

bool AtgUnit::relocate() {
    const bool relocated = relocateAtgPart();
    savedRefs.reset();
    return relocated;
}

bool SzenitUnit::save(SaveOut& out) {
    if (!AtgUnit::save(out))
        return false;
    ScanCountdown{airScanCountdown}.save(out);
    out.u32(planeSaveKey(airTarget));
    out.u8(elevation);
    return out.ok();
}

bool SzenitUnit::load(SaveIn& in) {
    if (!AtgUnit::load(in))
        return false;
    ScanCountdown scan;
    scan.load(in);
    airScanCountdown = scan.ticks;
    airTarget = nullptr;
    savedRefs->kindRefs[AIR_TARGET_REF] = in.u32();
    elevation = in.u8();
    if (!in.within(elevation, SZENIT_RAISED, "an anti-aircraft gun's elevation"))
        return false;
    return in.ok();
}

bool SzenitUnit::relocate() {
    const bool relocated = relocateAtgPart();
    if (relocated && savedRefs != nullptr)
        airTarget = relocatedPlane(savedRefs->kindRefs[AIR_TARGET_REF]);
    savedRefs.reset();
    return relocated;
}
