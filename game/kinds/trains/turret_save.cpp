// The turret's savegame record: after the common part its body, its footprint, the link to its
// carrier, its fire state with every barrel's countdown (as many as the description has barrels),
// its targets and weapons; and the relocation, which checks the link from both ends.
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/kinds/avia.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/units/unit_save_records.h"
#include "game/world/desc/huge_desc.h"

namespace {

// Where the record's references wait in the unit's saved references.
constexpr int CARRIER_REF = 0;
constexpr int TARGET_REF = 1;
constexpr int AIR_TARGET_REF = 2;
constexpr uint8_t DIRECTION_LAST = 31;

} // namespace

bool TurretUnit::save(SaveOut& out) {
    if (!Unit::saveCommon(out))
        return false;
    out.u8(direction);
    out.u8(wantedDirection);
    out.u8(turnDelay);
    saveFootprint(footprint, out);
    out.u32(unitSaveKey(huge));
    out.i32(index);
    timer.save(out);
    ScanCountdown{scanCountdown}.save(out);
    out.bytes(barrelFlash.data(), barrelFlash.size());
    out.u32(unitSaveKey(groundTarget));
    out.u32(planeSaveKey(airTarget));
    out.u8(weapon);
    out.u8(wantedWeapon);
    return out.ok();
}

bool TurretUnit::load(SaveIn& in) {
    if (!Unit::loadCommon(in))
        return false;
    direction = in.u8();
    wantedDirection = in.u8();
    turnDelay = in.u8();
    if (!loadFootprint(footprint, in, "a turret's"))
        return false;
    huge = nullptr;
    groundTarget = nullptr;
    airTarget = nullptr;
    savedRefs->kindRefs[CARRIER_REF] = in.u32();
    index = in.i32();
    timer.load(in);
    ScanCountdown scan;
    scan.load(in);
    scanCountdown = scan.ticks;
    // One countdown per barrel of the description, as the set-up sized them.
    if (!in.bytes(barrelFlash.data(), barrelFlash.size()))
        return false;
    savedRefs->kindRefs[TARGET_REF] = in.u32();
    savedRefs->kindRefs[AIR_TARGET_REF] = in.u32();
    weapon = in.u8();
    wantedWeapon = in.u8();
    if (!in.ok())
        return false;
    // Directions pick frames and arcs, the footprint indexes the grid's tables, the index the
    // carrier's turret places and the weapons the description's two.
    return in.within(direction, DIRECTION_LAST, "a turret's direction") &&
           in.within(wantedDirection, DIRECTION_LAST, "a turret's wanted direction") &&
           in.within(static_cast<uint32_t>(index + 1), HUGE_TURRET_MAX, "a turret's index") &&
           in.within(weapon, TURRET_WEAPON_SECOND, "a turret's weapon") &&
           in.within(wantedWeapon, TURRET_WEAPON_SECOND, "a turret's wanted weapon");
}

bool TurretUnit::belongsTo(const HugeUnit& carrier, int32_t at) const {
    if (index != at)
        return false;
    if (savedRefs != nullptr)
        return relocatedUnit(savedRefs->kindRefs[CARRIER_REF]) == &carrier;
    return huge == &carrier;
}

bool TurretUnit::relocate() {
    bool relocated = relocateCommon();
    if (relocated && savedRefs != nullptr) {
        const uint32_t carrierKey = savedRefs->kindRefs[CARRIER_REF];
        groundTarget = relocatedUnit(savedRefs->kindRefs[TARGET_REF]);
        airTarget = relocatedPlane(savedRefs->kindRefs[AIR_TARGET_REF]);
        auto* carrier = dynamic_cast<HugeUnit*>(relocatedUnit(carrierKey));
        // A turret belongs to no huge unit only when it names none; one that names a carrier must be
        // listed by it at its index.
        if (carrierKey == 0 && index == TURRET_INDEX_NONE) {
            huge = nullptr;
        } else if (carrier != nullptr && carrier->listsTurret(*this, index)) {
            huge = carrier;
        } else {
            logf("%s: savegame refused: turret unit %u is not listed by its carrier\n", SaveGame::SAVER_TAG,
                 static_cast<unsigned>(id));
            huge = nullptr;
            index = TURRET_INDEX_NONE;
            relocated = false;
        }
    }
    savedRefs.reset();
    return relocated;
}
