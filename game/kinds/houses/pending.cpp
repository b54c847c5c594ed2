// Placeholders of the building kinds, until their behaviour and drawing are built: the house
// behaves as the root unit does (it stands, takes hits and keeps nobody inside) and draws nothing.
#include "game/kinds/houses/house_unit.h"

// --- The house. ---

int32_t HouseUnit::marchSpeed() {
    // The qualified name selects the root unit's version directly. A plain marchSpeed() would
    // dispatch virtually back to this override and recurse without end, and the same holds for
    // each forwarding call below.
    return Unit::marchSpeed();
}

void HouseUnit::highlightOccupant(bool on, uint32_t occupantId) {
    Unit::highlightOccupant(on, occupantId);
}

bool HouseUnit::hasHighlightedOccupant() {
    return Unit::hasHighlightedOccupant();
}

// dx and dy are handed on as references, so whatever the root writes lands in the caller's
// variables; the house adds no offset of its own.
void HouseUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    Unit::riderOffset(value, dx, dy);
}

bool HouseUnit::isInSelectionGroup(uint8_t group, bool includeOccupants) {
    return Unit::isInSelectionGroup(group, includeOccupants);
}

void HouseUnit::listActions(FlagSet96& actions) {
    Unit::listActions(actions);
}

// A portal falls back to this answer for actions it does not settle itself. Letting occupants out
// and sending them get here only while its ruined field is 0, so a change here also changes what
// portals allow.
int32_t HouseUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    return Unit::canDoAction(action, x, y, target);
}

bool HouseUnit::isVisibleToLocalPlayer() {
    return Unit::isVisibleToLocalPlayer();
}

bool HouseUnit::isVisibleEnemyOf(uint32_t player) {
    return Unit::isVisibleEnemyOf(player);
}

void HouseUnit::aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance) {
    Unit::aimPoint(x, y, px, py, distance);
}

void HouseUnit::approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) {
    Unit::approachCell(x, y, kind, cx, cy);
}

int32_t HouseUnit::expectedDamage(int32_t hitType, int32_t damage) {
    return Unit::expectedDamage(hitType, damage);
}

bool HouseUnit::statusInfo(UnitStatusInfo& info) {
    return Unit::statusInfo(info);
}

int32_t HouseUnit::selectionType() {
    return Unit::selectionType();
}

void HouseUnit::listOccupants() {
    Unit::listOccupants();
}

int32_t HouseUnit::occupantPlaceTag(uint32_t occupantId) {
    return Unit::occupantPlaceTag(occupantId);
}

bool HouseUnit::canPassengersEnter(Unit* target) {
    return Unit::canPassengersEnter(target);
}

int32_t HouseUnit::idle() {
    return Unit::idle();
}

bool HouseUnit::startOrder() {
    return Unit::startOrder();
}

bool HouseUnit::runOrder(UnitOrder current) {
    return Unit::runOrder(current);
}

void HouseUnit::revealFog() {
    Unit::revealFog();
}

void HouseUnit::updateVisibility() {
    Unit::updateVisibility();
}

void HouseUnit::countIntoStats() {
    Unit::countIntoStats();
}

void HouseUnit::addToForces(uint32_t player, uint8_t group) {
    Unit::addToForces(player, group);
}

void HouseUnit::initFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
}

void HouseUnit::putOnMap() {
    Unit::putOnMap();
}

void HouseUnit::tick() {
    Unit::tick();
}

void HouseUnit::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
}

void HouseUnit::onPlayerRemoved(uint32_t player) {
    Unit::onPlayerRemoved(player);
}

int32_t HouseUnit::computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) {
    return Unit::computeDamage(shot, boomKind, noDamage);
}

int32_t HouseUnit::takeHit(Shot& shot, bool noDamage) {
    return Unit::takeHit(shot, noDamage);
}

int32_t HouseUnit::changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) {
    return Unit::changeHealth(delta, flags, killerOwner);
}

void HouseUnit::addExperience(int32_t amount) {
    Unit::addExperience(amount);
}

int32_t HouseUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    return Unit::supplyNeed(supplier, priority);
}

int32_t HouseUnit::takeSupply(Unit* supplier) {
    return Unit::takeSupply(supplier);
}

void HouseUnit::servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind) {
    Unit::servicePoint(x, y, px, py, kind);
}

bool HouseUnit::changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) {
    return Unit::changeMorale(delta, flags, newOwner);
}

void HouseUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    Unit::onUnitChangedSides(unit, newOwner, newId);
}

void HouseUnit::forgetUnit(Unit* unit) {
    Unit::forgetUnit(unit);
}

bool HouseUnit::isReadyToTakeIn(Unit* unit) {
    return Unit::isReadyToTakeIn(unit);
}

// The house adds no step that fills a place in occupants. A portal's override stores the unit
// itself and does not come through here.
void HouseUnit::takeIn(Unit* unit) {
    Unit::takeIn(unit);
}

bool HouseUnit::isInSquad(uint8_t value) {
    return Unit::isInSquad(value);
}

// Leaves the occupants in their places and arrangeMode as it was.
void HouseUnit::arrange() {}

// Answers NOT_YET without touching a place or unloadCountdown.
LetOut HouseUnit::unloadFirst() {
    return LetOut::NOT_YET;
}

// A portal returns this answer whenever its fighting field is 0; during a fight it runs a fight
// step instead and answers NOT_YET as well.
LetOut HouseUnit::letOutById() {
    return LetOut::NOT_YET;
}

// The parameters are unnamed because none is read, so place is not checked: even -1 or a free
// place gets NOT_YET, where the portal's override answers DONE for both.
LetOut HouseUnit::letOutPlace(int32_t, int32_t, int32_t, bool) {
    return LetOut::NOT_YET;
}

void HouseUnit::listLevelActions() {}

// The parameter is a reference to an array of exactly three words, so an array of another length
// does not compile, and the root fills the caller's own words.
void HouseUnit::relationToLocalPlayer(uint32_t (&words)[3]) {
    Unit::relationToLocalPlayer(words);
}

// A portal calls this first and then adds its journeys and cargo to the same sink, so anything
// added here comes before them in the portal's digest too.
void HouseUnit::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
}
