// The digest hooks of the unit core's classes: the common record, the one-cell units, the vehicles,
// the stored crew and passengers, and the flying planes. Each passes the fields that the world tick
// and the executed commands decide; the fields of the local view stay out (see each hook).
#include "game/kinds/avia.h"
#include "game/units/cell_unit.h"
#include "game/units/digest_sink.h"
#include "game/units/march_group.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"

namespace {

// The state bits that only the local machine decides: its selection, whether the unit has items
// queued for drawing, and the highlight countdown. Every other bit (the officer countdown included)
// is the world's own.
constexpr uint16_t LOCAL_STATE_BITS = UNIT_SELECTED | UNIT_HAS_DRAWN_ITEMS | UNIT_HIGHLIGHT_MASK;
static_assert(LOCAL_STATE_BITS == 0x3F00);

void digestOrderQueue(uint16_t head, DigestSink& sink) {
    uint16_t index = head;
    // A queue never holds more nodes than the pool; the bound keeps a damaged chain from looping.
    for (uint32_t left = g_orderPool.capacity(); index != ORDER_NODE_NONE && left > 0; --left) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        sink.add(node->order, 4);
        sink.add(node->argument1, 4);
        sink.add(node->argument2, 4);
        index = node->next;
    }
    sink.add(ORDER_NODE_NONE, 2); // the end of the queue, so that two queues cannot run together
}

void digestGoal(const MoveGoal& goal, DigestSink& sink) {
    sink.add(goal.kind, 1);
    sink.add(goal.value, 4);
}

void digestRoute(const Route& route, DigestSink& sink) {
    sink.add(route.state, 1);
    sink.add(route.planLink, 4);
    sink.add(route.blocked, 2);
    sink.add(static_cast<uint32_t>(route.remaining), 4);
    sink.addDouble(route.progress);
    sink.add(route.readIndex, 1);
    sink.add(route.writeIndex, 1);
    sink.add(static_cast<uint8_t>(route.lastDirection), 1);
    sink.addBytes(route.steps, sizeof route.steps);
    sink.add(route.failScore, 1);
    sink.add(route.waitTicks, 1);
    sink.add(route.replanCount, 4);
}

} // namespace

void digestFireTimer(const FireTimer& timer, DigestSink& sink) {
    sink.add(static_cast<uint16_t>(timer.timer), 2);
    sink.add(timer.burst, 1);
}

void digestSoldierRecord(const SoldierRecord& record, DigestSink& sink) {
    sink.addDesc(record.desc);
    sink.add(record.health, 2);
    sink.add(record.ammo1, 2);
    sink.add(record.ammo2, 2);
    sink.add(record.skill, 2);
    sink.add(record.squad, 1);
    sink.add(record.missionTag, 1);
    sink.add(record.id, 4);
    sink.add(static_cast<uint16_t>(record.morale), 2);
    // selectionGroup is the local player's key group.
}

void UnitContainer::digest(DigestSink& sink) const {
    sink.add(static_cast<uint32_t>(crewCount), 4);
    for (int32_t i = 0; i < crewCount && crew != nullptr; ++i)
        digestSoldierRecord(crew[i], sink);
    sink.add(static_cast<uint32_t>(passengerCount), 4);
    for (int32_t i = 0; i < passengerCount && passengers != nullptr; ++i)
        digestSoldierRecord(passengers[i], sink);
    sink.add(scanCountdown, 2);
    // The passenger places' fire state, for every place the container has.
    for (int32_t i = 0; i < passengerCapacity; ++i) {
        sink.addUnit(targets == nullptr ? nullptr : targets[i]);
        sink.add(animShots == nullptr ? 0 : animShots[i], 1);
        sink.add(animDirs == nullptr ? 0 : animDirs[i], 1);
        if (fireTimers != nullptr)
            digestFireTimer(fireTimers[i], sink);
    }
    sink.add(hasMedic, 1);
}

// Left out: drawnOwner (the colours last drawn), selectionGroup (the key group) and savedMarchGroup
// (bookkeeping of a load, read once by relocateMarchGroups).
void Unit::digestFields(DigestSink& sink) const {
    sink.add(id, 2);
    sink.add(owner, 1);
    sink.addDesc(desc);
    sink.add(static_cast<uint16_t>(cellX), 2);
    sink.add(static_cast<uint16_t>(cellY), 2);
    sink.add(static_cast<uint16_t>(subX), 2);
    sink.add(static_cast<uint16_t>(subY), 2);
    sink.add(health, 2);
    sink.add(static_cast<uint16_t>(morale), 2);
    sink.add(static_cast<uint16_t>(state & ~LOCAL_STATE_BITS), 2);
    sink.add(order, 4);
    sink.add(orderPoint, 4);
    sink.add(orderTarget.value, 4);
    // The handle slot and generation that every reference to the unit holds.
    sink.add(unitHandle(this).value, 4);
    digestOrderQueue(orderQueue, sink);
    sink.addUnit(attacker);
    sink.add(attackerAge, 1);
    sink.add(attackerDamage, 2);
    sink.add(ticksSinceHit, 2);
    sink.add(seenBy, 1);
    sink.add(fogPhase, 1);
    sink.add(ammo1, 2);
    sink.add(ammo2, 2);
    sink.add(experience, 2);
    sink.add(missionTag, 1);
    sink.add(lastAttackerOwner, 1);
    sink.add(lastHitTick, 4);
    for (uint32_t timer : speechTimers)
        sink.add(timer, 4);
    sink.add(marchGroupSaveId(marchGroup), 4);
    sink.add(squad, 1);
    sink.add(aiFlags, 4);
    sink.addUnit(aiUnit);
    container.digest(sink);
}

void CellUnit::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
    sink.add(static_cast<uint16_t>(footprint.x), 2);
    sink.add(static_cast<uint16_t>(footprint.y), 2);
    sink.add(footprint.quarter, 1);
    sink.add(footprint.maskKind, 1);
    sink.add(quarter, 1);
    sink.add(maskKind, 1);
    digestGoal(goal, sink);
    digestRoute(plannedRoute, sink);
    sink.add(stepFlags, 1);
}

// Left out: viewWords, the view's drawing state.
void Vehicle::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
    sink.add(static_cast<uint16_t>(footprint.x), 2);
    sink.add(static_cast<uint16_t>(footprint.y), 2);
    sink.add(footprint.direction, 1);
    sink.add(footprint.mode, 1);
    sink.add(body, 1);
    sink.add(wanted, 1);
    sink.add(turnDelay, 1);
    digestRoute(plannedRoute, sink);
    digestGoal(goal, sink);
    sink.add(static_cast<uint16_t>(waypointX), 2);
    sink.add(static_cast<uint16_t>(waypointY), 2);
    sink.add(runOverCounter, 2);
    sink.add(disabled, 1);
    sink.add(curvePrev, 1);
    sink.add(curveDir, 1);
    sink.add(curvePoint, 1);
    sink.add(reversing, 1);
}

void Avia::digestFields(DigestSink& sink) const {
    sink.addDesc(desc);
    sink.add(owner, 4);
    sink.add(planeId, 4);
    sink.add(flags & ~AVIA_SELECTED, 4);
    digestOrderQueue(orderHead, sink);
    sink.addFloat(x);
    sink.addFloat(y);
    sink.addFloat(height);
    sink.addFloat(heading);
    sink.addFloat(speed);
    sink.add(straightTicks, 4);
    sink.add(static_cast<uint32_t>(health), 4);
    sink.add(lastHitTick, 4);
    sink.addFloat(targetX);
    sink.addFloat(targetY);
    sink.addFloat(wantedSpeed);
    sink.add(stateBits, 4);
    sink.add(smokePoint, 4);
    sink.add(static_cast<uint32_t>(homeX), 4);
    sink.add(static_cast<uint32_t>(homeY), 4);
    sink.add(squad, 4);
    cargo.digest(sink);
    sink.add(airfield, 1);
    sink.add(parking, 1);
    sink.add(static_cast<uint32_t>(landingPhase), 4);
    sink.add(approachSide, 1);
    sink.add(countedAtAirfield, 1);
    sink.add(flightTicks, 4);
    sink.add(linked ? 1 : 0, 1);
}
