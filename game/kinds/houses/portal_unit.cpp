// The portal's life: its places' cargo, the set-up from the land's record, the per-tick step, the idle
// step and the order driver, its damage, and what it answers the interface and the other units.
#include "game/kinds/houses/house_local.h"
#include "game/kinds/houses/portal_local.h"

#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/view/interface/interface_state.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <utility>

namespace {
// Ties the garrison, its cargo and its journeys to the portal's life as a unit. Each place and
// attacker slot is spread over parallel arrays, which placeCargo and attackerCargo bundle into
// references so that the parts move and clear together. runOrder drives the work: the idle order
// steps either the fight or the journeys, and the transfer orders go to the functions in the
// portal namespace. Most overrides run the house's version first and then bring the portal's own
// arrays into line.
constexpr int32_t ACTION_ATTACK_GROUND = 23;
// These are interface codes, numbered apart from the orders: 35 cancels journeys here, whereas
// order 35 starts a transfer.
constexpr int32_t CODE_SEND = 34;
constexpr int32_t CODE_CANCEL_JOURNEYS = 35;
constexpr int32_t TAG_PROGRESS_SCALE = 99;
constexpr int32_t TAG_TRAVELLING = 0x1000;
constexpr int32_t TAG_TRAVELLING_SELECTED = 0x100;
constexpr int32_t TAG_SELECTED = 0x10000;

// A journey to a portal that is gone or changed sides is dropped: the occupant stays where it is.
void forgetDestination(PortalUnit& unit, const Unit* gone) {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        // The null test keeps places without a journey from matching, and from lowering the count,
        // should gone be null.
        if (unit.destination[p] == nullptr || unit.destination[p] != gone)
            continue;
        unit.destination[p] = nullptr;
        unit.remaining[p] = 0;
        unit.transitCount = std::max(unit.transitCount - 1, 0);
    }
}

// Goes further than ending a journey: total, exit point and stay flag are reset as well, so a new
// occupant finds nothing of the previous one. The count is adjusted first, while the destination
// still shows whether the place was travelling.
void clearJourney(PortalUnit& unit, int32_t place) {
    if (unit.isTravelling(place))
        unit.transitCount = std::max(unit.transitCount - 1, 0);
    unit.destination[place] = nullptr;
    unit.remaining[place] = 0;
    unit.total[place] = 1;
    unit.stayInside[place] = 0;
    unit.exitPoint[place] = {};
}

// The occupant that the building let go must take nothing of the garrison with it.
void dropAllCargo(PortalUnit& unit) {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        portal::clearCargo(portal::placeCargo(unit, p));
        portal::clearCargo(portal::attackerCargo(unit, p));
        clearJourney(unit, p);
    }
    unit.transitCount = 0;
}
} // namespace

namespace portal {

// The members are references into the unit's arrays, so writing through the result changes the
// portal itself. The place is not range-checked; callers pass a valid index.
Cargo placeCargo(PortalUnit& unit, int32_t place) {
    return {unit.occupants[place], unit.contents[place], unit.gunCrew[place], unit.gunCrewCount[place],
            unit.towedGun[place]};
}

Cargo attackerCargo(PortalUnit& unit, int32_t slot) {
    return {unit.attackers[slot], unit.attackerContents[slot], unit.attackerGunCrew[slot],
            unit.attackerGunCrewCount[slot], unit.attackerTowedGun[slot]};
}

// Source and target must be different cargos: the first step empties the target, which would wipe
// the source if they were the same.
void moveCargo(const Cargo& from, const Cargo& to) {
    clearCargo(to);
    to.record = from.record;
    // The container's arrays change hands; the emptied one is released with the rest.
    std::swap(to.contents, from.contents);
    std::copy(std::begin(from.gunCrew), std::end(from.gunCrew), std::begin(to.gunCrew));
    to.gunCrewCount = from.gunCrewCount;
    to.towedGun = from.towedGun;
    clearCargo(from);
}

void clearCargo(const Cargo& cargo) {
    cargo.record = SoldierRecord{};
    cargo.contents.release();
    for (SoldierRecord& member : cargo.gunCrew)
        member = SoldierRecord{};
    cargo.gunCrewCount = 0;
    cargo.towedGun = SoldierRecord{};
}

void clearPlace(PortalUnit& unit, int32_t place) {
    clearCargo(placeCargo(unit, place));
    // Harmless after an arrival: the destination is already null then, so the count is not lowered
    // a second time.
    clearJourney(unit, place);
    house::clearPlace(unit, place);
}

void tidyAfterLoss(PortalUnit& unit) {
    if (house::occupantCount(unit) > 0 || unit.owner == UNIT_OWNER_NOBODY)
        return;
    unit.takeSideOf(UNIT_OWNER_NOBODY);
    // receive only adds this flag for a newcomer, so one left behind by the old garrison would
    // bind the next side.
    unit.state &= static_cast<uint16_t>(~UNIT_HOLD_FIRE);
}

bool isRifleman(const UnitDesc* desc) {
    return desc != nullptr && desc->hasFlag(UDF_GUNER);
}

bool isMotorVehicle(const UnitDesc* desc) {
    return desc != nullptr && desc->hasFlag(UDF_ARMOUR);
}

bool isTowedGun(const UnitDesc* desc) {
    return desc != nullptr && desc->hasFlag(UDF_GUN);
}

bool isCarrierOrVan(const UnitDesc* desc) {
    return desc != nullptr && (desc->hasFlag(UDF_APC) || desc->hasFlag(UDF_FURG));
}

} // namespace portal

PortalUnit::~PortalUnit() {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        contents[p].release();
        attackerContents[p].release();
    }
}

int32_t PortalUnit::network() const {
    return houseType().kind;
}

void PortalUnit::initFromRecord(const UnitInitRecord& record) {
    HouseUnit::initFromRecord(record);
    // A portal damaged to its evacuation stage is a ruin whether or not it has level-0 places.
    ruined = house::evacuationDue(*this) ? 1 : 0;
    // Runs after the house's set-up and wipes every occupant and attacker record it may have
    // filled, so a portal starts without a garrison.
    dropAllCargo(*this);
}

// Journeys and fights are not stepped here directly; they hang on the ORDER_STOP case of runOrder.
void PortalUnit::tick() {
    baseTick();
    static_cast<void>(house::occupantsTick(*this));
    processOrders();
}

bool PortalUnit::startOrder() {
    switch (order) {
    case ORDER_TRANSFER:
        // The point comes in pixels; journeys and exits are in cells.
        orderPoint = house::pointToCell(orderPoint);
        return true;
    case ORDER_DROP_TRANSFER:
        return true;
    default:
        return HouseUnit::startOrder();
    }
}

bool PortalUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        if (owner == UNIT_OWNER_NOBODY)
            return false;
        // A fight suspends everything below it, so journeys stand still until it is over.
        if (fighting != 0) {
            static_cast<void>(portal::fightStep(*this));
            return false;
        }
        if (transitCount != 0)
            portal::stepJourneys(*this);
        // Winners who found no place after a takeover get out as soon as there is room.
        if (house::attackerCount(*this) > 0)
            house::releaseLeftoverAttackers(*this);
        // A damaged portal is only evacuated here when no other open one remains in its network.
        // The ruined flag prevents queuing it again, and the walk through the unit list comes last
        // because it costs most.
        if (ruined == 0 && house::evacuationDue(*this) && portal::isLastOpen(*this))
            house::queueEvacuation(*this);
        return false;
    case ORDER_ABANDON:
        portal::abandon(*this);
        return true;
    case ORDER_TRANSFER:
        return portal::runTransfer(*this);
    case ORDER_DROP_TRANSFER:
        portal::dropTransfer(*this);
        return true;
    default:
        return HouseUnit::runOrder(current);
    }
}

// Journeys, containers and gun crews are indexed by place, so shifting the records alone would
// separate them from what belongs to them.
void PortalUnit::arrange() {}

void PortalUnit::settleAttacker(int32_t slot, int32_t place) {
    portal::moveCargo(portal::attackerCargo(*this, slot), portal::placeCargo(*this, place));
    // The cargo carries no journey or combat state, so whatever the place held of these is reset
    // for the new occupant.
    clearJourney(*this, place);
    targets[place] = nullptr;
    flash[place] = 0;
    house::freshReload(*this, place);
}

bool PortalUnit::placeSupplied(int32_t place) const {
    return !isTravelling(place);
}

int32_t PortalUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    if (ruined != 0 || !isAlive()) {
        // The priority is an output and has to be set on this path too, since the house's version
        // is not called.
        priority = 0;
        return 0;
    }
    return HouseUnit::supplyNeed(supplier, priority);
}

// The house's own list is not consulted; this action is the only one added here.
void PortalUnit::listActions(FlagSet96& actions) {
    if (house::occupantCount(*this) > 0 && ruined == 0)
        actions.set(ACTION_ATTACK_GROUND);
}

void PortalUnit::listOccupants() {
    HouseUnit::listOccupants();
    InterfaceState::offerAction(CODE_CANCEL_JOURNEYS);
    InterfaceState::offerAction(CODE_SEND);
}

int32_t PortalUnit::occupantPlaceTag(uint32_t occupantId) {
    if (occupantId == SOLDIER_RECORD_ID_NONE)
        return 0;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        // Empty places are skipped first, because their id field says nothing about an occupant.
        if (occupants[p].desc == nullptr || occupants[p].id != occupantId)
            continue;
        const bool selected = p == selectedPlace;
        if (!isTravelling(p))
            return selected ? TAG_SELECTED : 0;
        // Shows the share still to go, from 99 at the start down to 0. With 25 of 50 ticks left it
        // is 25 × 99 / 50 = 49, giving 0x1031, or 0x1131 when selected. The 64-bit product cannot
        // overflow, and the lower bound of 1 avoids a division by zero.
        const int64_t progress = int64_t{remaining[p]} * TAG_PROGRESS_SCALE / std::max(total[p], 1);
        return static_cast<int32_t>(std::clamp<int64_t>(progress, 0, TAG_PROGRESS_SCALE)) + TAG_TRAVELLING +
               (selected ? TAG_TRAVELLING_SELECTED : 0);
    }
    return 0;
}

bool PortalUnit::isVisibleEnemyOf(uint32_t) {
    return false;
}

// Returns -1 on every path, whether or not the building was damaged.
int32_t PortalUnit::takeHit(Shot& shot, bool noDamage) {
    // Occupants are never hit, and a shot that only hurts enemies never touches a portal.
    if (shot.moraleShot || !isAlive())
        return -1;
    const int32_t damage = house::buildingDamage(*this, shot, noDamage);
    if (damage < 0)
        return -1;
    Unit* shooter = shotShooter(shot);
    // Also reached with zero damage: a hostile shooter that the owner can see is remembered even
    // then. Hold fire is lifted only if the shooter's side already knows this portal.
    if (shooter != nullptr && shooter->isSeenBy(owner) && house::hostile(owner, shooter->owner)) {
        house::rememberShooter(*this, *shooter, damage);
        if ((knownBy & house::sideBit(shooter->owner)) != 0)
            state &= static_cast<uint16_t>(~UNIT_HOLD_FIRE);
    }
    if (damage > 0) {
        // Set before the damage is applied, so the time of the hit is already current if the
        // portal dies from it.
        lastHitTick = g_unitTick;
        damageUnit(*this, -damage, 0, shot.owner);
    }
    return -1;
}

void PortalUnit::die(uint32_t flags, uint32_t killerOwner) {
    HouseUnit::die(flags, killerOwner);
    // Comes after the house's part, which thus still finds the records in place.
    dropAllCargo(*this);
}

void PortalUnit::onPlayerRemoved(uint32_t player) {
    // Read first, because the house's handler may change the owner.
    const bool held = owner == player;
    HouseUnit::onPlayerRemoved(player);
    if (held)
        dropAllCargo(*this);
}

void PortalUnit::forgetUnit(Unit* unit) {
    HouseUnit::forgetUnit(unit);
    forgetDestination(*this, unit);
}

void PortalUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    HouseUnit::onUnitChangedSides(unit, newOwner, newId);
    // Dropped whoever the new owner is, even if the portal now belongs to the traveller's own
    // side.
    forgetDestination(*this, unit);
}
