// The jeep's orders: how an order is accepted, and each tick of the orders it runs itself (standing and
// answering attackers, the attack move, the counterattack and the way back from it, moving with the
// passengers firing). Every other order is the vehicle's. The jeep has no weapon: all its fire is the
// passengers' from their seats.
#include "game/kinds/transport/jeep_unit.h"

#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/unit_desc.h"

namespace {

// An attacker older than this draws no counterattack.
constexpr uint8_t COUNTERATTACK_ATTACKER_AGE = 64;
// passengersAttack answers.
constexpr int32_t ATTACK_FIRED = 0;
constexpr int32_t ATTACK_NONE_IN_RANGE = 1;
constexpr int32_t ATTACK_NONE_CAN = 2;

int32_t scaledValue(const ValuePair& pair, int32_t skill) {
    return pair.base + static_cast<int32_t>((int64_t{pair.spread} * skill) >> 15);
}

bool holdsFire(const Unit& unit) {
    return (unit.state & UNIT_HOLD_FIRE) != 0;
}

// At least one passenger has a solution in range: it is firing.
bool anyFiring(uint8_t outOfRange, uint8_t noSolution) {
    return (outOfRange | noSolution) != JEEP_ALL_SEATS;
}

uint16_t pixelToCell(uint16_t pixel) {
    return static_cast<uint16_t>(pixel / CELL_PIXELS);
}

int32_t cellDistanceTo(const Unit& unit, int32_t x, int32_t y) {
    return octagonalDistance(x - unit.cellX, y - unit.cellY);
}

// How near an attacker must be to draw a counterattack: the first passenger's "alarmrange", at that
// soldier's skill under the jeep's officer influence.
int32_t firstPassengerAlarmRange(const Unit& jeep) {
    const SoldierRecord& first = jeep.container.passengers[0];
    if (first.desc == nullptr)
        return 0;
    return scaledValue(first.desc->alarmRange, first.effectiveSkill(jeep.officerInfluence() != 0));
}

// An order that fights on goes on only while nothing else is queued behind it.
bool finishedWhenQueued(const Unit& unit) {
    return unit.orderQueue != ORDER_NODE_NONE;
}

} // namespace

bool JeepUnit::startOrder() {
    switch (order) {
    case ORDER_ATTACK_GROUND:
        return true;
    case ORDER_ATTACK_MOVE:
    case ORDER_MOVE_FORMATION:
        // These orders keep their point as a cell.
        orderPoint =
            packOrderPoint(pixelToCell(orderPointX(orderPoint)), pixelToCell(orderPointY(orderPoint)));
        return true;
    default:
        return Vehicle::startOrder();
    }
}

bool JeepUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runIdle();
    case ORDER_ATTACK_GROUND:
        // The jeep has no weapon that fires at the ground.
        return true;
    case ORDER_ATTACK_UNIT:
        // The vehicle's attack, through the jeep's own step: the riders keep the target they were given.
        if (container.passengerCount == 0)
            return true;
        if (passengersAttack() != ATTACK_NONE_CAN)
            return false;
        clearGoal();
        return true;
    case ORDER_ATTACK_MOVE:
        return runAttackMove();
    case ORDER_COUNTERATTACK:
        return runCounterattack();
    case ORDER_MOVE_FORMATION:
        return runMoveWithFire();
    default:
        return Vehicle::runOrder(current);
    }
}

void JeepUnit::passengersFire(uint8_t& outOfRange, uint8_t& noSolution) {
    outOfRange = JEEP_ALL_SEATS;
    noSolution = JEEP_ALL_SEATS;
    if (!holdsFire(*this) && container.passengerCount > 0) {
        // Inside an attack step the order has chosen the targets already (some of them its own).
        if (!attackStepRunning)
            container.choosePassengerTargets();
        container.firePassengers(outOfRange, noSolution);
    }
    firedOutOfRange = outOfRange;
    firedNoSolution = noSolution;
}

int32_t JeepUnit::passengersAttack() {
    attackStepRunning = true;
    const int32_t step = passengersAttackStep();
    attackStepRunning = false;
    if (step == ATTACK_NONE_CAN)
        return ATTACK_NONE_CAN;
    // The step drives toward a target out of range without saying so; the masks of its firing tell.
    return firedOutOfRange == JEEP_ALL_SEATS ? ATTACK_NONE_IN_RANGE : ATTACK_FIRED;
}

bool JeepUnit::runIdle() {
    if (isUnmanned())
        return true;
    if (!holdsFire(*this) && container.passengerCount > 0) {
        uint8_t outOfRange = JEEP_ALL_SEATS;
        uint8_t noSolution = JEEP_ALL_SEATS;
        passengersFire(outOfRange, noSolution);
        if (anyFiring(outOfRange, noSolution))
            return true;
        if ((state & UNIT_HOLD_POSITION) == 0 && attacker != nullptr &&
            attackerAge < COUNTERATTACK_ATTACKER_AGE &&
            cellDistanceTo(*this, attacker->cellX, attacker->cellY) < firstPassengerAlarmRange(*this)) {
            // The counterattack goes on from the next tick, from where the jeep was struck.
            order = ORDER_COUNTERATTACK;
            orderTarget = unitHandle(attacker);
            orderPoint = packOrderPoint(static_cast<uint16_t>(cellX), static_cast<uint16_t>(cellY));
            return false;
        }
    }
    vehicleSelfRepairStep(*this);
    return true;
}

bool JeepUnit::runAttackMove() {
    if (!holdsFire(*this) && container.passengerCount > 0) {
        container.choosePassengerTargets();
        if (passengersAttack() != ATTACK_NONE_CAN)
            return false;
    }
    // Nobody to fight: on toward the point.
    if (goal.kind == GOAL_KIND_POINT)
        return Vehicle::runOrder(ORDER_MOVE);
    setGoalPoint(GOAL_KIND_POINT, orderPointX(orderPoint), orderPointY(orderPoint));
    return false;
}

bool JeepUnit::runCounterattack() {
    Unit* target = unitByHandle(orderTarget);
    const bool unheld = (state & (UNIT_HOLD_FIRE | UNIT_HOLD_POSITION)) == 0;
    int32_t answer = ATTACK_NONE_CAN;
    if (unheld && container.passengerCount > 0 && target != nullptr) {
        container.choosePassengerTargets();
        for (int32_t i = 0; i < container.passengerCount; ++i)
            if (container.targets[i] != nullptr)
                container.targets[i] = target;
        answer = passengersAttack();
    }
    if (answer == ATTACK_FIRED)
        return finishedWhenQueued(*this);
    const int32_t alarm = skillValue(desc->alarmRange.base, desc->alarmRange.spread);
    if (answer == ATTACK_NONE_IN_RANGE &&
        cellDistanceTo(*this, orderPointX(orderPoint), orderPointY(orderPoint)) <= alarm)
        return finishedWhenQueued(*this);
    // Nothing to fight with, or too far from where the jeep was struck: back there, firing on the way.
    clearGoal();
    order = ORDER_MOVE_FORMATION;
    orderTarget = UNIT_HANDLE_NONE;
    return finishedWhenQueued(*this);
}

bool JeepUnit::runMoveWithFire() {
    if (!holdsFire(*this) && container.passengerCount > 0) {
        uint8_t outOfRange = JEEP_ALL_SEATS;
        uint8_t noSolution = JEEP_ALL_SEATS;
        passengersFire(outOfRange, noSolution);
        if (anyFiring(outOfRange, noSolution)) {
            // The jeep stops for its passengers to shoot.
            if (goal.kind == GOAL_KIND_POINT)
                clearGoal();
            return false;
        }
    }
    const int32_t x = orderPointX(orderPoint);
    const int32_t y = orderPointY(orderPoint);
    if (goal.kind != GOAL_KIND_POINT || !goal.isPoint(x, y)) {
        setGoalPoint(GOAL_KIND_POINT, x, y);
        return false;
    }
    if (g_pathStatus == PATH_ARRIVED || g_pathStatus == PATH_FAILED) {
        clearGoal();
        return true;
    }
    return false;
}
