// The unit registry: ids, the global list and its walk, owner changes, kills and deletions.
#include "game/units/unit_registry.h"
#include "game/units/unit_registry_save.h"

#include "engine/log/error_box.h"
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/fire_solution.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <vector>

Unit* unitList = nullptr;
uint32_t g_unitTick = 0;

namespace {
// Indexed by unit id; entry 0 of every owner's block and entry 1023 stay null.
Unit* g_unitTable[UNIT_ID_TABLE_SIZE] = {};

// Handle slots. A unit keeps the slot it was registered with for as long as it stays registered, so
// that its handles name it across owner changes, which give it a new id. A new unit takes the slot of
// its id when that is free (as it is unless a unit that changed owner still holds it), else the
// lowest free slot; slot 0 is never used, so no handle of a unit is 0. The slots and generations are
// battle state: every peer hands them out alike, since they follow the units' creations, owner changes
// and deletions.
// Per id: the slot of the unit registered under it; 0 for a free id.
uint16_t g_slotOfId[UNIT_ID_TABLE_SIZE] = {};
// Per slot: the unit holding it; null for a free slot.
Unit* g_slotUnit[UNIT_ID_TABLE_SIZE] = {};
// Per slot: how often the slot was given up, so that handles kept past a removal go stale.
uint16_t g_slotGeneration[UNIT_ID_TABLE_SIZE] = {};
// The walk's cursors and the damage guard.
Unit* g_walkCurrent = nullptr;
Unit* g_walkNext = nullptr;
Unit* g_damageGuard = nullptr;
// Deleted units whose records wait for the end of the current tick step.
std::vector<Unit*> g_deletedUnits;

// The successor saved by a sweep over the list, repaired by deleteUnit like the walk's next cursor,
// so that a unit's operation may delete it or its successor during any sweep. Sweeps nest.
struct SweepCursor {
    Unit* next;
    SweepCursor* outer;
};
SweepCursor* g_sweeps = nullptr;

// Calls f on every unit of the list, in list order, while f may delete units.
template <class F> void forEachUnit(F f) {
    SweepCursor cursor{nullptr, g_sweeps};
    g_sweeps = &cursor;
    for (Unit* unit = unitList; unit != nullptr; unit = cursor.next) {
        cursor.next = unit->nextUnit;
        f(*unit);
    }
    g_sweeps = cursor.outer;
}

// Morale drift and the officer countdown run for a unit when its id matches the tick in these bits.
constexpr uint32_t MORALE_PHASE_MASK = 63;
constexpr uint32_t OFFICER_PHASE_MASK = 31;
constexpr uint32_t FOG_PHASE_MASK = 63;

uint16_t unitNumber(uint16_t id) {
    return id % UNIT_IDS_PER_OWNER;
}

// The slot for a unit registered under an id: the id's own when free, else the lowest free one. The
// units in the registry never outnumber the slots (13 owners of 1022 ids against 13 x 1024 + 1 slots),
// so one is always free.
uint16_t freeSlotFor(uint16_t id) {
    if (g_slotUnit[id] == nullptr)
        return id;
    uint16_t slot = 1;
    while (slot + 1u < UNIT_ID_TABLE_SIZE && g_slotUnit[slot] != nullptr)
        ++slot;
    return slot;
}

// Registers a unit under a free id with a handle slot of its own.
void registerUnit(uint16_t id, Unit* unit) {
    const uint16_t slot = freeSlotFor(id);
    g_unitTable[id] = unit;
    g_slotOfId[id] = slot;
    g_slotUnit[slot] = unit;
}

// Takes the unit of an id out of the table; its handles go stale.
void unregisterUnit(uint16_t id) {
    const uint16_t slot = g_slotOfId[id];
    if (g_slotUnit[slot] != nullptr) {
        g_slotUnit[slot] = nullptr;
        ++g_slotGeneration[slot];
    }
    g_unitTable[id] = nullptr;
    g_slotOfId[id] = 0;
}

// Moves a registered unit from its id to a free one; its slot, and so its handles, stay.
void renumberUnit(uint16_t oldId, uint16_t newId) {
    g_unitTable[newId] = g_unitTable[oldId];
    g_slotOfId[newId] = g_slotOfId[oldId];
    g_unitTable[oldId] = nullptr;
    g_slotOfId[oldId] = 0;
}

void freeDeletedUnits() {
    // Taken out first: a destructor must never see a half-emptied list.
    std::vector<Unit*> doomed;
    doomed.swap(g_deletedUnits);
    for (Unit* unit : doomed)
        delete unit;
}

bool isRegistered(const Unit& unit) {
    return unit.id < UNIT_ID_TABLE_SIZE && g_unitTable[unit.id] == &unit;
}

// Tells everyone who may keep the unit that it is going away.
void broadcastUnitRemoved(Unit& unit) {
    forEachUnit([&unit](Unit& other) { other.forgetUnit(&unit); });
    AviaList::forgetTarget(&unit);
    forgetPlaneOrderTarget(&unit);
    clearShotUnitId(unit);
    arrivalsForgetUnit(&unit);
    CommandQueue::forgetUnit(unit.id);
    InterfaceState::forgetUnit(&unit);
    SoundSystem::detachUnit(unit.id);
}

void unlinkFromList(Unit& unit) {
    for (Unit** link = &unitList; *link != nullptr; link = &(*link)->nextUnit) {
        if (*link == &unit) {
            *link = unit.nextUnit;
            unit.nextUnit = nullptr;
            return;
        }
    }
}

// The cell of a player's entry point, when one names the player.
struct Candidate {
    uint32_t player;
    bool hasEntry;
    int32_t x, y;
};
} // namespace

Unit* unitById(uint16_t id) {
    return id < UNIT_ID_TABLE_SIZE ? g_unitTable[id] : nullptr;
}

UnitHandle unitHandle(const Unit* unit) {
    if (unit == nullptr || !isRegistered(*unit))
        return UNIT_HANDLE_NONE;
    const uint16_t slot = g_slotOfId[unit->id];
    return makeUnitHandle(slot, g_slotGeneration[slot]);
}

Unit* unitByHandle(UnitHandle handle) {
    const uint16_t slot = handle.slot();
    if (handle.isNone() || slot >= UNIT_ID_TABLE_SIZE || g_slotGeneration[slot] != handle.generation())
        return nullptr;
    return g_slotUnit[slot];
}

namespace {
// The free slots whose ids are occupied, and the free ids whose slots are occupied, each ascending:
// the i-th id's entry of the saved table carries the i-th slot's generation.
struct StrandedSlots {
    std::vector<uint16_t> slots;
    std::vector<uint16_t> ids;
};

StrandedSlots strandedSlots() {
    StrandedSlots stranded;
    for (uint32_t i = 0; i < UNIT_ID_TABLE_SIZE; ++i) {
        const bool idTaken = g_unitTable[i] != nullptr;
        const bool slotTaken = g_slotUnit[i] != nullptr;
        if (idTaken && !slotTaken)
            stranded.slots.push_back(static_cast<uint16_t>(i));
        if (!idTaken && slotTaken)
            stranded.ids.push_back(static_cast<uint16_t>(i));
    }
    return stranded;
}

bool isUnitId(uint32_t id) {
    const uint32_t number = id % UNIT_IDS_PER_OWNER;
    return id / UNIT_IDS_PER_OWNER < UNIT_OWNER_COUNT && number >= UNIT_NUMBER_FIRST &&
           number <= UNIT_NUMBER_LAST;
}

void clearRegistryTables() {
    for (uint32_t i = 0; i < UNIT_ID_TABLE_SIZE; ++i) {
        g_unitTable[i] = nullptr;
        g_slotOfId[i] = 0;
        g_slotUnit[i] = nullptr;
        g_slotGeneration[i] = 0;
    }
}

// Enters each loaded unit under its id and slot; what was wrong, or null.
const char* registerLoadedUnits(std::span<Unit* const> units, std::span<const uint32_t> keys,
                                std::span<const uint32_t, UNIT_ID_TABLE_SIZE> entries) {
    for (size_t i = 0; i < units.size(); ++i) {
        Unit* unit = units[i];
        const UnitHandle handle{keys[i]};
        if (!isUnitId(unit->id))
            return "a unit's id is no unit id";
        if (handle.slot() == 0 || handle.slot() >= UNIT_ID_TABLE_SIZE)
            return "a unit's key names no handle slot";
        if (entries[unit->id] != handle.value)
            return "the id table does not give a unit its id";
        if (g_unitTable[unit->id] != nullptr || g_slotUnit[handle.slot()] != nullptr)
            return "two units share an id or a handle slot";
        g_unitTable[unit->id] = unit;
        g_slotOfId[unit->id] = handle.slot();
        g_slotUnit[handle.slot()] = unit;
        g_slotGeneration[handle.slot()] = handle.generation();
    }
    return nullptr;
}
} // namespace

std::span<const uint16_t, UNIT_ID_TABLE_SIZE> unitSlotGenerations() {
    return g_slotGeneration;
}

void saveUnitIdTable(std::span<uint32_t, UNIT_ID_TABLE_SIZE> entries) {
    for (uint32_t id = 0; id < UNIT_ID_TABLE_SIZE; ++id) {
        const bool taken = g_unitTable[id] != nullptr;
        const uint16_t slot = taken ? g_slotOfId[id] : static_cast<uint16_t>(id);
        entries[id] = taken ? makeUnitHandle(slot, g_slotGeneration[slot]).value
                            : uint32_t{g_slotGeneration[slot]} << 16;
    }
    const StrandedSlots stranded = strandedSlots();
    for (size_t i = 0; i < stranded.ids.size() && i < stranded.slots.size(); ++i)
        entries[stranded.ids[i]] = uint32_t{g_slotGeneration[stranded.slots[i]]} << 16;
}

const char* restoreUnitRegistry(std::span<Unit* const> units, std::span<const uint32_t> keys,
                                std::span<const uint32_t, UNIT_ID_TABLE_SIZE> entries) {
    if (unitList != nullptr)
        return "units exist before the units are read";
    if (keys.size() != units.size())
        return "a unit without its key";
    clearRegistryTables();
    if (const char* wrong = registerLoadedUnits(units, keys, entries)) {
        clearRegistryTables();
        return wrong;
    }
    for (uint32_t slot = 0; slot < UNIT_ID_TABLE_SIZE; ++slot)
        if (g_slotUnit[slot] == nullptr && g_unitTable[slot] == nullptr)
            g_slotGeneration[slot] = static_cast<uint16_t>(entries[slot] >> 16);
    const StrandedSlots stranded = strandedSlots();
    for (size_t i = 0; i < stranded.ids.size() && i < stranded.slots.size(); ++i)
        g_slotGeneration[stranded.slots[i]] = static_cast<uint16_t>(entries[stranded.ids[i]] >> 16);
    // The list in the order given, which is the saved list's order.
    Unit** link = &unitList;
    for (Unit* unit : units) {
        *link = unit;
        link = &unit->nextUnit;
    }
    *link = nullptr;
    return nullptr;
}

void resetUnitRegistry() {
    Unit* unit = unitList;
    unitList = nullptr;
    while (unit != nullptr) {
        Unit* next = unit->nextUnit;
        delete unit;
        unit = next;
    }
    freeDeletedUnits();
    for (uint32_t id = 0; id < UNIT_ID_TABLE_SIZE; ++id) {
        g_unitTable[id] = nullptr;
        g_slotOfId[id] = 0;
        g_slotUnit[id] = nullptr;
        g_slotGeneration[id] = 0;
    }
    g_walkCurrent = nullptr;
    g_walkNext = nullptr;
    g_damageGuard = nullptr;
    g_sweeps = nullptr;
    g_unitTick = 0;
}

uint16_t findFreeUnitId(uint32_t owner) {
    if (owner >= UNIT_OWNER_COUNT)
        return UNIT_ID_NONE;
    const uint32_t base = owner * UNIT_IDS_PER_OWNER;
    for (uint32_t n = UNIT_NUMBER_FIRST; n <= UNIT_NUMBER_LAST; ++n)
        if (g_unitTable[base + n] == nullptr)
            return static_cast<uint16_t>(base + n);
    return UNIT_ID_NONE;
}

Unit* createUnit(const UnitDesc* desc, uint32_t owner) {
    if (desc == nullptr)
        return nullptr;
    const uint16_t id = findFreeUnitId(owner);
    if (id == UNIT_ID_NONE) {
        showError(UNITS_TAG, UNITS_LIMIT_TEXT, desc->name, static_cast<int>(owner));
        return nullptr;
    }
    Unit* unit = desc->createUnit();
    if (unit == nullptr)
        return nullptr;
    unit->desc = desc;
    unit->id = id;
    unit->owner = static_cast<uint8_t>(owner);
    registerUnit(id, unit);
    unit->nextUnit = unitList;
    unitList = unit;
    return unit;
}

Unit* createUnitByName(const char* name, uint32_t owner) {
    Desc* found = nullptr;
    if (!unitsKind().find(name, &found, DescNone::ALLOWED, DescMiss::QUIET) || found == nullptr)
        return nullptr;
    return createUnit(static_cast<const UnitDesc*>(found), owner);
}

uint32_t collectSelectedUnits(uint8_t (&mask)[SELECTION_MASK_BYTES]) {
    for (uint8_t& byte : mask)
        byte = 0;
    uint32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner != Net::localPlayer || !unit->isSelected())
            continue;
        const uint16_t n = unitNumber(unit->id);
        mask[n >> 3] |= static_cast<uint8_t>(1u << (n & 7));
        ++count;
    }
    return count;
}

void applySelection(uint32_t owner, const uint8_t (&mask)[SELECTION_MASK_BYTES]) {
    if (owner >= UNIT_OWNER_COUNT)
        return;
    for (uint32_t n = 0; n < UNIT_IDS_PER_OWNER; ++n) {
        Unit* unit = g_unitTable[owner * UNIT_IDS_PER_OWNER + n];
        if (unit == nullptr)
            continue;
        const bool chosen = ((mask[n >> 3] >> (n & 7)) & 1u) != 0;
        if (chosen && unit->isOwnedBy(owner))
            unit->state |= UNIT_COMMAND_SELECTED;
        else
            unit->state &= ~UNIT_COMMAND_SELECTED;
    }
}

void tickUnitHighlights() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->highlight() != 0)
            unit->state -= uint16_t{1} << UNIT_HIGHLIGHT_SHIFT;
}

void updateUnits(uint32_t tick) {
    g_unitTick = tick;
    forEachUnit([tick](Unit& unit) {
        if ((tick & FOG_PHASE_MASK) == unit.fogPhase)
            unit.revealFog();
        if (unit.officerInfluence() != 0 && (unit.id & OFFICER_PHASE_MASK) == (tick & OFFICER_PHASE_MASK))
            unit.state -= uint16_t{1} << UNIT_OFFICER_SHIFT;
        // Read after the countdown: influence that ran out this tick no longer holds the morale.
        if (unit.officerInfluence() == 0 && (unit.id & MORALE_PHASE_MASK) == (tick & MORALE_PHASE_MASK)) {
            if (unit.morale > 0)
                --unit.morale;
            else if (unit.morale < 0)
                ++unit.morale;
        }
    });
    forEachUnit([](Unit& unit) { unit.updateVisibility(); });

    g_walkCurrent = unitList;
    while (g_walkCurrent != nullptr) {
        g_walkNext = g_walkCurrent->nextUnit;
        g_fireSolution.shooterX = g_walkCurrent->pixelX();
        g_fireSolution.shooterY = g_walkCurrent->pixelY();
        if (g_walkCurrent->isAlive())
            g_walkCurrent->tick();
        else
            g_walkCurrent->tickDead();
        g_walkCurrent = g_walkNext;
    }
    g_walkNext = nullptr;

    moveUnits();
    tickArrivals();
    freeDeletedUnits();
}

void putUnitsOnMap() {
    forEachUnit([](Unit& unit) { unit.putOnMap(); });
}

void removePlayerUnits(uint32_t player) {
    // Destroying a unit may delete it or others: the sweep's cursor is repaired.
    forEachUnit([player](Unit& unit) {
        if (unit.isAlive())
            unit.onPlayerRemoved(player);
    });
}

void giveSelectedUnits(uint32_t fromOwner, uint32_t toPlayer) {
    if (toPlayer >= static_cast<uint32_t>(PLAYING_OWNER_COUNT))
        return;
    const uint8_t kind = players[toPlayer].kind;
    if (kind != PLAYER_HUMAN && kind != PLAYER_COMPUTER)
        return;
    // The owner change renumbers a unit but keeps it in place in the list.
    forEachUnit([fromOwner, toPlayer](Unit& unit) {
        if (unit.owner == fromOwner && unit.isAlive() && (unit.state & UNIT_COMMAND_SELECTED) != 0)
            (void)unit.setOwner(toPlayer);
    });
}

void shareOutPlayerUnits(uint32_t player, uint32_t side) {
    std::vector<Candidate> candidates;
    for (uint32_t other = 0; other < static_cast<uint32_t>(PLAYING_OWNER_COUNT); ++other) {
        if (other == player)
            continue;
        const Player& mate = players[other];
        if ((mate.kind != PLAYER_HUMAN && mate.kind != PLAYER_COMPUTER) || mate.side != side)
            continue;
        Candidate candidate{other, false, 0, 0};
        candidate.hasEntry = playerEntryCorner(other, candidate.x, candidate.y);
        candidates.push_back(candidate);
    }
    if (!candidates.empty()) {
        forEachUnit([player, &candidates](Unit& unit) {
            if (unit.owner == player && unit.isAlive()) {
                // A team mate without an entry point counts as farther than any with one; the first
                // candidate wins ties, so without any entry point all go to the first one.
                const Candidate* nearest = nullptr;
                int32_t nearestDistance = 0;
                for (const Candidate& candidate : candidates) {
                    if (!candidate.hasEntry) {
                        if (nearest == nullptr)
                            nearest = &candidate;
                        continue;
                    }
                    const int32_t distance =
                        octagonalDistance(candidate.x - unit.cellX, candidate.y - unit.cellY);
                    if (nearest == nullptr || !nearest->hasEntry || distance < nearestDistance) {
                        nearest = &candidate;
                        nearestDistance = distance;
                    }
                }
                (void)unit.setOwner(nearest->player);
            }
        });
    }
    removePlayerUnits(player);
}

bool changeUnitOwner(Unit& unit, uint32_t newOwner) {
    if (unit.owner == newOwner)
        return true;
    // A deleted unit waiting to be freed must not come back into the table.
    if (!isRegistered(unit))
        return false;
    const uint16_t newId = findFreeUnitId(newOwner);
    if (newId == UNIT_ID_NONE)
        return false;
    const uint16_t oldId = unit.id;
    forEachUnit([&unit, newOwner, newId](Unit& other) { other.onUnitChangedSides(&unit, newOwner, newId); });
    replaceShotUnitId(unit, newId);
    CommandQueue::forgetUnit(oldId);
    if ((unit.state & UNIT_HAS_DRAWN_ITEMS) != 0)
        FList::replaceOwnerId(oldId, newId);
    if (isInsideMap(unit.cellX, unit.cellY)) {
        uint16_t& cell = mapGrid.cellUnits[cellIndex(unit.cellX, unit.cellY)];
        if (cell == oldId)
            cell = newId;
    }
    renumberUnit(oldId, newId);
    unit.id = newId;
    unit.onOwnerChanged(newOwner);
    return true;
}

void killUnit(Unit& unit, uint32_t flags, uint32_t killerOwner) {
    if (!isRegistered(unit))
        return;
    if (killerOwner != UNIT_OWNER_NOBODY)
        unit.lastAttackerOwner = static_cast<uint8_t>(killerOwner);
    broadcastUnitRemoved(unit);
    unit.die(flags, killerOwner);
    unit.state &= ~UNIT_SELECTED;
    unit.selectionGroup = 0;
}

void deleteUnit(Unit& unit, bool quiet) {
    if (!isRegistered(unit))
        return;
    broadcastUnitRemoved(unit);
    unit.takeOffMap(quiet);
    if ((unit.state & UNIT_HAS_DRAWN_ITEMS) != 0)
        FList::removeOwner(unit.id);
    if (g_walkCurrent == &unit)
        g_walkCurrent = nullptr;
    if (g_walkNext == &unit)
        g_walkNext = unit.nextUnit;
    if (g_damageGuard == &unit)
        g_damageGuard = nullptr;
    for (SweepCursor* cursor = g_sweeps; cursor != nullptr; cursor = cursor->outer)
        if (cursor->next == &unit)
            cursor->next = unit.nextUnit;
    unlinkFromList(unit);
    unregisterUnit(unit.id);
    unit.state &= ~UNIT_SELECTED;
    unit.selectionGroup = 0;
    g_deletedUnits.push_back(&unit);
}

int32_t damageUnit(Unit& unit, int32_t delta, uint32_t flags, uint32_t killerOwner) {
    g_damageGuard = &unit;
    const int32_t result = unit.changeHealth(delta, flags, killerOwner);
    g_damageGuard = nullptr;
    return result;
}

void broadcastPlaneRemoved(Avia* plane) {
    forEachUnit([plane](Unit& unit) { unit.forgetPlane(plane); });
}

Unit* walkCurrentUnit() {
    return g_walkCurrent;
}
Unit* walkNextUnit() {
    return g_walkNext;
}
Unit* damageGuardUnit() {
    return g_damageGuard;
}
