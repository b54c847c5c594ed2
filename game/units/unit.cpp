// The root behaviour of the common unit operations, and the order driver.
#include "game/units/unit.h"

#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Bits of aiFlags that belong to the unit's squad and go when it changes.
constexpr uint32_t AI_FLAGS_SQUAD_MASK = 0x3F;

// A negative player number converted to uint32_t becomes huge and fails this test too, so the
// callers below check it before they index playerSideBit or playerEnemyMask.
bool isPlayerIndex(uint32_t player) {
    return player < static_cast<uint32_t>(PLAYER_COUNT);
}
} // namespace

// Integer estimate of the straight distance without a square root: (30, -40) gives 40 + 30 / 2 =
// 55, where the true length is 50.
int32_t octagonalDistance(int32_t dx, int32_t dy) {
    const int32_t ax = std::abs(dx);
    const int32_t ay = std::abs(dy);
    return std::max(ax, ay) + std::min(ax, ay) / 2;
}

Unit::Unit() {
    // The container holds a plain pointer back to its unit. It stays valid because a Unit can be
    // neither copied nor moved.
    container.owner = this;
}

Unit::~Unit() {
    container.release();
}

// One tick of the order driver. A stopped unit with a queue first starts a queued order, so that
// order also runs in this tick. Then the current order runs, and once it ends the next one is
// started or the unit goes idle.
void Unit::processOrders() {
    // A refused order is dropped at once; when every queued order is refused the unit is idle and
    // its idle order still runs this tick.
    if (order == ORDER_STOP && orderQueue != ORDER_NODE_NONE)
        startNextOrder();
    // False from runOrder means the order needs more ticks, so the queue waits.
    if (!runOrder(order))
        return;
    // The queue is looked at only after runOrder, so orders queued while it ran are taken into
    // account.
    if (orderQueue == ORDER_NODE_NONE) {
        // A unit that already stands on ORDER_STOP is not idled again. The root idle() would
        // otherwise wipe the attacker memory every tick.
        if (order != ORDER_STOP)
            idle();
        return;
    }
    // An order started here gets its first runOrder on the next call, not in this tick.
    startNextOrder();
}

// Takes queued orders into the current order until one starts; a refused order is dropped. When the
// queue runs out without a start the unit goes idle. True when an order started.
bool Unit::startNextOrder() {
    while (orderQueue != ORDER_NODE_NONE) {
        const OrderQueueNode* head = g_orderPool.node(orderQueue);
        if (head == nullptr) {
            // A head outside the pool cannot be followed: the queue is dropped, not read.
            orderQueue = ORDER_NODE_NONE;
            break;
        }
        // The order is copied into the unit's own fields before its node is freed, because
        // startOrder takes no arguments and a freed node may be reused.
        order = head->order;
        orderPoint = head->argument1;
        orderTarget = UnitHandle{head->argument2};
        const uint16_t taken = orderQueue;
        orderQueue = head->next;
        // The node goes back before the start runs: startOrder may queue orders of its own.
        g_orderPool.freeNode(taken);
        if (startOrder())
            return true;
    }
    // Without this the last refused order would stay in the order field and be run as if it had
    // started.
    idle();
    return false;
}

// A description with crewNumber 0 needs no crew, so such a unit never counts as unmanned.
bool Unit::isUnmanned() {
    return desc->crewNumber >= 1 && container.crewCount == 0;
}

void Unit::highlightOccupant(bool, uint32_t) {}

bool Unit::hasHighlightedOccupant() {
    return false;
}

bool Unit::isSelected() {
    return (state & UNIT_SELECTED) != 0;
}

void Unit::riderOffset(int32_t, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = 0;
}

// Movement is tested before the crew, so a unit still rolling or turning without crew keeps its
// moving sound. A moving unit whose description has no moving sound falls through to the idle one.
// Null means silence.
const SoundRef* Unit::loopSound() {
    if ((state & (UNIT_MOVING | UNIT_TURNING)) != 0 && desc->idleSoundMove.scheme != nullptr)
        return &desc->idleSoundMove;
    if (isUnmanned())
        return nullptr;
    return &desc->idleSoundIdle;
}

// Matches the unit's own group first; with includeOccupants one passenger of the group is enough.
// Crew members are not looked at.
bool Unit::isInSelectionGroup(uint8_t group, bool includeOccupants) {
    if (selectionGroup == group)
        return true;
    if (!includeOccupants || container.passengers == nullptr)
        return false;
    for (int32_t i = 0; i < container.passengerCount; ++i)
        if (container.passengers[i].selectionGroup == group)
            return true;
    return false;
}

// The root offers no actions and takes no commands; the classes answer for themselves.
void Unit::listActions(FlagSet96&) {}
int32_t Unit::classifyTarget(const TargetQuery&) {
    return 0;
}
int32_t Unit::performOnTarget(const TargetQuery&, int32_t) {
    return ACTION_IMPOSSIBLE;
}
int32_t Unit::canDoAction(int32_t, int32_t, int32_t, ActionTarget) {
    return ACTION_IMPOSSIBLE;
}
int32_t Unit::actionCost(int32_t, int32_t, int32_t, ActionTarget, bool) {
    // This is the largest int32_t, above even ACTION_COST_IMPOSSIBLE. Adding anything to it
    // overflows, so compare it before summing costs.
    return ACTION_COST_NO_COMMANDS;
}

bool Unit::isVisibleToLocalPlayer() {
    return isSeenBy(Net::localPlayer);
}

// A dead unit is owned by nobody here, although its owner field keeps its value.
bool Unit::isOwnedBy(uint32_t player) {
    return owner == player && isAlive();
}

bool Unit::isAlive() {
    return (state & UNIT_DEAD) == 0;
}

bool Unit::isTargetable() {
    return isAlive();
}

bool Unit::isSeenBy(uint32_t player) {
    return isPlayerIndex(player) && isAlive() && (seenBy & playerSideBit[player]) != 0;
}

// Bit n of the player's enemy mask stands for owner n: with mask 0x08 and owner 3, 0x08 >> 3
// leaves 1, so the unit is hostile. An owner at or above PLAYER_COUNT is never hostile and must
// not reach the shift.
bool Unit::isVisibleEnemyOf(uint32_t player) {
    if (!isPlayerIndex(player))
        return false;
    // Side and sight first: target scans ask this of every unit around, and most are friends or unseen.
    const bool hostile = owner < PLAYER_COUNT && ((playerEnemyMask[player] >> owner) & 1u) != 0;
    return hostile && (seenBy & playerSideBit[player]) != 0 && isTargetable();
}

// Unlike isVisibleEnemyOf this ignores hostility, so a player's own and friendly units pass as
// well.
bool Unit::isVisibleTargetFor(uint32_t player) {
    return isPlayerIndex(player) && isTargetable() && (seenBy & playerSideBit[player]) != 0;
}

void Unit::aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance) {
    px = pixelX();
    py = pixelY();
    distance = octagonalDistance(px - x, py - y);
}

void Unit::approachCell(int32_t, int32_t, int32_t, int32_t& cx, int32_t& cy) {
    cx = cellX;
    cy = cellY;
}

int32_t Unit::selectionType() {
    return desc->selType;
}

int32_t Unit::occupantPlaceTag(uint32_t) {
    return 0;
}

bool Unit::buildingStripInfo(BuildingStripInfo&) {
    return false;
}

bool Unit::canMove() {
    return container.crewCount >= desc->moveCrew && desc->cannotMove == 0;
}

bool Unit::canAttack() {
    // An attackCrew of 0 means that the full crew is needed: with crewNumber 5, attackCrew 0 asks
    // for 5 and attackCrew 2 for 2.
    const int32_t needed = desc->attackCrew != 0 ? desc->attackCrew : desc->crewNumber;
    return container.crewCount >= needed;
}

bool Unit::setOwner(uint32_t newOwner) {
    return changeUnitOwner(*this, newOwner);
}

uint16_t Unit::queueOrder(UnitOrder newOrder, uint32_t argument1, uint32_t argument2) {
    return g_orderPool.append(orderQueue, newOrder, argument1, argument2);
}

uint16_t Unit::queueOrderAt(UnitOrder newOrder, uint16_t x, uint16_t y, Unit* target) {
    // The target travels as a handle value, not as a pointer, so forgetUnit can find and clear it
    // in the queue by comparing handles.
    return queueOrder(newOrder, packOrderPoint(x, y), unitHandle(target).value);
}

// Puts the order ahead of the queued ones but does not interrupt the current order. Of several
// pushed orders the last one pushed starts first.
uint16_t Unit::pushOrder(UnitOrder newOrder, uint32_t argument1, uint32_t argument2) {
    return g_orderPool.prepend(orderQueue, newOrder, argument1, argument2);
}

uint16_t Unit::pushOrderAt(UnitOrder newOrder, uint16_t x, uint16_t y, Unit* target) {
    return pushOrder(newOrder, packOrderPoint(x, y), unitHandle(target).value);
}

void Unit::clearOrders() {
    g_orderPool.clear(orderQueue);
    idle();
}

// Needs desc to be set already, since the container is sized from it at the end. Owner and id are
// not touched here.
void Unit::initFromRecord(const UnitInitRecord& record) {
    // The unit is already in the global list: only the short-lived links are cleared.
    nextInCell = nullptr;
    nextInList = nullptr;
    attacker = nullptr;
    attackerAge = 0;
    attackerDamage = 0;
    state = 0;
    ticksSinceHit = UNIT_TICKS_SINCE_HIT_MAX;
    seenBy = 0;
    fogPhase = 0;
    order = ORDER_STOP;
    orderPoint = 0;
    orderTarget = UnitHandle{};
    g_orderPool.clear(orderQueue);
    // Splits pixels into a cell and a 1/256 pixel remainder: x = 100 gives cell 3 and subX 4 * 256
    // = 1024, which pixelX() turns back into 96 + 4 = 100.
    cellX = static_cast<int16_t>(record.x >> 5);
    cellY = static_cast<int16_t>(record.y >> 5);
    subX = static_cast<int16_t>((record.x & 31) * 256);
    subY = static_cast<int16_t>((record.y & 31) * 256);
    health = record.health;
    ammo1 = record.ammo1;
    ammo2 = record.ammo2;
    experience = record.experience;
    missionTag = record.missionTag;
    squad = record.squad;
    morale = record.morale;
    selectionGroup = 0;
    lastAttackerOwner = UNIT_LAST_ATTACKER_NONE;
    lastHitTick = 0;
    // Each timer starts at a random value from 0 to 255. The draws advance the shared syncRandom,
    // so changing their number or order shifts every later value taken from it.
    for (uint32_t& timer : speechTimers)
        timer = (nextRandom(syncRandom) >> 16) & 0xFF;
    // Only the low six bits go; the other flags survive a new initialisation.
    aiFlags &= ~AI_FLAGS_SQUAD_MASK;
    aiUnit = nullptr;
    marchGroup = nullptr;
    container.allocate(this, desc->crewNumber, desc->stockValue());
}

// Clears the references this unit holds to a unit being removed: container targets, attacker
// memory, current and queued order targets, and aiUnit. The orders themselves stay, with an empty
// target.
void Unit::forgetUnit(Unit* unit) {
    container.forgetTarget(unit);
    if (attacker == unit) {
        attacker = nullptr;
        attackerAge = 0;
        attackerDamage = 0;
    }
    // The removed unit is still registered while the news goes round, so its handle is still its own.
    const UnitHandle handle = unitHandle(unit);
    if (!handle.isNone()) {
        // For other orders orderTarget is a plain value that could equal the handle by chance, so
        // the kind of order is tested first.
        if (orderTargetsUnit(order) && orderTarget == handle)
            orderTarget = UnitHandle{};
        g_orderPool.clearTarget(orderQueue, handle);
    }
    if (aiUnit == unit)
        aiUnit = nullptr;
}

// Makes the unit stand where it is: the order point becomes its own cell, and target and attacker
// memory are dropped. The queue is left alone, which is why clearOrders empties it first.
int32_t Unit::idle() {
    order = ORDER_STOP;
    orderPoint = packOrderPoint(static_cast<uint16_t>(cellX), static_cast<uint16_t>(cellY));
    orderTarget = UNIT_HANDLE_NONE;
    attacker = nullptr;
    attackerAge = 0;
    attackerDamage = 0;
    return 1;
}

// False means refused: a class that does not override this has each queued order dropped by
// startNextOrder.
bool Unit::startOrder() {
    return false;
}

// True means finished, so an order without a body of its own ends in the tick it is run.
bool Unit::runOrder(UnitOrder) {
    return true;
}

// Answers whether the bit really changed, so setting it twice gives true, then false.
bool Unit::setHoldFire(bool on) {
    const uint16_t before = state;
    state = on ? (state | UNIT_HOLD_FIRE) : (state & ~UNIT_HOLD_FIRE);
    return state != before;
}

bool Unit::setHoldPosition(bool on) {
    const uint16_t before = state;
    state = on ? (state | UNIT_HOLD_POSITION) : (state & ~UNIT_HOLD_POSITION);
    return state != before;
}

void Unit::setAltMode(bool) {}

bool Unit::altModeOn() {
    return false;
}
void Unit::placeOnGrid() {}
void Unit::removeFromGrid() {}

Unit* Unit::leadUnit() {
    return this;
}

// The selection belonged to the old owner and is dropped. The new owner is stored before
// revealFog, which thus finds it in place.
void Unit::onOwnerChanged(uint32_t newOwner) {
    state &= ~(UNIT_COMMAND_SELECTED | UNIT_SELECTED);
    owner = static_cast<uint8_t>(newOwner);
    revealFog();
}

void Unit::say(int32_t event) {
    const int32_t nation = speechNation();
    if (nation != UNIT_SPEECH_NATION_NONE)
        sayEvent(event, nation);
}

void Unit::periodicEffects() {}

void Unit::setSquad(uint8_t value) {
    squad = value;
    aiUnit = nullptr;
    aiFlags &= ~AI_FLAGS_SQUAD_MASK;
}

// The first crew member decides the voice; without crew the unit's own description does.
int32_t Unit::speechNation() {
    if (container.crewCount > 0 && container.crew != nullptr && container.crew[0].desc != nullptr)
        return container.crew[0].desc->native;
    return desc->native;
}

void Unit::forgetPlane(Avia*) {}
void Unit::onUnitIdChanged(uint16_t, uint16_t) {}
bool Unit::isAtEntryCell(Unit*) {
    return false;
}
void Unit::approachEntryCell(Unit*) {}
bool Unit::isReadyToTakeIn(Unit*) {
    return false;
}
void Unit::prepareToTakeIn(Unit*) {}
void Unit::takeIn(Unit*) {}
bool Unit::isReadyToHitch(Unit*) {
    return false;
}
void Unit::prepareToHitch(Unit*) {}
void Unit::hitch(Unit*) {}
void Unit::unhitched() {}
void Unit::hitchPoint(float& x, float& y) {
    x = 0.0f;
    y = 0.0f;
}
int32_t Unit::launchShot(Shot&) {
    return 0;
}

bool Unit::isInSquad(uint8_t value) {
    return squad == value;
}

// Units that do not move: no speed, no goal, no route.
int32_t Unit::currentSpeed() {
    return 0;
}
int32_t Unit::movePriority() {
    return 0;
}
void Unit::reserveCells() {}
void Unit::releaseCells() {}
// The outputs are left unwritten, so a caller must check for GOAL_NONE before using them.
int32_t Unit::goalPoint(int32_t&, int32_t&) {
    return GOAL_NONE;
}
bool Unit::planRoute(int32_t, int32_t) {
    return false;
}
Route* Unit::route() {
    return nullptr;
}

// With morale 1000 and experience 2000 the sum is 3000, the answer without an officer. Under
// influence it is raised to 3277 and half the experience added: 4277. A negative sum gives 0
// without an officer; with one, the floor already covers it.
int32_t Unit::effectiveSkill() const {
    constexpr int32_t SKILL_FULL = 32768;
    constexpr int32_t SKILL_INFLUENCED_FLOOR = 3277;
    const int32_t value = int32_t{morale} + experience;
    if (officerInfluence() == 0)
        return std::clamp(value, 0, SKILL_FULL);
    return std::min(std::max(value, SKILL_INFLUENCED_FLOOR) + experience / 2, SKILL_FULL);
}

// The product is taken in 64 bits because a large spread times 32768 does not fit in 32. With base
// 10, spread 20 and skill 16384 the result is 10 + 10 = 20.
int32_t Unit::skillValue(int32_t base, int32_t spread) const {
    return base + static_cast<int32_t>((int64_t{spread} * effectiveSkill()) >> 15);
}

void Unit::listOccupants() {
    container.listOccupants();
}

bool Unit::canPassengersEnter(Unit* target) {
    return container.canPassengersEnter(target);
}

int32_t Unit::groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) {
    return container.groupAmmoPercent(weapon, count, group);
}
