// Placeholders of the soldier and paratrooper classes while they are built: each body does what the
// one-cell unit under it does.
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"

// ---- body ----
int32_t SoldierUnit::marchSpeed() {
    return CellUnit::marchSpeed();
}
void SoldierUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    Unit::riderOffset(value, dx, dy);
}
void SoldierUnit::setAltMode(bool on) {
    Unit::setAltMode(on);
}
void SoldierUnit::noticeAttacker(Unit* hitUnit, Unit* attacker) {
    Unit::noticeAttacker(hitUnit, attacker);
}
int32_t SoldierUnit::sightRange() {
    return Unit::sightRange();
}
void SoldierUnit::updateVisibility() {
    Unit::updateVisibility();
}
void SoldierUnit::countIntoStats() {
    Unit::countIntoStats();
}
void SoldierUnit::initFromRecord(const UnitInitRecord& record) {
    CellUnit::initFromRecord(record);
}
void SoldierUnit::takeOffMap(bool quiet) {
    CellUnit::takeOffMap(quiet);
}
void SoldierUnit::tick() {
    CellUnit::tick();
}
void SoldierUnit::tickDead() {
    CellUnit::tickDead();
}
void SoldierUnit::die(uint32_t flags, uint32_t killerOwner) {
    CellUnit::die(flags, killerOwner);
}
void SoldierUnit::periodicEffects() {
    Unit::periodicEffects();
}
int32_t SoldierUnit::changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) {
    return Unit::changeHealth(delta, flags, killerOwner);
}
int32_t SoldierUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    return Unit::supplyNeed(supplier, priority);
}
bool SoldierUnit::changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) {
    return Unit::changeMorale(delta, flags, newOwner);
}
void SoldierUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    CellUnit::onUnitChangedSides(unit, newOwner, newId);
}
void SoldierUnit::forgetUnit(Unit* unit) {
    CellUnit::forgetUnit(unit);
}
int32_t SoldierUnit::currentSpeed() {
    return Unit::currentSpeed();
}
int32_t SoldierUnit::movePriority() {
    return Unit::movePriority();
}
void SoldierUnit::digestFields(DigestSink& sink) const {
    CellUnit::digestFields(sink);
}
int32_t SoldierUnit::walkSpeed() {
    return 0;
}
void SoldierUnit::nextStep() {}
void SoldierUnit::applyStep() {}
void SoldierUnit::updatePosture() {}
void SoldierUnit::animateIdle() {}
void SoldierUnit::animateFire() {}
void SoldierUnit::animateWalk() {}
void SoldierUnit::animateAction() {}
void SoldierUnit::animateDeath() {}
void SoldierUnit::startAnimation(uint8_t) {}
void SoldierUnit::updateSubCellPosition() {}
bool SoldierUnit::directionAllowedFromQuarter(int32_t, int32_t) {
    return false;
}
bool SoldierUnit::chooseRevealCentre() {
    return false;
}
const SoldierDesc& SoldierUnit::soldierDesc() const {
    return static_cast<const SoldierDesc&>(*desc);
}
const GunerDesc& SoldierUnit::gunerDesc() const {
    return static_cast<const GunerDesc&>(*desc);
}

// ---- orders and combat ----
void SoldierUnit::listActions(FlagSet96& actions) {
    CellUnit::listActions(actions);
}
int32_t SoldierUnit::classifyTarget(const TargetQuery& query) {
    return CellUnit::classifyTarget(query);
}
int32_t SoldierUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return CellUnit::performOnTarget(query, action);
}
int32_t SoldierUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return CellUnit::canDoAction(action, x, y, target);
}
int32_t SoldierUnit::idle() {
    return CellUnit::idle();
}
bool SoldierUnit::startOrder() {
    return CellUnit::startOrder();
}
bool SoldierUnit::runOrder(UnitOrder current) {
    return CellUnit::runOrder(current);
}
bool SoldierUnit::isAtEntryCell(Unit* unit) {
    return CellUnit::isAtEntryCell(unit);
}
void SoldierUnit::approachEntryCell(Unit* unit) {
    CellUnit::approachEntryCell(unit);
}
int32_t SoldierUnit::launchShot(Shot& shot) {
    return CellUnit::launchShot(shot);
}
uint8_t SoldierUnit::aimAtGround(int16_t, int16_t) {
    return FIRE_NO_AMMO;
}
uint8_t SoldierUnit::aimAtTarget(Unit&, bool) {
    return FIRE_NO_AMMO;
}
void SoldierUnit::fire() {}
int32_t SoldierUnit::attackStep(Unit&, bool) {
    return SOLDIER_STEP_OVER;
}
bool SoldierUnit::chooseTarget(int32_t) {
    return false;
}
void SoldierUnit::scanForTarget(int32_t) {}
bool SoldierUnit::hasAmmoFor(int32_t) const {
    return false;
}
int32_t SoldierUnit::weaponMaxRange(int32_t) const {
    return 0;
}
int32_t SoldierUnit::weaponMinRange(int32_t) const {
    return 0;
}
int32_t SoldierUnit::weaponReload(int32_t) const {
    return 0;
}
const UnitDescShot& SoldierUnit::weaponDesc(int32_t weapon) const {
    return weapon == 0 ? gunerDesc().weapon1 : gunerDesc().weapon2;
}
void SoldierUnit::faceToward(int32_t, int32_t) {}
void SoldierUnit::crouchAfterFiring(int32_t) {}
bool SoldierUnit::runMoveFormation() {
    return true;
}
bool SoldierUnit::runAttackMove() {
    return true;
}
bool SoldierUnit::runCounterattack() {
    return true;
}
bool SoldierUnit::runAttackGround() {
    return true;
}
bool SoldierUnit::runAttackUnit() {
    return true;
}
bool SoldierUnit::runGoIn() {
    return true;
}
bool SoldierUnit::runTakeCover() {
    return true;
}
bool SoldierUnit::runFetchSupply() {
    return true;
}
bool SoldierUnit::runObserve() {
    return true;
}

// ---- medic, miner and paratrooper ----
bool SoldierUnit::runGetMine() {
    return true;
}
bool SoldierUnit::runLayMine(int32_t) {
    return true;
}
void MedicUnit::listActions(FlagSet96& actions) {
    SoldierUnit::listActions(actions);
}
int32_t MedicUnit::classifyTarget(const TargetQuery& query) {
    return SoldierUnit::classifyTarget(query);
}
int32_t MedicUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return SoldierUnit::performOnTarget(query, action);
}
int32_t MedicUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return SoldierUnit::canDoAction(action, x, y, target);
}
int32_t MedicUnit::idle() {
    return SoldierUnit::idle();
}
bool MedicUnit::startOrder() {
    return SoldierUnit::startOrder();
}
bool MedicUnit::runOrder(UnitOrder current) {
    return SoldierUnit::runOrder(current);
}
int32_t MedicUnit::healTest(Unit*) {
    return 0;
}
void MedicUnit::searchPatient(int32_t) {}
int32_t MedicUnit::healStep(Unit&, bool) {
    return SOLDIER_STEP_OVER;
}
void MinerUnit::listActions(FlagSet96& actions) {
    SoldierUnit::listActions(actions);
}
bool MinerUnit::startOrder() {
    return SoldierUnit::startOrder();
}
bool MinerUnit::runOrder(UnitOrder current) {
    return SoldierUnit::runOrder(current);
}
void MinerUnit::digestFields(DigestSink& sink) const {
    SoldierUnit::digestFields(sink);
}
void ParaUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    Unit::riderOffset(value, dx, dy);
}
void ParaUnit::listActions(FlagSet96& actions) {
    CellUnit::listActions(actions);
}
int32_t ParaUnit::classifyTarget(const TargetQuery& query) {
    return CellUnit::classifyTarget(query);
}
int32_t ParaUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return CellUnit::performOnTarget(query, action);
}
int32_t ParaUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return CellUnit::canDoAction(action, x, y, target);
}
int32_t ParaUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return CellUnit::actionCost(action, x, y, target, queued);
}
int32_t ParaUnit::groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) {
    return CellUnit::groupAmmoPercent(weapon, count, group);
}
bool ParaUnit::startOrder() {
    return false;
}
bool ParaUnit::runOrder(UnitOrder) {
    return true;
}
void ParaUnit::countIntoStats() {
    CellUnit::countIntoStats();
}
void ParaUnit::addToForces(uint32_t player, uint8_t group) {
    CellUnit::addToForces(player, group);
}
void ParaUnit::initFromRecord(const UnitInitRecord& record) {
    CellUnit::initFromRecord(record);
}
void ParaUnit::putOnMap() {
    CellUnit::putOnMap();
}
void ParaUnit::takeOffMap(bool quiet) {
    CellUnit::takeOffMap(quiet);
}
void ParaUnit::tick() {
    CellUnit::tick();
}
void ParaUnit::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
}
int32_t ParaUnit::changeHealth(int32_t, uint32_t, uint32_t) {
    return 0;
}
int32_t ParaUnit::supplyNeed(Unit*, int32_t& priority) {
    priority = 0;
    return 0;
}
int32_t ParaUnit::launchShot(Shot&) {
    return 0;
}
void ParaUnit::digestFields(DigestSink& sink) const {
    CellUnit::digestFields(sink);
}
const ParaDesc& ParaUnit::paraDesc() const {
    return static_cast<const ParaDesc&>(*desc);
}

// ---- drawing ----
