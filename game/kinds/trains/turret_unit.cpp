// The turret's body: set-up, the link to its huge unit, putting on and taking off the map, the tick,
// death, and the common answers it gives.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/turret_link.h"
#include "game/world/desc/huge_desc.h"

TurretUnit* asTurret(Unit* unit) {
    return dynamic_cast<TurretUnit*>(unit);
}

const TurretDesc& TurretUnit::turretDesc() const {
    return static_cast<const TurretDesc&>(*desc);
}

void linkTurretToHuge(Unit& turret, HugeUnit& carrier, int32_t turretIndex) {
    if (TurretUnit* t = asTurret(&turret))
        t->linkToHuge(carrier, turretIndex);
}

void setTurretDirection(Unit& turret, int32_t newDirection) {
    if (TurretUnit* t = asTurret(&turret))
        t->setDirection(newDirection);
}

void TurretUnit::linkToHuge(HugeUnit& carrier, int32_t turretIndex) {
    huge = &carrier;
    index = turretIndex;
}

void TurretUnit::setDirection(int32_t newDirection) {
    direction = static_cast<uint8_t>(newDirection & 31);
    wantedDirection = direction;
}

void TurretUnit::pixelPosition(int32_t& x, int32_t& y) const {
    if (huge == nullptr || index < 0) {
        x = pixelX();
        y = pixelY();
        return;
    }
    huge->pixelPosition(x, y);
    huge->addTurretOffset(index, x, y);
}

void TurretUnit::drawOffset(int32_t& x, int32_t& y) const {
    x = 0;
    y = 0;
    if (huge != nullptr && index >= 0)
        huge->addTurretDrawOffset(index, x, y);
}

bool TurretUnit::isUnmanned() {
    return false;
}
void TurretUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    Unit::riderOffset(value, dx, dy);
}
void TurretUnit::listActions(FlagSet96& actions) {
    Unit::listActions(actions);
}
int32_t TurretUnit::classifyTarget(const TargetQuery& query) {
    return Unit::classifyTarget(query);
}
int32_t TurretUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return Unit::performOnTarget(query, action);
}
int32_t TurretUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return Unit::canDoAction(action, x, y, target);
}
int32_t TurretUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return Unit::actionCost(action, x, y, target, queued);
}
int32_t TurretUnit::idle() {
    wantedDirection = direction;
    return Unit::idle();
}
bool TurretUnit::startOrder() {
    return Unit::startOrder();
}
bool TurretUnit::runOrder(UnitOrder current) {
    return Unit::runOrder(current);
}
void TurretUnit::updateVisibility() {
    Unit::updateVisibility();
}
void TurretUnit::placeOnGrid() {}
void TurretUnit::removeFromGrid() {}
void TurretUnit::addToForces(uint32_t, uint8_t) {}
void TurretUnit::initFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
    footprint.clear();
    direction = wantedDirection = static_cast<uint8_t>(record.direction & 31);
    turnDelay = 0;
    huge = nullptr;
    index = TURRET_INDEX_NONE;
}
void TurretUnit::putOnMap() {
    Unit::putOnMap();
}
void TurretUnit::takeOffMap(bool quiet) {
    if (huge != nullptr)
        huge->forgetTurret(this);
    Unit::takeOffMap(quiet);
}
void TurretUnit::tick() {
    Unit::tick();
}
void TurretUnit::tickDead() {}
void TurretUnit::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
}
int32_t TurretUnit::computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) {
    return Unit::computeDamage(shot, boomKind, noDamage);
}
int32_t TurretUnit::takeHit(Shot& shot, bool noDamage) {
    return Unit::takeHit(shot, noDamage);
}
void TurretUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    Unit::onUnitChangedSides(unit, newOwner, newId);
}
void TurretUnit::forgetUnit(Unit* unit) {
    Unit::forgetUnit(unit);
}
void TurretUnit::forgetPlane(Avia* plane) {
    Unit::forgetPlane(plane);
}
int32_t TurretUnit::launchShot(Shot& shot) {
    return Unit::launchShot(shot);
}
void TurretUnit::setupFromMapRecord(const MissionUnitRecord& record) {
    Unit::setupFromMapRecord(record);
}
void TurretUnit::reserveCells() {}
void TurretUnit::releaseCells() {}
void TurretUnit::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
}
int32_t TurretUnit::turnTowardWanted() {
    return 0;
}
