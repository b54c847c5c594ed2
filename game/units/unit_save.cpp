// A unit's savegame record, the part every class shares: the common block of the unit's fields from
// its id to its leader, 101 bytes, then the container record; and the relocation of their keys.
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/units/march_group.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

namespace {

// The order queue's argument 2 and the current order's target hold a unit only for the orders of the
// order table; every other value is a plain one and stays as it was.
uint32_t relocatedArgument(uint32_t order, uint32_t argument) {
    return orderTargetsUnit(order) ? unitSaveKey(relocatedUnit(argument)) : argument;
}

} // namespace

bool Unit::save(SaveOut&) {
    logf("%s: a unit of kind %s cannot be saved yet\n", SaveGame::SAVER_TAG,
         desc != nullptr ? desc->name : "?");
    return false;
}

bool Unit::load(SaveIn& in) {
    return in.refuse("a unit of this kind cannot be loaded yet");
}

bool Unit::relocate() {
    const bool relocated = relocateCommon();
    savedRefs.reset();
    return relocated;
}

bool Unit::saveCommon(SaveOut& out) const {
    out.u16(id);
    out.u32(unitSaveKey(nextUnit));
    out.u32(unitSaveKey(nextInCell));
    // The command group link: the lists that use it live for one command or query and may still name
    // a unit freed since, and a load drops the link anyway.
    out.u32(0);
    out.u32(unitSaveKey(attacker));
    out.u16(state);
    out.u8(owner);
    out.u8(drawnOwner);
    out.u8(attackerAge);
    out.u16(attackerDamage);
    out.u16(ticksSinceHit);
    out.u8(seenBy);
    out.u8(fogPhase);
    out.u32(order);
    out.u32(orderPoint);
    out.u32(orderTarget.value);
    out.u16(orderQueue);
    out.i16(cellX);
    out.i16(cellY);
    out.i16(subX);
    out.i16(subY);
    out.u16(health);
    out.u16(ammo1);
    out.u16(ammo2);
    out.u16(experience);
    out.u8(missionTag);
    out.u8(selectionGroup);
    out.u8(lastAttackerOwner);
    out.u32(lastHitTick);
    for (uint32_t timer : speechTimers)
        out.u32(timer);
    out.i16(morale);
    out.u32(marchGroupSaveId(marchGroup));
    out.u8(squad);
    out.u32(aiFlags);
    out.u32(unitSaveKey(aiUnit));
    return container.save(out);
}

bool Unit::loadCommon(SaveIn& in) {
    savedRefs = std::make_unique<UnitSavedRefs>();
    UnitSavedRefs& refs = *savedRefs;
    // Nothing may follow a reference before relocation: every unit pointer is none until then.
    nextUnit = nextInCell = nextInList = attacker = aiUnit = nullptr;
    marchGroup = nullptr;
    id = in.u16();
    refs.nextUnit = in.u32();
    refs.nextInCell = in.u32();
    refs.nextInGroup = in.u32();
    refs.attacker = in.u32();
    state = in.u16();
    owner = in.u8();
    drawnOwner = in.u8();
    attackerAge = in.u8();
    attackerDamage = in.u16();
    ticksSinceHit = in.u16();
    seenBy = in.u8();
    fogPhase = in.u8();
    order = in.u32();
    orderPoint = in.u32();
    orderTarget.value = in.u32();
    orderQueue = in.u16();
    cellX = in.i16();
    cellY = in.i16();
    subX = in.i16();
    subY = in.i16();
    health = in.u16();
    ammo1 = in.u16();
    ammo2 = in.u16();
    experience = in.u16();
    missionTag = in.u8();
    selectionGroup = in.u8();
    lastAttackerOwner = in.u8();
    lastHitTick = in.u32();
    for (uint32_t& timer : speechTimers)
        timer = in.u32();
    morale = in.i16();
    savedMarchGroup = in.u32();
    squad = in.u8();
    aiFlags = in.u32();
    refs.leader = in.u32();
    return container.load(in, refs.container) && in.ok();
}

bool Unit::relocateCommon() {
    if (savedRefs == nullptr)
        return true;
    const UnitSavedRefs& refs = *savedRefs;
    nextUnit = relocatedUnit(refs.nextUnit);
    nextInCell = relocatedUnit(refs.nextInCell);
    attacker = relocatedUnit(refs.attacker);
    orderTarget.value = relocatedArgument(order, orderTarget.value);
    // A command group lives for one command only: no loaded unit belongs to one.
    nextInList = nullptr;
    if (!g_orderPool.isValidChain(orderQueue)) {
        logf("%s: savegame refused: the order queue of unit %u leaves the order pool\n", SaveGame::SAVER_TAG,
             static_cast<unsigned>(id));
        return false;
    }
    for (uint16_t i = orderQueue; i != ORDER_NODE_NONE;) {
        OrderQueueNode* queued = g_orderPool.node(i);
        queued->argument2 = relocatedArgument(queued->order, queued->argument2);
        i = queued->next;
    }
    aiUnit = relocatedUnit(refs.leader);
    container.relocate(refs.container);
    return true;
}
