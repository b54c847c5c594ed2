// Journeys between the portals of a network: the network's queries, sending occupants off, cancelling
// their journeys, the journeys' countdown and the arrival at the destination, and giving a portal up.
#include "game/kinds/houses/house_local.h"
#include "game/kinds/houses/portal_local.h"

#include "engine/math/maths.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <vector>

namespace {
// Moves occupants between portals that share a network value. runTransfer picks a destination and
// writes a journey into the sender's per-place arrays; stepJourneys counts it down, and arrive
// hands the cargo over through receive. The occupant's record stays with the sender during the
// whole journey, so a refused arrival simply leaves it there. transitCount has to match the number
// of places with a destination, because stepJourneys stops once it reads zero. A transfer's order
// point is already in cells, while the orders queued from here take pixels.
constexpr int32_t CELL_CENTRE = 16;

// The unit itself passes this test too: nearestOpen can therefore return the sender, and
// isLastOpen has to skip it. Null and units of other classes fail the dynamic_cast.
bool isOpenPortalOf(const PortalUnit& unit, const Unit* other) {
    const auto* portal = dynamic_cast<const PortalUnit*>(other);
    return portal != nullptr && isPortal(portal) && portal->network() == unit.network() &&
           portal->ruined == 0;
}

// Searches only the places this building has, not the full array. A travelling occupant still
// blocks its place, since its record remains there.
int32_t firstFreePlace(const PortalUnit& unit) {
    for (int32_t p = 0; p < house::placeCount(unit); ++p)
        if (unit.occupants[p].desc == nullptr)
            return p;
    return HOUSE_NO_PLACE;
}

int32_t firstFreeAttackerSlot(const PortalUnit& unit) {
    for (int32_t k = 0; k < HOUSE_UNIT_PLACES; ++k)
        if (unit.attackers[k].desc == nullptr)
            return k;
    return HOUSE_NO_PLACE;
}

// ⌊√(dx² + dy²) × "transferdelay" + 1⌋ ticks between the two portals' cells.
int32_t journeyTime(const PortalUnit& from, const PortalUnit& to) {
    const double dx = to.cellX - from.cellX;
    const double dy = to.cellY - from.cellY;
    // Portals 3 cells apart in x and 4 in y, with a transferDelay of 10, give 5 × 10 + 1 = 51
    // ticks.
    const double ticks = mathSqrt(dx * dx + dy * dy) * from.houseType().transferDelay + 1.0;
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined.
    return static_cast<int32_t>(std::clamp(ticks, 1.0, 2147483647.0));
}

void startJourney(PortalUnit& unit, int32_t place, PortalUnit& to, int32_t ticks, bool stay) {
    // Tested before the destination is overwritten: an occupant already under way may be
    // redirected and must not be counted twice.
    if (!unit.isTravelling(place))
        ++unit.transitCount;
    unit.destination[place] = &to;
    unit.remaining[place] = ticks;
    unit.total[place] = ticks;
    unit.exitPoint[place] = {static_cast<int16_t>(orderPointX(unit.orderPoint)),
                             static_cast<int16_t>(orderPointY(unit.orderPoint))};
    unit.stayInside[place] = stay ? 1 : 0;
}

// Counts down without checking, so callers make sure that the place is travelling. Total, exit
// point and stay flag are left as they are; clearPlace resets those.
void endJourney(PortalUnit& unit, int32_t place) {
    unit.destination[place] = nullptr;
    unit.remaining[place] = 0;
    unit.transitCount = std::max(unit.transitCount - 1, 0);
}

// The destination's part of an arrival: the cargo goes into a place or an attacker slot; false when
// it cannot go in (an ally's portal, no room, or an assault of a third side).
bool receive(PortalUnit& source, int32_t place, PortalUnit& to) {
    const portal::Cargo cargo = portal::placeCargo(source, place);
    const uint32_t side = source.owner;
    if (house::alliedOther(side, to.owner))
        return false;
    if (to.owner == UNIT_OWNER_NOBODY) {
        // An empty portal takes the occupant into the place of the same number when it has one.
        const int32_t into = place < house::placeCount(to) ? place : firstFreePlace(to);
        if (into == HOUSE_NO_PLACE)
            return false;
        // The flag is only ever added here. tidyAfterLoss clears it when a portal empties, so that
        // the next side does not inherit it.
        if ((source.state & UNIT_HOLD_FIRE) != 0)
            to.state |= UNIT_HOLD_FIRE;
        to.aiFlags = source.aiFlags;
        portal::moveCargo(cargo, portal::placeCargo(to, into));
        to.takeSideOf(side);
        to.knownBy |= house::sidesSeeing(to);
        return true;
    }
    if (to.owner == side) {
        const int32_t into = firstFreePlace(to);
        if (into == HOUSE_NO_PLACE)
            return false;
        portal::moveCargo(cargo, portal::placeCargo(to, into));
        to.knownBy |= house::sidesSeeing(to);
        return true;
    }
    // A side that is neither hostile nor the owner is refused, and so is a second attacking side
    // while a fight is on.
    if (!house::hostile(side, to.owner) || (to.fighting != 0 && to.attackerOwner != side))
        return false;
    const int32_t slot = firstFreeAttackerSlot(to);
    if (slot == HOUSE_NO_PLACE)
        return false;
    portal::moveCargo(cargo, portal::attackerCargo(to, slot));
    // Only the attacker that opens the fight records the side and its settings; later arrivals of
    // the same side join it unchanged.
    if (to.fighting == 0) {
        to.savedReference = source.aiFlags;
        to.savedHoldFire = (source.state & UNIT_HOLD_FIRE) != 0 ? 1 : 0;
        to.attackerOwner = static_cast<uint8_t>(side);
    }
    to.fighting = 1;
    to.fightLevel = 0;
    // A countdown already running is kept, so reinforcements do not postpone the fight. The field
    // is a byte: a configured delay of 300 becomes 255.
    if (to.fightDelay == 0)
        to.fightDelay = static_cast<uint8_t>(std::clamp(to.houseType().delayBeforeFight, 0, 255));
    return true;
}

// The journey of a place ends; the occupant moves into its destination when it can go in there, and
// comes out at its exit point when it took an empty portal and was not to stay.
void arrive(PortalUnit& unit, int32_t place) {
    PortalUnit* to = unit.destination[place];
    const PortalCell exit = unit.exitPoint[place];
    const bool stay = unit.stayInside[place] != 0;
    // The destination is read before this call because it sets the pointer to null.
    endJourney(unit, place);
    if (to == nullptr || unit.occupants[place].desc == nullptr)
        return;
    // The id and the destination's ownership are taken before receive, which empties the record
    // and may change the owner.
    const uint32_t recordId = unit.occupants[place].id;
    const bool wasEmpty = to->owner == UNIT_OWNER_NOBODY;
    if (!receive(unit, place, *to))
        return;
    // The exit cell is turned back into pixels at the cell's centre: the order carries the
    // record's id, since the occupant may now sit in a different place.
    if (wasEmpty && !stay)
        to->queueOrder(ORDER_LET_ONE_OUT,
                       packOrderPoint(static_cast<uint16_t>(exit.x * CELL_PIXELS + CELL_CENTRE),
                                      static_cast<uint16_t>(exit.y * CELL_PIXELS + CELL_CENTRE)),
                       recordId);
    // receive has already moved the cargo out; this resets the rest of the place, and the sender
    // falls to nobody if that was its last occupant.
    portal::clearPlace(unit, place);
    portal::tidyAfterLoss(unit);
}

// Sending occupants to this portal itself lets them out here towards the order's cell.
bool letOutHere(PortalUnit& unit) {
    const int32_t x = orderPointX(unit.orderPoint);
    const int32_t y = orderPointY(unit.orderPoint);
    const int32_t place = unit.selectedPlace;
    // With nobody selected the whole garrison is unloaded through a separate order, and this one
    // ends.
    if (place == HOUSE_NO_PLACE) {
        unit.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(x * CELL_PIXELS + CELL_CENTRE),
                          static_cast<uint16_t>(y * CELL_PIXELS + CELL_CENTRE), nullptr);
        return true;
    }
    if (place < 0 || place >= HOUSE_UNIT_PLACES || unit.occupants[place].desc == nullptr)
        return true;
    // Any result other than DONE keeps the order running, so the exit is tried again.
    return unit.letOutPlace(place, x, y, false) == LetOut::DONE;
}
} // namespace

namespace portal {

PortalUnit* asNetworkPortal(const PortalUnit& unit, Unit* other) {
    auto* portal = dynamic_cast<PortalUnit*>(other);
    if (portal == nullptr || !isPortal(portal) || portal->network() != unit.network())
        return nullptr;
    return portal;
}

bool isLastOpen(const PortalUnit& unit) {
    for (const Unit* other = unitList; other != nullptr; other = other->nextUnit)
        if (other != &unit && isOpenPortalOf(unit, other))
            return false;
    return true;
}

PortalUnit* nearestOpen(const PortalUnit& unit, int32_t x, int32_t y) {
    PortalUnit* best = nullptr;
    // Starting from the limit means that a portal at exactly this squared distance or beyond is
    // never chosen. On equal distances the earlier one in the unit list wins.
    int64_t bestDistance = PORTAL_REACH_SQUARED;
    for (Unit* other = unitList; other != nullptr; other = other->nextUnit) {
        if (!isOpenPortalOf(unit, other) || (other->owner != unit.owner && other->owner != UNIT_OWNER_NOBODY))
            continue;
        const int64_t dx = other->cellX - x;
        const int64_t dy = other->cellY - y;
        const int64_t d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<PortalUnit*>(other);
        }
    }
    return best;
}

bool runTransfer(PortalUnit& unit) {
    PortalUnit* to = nullptr;
    bool stay = false;
    // Only an explicit, acceptable target makes the occupants stay inside. Otherwise the order
    // falls back to the open portal nearest to the point, and stay remains false.
    if (orderTargetsUnit(unit.order)) {
        PortalUnit* target = asNetworkPortal(unit, unitByHandle(unit.orderTarget));
        if (target != nullptr && (target->owner == unit.owner || target->owner == UNIT_OWNER_NOBODY ||
                                  house::hostile(unit.owner, target->owner))) {
            to = target;
            stay = true;
        }
    }
    if (to == nullptr)
        to = nearestOpen(unit, orderPointX(unit.orderPoint), orderPointY(unit.orderPoint));
    if (to == nullptr)
        return true;
    // Choosing this portal as the explicit target ends the order with nothing done; being merely
    // the nearest one means letting occupants out here.
    if (to == &unit)
        return stay || letOutHere(unit);
    const int32_t ticks = journeyTime(unit, *to);
    if (unit.selectedPlace != HOUSE_NO_PLACE) {
        if (unit.selectedPlace >= 0 && unit.selectedPlace < HOUSE_UNIT_PLACES &&
            unit.occupants[unit.selectedPlace].desc != nullptr)
            startJourney(unit, unit.selectedPlace, *to, ticks, stay);
        return true;
    }
    const int32_t delay = unit.houseType().unloadDelay;
    int32_t k = 0;
    // k counts occupied places, not place numbers, so gaps cost no time. With a delay of 20 and 51
    // ticks, occupants in places 0, 2 and 5 get 51, 71 and 91.
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (unit.occupants[p].desc != nullptr)
            startJourney(unit, p, *to, delay * k++ + ticks, stay);
    return true;
}

void dropTransfer(PortalUnit& unit) {
    const int32_t place = unit.selectedPlace;
    if (place != HOUSE_NO_PLACE) {
        if (place >= 0 && place < HOUSE_UNIT_PLACES && unit.isTravelling(place))
            endJourney(unit, place);
        return;
    }
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (unit.isTravelling(p))
            endJourney(unit, p);
    unit.transitCount = 0;
}

void stepJourneys(PortalUnit& unit) {
    // The count is read again on each pass because arrive lowers it.
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES && unit.transitCount != 0; ++p) {
        if (!unit.isTravelling(p))
            continue;
        // The arrival falls on the step after the countdown reaches zero. When the destination
        // refuses, the journey is over and is not retried.
        if (unit.remaining[p] == 0)
            arrive(unit, p);
        else
            --unit.remaining[p];
    }
}

void restartJourneys(PortalUnit& unit) {
    // The total includes the stagger given by runTransfer, so occupants sent together keep their
    // spacing.
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (unit.isTravelling(p))
            unit.remaining[p] = unit.total[p];
}

void abandon(PortalUnit& unit) {
    // For this order the point holds no position: its two halves carry the death flags and the
    // killer's side.
    const auto flags = static_cast<uint32_t>(orderPointX(unit.orderPoint));
    const auto killer = static_cast<uint32_t>(orderPointY(unit.orderPoint));
    if (isLastOpen(unit)) {
        // The whole network goes, this portal too; the list is taken first since killing changes it.
        std::vector<Unit*> network;
        // asNetworkPortal does not look at the ruined flag, so portals already in ruins are
        // destroyed along with the rest.
        for (Unit* other = unitList; other != nullptr; other = other->nextUnit)
            if (asNetworkPortal(unit, other) != nullptr && other->isAlive())
                network.push_back(other);
        for (Unit* portal : network)
            killUnit(*portal, flags, killer);
    }
    unit.ruined = 1;
}

} // namespace portal
