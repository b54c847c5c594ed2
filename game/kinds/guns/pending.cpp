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

// ---- section: drawing ----
