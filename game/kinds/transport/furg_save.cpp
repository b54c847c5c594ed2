// The van's savegame record, after the vehicle part: u32 the towed gun's key, u8 healing countdown,
// u8 and u8 the computer player's return and tow-search countdowns, u16 its random-move countdown, u8 the
// exposure of the scout van (1: seen as a unit), then the ladder's timer (i32), which the tick counts down
// and the digest holds.
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/transport/furg_unit.h"

namespace {

// Where the towed gun's key waits in the unit's saved references until relocation.
constexpr int TOWED_REF = 0;

} // namespace

bool FurgUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveVehiclePart(out);
    saveMotionTail(out);
    out.u32(unitSaveKey(towed));
    out.u8(healCountdown);
    out.u8(waitToZone);
    out.u8(waitTowSearch);
    out.u16(waitRandomMove);
    out.u8(exposed);
    out.i32(ladderTimer);
    return out.ok();
}

bool FurgUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadVehiclePart(in);
    loadMotionTail(in);
    towed = nullptr;
    savedRefs->kindRefs[TOWED_REF] = in.u32();
    healCountdown = in.u8();
    waitToZone = in.u8();
    waitTowSearch = in.u8();
    waitRandomMove = in.u16();
    exposed = in.u8();
    ladderTimer = in.i32();
    return in.ok();
}

uint32_t FurgUnit::towedSaveKey() const {
    return savedRefs != nullptr ? savedRefs->kindRefs[TOWED_REF] : unitSaveKey(towed);
}

bool FurgUnit::relocate() {
    bool relocated = relocateVehiclePart();
    if (relocated && savedRefs != nullptr) {
        towed = relocatedUnit(savedRefs->kindRefs[TOWED_REF]);
        // Only a gun is towed, and it names the van as its tower, whichever of the two is relocated
        // first (units keep their handles across a load).
        const auto* gun = dynamic_cast<const GunUnit*>(towed);
        if (towed != nullptr && (gun == nullptr || gun->towerSaveKey() != unitSaveKey(this))) {
            logf("%s: savegame refused: the van %u tows no gun that it hitched\n", SaveGame::SAVER_TAG,
                 static_cast<unsigned>(id));
            towed = nullptr;
            relocated = false;
        }
    }
    savedRefs.reset();
    return relocated;
}
