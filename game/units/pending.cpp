// Placeholders of the unit core, until the parts that give these operations their behaviour are built.
// Each does the harmless least: nothing, null, 0 or "no".
#include "game/units/movement_curves.h"
#include "game/units/units.h"
#include "game/units/vehicle.h"

// The mission's units are not read yet: a mission starts without units.
bool loadMissionUnits() {
    return true;
}
bool initShotPools() {
    return true;
}
void freeShotPools() {}
void updateShots() {}
// No animation lies on the map yet, so none is trampled.
void removeTrampledAnimats(int32_t, int32_t) {}
// No shots fly yet, so none names a unit.
void replaceShotUnitId(const Unit&, uint16_t) {}
void clearShotUnitId(const Unit&) {}
// Entry points are not read yet: no player has one.
bool playerEntryCorner(uint32_t, int32_t&, int32_t&) {
    return false;
}

// Unit operations whose root behaviour belongs to the movement, hits and morale, crew, fire, map
// presence, view and savegame parts.
int32_t Unit::marchSpeed() {
    return 0;
}
void Unit::hitPoint(int32_t, int32_t, int32_t& x, int32_t& y, int32_t& sizeClass) {
    x = pixelX();
    y = pixelY();
    sizeClass = 0;
}
void Unit::listOccupants() {}
bool Unit::canPassengersEnter(Unit*) {
    return false;
}
int32_t Unit::groupAmmoPercent(int32_t, int32_t& count, uint8_t) {
    count = 0;
    return 0;
}
// No movement smoke can be described yet: "movesmoke" is refused until animation references are read.
void spawnMoveSmoke(const Vehicle&) {}
void Unit::tick() {}
void Unit::tickDead() {}
// Negative: no hit.
int32_t Unit::computeDamage(Shot&, int32_t& boomKind, bool) {
    boomKind = 0;
    return -1;
}
void Unit::invalidate() {}
void Unit::queueDraw() {}
void Unit::drawLayer1() {}
void Unit::drawLayer2() {}
void Unit::drawLayer3() {}
void Unit::drawLayer4() {}
void Unit::drawLayer5() {}
void Unit::drawOverlay() {}
void Unit::drawSpecial() {}
void Unit::plotOnMinimap() {}
void Unit::plotOnOverview() {}
void Unit::updateOwnStatus(int32_t) {}
// Units cannot be saved or loaded yet: both fail rather than pretend.
bool Unit::load(Stream&) {
    return false;
}
void Unit::setupFromMapRecord(const MissionUnitRecord&) {}
void Unit::setupFromMapRecordAt(const MissionUnitRecord&, int32_t, int32_t, int32_t) {}
void Unit::addMapPassenger(const uint8_t*) {}
void Unit::addPassengerRecord(const uint8_t*, const UnitDesc*) {}
void Unit::addMapCrew(const uint8_t*) {}
void Unit::addCrewRecord(const uint8_t*, const UnitDesc*) {}
void Unit::aiTick(int32_t) {}
bool Unit::save(Stream&) {
    return false;
}
void Unit::relocate() {}

// Boarding, leaving and the passengers' work come with the rest of the container: until then nobody
// boards or gets out.
// An empty container has no passenger targets to drop.
void UnitContainer::forgetTarget(const Unit*) {}
void UnitContainer::board(Unit*) {}
Unit* UnitContainer::alightPassenger(int32_t) {
    return nullptr;
}
Unit* UnitContainer::alightById(uint32_t) {
    return nullptr;
}
int32_t UnitContainer::slowestPassengerSpeed() {
    return 0;
}
void UnitContainer::updateMorale() {}
// Until the container spreads hits, trains, supplies and reports its records, a vehicle's occupants
// are untouched by hits, supply and experience, and are dropped unreported with a dead vehicle.
void UnitContainer::hitOccupants(Shot&, int32_t) {}
// No passenger is known to be a soldier: a hit never takes an unmanned vehicle from its owner.
bool UnitContainer::noSoldierPassengers() {
    return false;
}
void UnitContainer::adjustAllRecords(int32_t, bool, int32_t) {}
void UnitContainer::updateCrewSkill(int32_t) {}
void UnitContainer::reportKilledAndRelease() {
    release();
}
int32_t UnitContainer::passengersSupplyNeed(Unit*, int32_t&) {
    return 0;
}
int32_t UnitContainer::passengersTakeSupply(Unit*) {
    return 0;
}
// No passengers and no stored crew to count, to match against a group or to carry.
void UnitContainer::countPassengersInStats() {}
bool UnitContainer::hasGroupMember(int32_t) {
    return false;
}
void UnitContainer::addToForces(uint32_t, int32_t) {}
void UnitContainer::tick() {}
// No passengers, so no place is out of reach and none is done.
void UnitContainer::firePassengers(uint8_t& outOfReach, uint8_t& done) {
    outOfReach = 0;
    done = 0;
}
