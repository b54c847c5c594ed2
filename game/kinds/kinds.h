#pragma once
// Unit kinds: the unit classes that descriptions create, the flying planes and their global list.
#include <cstdint>

class Unit;
class Vehicle;
struct PlaneOrder;

// The unit class of each unit kind that creates units.
enum class UnitClass : uint8_t {
    TANK,
    TANK2,
    APC,
    MZENIT,
    SAMO,
    ATG,
    GAUB,
    SZENIT,
    GUNER,
    MEDIC,
    MINER,
    FURG,
    GRUZ,
    JEEP,
    KATYA,
    PLANE,
    MACHINE,
    CRATE,
    PARA,
    HOUSE,
    PORTAL,
    HUGE,
    TURRET,
};

// A new unit object of the class, not yet registered; null without memory.
Unit* newKindUnit(UnitClass unitClass);

// Frees the train consists.
void freeTrainConsists();

// Towing: the gun a van or armoured carrier tows (null when none), and whether a towed gun is hitched
// to a tower.
Unit* towedGunOf(const Unit& carrier);
// A gun brought back behind a van or carrier that towed it: both links are set at once, without the
// hitching handshake (the crew already ride in the tower); nothing for other kinds.
void attachTowedGun(Unit& carrier, Unit& gun);
bool isGunHitched(const Unit& gun);
// The position (map pixels) and 32-step heading a towed gun takes behind its towing vehicle; a unit
// that is no towed gun answers its own position.
void towedGunFollowPoint(Unit& gun, int32_t& x, int32_t& y, int32_t& heading);

// A plane unit that has just touched down at the airfield takes the parking place, holding the runway
// until it stands parked, with its ground speed in 1/256 pixel per tick and its moving bit set; nothing
// for a unit that is no plane unit.
void settleLandedPlaneUnit(Unit& unit, int32_t airfield, int32_t parking, int32_t groundSpeed);

namespace AviaList {
[[nodiscard]] bool init(); // empties the list; true
void update();             // one tick of every flying plane
void clear();              // deletes every flying plane
// A sortie: up to count ready planes of the owner's plane group (0..4) take off, each with the
// orders in turn; the group's allowance shrinks by the planes sent.
void launchGroup(uint32_t owner, uint32_t group, uint32_t count, const PlaneOrder* orders,
                 uint32_t orderCount);
// Tells every flying plane of the owner that its owner has news for it.
void notifyOwner(uint32_t owner);
// Every flying plane drops a unit that is going away from its queued orders.
void forgetTarget(const Unit* unit);
// The statistics census of the planes in the air: each plane is a manned unit of its owner and group
// in zone 0, wherever it flies, and so is each passenger of its cargo in the passenger's group.
void countIntoStats();
// A plane unit of the airfield lifts off: a flying plane takes its position, direction, speed, hit
// points, squad, owner, flying orders and a copy of its occupants. true: the plane flies and the caller
// deletes the unit; false: nothing changed and the unit stays on the ground.
[[nodiscard]] bool launchFromUnit(Vehicle& unit, int32_t airfield);
// The map view's plane passes: mark what the planes drew last frame, draw their shadows, draw them.
void invalidateAll();
void drawShadows();
void drawAll();
} // namespace AviaList
