#pragma once
// Internal to the portal: what a place or an attacker slot holds, and what the portal's operations
// share about kinds, networks, journeys and the fight inside.
#include "game/kinds/houses/portal_unit.h"

#include <cstdint>

class UnitDesc;

namespace portal {

// A place or an attacker slot: the record and what travels with it.
struct Cargo {
    SoldierRecord& record;
    UnitContainer& contents;
    SoldierRecord (&gunCrew)[PORTAL_GUN_CREW];
    uint8_t& gunCrewCount;
    SoldierRecord& towedGun;
};

Cargo placeCargo(PortalUnit& unit, int32_t place);
Cargo attackerCargo(PortalUnit& unit, int32_t slot);
// What the unit carries goes into the cargo beside its record: its container, a towed gun's crew, and
// the gun a carrier or van tows (the gun's unit is deleted).
void packCarried(const Cargo& cargo, Unit& unit);
// The record and what it carries move into the other cargo, which must be empty; the first is emptied.
void moveCargo(const Cargo& from, const Cargo& to);
// Empties the record and what it carries.
void clearCargo(const Cargo& cargo);
// Everything a place holds goes: cargo, journey, window and reload; the selection when it was there.
void clearPlace(PortalUnit& unit, int32_t place);
// The portal's empty places carry nothing; a portal without occupants belongs to nobody.
void tidyAfterLoss(PortalUnit& unit);

// The kinds by the description's flags. Medics carry the rifleman's flag too.
bool isRifleman(const UnitDesc* desc);
bool isMotorVehicle(const UnitDesc* desc);
bool isTowedGun(const UnitDesc* desc);
bool isCarrierOrVan(const UnitDesc* desc);

// A unit made of the cargo at the exit towards cell (x, y), into the running order's target when
// intoTarget is set (place: the record's place, -1 for an attacker). NO_UNIT keeps the cargo as it is.
// MADE empties nothing: the caller clears the place or the slot.
enum class Made { MADE, NO_ROOM, NO_UNIT };
Made letCargoOut(PortalUnit& unit, const Cargo& cargo, int32_t place, int32_t x, int32_t y, bool intoTarget);

// The network: whether no other open portal of this one's group value exists, and the open portal of
// the network owned by this one's side or nobody that lies nearest to the cell (null when none).
bool isLastOpen(const PortalUnit& unit);
PortalUnit* nearestOpen(const PortalUnit& unit, int32_t x, int32_t y);
// Whether the unit is a portal of this one's network.
PortalUnit* asNetworkPortal(const PortalUnit& unit, Unit* other);

// Orders 35 and 36: true when the order ends.
bool runTransfer(PortalUnit& unit);
void dropTransfer(PortalUnit& unit);
// The journeys' step of the idle work: arrivals and countdowns.
void stepJourneys(PortalUnit& unit);
// Every travelling place starts its journey again from its full time.
void restartJourneys(PortalUnit& unit);
// Order 34: the last open portal of a network takes the network with it; any portal becomes a ruin.
void abandon(PortalUnit& unit);

// The fight inside when due: its countdown, or the melee test and a bout; true when a bout ran.
bool fightStep(PortalUnit& unit);

} // namespace portal
