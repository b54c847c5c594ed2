// Placeholders of the soldier and paratrooper classes while they are built: each body does what the
// one-cell unit under it does.
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"

// ---- body ----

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

// ---- drawing ----
void SoldierUnit::invalidate() {
    CellUnit::invalidate();
}
void SoldierUnit::queueDraw() {
    CellUnit::queueDraw();
}
void SoldierUnit::drawLayer1() {}
void SoldierUnit::drawLayer3() {}
void SoldierUnit::drawOverlay() {
    CellUnit::drawOverlay();
}
void ParaUnit::invalidate() {
    CellUnit::invalidate();
}
void ParaUnit::queueDraw() {
    CellUnit::queueDraw();
}
void ParaUnit::drawLayer2() {}
void ParaUnit::drawLayer3() {}
void ParaUnit::drawSpecial() {}
