// Placeholders of the towed guns, one section per part still being built. Each does the harmless
// least: the vehicle's answer where there is one, nothing or failure otherwise.
#include "game/kinds/guns/gun_kinds.h"
#include "game/world/desc/gun_desc.h"

// ---- section: set-up, tick, moving, towing ----

bool GunUnit::isSelected() {
    return Vehicle::isSelected();
}
bool GunUnit::isVisibleToLocalPlayer() {
    return Vehicle::isVisibleToLocalPlayer();
}
int32_t GunUnit::selectionType() {
    return Vehicle::selectionType();
}
int32_t GunUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return Vehicle::canDoAction(action, x, y, target);
}
int32_t GunUnit::idle() {
    return Vehicle::idle();
}
bool GunUnit::startOrder() {
    return Vehicle::startOrder();
}
bool GunUnit::runOrder(UnitOrder current) {
    return Vehicle::runOrder(current);
}
int32_t GunUnit::sightRange() {
    return Vehicle::sightRange();
}
Unit* GunUnit::leadUnit() {
    return Vehicle::leadUnit();
}
void GunUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
}
void GunUnit::putOnMap() {
    Vehicle::putOnMap();
}
void GunUnit::takeOffMap(bool quiet) {
    Vehicle::takeOffMap(quiet);
}
void GunUnit::tick() {
    Vehicle::tick();
}
bool GunUnit::isAtEntryCell(Unit*) {
    return false;
}
void GunUnit::approachEntryCell(Unit*) {}
bool GunUnit::isReadyToTakeIn(Unit* unit) {
    return Vehicle::isReadyToTakeIn(unit);
}
int32_t GunUnit::currentSpeed() {
    return Vehicle::currentSpeed();
}
void GunUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
}
void GunUnit::turnTowardWanted() {
    Vehicle::turnTowardWanted();
}
void GunUnit::stepMovement() {
    Vehicle::stepMovement();
}
int32_t GunUnit::moveStep() {
    return Vehicle::moveStep();
}
void GunUnit::settleOnCell() {}
void GunUnit::followTowingVehicle(int32_t& x, int32_t& y, int32_t& heading) {
    x = pixelX();
    y = pixelY();
    heading = body;
}
void GunUnit::towStep() {}
void GunUnit::release() {
    tower = nullptr;
}
void GunUnit::releaseUnmanned() {
    tower = nullptr;
}
const GunDesc& GunUnit::gunDesc() const {
    return static_cast<const GunDesc&>(*desc);
}
bool GunUnit::isMovingNow() const {
    return false;
}
bool isGunHitched(const Unit&) {
    return false;
}
void towedGunFollowPoint(Unit& gun, int32_t& x, int32_t& y, int32_t& heading) {
    x = gun.pixelX();
    y = gun.pixelY();
    heading = 0;
}

// ---- section: crew, damage, death ----

// ---- section: kinds and fire ----

void GunUnit::traverseBarrel() {}
uint8_t GunUnit::aimAtUnit(Unit&, const UnitDescShot&, int32_t) {
    return FIRE_NO_AMMO;
}
uint8_t GunUnit::aimAtPoint(int32_t, int32_t, const UnitDescShot&, int32_t) {
    return FIRE_NO_AMMO;
}
Shot* GunUnit::fireGun() {
    return nullptr;
}
int32_t GunUnit::weaponReload(const UnitDescShot&) const {
    return 0;
}
int32_t GunUnit::weaponMinRange(const UnitDescShot&) const {
    return 0;
}
int32_t GunUnit::weaponMaxRange(const UnitDescShot&) const {
    return 0;
}
bool GunUnit::hasAmmoFor(const UnitDescShot&) const {
    return false;
}
int32_t GunUnit::launchSpread(const UnitDescShot&) const {
    return 0;
}

void AtgUnit::listActions(FlagSet96& actions) {
    GunUnit::listActions(actions);
}
int32_t AtgUnit::classifyTarget(const TargetQuery&) {
    return 0;
}
int32_t AtgUnit::performOnTarget(const TargetQuery&, int32_t) {
    return 0;
}
int32_t AtgUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return GunUnit::canDoAction(action, x, y, target);
}
int32_t AtgUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return GunUnit::actionCost(action, x, y, target, queued);
}
int32_t AtgUnit::idle() {
    return GunUnit::idle();
}
bool AtgUnit::startOrder() {
    return GunUnit::startOrder();
}
bool AtgUnit::runOrder(UnitOrder current) {
    return GunUnit::runOrder(current);
}
void AtgUnit::initFromRecord(const UnitInitRecord& record) {
    GunUnit::initFromRecord(record);
}
void AtgUnit::tick() {
    GunUnit::tick();
}
void AtgUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    if (unit == target)
        target = nullptr;
    GunUnit::onUnitChangedSides(unit, newOwner, newId);
}
void AtgUnit::forgetUnit(Unit* unit) {
    if (unit == target)
        target = nullptr;
    GunUnit::forgetUnit(unit);
}
int32_t AtgUnit::launchShot(Shot& shot) {
    return GunUnit::launchShot(shot);
}
void AtgUnit::digestFields(DigestSink& sink) const {
    GunUnit::digestFields(sink);
}
void AtgUnit::groundFight() {}
void AtgUnit::selectWeapon(uint8_t, int32_t) {}
const UnitDescShot* AtgUnit::secondWeapon() const {
    return nullptr;
}

void GaubUnit::listActions(FlagSet96& actions) {
    GunUnit::listActions(actions);
}
int32_t GaubUnit::classifyTarget(const TargetQuery&) {
    return 0;
}
int32_t GaubUnit::performOnTarget(const TargetQuery&, int32_t) {
    return 0;
}
int32_t GaubUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return GunUnit::canDoAction(action, x, y, target);
}
int32_t GaubUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return GunUnit::actionCost(action, x, y, target, queued);
}
int32_t GaubUnit::idle() {
    return GunUnit::idle();
}
bool GaubUnit::startOrder() {
    return GunUnit::startOrder();
}
bool GaubUnit::runOrder(UnitOrder current) {
    return GunUnit::runOrder(current);
}
void GaubUnit::initFromRecord(const UnitInitRecord& record) {
    GunUnit::initFromRecord(record);
}
void GaubUnit::tick() {
    GunUnit::tick();
}
int32_t GaubUnit::launchShot(Shot& shot) {
    return GunUnit::launchShot(shot);
}

int32_t SzenitUnit::idle() {
    return AtgUnit::idle();
}
bool SzenitUnit::runOrder(UnitOrder current) {
    return AtgUnit::runOrder(current);
}
void SzenitUnit::initFromRecord(const UnitInitRecord& record) {
    AtgUnit::initFromRecord(record);
}
void SzenitUnit::tick() {
    AtgUnit::tick();
}
void SzenitUnit::forgetPlane(Avia* plane) {
    if (plane == airTarget)
        airTarget = nullptr;
    AtgUnit::forgetPlane(plane);
}
void SzenitUnit::approachEntryCell(Unit* unit) {
    AtgUnit::approachEntryCell(unit);
}
int32_t SzenitUnit::launchShot(Shot& shot) {
    return AtgUnit::launchShot(shot);
}
void SzenitUnit::digestFields(DigestSink& sink) const {
    AtgUnit::digestFields(sink);
}
void SzenitUnit::fireAtPlane(Avia&) {}

// ---- section: drawing ----
