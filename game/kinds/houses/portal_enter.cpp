// Going into a portal: which kinds its network takes, who may enter on which side, the place taken and
// what the portal keeps of the entering unit beside its record (container, towed gun, gun crew).
#include "game/kinds/houses/house_local.h"
#include "game/kinds/houses/portal_local.h"

#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t ACTION_SEND_OCCUPANTS = 27;
constexpr int32_t ACTION_SEND = 40;
constexpr int32_t ACTION_CANCEL_JOURNEYS = 41;

// Whether the network takes the kind: riflemen every network, motor vehicles those of group value 10
// and above. A medic carries the rifleman's flag but is no rifleman here.
bool networkTakes(const PortalUnit& unit, const UnitDesc* desc) {
    if (portal::isRifleman(desc) && !desc->hasFlag(UDF_MEDIC))
        return true;
    return unit.network() >= PORTAL_VEHICLE_GROUP && portal::isMotorVehicle(desc);
}

int32_t firstFreePlace(const PortalUnit& unit) {
    for (int32_t p = 0; p < house::placeCount(unit); ++p)
        if (unit.occupants[p].desc == nullptr)
            return p;
    return HOUSE_NO_PLACE;
}
} // namespace

int32_t PortalUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    switch (action) {
    case ACTION_SEND:
    case ACTION_CANCEL_JOURNEYS:
        return ACTION_POSSIBLE;
    case ACTION_PICK_UP: {
        if (ruined != 0 || !isAlive() || house::placeCount(*this) == 0)
            return ACTION_IMPOSSIBLE;
        Unit* entering = target.unit();
        if (entering == nullptr)
            return house::hasFreePlace(*this) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        if (!networkTakes(*this, entering->desc))
            return ACTION_IMPOSSIBLE;
        return house::sideAnswer(*this, *entering);
    }
    case ACTION_LET_OUT:
    case ACTION_SEND_OCCUPANTS:
        if (ruined != 0)
            return ACTION_IMPOSSIBLE;
        return HouseUnit::canDoAction(action, x, y, target);
    default:
        return HouseUnit::canDoAction(action, x, y, target);
    }
}

void PortalUnit::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    if (unit->owner != owner && owner != UNIT_OWNER_NOBODY) {
        const int32_t slot = house::enterAsAttacker(*this, *unit);
        if (slot != HOUSE_NO_PLACE)
            portal::packCarried(portal::attackerCargo(*this, slot), *unit);
        return;
    }
    const int32_t place = firstFreePlace(*this);
    if (place == HOUSE_NO_PLACE)
        return;
    knownBy |= house::sidesSeeing(*this);
    occupants[place].storeUnit(*unit);
    house::freshReload(*this, place);
    if (owner == UNIT_OWNER_NOBODY) {
        if ((unit->state & UNIT_HOLD_FIRE) != 0)
            state |= UNIT_HOLD_FIRE;
        aiFlags = unit->aiFlags;
    }
    destination[place] = nullptr;
    remaining[place] = 0;
    takeSideOf(unit->owner);
    arrangeMode = 0;
    portal::packCarried(portal::placeCargo(*this, place), *unit);
}

namespace portal {

void packCarried(const Cargo& cargo, Unit& unit) {
    cargo.contents.assign(unit.container);
    // Whatever the passengers aimed at outside is no concern of theirs inside.
    for (int32_t i = 0; cargo.contents.targets != nullptr && i < cargo.contents.passengerCapacity; ++i)
        cargo.contents.targets[i] = nullptr;
    cargo.towedGun = SoldierRecord{};
    cargo.gunCrewCount = 0;
    for (SoldierRecord& member : cargo.gunCrew)
        member = SoldierRecord{};
    if (isCarrierOrVan(unit.desc)) {
        auto* gun = dynamic_cast<GunUnit*>(towedGunOf(unit));
        if (gun == nullptr)
            return;
        cargo.gunCrewCount = static_cast<uint8_t>(std::min(gun->crewCount(), PORTAL_GUN_CREW));
        cargo.towedGun.storeUnit(*gun);
        // Deleting the gun makes the carrier forget it: its towing link is cleared by the broadcast.
        deleteUnit(*gun, true);
        return;
    }
    if (const auto* gun = dynamic_cast<const GunUnit*>(&unit)) {
        int32_t n = 0;
        for (const GunCrewRecord& member : gun->crew)
            if (member.desc != nullptr && n < PORTAL_GUN_CREW)
                cargo.gunCrew[n++] = member;
        cargo.gunCrewCount = static_cast<uint8_t>(n);
    }
}

} // namespace portal
