// The soldiers' savegame record, after the one-cell part (100 bytes):
//
//   5   move goal                  56  route
//   u8  facing, u8 posture, u8 wanted posture, u32 the orders' working value
//   2   animation state and phase  u8  the automatic stance switch
//   u32 the target's key           u16 its scan countdown           3 the weapon's fire timer
//   u8  the computer player's flags, 5 x u8 its waits, u16 its random-move wait
//   u32 the captured officer's reveal countdown, u32 and u32 the reveal's centre
//
// The miner adds the cell it returns to (i16 x, i16 y).
#include "game/flow/savegame.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/unit_save_records.h"

namespace {

// Where the target's key waits in the unit's saved references until relocation.
constexpr int TARGET_REF = 0;
constexpr uint8_t LAST_FACING = 7;

} // namespace

bool SoldierUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveCellPart(out);
    goal.save(out);
    plannedRoute.save(out);
    out.u8(facing);
    out.u8(posture);
    out.u8(wantedPosture);
    out.u32(orderWork);
    BytePair{animState, animPhase}.save(out);
    out.u8(autoStand);
    out.u32(unitSaveKey(target));
    ScanCountdown{scanCountdown}.save(out);
    fireTimer.save(out);
    out.u8(aiFlags);
    out.bytes(aiWaits, sizeof aiWaits);
    out.u16(aiMoveWait);
    out.u32(captiveRevealTicks);
    out.u32(revealX);
    out.u32(revealY);
    return out.ok();
}

bool SoldierUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadCellPart(in);
    goal.load(in);
    plannedRoute.load(in);
    facing = in.u8();
    posture = in.u8();
    wantedPosture = in.u8();
    orderWork = in.u32();
    BytePair animation;
    animation.load(in);
    animState = animation.first;
    animPhase = animation.second;
    autoStand = in.u8();
    target = nullptr;
    savedRefs->kindRefs[TARGET_REF] = in.u32();
    ScanCountdown scan;
    scan.load(in);
    scanCountdown = scan.ticks;
    fireTimer.load(in);
    aiFlags = in.u8();
    if (!in.bytes(aiWaits, sizeof aiWaits))
        return false;
    aiMoveWait = in.u16();
    captiveRevealTicks = in.u32();
    revealX = in.u32();
    revealY = in.u32();
    // The facing picks the soldier's steps and frames.
    return in.within(facing, LAST_FACING, "a soldier's facing") && in.ok();
}

bool SoldierUnit::relocate() {
    const bool relocated = relocateCommon();
    if (relocated && savedRefs != nullptr) {
        goal.relocate();
        target = relocatedUnit(savedRefs->kindRefs[TARGET_REF]);
    }
    savedRefs.reset();
    return relocated;
}

bool MinerUnit::save(SaveOut& out) {
    if (!SoldierUnit::save(out))
        return false;
    out.u16(returnCellX);
    out.u16(returnCellY);
    return out.ok();
}

bool MinerUnit::load(SaveIn& in) {
    if (!SoldierUnit::load(in))
        return false;
    returnCellX = in.u16();
    returnCellY = in.u16();
    return in.ok();
}
