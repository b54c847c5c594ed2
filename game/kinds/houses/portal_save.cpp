// The portal's savegame record: the house's, then per place its journey, the towed gun's crew, the
// towed gun and the vehicle's containers of the place and of the attacker slot, and the count of
// journeys under way; and the relocation of the destinations and the containers.
#include "game/flow/savegame.h"
#include "game/kinds/houses/portal_unit.h"

namespace {

uint32_t packCell(PortalCell cell) {
    return static_cast<uint16_t>(cell.x) | static_cast<uint32_t>(static_cast<uint16_t>(cell.y)) << 16;
}

PortalCell unpackCell(uint32_t word) {
    return {static_cast<int16_t>(word & 0xFFFFu), static_cast<int16_t>(word >> 16)};
}

} // namespace

bool PortalUnit::save(SaveOut& out) {
    if (!Unit::saveCommon(out) || !saveHouseFields(out))
        return false;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        out.u32(unitSaveKey(destination[p]));
        out.i32(remaining[p]);
        out.i32(total[p]);
        out.u32(packCell(exitPoint[p]));
        out.u8(stayInside[p]);
        // Crew member by crew member, the place's before the attacker slot's.
        for (int32_t k = 0; k < PORTAL_GUN_CREW; ++k)
            if (!gunCrew[p][k].save(out) || !attackerGunCrew[p][k].save(out))
                return false;
        out.u8(gunCrewCount[p]);
        out.u8(attackerGunCrewCount[p]);
        if (!towedGun[p].save(out) || !attackerTowedGun[p].save(out) || !contents[p].save(out) ||
            !attackerContents[p].save(out))
            return false;
    }
    out.i32(transitCount);
    return out.ok();
}

bool PortalUnit::load(SaveIn& in) {
    if (!Unit::loadCommon(in) || !loadHouseFields(in))
        return false;
    savedJourneys = std::make_unique<SavedJourneys>();
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        destination[p] = nullptr;
        savedJourneys->destination[p] = in.u32();
        remaining[p] = in.i32();
        total[p] = in.i32();
        exitPoint[p] = unpackCell(in.u32());
        stayInside[p] = in.u8();
        for (int32_t k = 0; k < PORTAL_GUN_CREW; ++k)
            if (!gunCrew[p][k].load(in) || !attackerGunCrew[p][k].load(in))
                return false;
        gunCrewCount[p] = in.u8();
        attackerGunCrewCount[p] = in.u8();
        if (!in.within(gunCrewCount[p], PORTAL_GUN_CREW, "a portal place's gun crew count") ||
            !in.within(attackerGunCrewCount[p], PORTAL_GUN_CREW, "a portal slot's gun crew count"))
            return false;
        if (!towedGun[p].load(in) || !attackerTowedGun[p].load(in) ||
            !contents[p].load(in, savedJourneys->contents[p]) ||
            !attackerContents[p].load(in, savedJourneys->attackerContents[p]))
            return false;
    }
    transitCount = in.i32();
    if (!in.ok())
        return false;
    return in.within(static_cast<uint32_t>(transitCount), HOUSE_UNIT_PLACES, "a portal's journey count");
}

bool PortalUnit::relocate() {
    bool relocated = relocateHouseFields();
    if (relocated && savedJourneys != nullptr) {
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
            destination[p] = dynamic_cast<PortalUnit*>(relocatedUnit(savedJourneys->destination[p]));
            // A journey to a portal that did not come back ends as one to a portal that went away.
            if (savedJourneys->destination[p] != 0 && destination[p] == nullptr) {
                remaining[p] = 0;
                transitCount = transitCount > 0 ? transitCount - 1 : 0;
            }
            contents[p].relocate(savedJourneys->contents[p]);
            attackerContents[p].relocate(savedJourneys->attackerContents[p]);
        }
    }
    savedJourneys.reset();
    savedRefs.reset();
    return relocated;
}
