// Placeholders of the lorry until its behaviour is built: a lorry stands, drives and takes hits as a
// plain vehicle and serves nobody.
#include "game/kinds/transport/gruz_unit.h"

// The lorry.
const SoundRef* GruzUnit::loopSound() {
    return Vehicle::loopSound();
}
void GruzUnit::listActions(FlagSet96& actions) {
    Vehicle::listActions(actions);
}
int32_t GruzUnit::classifyTarget(const TargetQuery& query) {
    return Vehicle::classifyTarget(query);
}
int32_t GruzUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    return Vehicle::performOnTarget(query, action);
}
int32_t GruzUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return Vehicle::canDoAction(action, x, y, target);
}
int32_t GruzUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) {
    return Vehicle::actionCost(action, x, y, target, queued);
}
int32_t GruzUnit::idle() {
    return Vehicle::idle();
}
bool GruzUnit::startOrder() {
    return Vehicle::startOrder();
}
bool GruzUnit::runOrder(UnitOrder current) {
    return Vehicle::runOrder(current);
}
void GruzUnit::setAltMode(bool on) {
    noAutoCrater = on ? 1 : 0;
}
void GruzUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
}
void GruzUnit::takeOffMap(bool quiet) {
    Vehicle::takeOffMap(quiet);
}
void GruzUnit::tick() {
    Vehicle::tick();
}
void GruzUnit::die(uint32_t flags, uint32_t killerOwner) {
    Vehicle::die(flags, killerOwner);
}
void GruzUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    Vehicle::onUnitChangedSides(unit, newOwner, newId);
}
void GruzUnit::forgetUnit(Unit* unit) {
    if (target == unit)
        target = nullptr;
    Vehicle::forgetUnit(unit);
}
void GruzUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
}
