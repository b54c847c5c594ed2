// Placeholders of the van, the jeep and the towers' shared steps, until they are built. Each does the
// harmless least: the vehicle's own behaviour, or no towing at all.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/towing.h"

// ---- towing: the towers' shared steps ----

bool mayTowGun(const Unit&, int32_t, const Unit&) {
    return false;
}
bool towerReadyToHitch(Vehicle&, Unit&, bool (*)(Vehicle&)) {
    return false;
}
void prepareTowerToHitch(Vehicle&, Unit&) {}
void takeGunCrewAboard(Vehicle&, Unit&) {}
int32_t towingSpeed(int32_t speed, const int32_t*, const Unit&) {
    return speed;
}
bool runPutDown(Vehicle&, Unit*&) {
    return false;
}
void putGunDown(Vehicle&, Unit*&) {}
void releaseOnTowerDeath(Vehicle&, Unit*&) {}
void releaseWhenEmptied(Vehicle&, Unit*&) {}
void queueUnloadBehind(Vehicle&) {}

// ---- the van ----

void FurgUnit::listActions(FlagSet96& actions) {
    Vehicle::listActions(actions);
}
int32_t FurgUnit::classifyTarget(const TargetQuery& query) {
    return Vehicle::classifyTarget(query);
}
int32_t FurgUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return Vehicle::performOnTarget(query, action);
}
int32_t FurgUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return Vehicle::canDoAction(action, x, y, target);
}
int32_t FurgUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return Vehicle::actionCost(action, x, y, target, queued);
}
bool FurgUnit::isVisibleEnemyOf(uint32_t player) {
    return Vehicle::isVisibleEnemyOf(player);
}
void FurgUnit::approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) {
    Vehicle::approachCell(x, y, kind, cx, cy);
}
int32_t FurgUnit::selectionType() {
    return Vehicle::selectionType();
}
void FurgUnit::listOccupants() {
    Vehicle::listOccupants();
}
bool FurgUnit::startOrder() {
    return Vehicle::startOrder();
}
bool FurgUnit::runOrder(UnitOrder current) {
    return Vehicle::runOrder(current);
}
void FurgUnit::updateVisibility() {
    Vehicle::updateVisibility();
}
void FurgUnit::placeOnGrid() {
    Vehicle::placeOnGrid();
}
void FurgUnit::removeFromGrid() {
    Vehicle::removeFromGrid();
}
void FurgUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
}
void FurgUnit::takeOffMap(bool quiet) {
    Vehicle::takeOffMap(quiet);
}
void FurgUnit::tick() {
    Vehicle::tick();
}
void FurgUnit::die(uint32_t flags, uint32_t killerOwner) {
    Vehicle::die(flags, killerOwner);
}
int32_t FurgUnit::takeHit(Shot& shot, bool noDamage) {
    return Vehicle::takeHit(shot, noDamage);
}
int32_t FurgUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    return Vehicle::supplyNeed(supplier, priority);
}
void FurgUnit::forgetUnit(Unit* unit) {
    Vehicle::forgetUnit(unit);
}
bool FurgUnit::isReadyToTakeIn(Unit* unit) {
    return Vehicle::isReadyToTakeIn(unit);
}
void FurgUnit::prepareToTakeIn(Unit* unit) {
    Vehicle::prepareToTakeIn(unit);
}
void FurgUnit::takeIn(Unit* unit) {
    Vehicle::takeIn(unit);
}
bool FurgUnit::isReadyToHitch(Unit*) {
    return false;
}
void FurgUnit::prepareToHitch(Unit*) {}
void FurgUnit::hitch(Unit*) {}
void FurgUnit::unhitched() {}
void FurgUnit::hitchPoint(float& x, float& y) {
    Vehicle::hitchPoint(x, y);
}
void FurgUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
}
int32_t FurgUnit::moveSpeed(bool useMarch) {
    return Vehicle::moveSpeed(useMarch);
}
void FurgUnit::vanish() {
    Vehicle::vanish();
}
bool FurgUnit::findExit(int32_t, bool, int32_t, int32_t, int32_t) {
    return false;
}
void FurgUnit::healStep() {}
void FurgUnit::scoutScan() {}
void FurgUnit::exposureCheck() {}
bool FurgUnit::runPutDown() {
    return false;
}
bool FurgUnit::runHitchOrder() {
    return false;
}

// ---- the jeep ----

void JeepUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    Vehicle::riderOffset(value, dx, dy);
}
void JeepUnit::listActions(FlagSet96& actions) {
    Vehicle::listActions(actions);
}
int32_t JeepUnit::classifyTarget(const TargetQuery& query) {
    return Vehicle::classifyTarget(query);
}
int32_t JeepUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return Vehicle::performOnTarget(query, action);
}
int32_t JeepUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return Vehicle::canDoAction(action, x, y, target);
}
int32_t JeepUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return Vehicle::actionCost(action, x, y, target, queued);
}
bool JeepUnit::startOrder() {
    return Vehicle::startOrder();
}
bool JeepUnit::runOrder(UnitOrder current) {
    return Vehicle::runOrder(current);
}
void JeepUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
}
void JeepUnit::takeOffMap(bool quiet) {
    Vehicle::takeOffMap(quiet);
}
void JeepUnit::tick() {
    Vehicle::tick();
}
void JeepUnit::die(uint32_t flags, uint32_t killerOwner) {
    Vehicle::die(flags, killerOwner);
}
void JeepUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
}
void JeepUnit::passengersFire(uint8_t& outOfRange, uint8_t& noSolution) {
    Vehicle::passengersFire(outOfRange, noSolution);
}
