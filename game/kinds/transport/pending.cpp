// Placeholders of the van and the jeep, until they are built. Each does the harmless least: the
// vehicle's own behaviour, or no towing at all.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/jeep_unit.h"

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

// ---- drawing ----

void FurgUnit::invalidate() {
    Vehicle::invalidate();
}
void FurgUnit::queueDraw() {
    Vehicle::queueDraw();
}
void FurgUnit::drawLayer2() {}
void FurgUnit::drawLayer3() {}
void FurgUnit::drawLayer4() {}
void FurgUnit::drawOverlay() {}
void JeepUnit::invalidate() {
    Vehicle::invalidate();
}
void JeepUnit::queueDraw() {
    Vehicle::queueDraw();
}
void JeepUnit::drawLayer2() {}
void JeepUnit::drawLayer3() {}
void JeepUnit::drawOverlay() {}
