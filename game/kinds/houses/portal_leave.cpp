// Leaving a portal: any kind of occupant comes out at the exit cell as a unit again, with its
// passengers, a carrier's towed gun behind it and a gun's crew, and is sent on its way.
#include "game/kinds/houses/house_local.h"
#include "game/kinds/houses/portal_local.h"

#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t HALF_CELL_PIXELS = 16;
constexpr int32_t HALF_CELL_CENTRE = 8;
constexpr int32_t GUN_BACK_OFFSET =
    24; // a carrier's gun stands one cell back: 32 pixels less than the carrier
constexpr int32_t CELL_CENTRE = 16;
constexpr int32_t GUN_DIRECTION = 20;
constexpr int32_t EXIT_DIRECTION = 4;

uint16_t toWord(int32_t value) {
    return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// What a unit made of a portal's record takes of the portal besides the house's hand-over.
void takePortalMemory(const PortalUnit& unit, int32_t place, Unit& made) {
    house::handOver(unit, place, made);
    made.lastHitTick = unit.lastHitTick;
    made.aiFlags = unit.aiFlags;
}

// The gun a carrier towed, made again one cell back from it; null when it cannot be made.
Unit* remakeTowedGun(PortalUnit& unit, const portal::Cargo& cargo, int32_t halfX, int32_t halfY) {
    Unit* gun = createUnit(cargo.towedGun.desc, unit.owner);
    if (gun == nullptr)
        return nullptr;
    cargo.towedGun.restoreTo(halfX * HALF_CELL_PIXELS - GUN_BACK_OFFSET,
                             halfY * HALF_CELL_PIXELS - GUN_BACK_OFFSET, GUN_DIRECTION, *gun);
    takePortalMemory(unit, HOUSE_NO_PLACE, *gun);
    return gun;
}

// The towed gun's crew: the carrier's last passengers, the last one into the first crew place.
void crewFromPassengers(const portal::Cargo& cargo, Unit& carrier, Unit& gun) {
    auto* towed = dynamic_cast<GunUnit*>(&gun);
    if (towed == nullptr)
        return;
    const UnitContainer& riders = carrier.container;
    const int32_t n = std::min<int32_t>({cargo.gunCrewCount, GUN_CREW, riders.passengerCount});
    for (int32_t k = 0; k < n; ++k)
        towed->crew[k].assignRecord(riders.passengers[riders.passengerCount - 1 - k]);
}

void crewFromRecords(const portal::Cargo& cargo, Unit& gun) {
    auto* towed = dynamic_cast<GunUnit*>(&gun);
    if (towed == nullptr)
        return;
    const int32_t n = std::min<int32_t>({cargo.gunCrewCount, GUN_CREW, PORTAL_GUN_CREW});
    for (int32_t k = 0; k < n; ++k)
        towed->crew[k].assignRecord(cargo.gunCrew[k]);
}

void sendOff(PortalUnit& unit, Unit& made, int32_t x, int32_t y, bool intoTarget) {
    const uint16_t px = toWord(x * CELL_PIXELS + CELL_CENTRE);
    const uint16_t py = toWord(y * CELL_PIXELS + CELL_CENTRE);
    const UnitDesc* desc = made.desc;
    if (portal::isRifleman(desc)) {
        Unit* into = intoTarget && orderTargetsUnit(unit.order) ? unitByHandle(unit.orderTarget) : nullptr;
        if (into != nullptr)
            made.queueOrder(ORDER_GOIN, 0, unitHandle(into).value);
        else
            made.queueOrderAt(ORDER_MOVE_FORMATION, px, py, nullptr);
        return;
    }
    const bool drives = desc->hasFlag(UDF_GUN) || desc->hasFlag(UDF_FURG) || desc->hasFlag(UDF_GRUZ) ||
                        desc->hasFlag(UDF_KATYA);
    made.queueOrderAt(drives ? ORDER_MOVE : ORDER_MOVE_FORMATION, px, py, nullptr);
}
} // namespace

namespace portal {

Made letCargoOut(PortalUnit& unit, const Cargo& cargo, int32_t place, int32_t x, int32_t y, bool intoTarget) {
    int32_t halfX = 0;
    int32_t halfY = 0;
    if (house::findExit(unit, cargo.record.desc, halfX, halfY) != house::ExitResult::MADE)
        return Made::NO_ROOM;
    // Without a unit (the unit limit) the occupant stays inside, gun and all, until there is one.
    Unit* made = createUnit(cargo.record.desc, unit.owner);
    if (made == nullptr)
        return Made::NO_UNIT;
    Unit* gun = nullptr;
    if (isCarrierOrVan(cargo.record.desc) && cargo.towedGun.desc != nullptr) {
        gun = remakeTowedGun(unit, cargo, halfX, halfY);
        if (gun == nullptr) {
            deleteUnit(*made, true);
            return Made::NO_UNIT;
        }
    }
    const int32_t direction = isTowedGun(cargo.record.desc) ? GUN_DIRECTION : EXIT_DIRECTION;
    cargo.record.restoreTo(halfX * HALF_CELL_PIXELS + HALF_CELL_CENTRE,
                           halfY * HALF_CELL_PIXELS + HALF_CELL_CENTRE, direction, *made);
    takePortalMemory(unit, place, *made);
    if (cargo.contents.crewCapacity > 0 || cargo.contents.passengerCapacity > 0) {
        made->container.assign(cargo.contents);
        made->container.owner = made;
    }
    if (gun != nullptr) {
        crewFromPassengers(cargo, *made, *gun);
        attachTowedGun(*made, *gun);
        gun->putOnMap();
    }
    if (isTowedGun(cargo.record.desc))
        crewFromRecords(cargo, *made);
    made->putOnMap();
    sendOff(unit, *made, x, y, intoTarget);
    return Made::MADE;
}

} // namespace portal

LetOut PortalUnit::letOutPlace(int32_t place, int32_t x, int32_t y, bool intoTarget) {
    if (place < 0 || place >= HOUSE_UNIT_PLACES || occupants[place].desc == nullptr)
        return LetOut::DONE;
    if (!house::leavingDue(*this))
        return LetOut::NOT_YET;
    switch (portal::letCargoOut(*this, portal::placeCargo(*this, place), place, x, y, intoTarget)) {
    case portal::Made::NO_ROOM:
        static_cast<void>(runOrder(ORDER_STOP));
        return LetOut::NOT_YET;
    case portal::Made::NO_UNIT:
        return LetOut::NOT_YET;
    case portal::Made::MADE:
        break;
    }
    portal::clearPlace(*this, place);
    return house::afterLeaving(*this);
}

LetOut PortalUnit::letOutById() {
    if (fighting == 0)
        return HouseUnit::letOutById();
    if (portal::fightStep(*this))
        unloadCountdown = static_cast<uint8_t>(std::clamp(houseType().unloadDelay, 0, 255));
    return LetOut::NOT_YET;
}

bool PortalUnit::releaseAttacker(int32_t slot) {
    const portal::Cargo cargo = portal::attackerCargo(*this, slot);
    if (portal::letCargoOut(*this, cargo, HOUSE_NO_PLACE, cellX, cellY, false) != portal::Made::MADE)
        return false;
    portal::clearCargo(cargo);
    return true;
}
