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
int32_t Unit::expectedDamage(int32_t, int32_t) {
    return 0;
}
void Unit::relationToLocalPlayer(uint32_t (&words)[3]) {
    words[0] = 0;
    words[1] = 0;
    words[2] = 0;
}
void Unit::statusInfo(UnitStatusInfo&) {}
void Unit::listOccupants() {}
bool Unit::canPassengersEnter(Unit*) {
    return false;
}
int32_t Unit::groupAmmoPercent(int32_t, int32_t& count, uint8_t) {
    count = 0;
    return 0;
}
void Unit::noticeAttacker(Unit*, Unit*) {}
void Unit::makeWay(int32_t, int32_t) {}
int32_t Unit::sightRange() {
    return unitSightRange(*this, 0);
}
// No sight rule yet (weather and difficulty come with it): units see nothing.
int32_t unitSightRange(const Unit&, int32_t) {
    return 0;
}
// The attacker memory, panic, periodic effects and permanent animations come with hits and morale.
void Unit::baseTick() {}
// No movement smoke can be described yet: "movesmoke" is refused until animation references are read.
void spawnMoveSmoke(const Vehicle&) {}
void Unit::revealFog() {}
void Unit::updateVisibility() {}
void Unit::countIntoStats() {}
void Unit::addToForces(uint32_t, uint8_t) {}
void Unit::tick() {}
void Unit::tickDead() {}
void Unit::die(uint32_t, uint32_t) {}
void Unit::onPlayerRemoved(uint32_t) {}
const SoundRef* Unit::selectSound(int32_t) {
    return nullptr;
}
const SoundRef* Unit::orderAckSound(int32_t, UnitOrder) {
    return nullptr;
}
void Unit::sayEvent(int32_t, int32_t) {}
void Unit::trampleAnimats() {}
// Negative: no hit.
int32_t Unit::computeDamage(Shot&, int32_t& boomKind, bool) {
    boomKind = 0;
    return -1;
}
int32_t Unit::takeHit(Shot&, bool) {
    return 0;
}
int32_t Unit::changeHealth(int32_t, uint32_t, uint32_t) {
    return 0;
}
void Unit::addExperience(int32_t) {}
int32_t Unit::supplyNeed(Unit*, int32_t& priority) {
    priority = 0;
    return 0;
}
int32_t Unit::takeSupply(Unit*) {
    return 0;
}
void Unit::adjustStat(int32_t, bool, int32_t) {}
bool Unit::changeMorale(int32_t, uint32_t, uint32_t) {
    return false;
}
void Unit::onUnitChangedSides(Unit*, uint32_t, uint16_t) {}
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
void UnitContainer::tick() {}
// No passengers, so no place is out of reach and none is done.
void UnitContainer::firePassengers(uint8_t& outOfReach, uint8_t& done) {
    outOfReach = 0;
    done = 0;
}
