// The savegame's units section: the unit list with every unit's own record, the id table with the
// handle slots, the soldier-record id counter, the order pool, the march groups and the train
// consists.
//
//   u32 key of the list's first unit
//   13 x 1024 + 1 x u32 the id table (saveUnitIdTable)
//   u32 n, then per unit in list order: u32 key, u32 description key, the unit's record
//   u32 the soldier-record id counter
//   u16 c order pool capacity, u16 free head, c x 14-byte nodes
//   march groups (saveMarchGroups), train consists (saveTrainConsists)
//
// A unit comes back in its saved slot with its saved generation and under its saved id, so every
// handle held anywhere (orders, goals, other sections) names the same unit after the load.
#include "game/flow/save_sections.h"
#include "game/kinds/kinds.h"
#include "game/kinds/kinds_save.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry_save.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"

#include <array>
#include <vector>

namespace {

// The most units the id table can hold: ids 1..1022 of every owner.
constexpr uint32_t MOST_UNITS = UNIT_OWNER_COUNT * (UNIT_NUMBER_LAST - UNIT_NUMBER_FIRST + 1);

// The creation values every unit takes before its record overwrites what the record carries.
constexpr UnitInitRecord NEUTRAL_INIT_RECORD{.health = 100, .experience = 100, .ammo1 = 100, .ammo2 = 100};
// Marks a unit being loaded: its initialisation makes no dependent units and indexes no player table.
constexpr uint8_t LOADING_OWNER = 255;

void saveOrderPool(SaveOut& out) {
    out.u16(g_orderPool.capacity());
    out.u16(g_orderPool.freeHead());
    for (uint16_t i = 0; i < g_orderPool.capacity(); ++i) {
        const OrderQueueNode& node = *g_orderPool.node(i);
        out.u16(node.next);
        out.u32(node.order);
        out.u32(node.argument1);
        out.u32(node.argument2);
    }
}

// The new pool grown to the saved capacity, the saved nodes over its first ones.
bool loadOrderPool(SaveIn& in) {
    const uint16_t capacity = in.u16();
    const uint16_t freeHead = in.u16();
    if (!in.within(capacity, ORDER_POOL_MAX_NODES, "order pool capacity"))
        return false;
    if (capacity > g_orderPool.capacity() && !g_orderPool.grow(capacity - g_orderPool.capacity()))
        return in.refuse("no memory for the order pool");
    for (uint16_t i = 0; i < capacity; ++i) {
        OrderQueueNode& node = *g_orderPool.node(i);
        node.next = in.u16();
        node.order = in.u32();
        node.argument1 = in.u32();
        node.argument2 = in.u32();
        if (node.next != ORDER_NODE_NONE &&
            !in.within(node.next, g_orderPool.capacity() - 1u, "order node link"))
            return false;
    }
    if (!in.ok())
        return false;
    return g_orderPool.setFreeHead(freeHead) || in.refuse("order pool free list");
}

// A unit made anew for its record and read; null (the load refused) when it cannot be.
Unit* loadUnit(SaveIn& in) {
    const auto* desc = dynamic_cast<const UnitDesc*>(relocatedDesc(saveRelocators().unitDescs, in.u32()));
    if (!in.ok())
        return nullptr;
    if (desc == nullptr) {
        in.refuse("a unit's description is unknown");
        return nullptr;
    }
    Unit* unit = desc->createUnit();
    if (unit == nullptr) {
        in.refuse("a unit's description makes no unit");
        return nullptr;
    }
    unit->desc = desc;
    unit->owner = LOADING_OWNER;
    unit->initFromRecord(NEUTRAL_INIT_RECORD);
    if (!unit->load(in) || !in.ok()) {
        delete unit;
        in.refuse("a unit's record cannot be read");
        return nullptr;
    }
    return unit;
}

// Every order queue of a loaded unit stays inside the pool and ends.
bool checkOrderQueues(SaveIn& in) {
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (!g_orderPool.isValidChain(unit->orderQueue))
            return in.refuse("a unit's order queue");
    return true;
}

void deleteAll(std::vector<Unit*>& units) {
    for (Unit* unit : units)
        delete unit;
    units.clear();
}

// The units, read and registered; false (none left made) when one cannot be.
bool loadUnitList(SaveIn& in) {
    const uint32_t head = in.u32();
    std::array<uint32_t, UNIT_ID_TABLE_SIZE> table{};
    for (uint32_t& entry : table)
        entry = in.u32();
    const uint32_t count = in.u32();
    if (!in.within(count, MOST_UNITS, "unit count"))
        return false;
    if (!saveRelocators().units.init(static_cast<int32_t>(count)))
        return in.refuse("no memory for the unit relocator");
    std::vector<Unit*> units;
    std::vector<uint32_t> keys;
    units.reserve(count);
    keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = in.u32();
        Unit* unit = in.ok() ? loadUnit(in) : nullptr;
        if (unit == nullptr) {
            deleteAll(units);
            saveRelocators().units.free();
            return false;
        }
        units.push_back(unit);
        keys.push_back(key);
        saveRelocators().units.set(static_cast<int32_t>(i), key, unit);
    }
    const uint32_t firstKey = keys.empty() ? 0 : keys.front();
    const char* wrong = head != firstKey ? "the unit list head is not its first unit"
                                         : restoreUnitRegistry(units, keys, table);
    if (wrong != nullptr) {
        deleteAll(units);
        saveRelocators().units.free();
        return in.refuse(wrong);
    }
    return true;
}

} // namespace

bool saveUnits(SaveOut& out) {
    uint32_t count = 0;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        ++count;
    out.u32(unitSaveKey(unitList));
    std::array<uint32_t, UNIT_ID_TABLE_SIZE> table{};
    saveUnitIdTable(table);
    for (uint32_t entry : table)
        out.u32(entry);
    out.u32(count);
    for (Unit* unit = unitList; unit != nullptr && out.ok(); unit = unit->nextUnit) {
        out.u32(unitSaveKey(unit));
        out.u32(descSaveKey(unit->desc));
        if (!unit->save(out))
            out.fail();
    }
    out.u32(soldierRecordIdCounter());
    saveOrderPool(out);
    if (out.ok() && !saveMarchGroups(out.stream()))
        out.fail();
    if (out.ok() && !saveTrainConsists(out))
        out.fail();
    return out.ok();
}

bool loadUnits(SaveIn& in) {
    in.section("units");
    // The pool first: a unit's initialisation empties its queue in it.
    if (!g_orderPool.init())
        return in.refuse("no memory for the order pool");
    if (!loadUnitList(in))
        return false;
    setSoldierRecordIdCounter(in.u32());
    if (!loadOrderPool(in) || !checkOrderQueues(in))
        return false;
    if (!loadMarchGroups(in.stream()))
        return in.refuse("march groups");
    if (!loadedMarchGroupsHoldTheirMembers())
        return in.refuse("a march group has more members than references");
    return loadTrainConsists(in);
}

bool relocateUnits() {
    // A record's relocation may set its list link again from the saved key; the list stays in the
    // order it was read, whatever a damaged link says.
    std::vector<Unit*> units;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        units.push_back(unit);
    bool ok = true;
    for (Unit* unit : units)
        ok = unit->relocate() && ok;
    Unit** link = &unitList;
    for (Unit* unit : units) {
        *link = unit;
        link = &unit->nextUnit;
    }
    *link = nullptr;
    relocateMarchGroups();
    return relocateTrainConsists() && ok;
}
