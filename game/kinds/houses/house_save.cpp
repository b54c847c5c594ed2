// The house's savegame record: the common part, then the garrison's places, the building's counters
// and the assault under way, 836 bytes whatever the garrison; and the relocation of the places'
// targets.
#include "game/flow/savegame.h"
#include "game/kinds/houses/house_unit.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_save_records.h"
#include "game/world/land/land_buildings.h"

namespace {

// The assault's spare block keeps a byte that nothing reads, then the stormers' reference word.
constexpr uint8_t STORM_SPARE_BYTE = 0;

// A value that indexes the places, or none.
bool isPlaceOrNone(int32_t place) {
    return place == HOUSE_NO_PLACE || (place >= 0 && place < HOUSE_UNIT_PLACES);
}

} // namespace

bool HouseUnit::save(SaveOut& out) {
    return Unit::saveCommon(out) && saveHouseFields(out);
}

bool HouseUnit::load(SaveIn& in) {
    return Unit::loadCommon(in) && loadHouseFields(in);
}

bool HouseUnit::relocate() {
    const bool relocated = relocateHouseFields();
    savedRefs.reset();
    return relocated;
}

bool HouseUnit::saveHouseFields(SaveOut& out) const {
    for (const SoldierRecord& occupant : occupants)
        if (!occupant.save(out))
            return false;
    out.bytes(flash, sizeof flash);
    for (const FireTimer& timer : reload)
        timer.save(out);
    for (const Unit* target : targets)
        out.u32(unitSaveKey(target));
    ScanCountdown{scanDelay}.save(out);
    out.u32(houseIndex);
    out.u8(knownBy);
    out.u8(houseSeenBy);
    out.u8(unloadCountdown);
    out.u8(dangerCount);
    out.u8(waitLeader);
    out.i32(selectedPlace);
    out.u8(moveCountdown);
    out.u8(arrangeMode);
    out.u8(ruined);
    out.u8(fighting);
    out.u8(fightDelay);
    for (const SoldierRecord& attacker : attackers)
        if (!attacker.save(out))
            return false;
    out.u8(attackerOwner);
    out.u8(fightLevel);
    out.u8(STORM_SPARE_BYTE);
    out.u32(savedReference);
    // The stormers' leader, a unit key: a house keeps none, so none is written.
    out.u32(0);
    out.u8(savedHoldFire);
    out.i32(topLevel);
    return out.ok();
}

bool HouseUnit::loadHouseFields(SaveIn& in) {
    for (SoldierRecord& occupant : occupants)
        if (!occupant.load(in))
            return false;
    if (!in.bytes(flash, sizeof flash))
        return false;
    for (FireTimer& timer : reload)
        timer.load(in);
    savedTargets = std::make_unique<uint32_t[]>(HOUSE_UNIT_PLACES);
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        targets[p] = nullptr;
        savedTargets[p] = in.u32();
    }
    ScanCountdown scan;
    scan.load(in);
    scanDelay = scan.ticks;
    houseIndex = in.u32();
    knownBy = in.u8();
    houseSeenBy = in.u8();
    unloadCountdown = in.u8();
    dangerCount = in.u8();
    waitLeader = in.u8();
    selectedPlace = in.i32();
    moveCountdown = in.u8();
    arrangeMode = in.u8();
    ruined = in.u8();
    fighting = in.u8();
    fightDelay = in.u8();
    for (SoldierRecord& attacker : attackers)
        if (!attacker.load(in))
            return false;
    attackerOwner = in.u8();
    fightLevel = in.u8();
    static_cast<void>(in.u8()); // the spare byte
    savedReference = in.u32();
    static_cast<void>(in.u32()); // the stormers' leader: a key that a house never follows
    savedHoldFire = in.u8();
    topLevel = in.i32();
    if (!in.ok())
        return false;
    // These index the building table, the places, the levels and the owners' tables.
    if (!in.within(houseIndex, HOUSE_COUNT - 1, "a house's building index") ||
        !in.within(static_cast<uint32_t>(topLevel), HOUSE_LEVELS - 1, "a house's top level") ||
        !in.within(fightLevel, HOUSE_LEVELS - 1, "a house's assault level") ||
        !in.within(arrangeMode, HOUSE_ARRANGE_BY_RANGE, "a house's arrangement mode") ||
        !in.within(attackerOwner, UNIT_OWNER_COUNT - 1, "a house's assault owner"))
        return false;
    return isPlaceOrNone(selectedPlace) || in.refuse("a house's chosen place");
}

bool HouseUnit::relocateHouseFields() {
    if (!relocateCommon())
        return false;
    if (savedTargets != nullptr)
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
            targets[p] = relocatedUnit(savedTargets[p]);
    savedTargets.reset();
    return true;
}
