// The van's body: set-up, the tick, its speed, its answers while it tows, its death and its
// departure from the battlefield.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/transport/towing.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/mission/players.h"

namespace {
// A tower answers its own selection type raised by this while it tows, so that the towed gun (which
// answers its tower's) and the tower are told apart from vehicles that tow nothing.
constexpr int32_t TOWING_SELECTION_RAISE = 1000;
// A towing van never asks for supply: it answers "needs nothing".
constexpr int32_t SUPPLY_NEEDS_NOTHING = 1;
// Leaving the battlefield: the van and its gun go without remains, explosion, sound or escaping crew.
constexpr uint32_t DIE_LEFT_BATTLEFIELD = 15;
} // namespace

void FurgUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
    towed = nullptr;
    healCountdown = 0;
    ladderTimer = 0;
    waitToZone = 0;
    waitTowSearch = 0;
    waitRandomMove = 0;
    screenRecord = FurgScreenRecord{};
    // A scout van starts hidden from the enemy; every other van is seen like any unit.
    exposed = isScout() ? 0 : 1;
}

void FurgUnit::tick() {
    Vehicle::tick();
    healStep();
    scoutScan();
    stepMovement();
    if (auto* gun = dynamic_cast<GunUnit*>(towed))
        gun->towStep();
    processOrders();
    // The order may have taken the van off the battlefield, or into a portal.
    if ((state & UNIT_DEAD) != 0 || unitHandle(this).isNone())
        return;
    vehicleDecayStep(*this);
    if ((state & UNIT_MOVING) != 0)
        ladderTimer = 0;
    else if (ladderTimer > 0)
        --ladderTimer;
}

int32_t FurgUnit::moveSpeed(bool useMarch) {
    if (useMarch && marchGroup != nullptr)
        return Vehicle::moveSpeed(true);
    const ValuePair& speed = vehicleDesc().moveSpeed;
    const int32_t own = skillValue(speed.base, speed.spread);
    return towed != nullptr ? towingSpeed(own, furgDesc().towSpeed, *towed) : own;
}

void FurgUnit::approachCell(int32_t, int32_t, int32_t kind, int32_t& cx, int32_t& cy) {
    cx = cellX;
    cy = cellY;
    if (furgDesc().pricepAsPickup == 0 || kind != GOAL_KIND_ENTRY)
        return;
    // A van that loads its gun like a passenger takes it in at its hitch.
    float dx = 0.0f;
    float dy = 0.0f;
    hitchPoint(dx, dy);
    cx = (pixelX() + static_cast<int32_t>(dx)) >> 5;
    cy = (pixelY() + static_cast<int32_t>(dy)) >> 5;
}

void FurgUnit::hitchPoint(float& x, float& y) {
    const FurgHitchPoint& point = furgDesc().hitchPoints[body & (BODY_DIRECTIONS - 1)];
    x = point.x;
    y = point.y;
}

int32_t FurgUnit::selectionType() {
    const int32_t own = Vehicle::selectionType();
    return towed != nullptr ? own + TOWING_SELECTION_RAISE : own;
}

void FurgUnit::listOccupants() {
    // The gun's crew ride as passengers and go back to the gun together: nobody is let out alone.
    listTowerOccupants(*this, towed != nullptr);
}

void FurgUnit::placeOnGrid() {
    if (towed != nullptr)
        towed->placeOnGrid();
    Vehicle::placeOnGrid();
}

void FurgUnit::removeFromGrid() {
    Vehicle::removeFromGrid();
    if (towed != nullptr)
        towed->removeFromGrid();
}

void FurgUnit::takeOffMap(bool quiet) {
    hideFurgFromScreen(*this);
    Vehicle::takeOffMap(quiet);
}

void FurgUnit::die(uint32_t flags, uint32_t killerOwner) {
    releaseOnTowerDeath(*this, towed);
    if (killerOwner != UNIT_OWNER_NOBODY)
        lastAttackerOwner = static_cast<uint8_t>(killerOwner);
    Vehicle::die(flags, killerOwner);
}

int32_t FurgUnit::takeHit(Shot& shot, bool noDamage) {
    const int32_t result = Vehicle::takeHit(shot, noDamage);
    // Nobody is left to ride with the gun: it stays behind without a crew.
    if (towed != nullptr && isUnmanned() && container.passengerCount == 0)
        releaseWhenEmptied(*this, towed);
    return result;
}

int32_t FurgUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    const int32_t need = Vehicle::supplyNeed(supplier, priority);
    return towed != nullptr && need > SUPPLY_NEEDS_NOTHING ? SUPPLY_NEEDS_NOTHING : need;
}

void FurgUnit::forgetUnit(Unit* unit) {
    Vehicle::forgetUnit(unit);
    if (unit != nullptr && unit == towed)
        towed = nullptr;
}

void FurgUnit::vanish() {
    // The gun goes first, so that the van's death finds nothing hitched.
    if (towed != nullptr) {
        Unit* gun = towed;
        towed = nullptr;
        killUnit(*gun, DIE_LEFT_BATTLEFIELD, owner);
    }
    killUnit(*this, DIE_LEFT_BATTLEFIELD, owner);
    health = 0;
}
