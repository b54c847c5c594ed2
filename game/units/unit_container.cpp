// The crew container's arrays and the search of its records by id.
#include "game/units/unit_container.h"

#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/fire_solution.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Passenger places crew records are numbered from in findById's answer.
constexpr int32_t CREW_INDEX_BASE = 100;
// A new container waits 0..31 ticks before its passengers' first target scan.
constexpr uint32_t SCAN_DELAY_MASK = 31;

// A zeroed tagged array of count default records; null for no places (or no memory, which the heap
// reports).
template <class T> T* allocateArray(int32_t count, const char* tag) {
    // Crates, guns and vehicles without passenger places end here with null arrays, so the code
    // that walks an array relies on its count being 0 or tests the pointer first.
    if (count <= 0)
        return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(T));
    void* block = KZ_mem_alloc(bytes, "%s", tag);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, bytes);
    T* items = static_cast<T*>(block);
    // The heap hands out raw bytes, so each element is constructed in place. No destructor runs
    // later: freeArray gives the block back as it is, so T must not own anything that needs
    // releasing.
    for (int32_t i = 0; i < count; ++i)
        new (items + i) T{};
    return items;
}

// Clears the caller's pointer as well as the block, so that the null tests in findById and
// alightById still hold after release().
template <class T> void freeArray(T*& items) {
    KZ_mem_free(items);
    items = nullptr;
}

// Leaves index untouched when nothing matches; findById depends on that to keep its -1.
bool findRecord(const SoldierRecord* records, int32_t count, uint32_t recordId, int32_t& index) {
    for (int32_t i = 0; i < count; ++i) {
        if (records[i].id == recordId) {
            index = i;
            return true;
        }
    }
    return false;
}
} // namespace

// Overwrites the array pointers without freeing what they held, so a container already in use must
// go through release() first, as assign() does. Negative place counts are taken as 0. The last
// step takes one draw from the synchronised generator even for a container without passenger
// places, so adding or dropping a call shifts all later draws.
void UnitContainer::allocate(Unit* unit, int32_t crewPlaces, int32_t passengerPlaces) {
    owner = unit;
    crewCapacity = crewPlaces > 0 ? crewPlaces : 0;
    passengerCapacity = passengerPlaces > 0 ? passengerPlaces : 0;
    crewCount = 0;
    passengerCount = 0;
    crew = allocateArray<SoldierRecord>(crewCapacity, CONTAINER_CREW_TAG);
    passengers = allocateArray<SoldierRecord>(passengerCapacity, CONTAINER_PASSENGERS_TAG);
    targets = allocateArray<Unit*>(passengerCapacity, CONTAINER_TARGETS_TAG);
    animShots = allocateArray<uint8_t>(passengerCapacity, CONTAINER_ANIM_SHOTS_TAG);
    animDirs = allocateArray<uint8_t>(passengerCapacity, CONTAINER_ANIM_DIRS_TAG);
    fireTimers = allocateArray<FireTimer>(passengerCapacity, CONTAINER_FIRE_TIMERS_TAG);
    // Containers made in the same tick scan on different ticks.
    scanCountdown = static_cast<uint16_t>((nextRandom(syncRandom) >> 16) & SCAN_DELAY_MASK);
}

// The counts are zeroed along with the arrays, since loops over crew or passengers are bounded by
// the counts and mostly do not test the pointers.
void UnitContainer::release() {
    freeArray(crew);
    freeArray(passengers);
    freeArray(targets);
    freeArray(animShots);
    freeArray(animDirs);
    freeArray(fireTimers);
    owner = nullptr;
    crewCapacity = 0;
    crewCount = 0;
    passengerCapacity = 0;
    passengerCount = 0;
}

// Passengers are answered with their own index and crew with theirs plus 100: the third crew
// record gives 102, the third passenger gives 2. The two ranges stay apart only while a container
// has no more than 100 passenger places. An unknown id returns false with index -1.
bool UnitContainer::findById(uint32_t recordId, int32_t& index) {
    index = -1;
    if (passengers != nullptr && findRecord(passengers, passengerCount, recordId, index))
        return true;
    if (crew != nullptr && findRecord(crew, crewCount, recordId, index)) {
        index += CREW_INDEX_BASE;
        return true;
    }
    return false;
}

// Adds up places by kind, not by record: a gun and two soldiers take 2 + 1 + 1 = 4. Armour is
// tested before guns, so a kind with both flags counts as 4. The sizes must match those canBoard()
// asks for, or the sum could run past the capacity.
int32_t UnitContainer::usedPassengerSpace() const {
    constexpr int32_t ARMOUR_SPACE = 4;
    constexpr int32_t GUN_SPACE = 2;
    int32_t used = 0;
    for (int32_t i = 0; i < passengerCount && passengers != nullptr; ++i) {
        const UnitDesc* desc = passengers[i].desc;
        if (desc != nullptr && desc->hasFlag(UDF_ARMOUR))
            used += ARMOUR_SPACE;
        else if (desc != nullptr && desc->hasFlag(UDF_GUN))
            used += GUN_SPACE;
        else
            ++used; // soldiers, crates, and each of an emplacement's two records
    }
    return used;
}

// Whether a soldier takes a crew place of this container: its "canbecrew" is odd for ground vehicles
// and even (not 0) for aeroplanes, and a place is free.
static bool becomesCrew(const UnitContainer& container, const UnitDesc& boarding) {
    if (!boarding.hasFlag(UDF_SOLDIER) || container.crewCount >= container.crewCapacity)
        return false;
    const int32_t canBeCrew = soldierCanBeCrew(boarding);
    if (canBeCrew == 0)
        return false;
    // The owner is read without a test, so the container must belong to a unit by now: canBoard()
    // checks that first and board() expects it. With a free place, a soldier whose value is 1 or 3
    // can crew a ground vehicle and one whose value is 2 an aeroplane.
    const bool aeroplane = container.owner->desc->hasFlag(UDF_PLANE);
    return aeroplane ? canBeCrew % 2 == 0 : canBeCrew % 2 == 1;
}

// Answers whether the unit would find a place, without changing anything. A null unit asks in
// general and gets a yes from any owned container, however full. board() does not repeat the space
// check, so this has to be asked first.
int32_t UnitContainer::canBoard(Unit* unit) {
    constexpr int32_t ARMOUR_SPACE = 4;
    constexpr int32_t GUN_SPACE = 2;
    if (owner == nullptr)
        return ACTION_IMPOSSIBLE;
    if (unit == nullptr)
        return ACTION_POSSIBLE;
    const UnitDesc& boarding = *unit->desc;
    // The crew place comes first and needs no passenger space, so a suitable soldier can still get
    // in when the passenger places are full. board() makes the same test and so puts the soldier
    // where this answer assumed.
    if (becomesCrew(*this, boarding))
        return ACTION_POSSIBLE;
    // A soldier that cannot be crew, or finds the crew full, does not board a vehicle of nobody.
    const bool crewOnly =
        boarding.hasFlag(UDF_SOLDIER) && (soldierCanBeCrew(boarding) == 0 || crewCount >= crewCapacity);
    if (crewOnly && owner->owner == UNIT_OWNER_NOBODY)
        return ACTION_IMPOSSIBLE;
    const int32_t used = usedPassengerSpace();
    int32_t needed = 0;
    // The first matching flag decides the size. An emplacement needs two places, one for its
    // gunner and one for itself, which is why it is grouped with the guns although its records
    // later count one each.
    if (boarding.hasFlag(UDF_WALKER) || boarding.hasFlag(UDF_CRATE))
        needed = 1;
    else if (boarding.hasFlag(UDF_MACHINE) || boarding.hasFlag(UDF_GUN))
        needed = GUN_SPACE;
    else if (boarding.hasFlag(UDF_ARMOUR))
        needed = ARMOUR_SPACE;
    else
        return ACTION_IMPOSSIBLE;
    // With 8 places and 6 used, a gun still fits (6 + 2 = 8) while armour does not (6 + 4 = 10).
    return used + needed <= passengerCapacity ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}

namespace {
// The officer tick of an owner: the tick whose low bits equal those of the owner's id.
constexpr uint32_t OFFICER_TICK_MASK = 63;
// Actions of the entry test: the passenger enters the target, the target takes it in.
// Supply answers.
constexpr int32_t SUPPLY_NONE = 0;
constexpr int32_t SUPPLY_NOTHING_NEEDED = 1;
constexpr int32_t SUPPLY_NEEDED = 3;
// The occupant list marks the crew entries when passengers follow them.
constexpr uint8_t OCCUPANT_LINK_CREW = 128;
// Firing picture of a passenger: its length in ticks, and the directions it is shown for.
constexpr uint8_t PASSENGER_FIRE_PICTURE_TICKS = 32;
constexpr int32_t PASSENGER_FIRE_PICTURE_BELOW = 12;
constexpr int32_t PASSENGER_FIRE_PICTURE_FROM = 29;
// Starting score of a search: far below the -10000 that a target beyond range gets at worst with a
// preference of -256 or more, so such a target still replaces "none".
constexpr int32_t SCORE_NONE = -10000000;
constexpr int32_t SCORE_BEYOND_RANGE = 10000;
constexpr int32_t EXTRA_REACH_ATTACK_MOVE = 256;
constexpr int32_t EXTRA_REACH_ARMOUR = 128;
// Also the ceiling of slowestPassengerSpeed(): passengers that are all faster than this are
// reported as 1024.
constexpr int32_t SPEED_START = 1024;
constexpr int32_t MORALE_MIN = -32767;
constexpr int32_t SPEECH_ENEMY_IN_SIGHT = 0;

// One draw of the synchronised generator: the new state's upper half.
uint32_t draw() {
    return nextRandom(syncRandom) >> 16;
}

// Interpolates a pair by skill, where 32768 would mean the full spread: base 200, spread 100 and
// skill 16384 give 200 + 50 = 250. The product is formed in 64 bits so that it cannot overflow,
// and the shift rounds a negative spread downward.
int32_t scaled(const ValuePair& pair, int32_t skill) {
    return pair.base + static_cast<int32_t>((static_cast<int64_t>(pair.spread) * skill) >> 15);
}

bool influencedBy(const Unit& owner) {
    return owner.officerInfluence() != 0;
}

// The units of the cell square that unitsInSquare(x, y, size, false) would list, in the opposite order
// of its list: rows from the top, each cell's chain from its first unit. Read straight off the grid,
// so that the scan of many units links none of them into a list it would only walk once.
std::vector<Unit*> g_squareUnits;

// Calls visit(id) for every cell of row[x0..x1] that holds a unit, from left to right. A square of a
// target scan is mostly empty cells: eight cells at a time are compared with zero where the processor
// can, and only the cells that hold a unit are visited.
template <class Visit> void forOccupiedCells(const uint16_t* row, int32_t x0, int32_t x1, Visit visit) {
    // Both loops share cx: the vector loop takes whole groups of eight and the plain loop below
    // finishes the rest, or does everything where there is no SSE2. Either way the cells are
    // visited in the same order, so the result does not depend on the processor.
    int32_t cx = x0;
#if defined(__SSE2__)
    constexpr int32_t CELLS_PER_VECTOR = 8;
    const __m128i zero = _mm_setzero_si128();
    // The bound keeps the last cell of a group at or before x1, so the load does not read past the
    // requested range.
    for (; cx + CELLS_PER_VECTOR <= x1 + 1; cx += CELLS_PER_VECTOR) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + cx));
        // Two mask bits per cell, both set for an empty cell.
        uint32_t held = ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(cells, zero))) & 0xFFFFu;
        while (held != 0) {
            // If only the fourth cell is held, the mask is 0xC0: the lowest set bit is 6, which
            // gives lane 3, and the two steps below clear 0xC0 to 0x80 and then to 0. One clearing
            // step would visit the same cell twice.
            const int32_t lane = std::countr_zero(held) / 2;
            held &= held - 1;
            held &= held - 1;
            visit(row[cx + lane]);
        }
    }
#endif
    for (; cx <= x1; ++cx)
        if (row[cx] != 0)
            visit(row[cx]);
}

// The result is the shared list itself, not a copy: the next call clears it, so a caller must be
// done with it before anything can start another scan. The square is clipped to the whole map, and
// cells outside it are left out without notice.
const std::vector<Unit*>& unitsOfSquareForward(int32_t x, int32_t y, int32_t size) {
    const CellRect rect = squareRect(x, y, size);
    const int32_t x0 = std::max(rect.x0, 0);
    const int32_t y0 = std::max(rect.y0, 0);
    const int32_t x1 = std::min(rect.x1, mapInfo.width - 1);
    const int32_t y1 = std::min(rect.y1, mapInfo.height - 1);
    g_squareUnits.clear();
    for (int32_t cy = y0; cy <= y1; ++cy) {
        // The pointer starts at column 0 so that forOccupiedCells can index it with map columns
        // directly.
        const uint16_t* row = &mapGrid.cellUnits[cellIndex(0, cy)];
        forOccupiedCells(row, x0, x1, [](uint16_t id) {
            for (Unit* unit = unitById(id); unit != nullptr; unit = unit->nextInCell)
                g_squareUnits.push_back(unit);
        });
    }
    return g_squareUnits;
}

uint16_t& ammoOfSlot(SoldierRecord& record, int32_t slot) {
    return slot == 0 ? record.ammo1 : record.ammo2;
}

// The passenger carries the ammunition for one shot of its weapon 1.
const UnitDescShot* loadedWeapon(const SoldierRecord& record) {
    // A null answer covers an empty place, a kind that is no gunner, a missing weapon and too
    // little ammunition alike. Callers take it as "cannot fire" and read record.desc only after a
    // weapon was returned.
    if (record.desc == nullptr || !record.desc->hasFlag(UDF_GUNER))
        return nullptr;
    const UnitDescShot* weapon = record.desc->soldierWeapon1;
    if (weapon == nullptr)
        return nullptr;
    const int32_t ammo = weapon->ammoSlot == 0 ? record.ammo1 : record.ammo2;
    return ammo >= weapon->ammoPerShot ? weapon : nullptr;
}

bool isWounded(const SoldierRecord& record) {
    return record.desc != nullptr && static_cast<int32_t>(record.health) < record.desc->health;
}

// Whether record i is on its way out: asked for by the current order, a queued order or the interface.
bool isLeaving(const Unit& owner, const SoldierRecord& record, int32_t index) {
    // The current order names a place by its index, in the low half of orderPoint, while the
    // queued orders and the interface name the record by its id. That is why both the record and
    // its index are passed in.
    if (owner.order == ORDER_UNLOAD_ONE && static_cast<int32_t>(owner.orderPoint & 0xFFFF) == index)
        return true;
    for (uint16_t at = owner.orderQueue; at != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(at);
        if (node == nullptr)
            break;
        if (node->order == ORDER_UNLOAD_ONE && node->argument2 == record.id)
            return true;
        at = node->next;
    }
    return InterfaceState::isOccupantPending(record.id);
}
} // namespace

// Makes this container a copy of another one. The other must be a different object, since
// release() runs before anything is read from it. The copy belongs to no unit until the caller
// sets owner, and until then calls such as tick() and canBoard() do nothing or refuse.
void UnitContainer::assign(const UnitContainer& other) {
    release();
    allocate(nullptr, other.crewCapacity, other.passengerCapacity);
    crewCount = other.crewCount;
    passengerCount = other.passengerCount;
    for (int32_t i = 0; i < crewCapacity; ++i)
        crew[i].copy(other.crew[i]);
    for (int32_t i = 0; i < passengerCapacity; ++i) {
        passengers[i].copy(other.passengers[i]);
        targets[i] = other.targets[i];
        animShots[i] = other.animShots[i];
        animDirs[i] = other.animDirs[i];
        fireTimers[i] = other.fireTimers[i];
    }
    // Replaces the random wait that allocate() has just set, so the copy scans in step with its
    // source. The draw has been taken from the generator all the same.
    scanCountdown = other.scanCountdown;
}

// Stores the unit in the place canBoard() reckoned with, crew first, then passengers. Nothing here
// checks the space, and the counts index the arrays directly, so calling it after a refusal would
// write past the end. Kinds that none of the branches stores leave passengerCount as it was and
// get no fire timer.
void UnitContainer::board(Unit* unit) {
    const UnitDesc& boarding = *unit->desc;
    if (becomesCrew(*this, boarding)) {
        addRecord(unit, nullptr, nullptr, true);
        return;
    }
    const int32_t before = passengerCount;
    if (boarding.hasFlag(UDF_SOLDIER) || boarding.hasFlag(UDF_CRATE)) {
        addRecord(unit, nullptr, nullptr, false);
    } else if (boarding.hasFlag(UDF_MACHINE)) {
        // The gunner rides in the place before the emplacement, so that they leave together.
        if (const GunCrewRecord* gunner = emplacementGunner(*unit);
            gunner != nullptr && gunner->desc != nullptr) {
            passengers[passengerCount].copy(*gunner);
            // The copy needs an id of its own because findById(), alightById() and the queued
            // unload orders look records up by id.
            passengers[passengerCount].newId();
            ++passengerCount;
        }
        passengers[passengerCount].storeUnit(*unit);
        ++passengerCount;
    }
    if (passengerCount == before)
        return;
    // Passengers that board together do not fire together.
    const int32_t last = passengerCount - 1;
    // The two draws are separate statements so that their order is fixed; swapping them would
    // change the timers. Their product gives 0 to 30 ticks, with short waits more likely: 16 and
    // 512 give 8192 >> 10 = 8. Only the last stored record gets the timer, so for an emplacement
    // it is the weapon's place and not the gunner's.
    const uint32_t r1 = draw() & 31;
    const uint32_t r2 = draw() & 1023;
    fireTimers[last].timer = static_cast<int16_t>((r2 * r1) >> 10);
    fireTimers[last].burst = 0;
    animShots[last] = 0;
}

// Takes the next place of the chosen array and raises its count without testing the capacity,
// which is left to the caller. A null unit means that the record is built from recordDesc and
// mapCrewEntry; with a unit those two are not read.
void UnitContainer::addRecord(Unit* unit, const UnitDesc* recordDesc, const uint8_t* mapCrewEntry,
                              bool toCrew) {
    SoldierRecord& record = toCrew ? crew[crewCount++] : passengers[passengerCount++];
    if (unit != nullptr)
        record.storeUnit(*unit);
    else
        record.initFromDesc(recordDesc, mapCrewEntry);
    recordAdded(record, toCrew);
}

// Takes in a record that comes from another store, such as a second container. As in addRecord(),
// the caller must have made sure of a free place.
void UnitContainer::addStoredRecord(const SoldierRecord& stored, bool toCrew) {
    SoldierRecord& record = toCrew ? crew[crewCount++] : passengers[passengerCount++];
    record.copy(stored);
    record.newId();
    recordAdded(record, toCrew);
}

// The shared end of adding a record. The medic mark makes tick() look for wounded. The 0 for
// updateCrewSkill() raises nobody's skill and only works out the owner's average again.
void UnitContainer::recordAdded(const SoldierRecord& record, bool toCrew) {
    if (record.desc != nullptr && record.desc->hasFlag(UDF_MEDIC))
        hasMedic = 1;
    updateMorale();
    if (toCrew)
        updateCrewSkill(0);
}

// count must be the counter that belongs to records, as it is lowered here for the caller. It goes
// down before the loop so that records[i + 1] stops at the old last entry: removing index 1 of 4
// moves 2 to 1 and 3 to 2, then clears 3. The order of the rest is kept, which holds a gunner
// directly before its emplacement.
void UnitContainer::removeRecord(SoldierRecord* records, int32_t& count, int32_t index) {
    --count;
    const bool isPassengers = records == passengers;
    for (int32_t i = index; i < count; ++i) {
        records[i].copy(records[i + 1]);
        if (isPassengers)
            targets[i] = targets[i + 1];
    }
    // The last record has been copied one place down, so its old place must be emptied or the
    // soldier would be stored twice.
    records[count].clear();
    if (!isPassengers)
        return;
    // The fire state stays with its place, but a vacated place keeps none: the savegame stores the
    // occupied places only, and a loaded world must match the one that was saved.
    targets[count] = nullptr;
    animShots[count] = 0;
    animDirs[count] = 0;
    fireTimers[count] = FireTimer{};
}

// Turns a stored record back into a unit at g_exitPlace, which must be set before any of the
// alight calls. The unit is not on the map yet: the caller does that with putOnMap(), after it has
// finished filling it.
Unit* UnitContainer::spawnFromRecord(SoldierRecord* records, int32_t& count, int32_t index) {
    SoldierRecord& record = records[index];
    if (record.desc == nullptr)
        return nullptr;
    Unit* unit = createUnit(record.desc, owner->owner);
    // Without a unit (the unit limit) the soldier stays aboard, to get out when there is room.
    if (unit == nullptr)
        return nullptr;
    // The exit place is counted in half-cells of 16 pixels and the 8 leads to the centre:
    // half-cell 10 becomes pixel 168.
    record.restoreTo(g_exitPlace.halfX * 16 + 8, g_exitPlace.halfY * 16 + 8, g_exitPlace.direction, *unit);
    unit->aiUnit = owner->aiUnit;
    unit->lastAttackerOwner = owner->lastAttackerOwner;
    unit->lastHitTick = owner->lastHitTick;
    // This comes last because record is a reference into the array: after the removal it would
    // show the next soldier, or an empty place.
    removeRecord(records, count, index);
    return unit;
}

// Lets one passenger out and returns its unit, or null when none could be made; the passenger then
// stays aboard. The index must be that of an occupied place. Indices behind it move down by one,
// or by two when an emplacement takes its gunner along, so a caller going through several
// passengers must not reuse old ones.
Unit* UnitContainer::alightPassenger(int32_t index) {
    const UnitDesc* desc = passengers[index].desc;
    if (desc != nullptr && (desc->hasFlag(UDF_CRATE) || desc->hasFlag(UDF_SOLDIER))) {
        Unit* unit = spawnFromRecord(passengers, passengerCount, index);
        if (unit != nullptr)
            unit->putOnMap();
        updateMorale();
        updateCrewSkill(0);
        return unit;
    }
    // An emplacement takes back its gunner, who rides in the place before it.
    Unit* unit = spawnFromRecord(passengers, passengerCount, index);
    // The emplacement has already left its place here, but removing it moved only the places
    // behind it, so its gunner is still at index - 1. An emplacement in the first place has no one
    // before it.
    if (unit != nullptr && index >= 1 && passengerCount > 0) {
        SoldierRecord& gunner = passengers[index - 1];
        GunCrewRecord* place = emplacementGunner(*unit);
        // The record in front may be an ordinary passenger when the emplacement boarded without a
        // gunner. Both kinds must agree to the pairing; otherwise that record stays aboard.
        if (place != nullptr && gunner.desc != nullptr && unit->desc->acceptsPassenger(*gunner.desc) &&
            gunner.desc->canEnter(*unit->desc)) {
            place->assignRecord(gunner);
            place->newId();
            removeRecord(passengers, passengerCount, index - 1);
        }
    }
    // The unit goes on the map only after its gunner is back, so that it does not appear there
    // without one.
    if (unit != nullptr)
        unit->putOnMap();
    updateMorale();
    return unit;
}

// Searches passengers before crew, as findById() does, but uses the plain index of each array
// without the 100. When the last crew member leaves, both updates return early and the owner keeps
// the morale and experience it had.
Unit* UnitContainer::alightById(uint32_t recordId) {
    int32_t index = -1;
    if (passengers != nullptr && findRecord(passengers, passengerCount, recordId, index))
        return alightPassenger(index);
    if (crew == nullptr || !findRecord(crew, crewCount, recordId, index))
        return nullptr;
    Unit* unit = spawnFromRecord(crew, crewCount, index);
    if (unit != nullptr)
        unit->putOnMap();
    updateMorale();
    updateCrewSkill(0);
    return unit;
}

// The owner's morale is the plain average over crew and passengers, with the fraction dropped:
// 100, 50 and 31 give 181 / 3 = 60. An empty container leaves the old value standing.
void UnitContainer::updateMorale() {
    const int32_t count = crewCount + passengerCount;
    if (owner == nullptr || count == 0)
        return;
    int32_t sum = 0;
    for (int32_t i = 0; i < crewCount; ++i)
        sum += crew[i].morale;
    for (int32_t i = 0; i < passengerCount; ++i)
        sum += passengers[i].morale;
    owner->morale = static_cast<int16_t>(sum / count);
}

// Adds amount to the skill of each crew member, keeps it between 0 and g_experienceCap, and stores
// the average effective skill as the owner's experience. Passengers do not count. An amount of 0
// serves to renew the average after the crew has changed.
void UnitContainer::updateCrewSkill(int32_t amount) {
    if (owner == nullptr || crewCount == 0)
        return;
    int64_t sum = 0;
    for (int32_t i = 0; i < crewCount; ++i) {
        const int64_t grown = std::min<int64_t>(int64_t{crew[i].skill} + amount, g_experienceCap);
        crew[i].skill = static_cast<uint16_t>(std::max<int64_t>(grown, 0));
        sum += crew[i].effectiveSkill(false);
    }
    owner->experience = static_cast<uint16_t>(sum / crewCount);
}

int32_t UnitContainer::bestCrewSkill() const {
    int32_t best = 0;
    for (int32_t i = 0; i < crewCount; ++i)
        best = std::max(best, crew[i].effectiveSkill(false));
    return best;
}

// Changes the records only. It does not call updateMorale() or updateCrewSkill(), so the owner's
// averages follow when one of those runs next.
void UnitContainer::adjustAllRecords(int32_t kind, bool raise, int32_t percent) {
    for (int32_t i = 0; i < crewCount; ++i)
        crew[i].adjustStat(kind, raise, percent);
    for (int32_t i = 0; i < passengerCount; ++i)
        passengers[i].adjustStat(kind, raise, percent);
}

// Gives each wounded soldier among the passengers one point and returns how many got one; 0 tells
// the caller that nobody is left to heal. Crew are not touched.
int32_t UnitContainer::healPassengers() {
    int32_t healed = 0;
    for (int32_t i = 0; i < passengerCount; ++i) {
        SoldierRecord& record = passengers[i];
        if (record.desc != nullptr && record.desc->hasFlag(UDF_SOLDIER) && isWounded(record)) {
            ++record.health;
            ++healed;
        }
    }
    return healed;
}

// Group -1 matches any record, which turns the question into whether anyone is aboard at all.
bool UnitContainer::hasGroupMember(int32_t group) {
    const auto matches = [group](const SoldierRecord& record) {
        return group == -1 || record.squad == group;
    };
    for (int32_t i = 0; i < passengerCount; ++i)
        if (matches(passengers[i]))
            return true;
    for (int32_t i = 0; i < crewCount; ++i)
        if (matches(crew[i]))
            return true;
    return false;
}

bool UnitContainer::passengerInSelectionGroup(int32_t group) const {
    for (int32_t i = 0; i < passengerCount; ++i)
        if (passengers[i].selectionGroup == group)
            return true;
    return false;
}

// True for an empty container as well, and for one whose soldiers are all crew; false without an
// owner.
bool UnitContainer::noSoldierPassengers() {
    if (owner == nullptr)
        return false;
    for (int32_t i = 0; i < passengerCount; ++i)
        if (passengers[i].desc != nullptr && passengers[i].desc->hasFlag(UDF_SOLDIER))
            return false;
    return true;
}

int32_t UnitContainer::lastParaPassenger() const {
    for (int32_t i = passengerCount - 1; i >= 0; --i)
        if (passengers[i].desc != nullptr && passengers[i].desc->canBePara != 0)
            return i;
    return -1;
}

// 0 stands for "no speed to go by": an empty container, or a single passenger that is neither a
// vehicle nor a walker, such as a crate. Only the base speed is compared, without the part that
// grows with skill.
int32_t UnitContainer::slowestPassengerSpeed() {
    if (passengerCount == 0)
        return 0;
    int32_t slowest = SPEED_START;
    for (int32_t i = 0; i < passengerCount; ++i) {
        const UnitDesc* desc = passengers[i].desc;
        if (desc == nullptr)
            return 0;
        const auto* vehicle = dynamic_cast<const VehicleDesc*>(desc);
        if (desc->hasFlag(UDF_VEHICLE) && vehicle != nullptr)
            slowest = std::min(slowest, vehicle->moveSpeed.base);
        else if (desc->hasFlag(UDF_WALKER))
            slowest = std::min(slowest, desc->walkSpeed.base);
        else
            return 0;
    }
    return slowest;
}

// Returns the sum of the percentages and adds to count without resetting it, so that a caller can
// go on over several containers and divide at the end. Records with 15 of 30 and 30 of 30 rounds
// add 50 + 100 = 150 and raise count by 2.
int32_t UnitContainer::groupAmmoPercent(int32_t slot, int32_t& count, int32_t group) const {
    int32_t sum = 0;
    const auto add = [&](const SoldierRecord& record) {
        if (record.desc == nullptr || record.squad != group)
            return;
        const int32_t full = slot == 0 ? record.desc->ammo1 : record.desc->ammo2;
        // A record whose kind carries nothing in the slot has no percentage to give.
        if (full <= 0)
            return;
        const int32_t ammo = slot == 0 ? record.ammo1 : record.ammo2;
        ++count;
        sum += ammo * 100 / full;
    };
    for (int32_t i = 0; i < crewCount; ++i)
        add(crew[i]);
    for (int32_t i = 0; i < passengerCount; ++i)
        add(passengers[i]);
    return sum;
}

// The targets are plain pointers, so this has to be called before a unit is deleted. The countdown
// is cleared even when nobody aimed at the unit, which makes the next choosePassengerTargets()
// scan at once.
void UnitContainer::forgetTarget(const Unit* unit) {
    for (int32_t i = 0; i < passengerCount; ++i)
        if (targets[i] == unit)
            targets[i] = nullptr;
    scanCountdown = 0;
}

bool canStoredSoldierBoard(const UnitDesc* desc, uint32_t owner, Unit* target) {
    if (desc == nullptr || target == nullptr)
        return false;
    // canDoAction() can only be asked of a unit, and a stored soldier has none, so a temporary one
    // is made from the description. It does not go on the map and is deleted below. Both sides are
    // asked, since either may refuse.
    Unit* probe = desc->createUnit();
    if (probe == nullptr)
        return false;
    probe->desc = desc;
    probe->state &= static_cast<uint16_t>(~UNIT_DEAD);
    probe->owner = static_cast<uint8_t>(owner);
    const bool enters =
        probe->canDoAction(ACTION_GO_INTO, target->cellX, target->cellY, target) != ACTION_IMPOSSIBLE &&
        target->canDoAction(ACTION_PICK_UP, probe->cellX, probe->cellY, probe) != ACTION_IMPOSSIBLE;
    delete probe;
    return enters;
}

bool UnitContainer::canPassengersEnter(Unit* target) {
    // A container without an owning unit asks as owner 0, a new unit's own.
    const uint32_t side = owner != nullptr ? owner->owner : 0;
    for (int32_t i = 0; i < passengerCount; ++i)
        if (canStoredSoldierBoard(passengers[i].desc, side, target))
            return true;
    return false;
}

void UnitContainer::countPassengersInStats() {
    if (owner == nullptr)
        return;
    const int32_t zone = owner->zone();
    for (int32_t i = 0; i < passengerCount; ++i)
        MissionStats::countManned(owner->owner, passengers[i].squad, zone);
}

// Counts the passengers for a given player instead of the owner's, always in zone 0, and so works
// for a container without an owning unit too.
void UnitContainer::countPassengersInStatsFor(uint32_t player) {
    for (int32_t i = 0; i < passengerCount; ++i)
        MissionStats::countManned(player, passengers[i].squad, 0);
}

void UnitContainer::addToForces(uint32_t player, int32_t count) {
    const int32_t zone = owner != nullptr ? owner->zone() : 0;
    for (int32_t i = 0; i < passengerCount; ++i)
        ForceList::addRecord(player, passengers[i], zone, count);
    for (int32_t i = 0; i < crewCount; ++i)
        ForceList::addRecord(player, crew[i], zone, count);
}

// The kills are credited before release(), which frees the records they are read from. Without an
// owner nobody is credited, but the arrays are still freed.
void UnitContainer::reportKilledAndRelease() {
    if (owner != nullptr) {
        for (int32_t i = 0; i < crewCount; ++i)
            CGame::creditOccupantKill(*owner, crew[i]);
        for (int32_t i = 0; i < passengerCount; ++i)
            CGame::creditOccupantKill(*owner, passengers[i]);
    }
    release();
}

void UnitContainer::reportKilledInPlaneAndRelease(const Avia* plane, uint32_t killerPlayer) {
    for (int32_t i = 0; i < crewCount; ++i)
        CGame::creditRecordKill(plane, killerPlayer, crew[i]);
    for (int32_t i = 0; i < passengerCount; ++i)
        CGame::creditRecordKill(plane, killerPlayer, passengers[i]);
    release();
}

void UnitContainer::listOccupants() {
    if (owner == nullptr)
        return;
    // Room is reserved for everyone aboard although those on their way out are skipped; the true
    // number is set after both arrays have been listed.
    OccupantInfo* list = InterfaceState::reserveOccupants(crewCount + passengerCount);
    if (list == nullptr)
        return;
    const bool influenced = influencedBy(*owner);
    int32_t n = 0;
    const auto listRecords = [&](const SoldierRecord* records, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            // A gunner is listed with the emplacement behind it, and leaves with it.
            const bool gunner =
                i + 1 < count && records[i + 1].desc != nullptr && records[i + 1].desc->hasFlag(UDF_MACHINE);
            const int32_t leaving = gunner ? i + 1 : i;
            if (isLeaving(*owner, records[leaving], leaving))
                continue;
            records[i].toInfo(list[n], influenced);
            // The link is the list position of the next entry, the emplacement: a gunner listed at
            // position 2 gets 3. The link of a gunner is therefore at least 1, which leaves 0 free
            // for "no link".
            list[n].link = gunner ? static_cast<uint8_t>(n + 1) : 0;
            ++n;
        }
    };
    listRecords(crew, crewCount);
    listRecords(passengers, passengerCount);
    InterfaceState::setOccupantCount(n);
    if (crewCount > 0 && passengerCount > 0)
        for (int32_t i = 0; i < crewCount && i < n; ++i)
            list[i].link |= OCCUPANT_LINK_CREW;
}

// Finds the largest shortage among the passengers and hands it back in priority, where 32768 means
// empty: 30 of 40 rounds give 10 * 32768 / 40 = 8192. Slots that the supplier's stock cannot pay
// for are left out, so "nothing needed" may also mean that nothing can be afforded.
int32_t UnitContainer::passengersSupplyNeed(Unit* supplier, int32_t& priority) {
    if (owner == nullptr)
        return SUPPLY_NONE;
    priority = 0;
    if (!owner->isAlive())
        return SUPPLY_NONE;
    const int32_t stock = supplier->ammo1;
    for (int32_t i = 0; i < passengerCount; ++i) {
        const SoldierRecord& record = passengers[i];
        if (record.desc == nullptr)
            continue;
        const int32_t maximum[2] = {record.desc->ammo1, record.desc->ammo2};
        const int32_t ammo[2] = {record.ammo1, record.ammo2};
        const int32_t cost[2] = {record.desc->reload1Cost, record.desc->reload2Cost};
        for (int32_t slot = 0; slot < 2; ++slot) {
            if (maximum[slot] <= 0)
                continue;
            const int32_t need =
                static_cast<int32_t>(int64_t{maximum[slot] - ammo[slot]} * 32768 / maximum[slot]);
            if (need > priority && cost[slot] <= stock)
                priority = need;
        }
    }
    return priority > 0 ? SUPPLY_NEEDED : SUPPLY_NOTHING_NEEDED;
}

// One call serves one passenger, chosen at random, with at most one unit of ammunition for each of
// its two slots. It returns how long that takes, or 0 when there is no taker; in that case no
// random number is drawn either.
int32_t UnitContainer::passengersTakeSupply(Unit* supplier) {
    const auto canTake = [supplier](const SoldierRecord& record, int32_t slot) {
        const int32_t maximum = slot == 0 ? record.desc->ammo1 : record.desc->ammo2;
        const int32_t ammo = slot == 0 ? record.ammo1 : record.ammo2;
        const int32_t cost = slot == 0 ? record.desc->reload1Cost : record.desc->reload2Cost;
        return ammo < maximum && cost <= supplier->ammo1;
    };
    std::vector<int32_t> takers;
    for (int32_t i = 0; i < passengerCount; ++i)
        if (passengers[i].desc != nullptr && (canTake(passengers[i], 0) || canTake(passengers[i], 1)))
            takers.push_back(i);
    if (takers.empty())
        return 0;
    // Scales a 15-bit draw to the list: with 3 takers a draw of 16384 gives 49152 >> 15 = 1, and
    // the highest draw gives 2, so the index stays inside.
    const int32_t pick = static_cast<int32_t>(((draw() & 0x7FFF) * takers.size()) >> 15);
    SoldierRecord& record = passengers[takers[pick]];
    int32_t times[2] = {0, 0};
    for (int32_t slot = 0; slot < 2; ++slot) {
        // Asked again for each slot because the first one has already lowered the supplier's
        // stock, and the second cost may no longer be covered.
        if (!canTake(record, slot))
            continue;
        ++ammoOfSlot(record, slot);
        supplier->ammo1 -=
            static_cast<uint16_t>(slot == 0 ? record.desc->reload1Cost : record.desc->reload2Cost);
        times[slot] = slot == 0 ? record.desc->reload1Time : record.desc->reload2Time;
    }
    // Two loadings overlap by half of the shorter one: 40 and 20 ticks take 40 + 10 = 50.
    return std::max(times[0], times[1]) + std::min(times[0], times[1]) / 2;
}

void UnitContainer::hitOccupants(Shot& shot, int32_t skip) {
    if (owner == nullptr || skip != 0)
        return;
    // In a gun vehicle the crew stand in the open unless the alternative mode (the closed combat
    // state) shelters them, and the passengers ride outside unless it is an apc; in every other owner
    // all sit inside.
    bool crewExposed = false;
    bool passengersExposed = false;
    if (owner->desc->hasFlag(UDF_GUN_VEHICLE)) {
        crewExposed = !owner->altModeOn();
        passengersExposed = !owner->desc->hasFlag(UDF_APC);
    }
    const bool hasCrew = crewCount > 0;
    const bool hasPassengers = passengerCount > 0;
    bool hitCrew = false;
    bool exposed = false;
    // With one side empty the other takes the hit, and an empty container falls through to
    // hitRecord(), which returns on a count of 0. A random number is drawn here only when both
    // sides are present and equally exposed, so the cases use up different numbers of draws.
    if (!hasCrew) {
        exposed = passengersExposed;
    } else if (!hasPassengers) {
        hitCrew = true;
        exposed = crewExposed;
    } else if (crewExposed == passengersExposed) {
        hitCrew = (draw() & 1) != 0;
        exposed = crewExposed;
    } else {
        // The exposed side takes the hit.
        hitCrew = crewExposed;
        exposed = true;
    }
    if (hitCrew)
        hitRecord(shot, crew, crewCount, exposed);
    else
        hitRecord(shot, passengers, passengerCount, exposed);
    updateMorale();
}

void UnitContainer::hitRecord(Shot& shot, SoldierRecord* records, int32_t& count, bool exposed) {
    if (count == 0)
        return;
    const int32_t index = static_cast<int32_t>((draw() & 255) % static_cast<uint32_t>(count));
    SoldierRecord& record = records[index];
    if (record.desc == nullptr)
        return;
    int32_t px = 0;
    int32_t py = 0;
    int32_t aim = 0;
    owner->aimPoint(shot.targetX, shot.targetY, px, py, aim);
    const int32_t facing = [this] {
        const Vehicle* vehicle = dynamic_cast<const Vehicle*>(owner);
        return owner->desc->hasFlag(UDF_MOVING) && vehicle != nullptr ? int32_t{vehicle->body} : 0;
    }();
    int32_t boomKind = -1;
    // This is only a test of what comes through the owner's own protection; the result is not
    // taken off the owner's health here. If nothing comes through, occupants inside are unhurt,
    // while exposed ones are still hit.
    const int32_t ownerDamage =
        computeShotDamage(*owner, px, py, aim - owner->desc->radius, facing, owner->effectiveSkill(),
                          owner->desc->protection, PROTECTION_BY_DIRECTION, shot, boomKind, false);
    if (ownerDamage <= 0 && !exposed)
        return;
    const int32_t recordDistance = aim - record.desc->radius;
    int32_t damage = 0;
    if (!exposed) {
        // Inside, the occupant takes what came through the owner's protection.
        const uint16_t shotDamage = shot.damage;
        shot.damage = static_cast<uint16_t>(ownerDamage);
        damage = computeShotDamage(*owner, px, py, recordDistance, facing,
                                   record.effectiveSkill(influencedBy(*owner)), record.desc->armor, 0, shot,
                                   boomKind, false);
        shot.damage = shotDamage;
    } else {
        damage = computeShotDamage(*owner, px, py, recordDistance, facing,
                                   record.effectiveSkill(influencedBy(*owner)),
                                   miscTables.settings.tanksOnArmorProtection, 0, shot, boomKind, false);
    }
    if (damage <= 0)
        return;
    if (shot.owner != UNIT_LAST_ATTACKER_NONE)
        owner->lastAttackerOwner = shot.owner;
    // A morale shot costs morale instead of health, so it neither resets ticksSinceHit nor gives
    // experience, and it cannot kill.
    if (shot.moraleShot) {
        const int32_t lowered = std::max(record.morale - damage, MORALE_MIN);
        record.morale = static_cast<int16_t>(std::min(lowered, record.desc->moraleMax));
        return;
    }
    owner->ticksSinceHit = 0;
    // The difference is taken in signed arithmetic before it is stored: health is unsigned and
    // would wrap to a large number on a fatal hit.
    if (static_cast<int32_t>(record.health) - damage > 0) {
        record.health = static_cast<uint16_t>(record.health - damage);
        // Experience of lost health: the "expa_loosehp" pair is fixed point, 256 = one point.
        const ValuePair& pair = record.desc->expaLoseHp;
        const int64_t perPoint =
            ((static_cast<int64_t>(record.effectiveSkill(false)) * pair.spread) >> 15) + pair.base;
        // With 128 per point, a loss of 10 health gives 1280 >> 8 = 5 points of skill.
        const int64_t skill = int64_t{record.skill} + ((perPoint * damage) >> 8);
        record.skill = static_cast<uint16_t>(std::clamp<int64_t>(skill, 0, g_experienceCap));
    } else {
        record.health = 0;
        // The kill is credited before the removal, because record refers to a place that
        // removeRecord() then fills with the next soldier. hitOccupants() renews the owner's
        // morale afterwards.
        CGame::creditOccupantKill(*owner, record);
        removeRecord(records, count, index);
    }
}

// Does the work of one game tick for those aboard: healing by medics, slow recovery on officer
// ticks, then the scan and fire countdowns. It chooses no targets and fires no shots;
// choosePassengerTargets() and firePassengers() depend on the counters it lowers.
void UnitContainer::tick() {
    if (owner == nullptr)
        return;
    const UnitDesc& ownerDesc = *owner->desc;
    // One tick in 64, shifted by the owner's id so that not all containers take it together: a
    // unit with id 70 has its turn on ticks 6, 70, 134 and so on.
    const bool officerTick = (g_unitTick & OFFICER_TICK_MASK) == (owner->id & OFFICER_TICK_MASK);
    if (hasMedic != 0) {
        // These lists hold pointers into the passenger array, which is valid because nothing is
        // added or removed while they are in use. A wounded medic with supplies is in both lists.
        std::vector<SoldierRecord*> wounded;
        std::vector<SoldierRecord*> medics;
        for (int32_t i = 0; i < passengerCount; ++i) {
            SoldierRecord& record = passengers[i];
            if (record.desc == nullptr)
                continue;
            if (record.desc->hasFlag(UDF_SOLDIER) && isWounded(record))
                wounded.push_back(&record);
            if (officerTick && record.isOfficer()) {
                applyOfficerInfluenceToStored(record, passengers, passengerCount, true);
                if (ownerDesc.crewCanBeHealed != 0)
                    applyOfficerInfluenceToStored(record, crew, crewCount, false);
            }
            if (record.desc->hasFlag(UDF_MEDIC) && record.ammo2 != 0)
                medics.push_back(&record);
        }
        if (!medics.empty() && !wounded.empty())
            for (SoldierRecord* medic : medics)
                healStoredSoldier(*medic, wounded.data(), static_cast<int32_t>(wounded.size()));
        if (ownerDesc.crewCanBeHealed != 0) {
            // The crew come after the passengers and get what supplies are left, which is why
            // ammo2 is tested again for each medic.
            std::vector<SoldierRecord*> woundedCrew;
            for (int32_t i = 0; i < crewCount; ++i)
                if (isWounded(crew[i]))
                    woundedCrew.push_back(&crew[i]);
            if (!woundedCrew.empty())
                for (SoldierRecord* medic : medics)
                    if (medic->ammo2 != 0)
                        healStoredSoldier(*medic, woundedCrew.data(),
                                          static_cast<int32_t>(woundedCrew.size()));
        }
        // The mark goes only when a tick finds no medic with supplies, not on the tick the last kit is used.
        if (medics.empty())
            hasMedic = 0;
    }
    if (officerTick) {
        // Light wounds mend by themselves; heavy ones, and the last quarter, need a medic.
        const auto recover = [](SoldierRecord& record) {
            if (record.desc == nullptr)
                return;
            const int32_t full = record.desc->health;
            // For a full health of 100 the quarter is 25: health from 25 to 74 gains one point and
            // stops at 75, while below 25 nothing mends by itself.
            const int32_t quarter = full >> 2;
            const int32_t health = record.health;
            if (health >= quarter && health < full - quarter)
                ++record.health;
        };
        for (int32_t i = 0; i < crewCount; ++i)
            recover(crew[i]);
        for (int32_t i = 0; i < passengerCount; ++i)
            if (passengers[i].desc != nullptr && !passengers[i].desc->hasFlag(UDF_CRATE))
                recover(passengers[i]);
    }
    // Runs before the passCanFire test below, so the countdown also ends in vehicles whose
    // passengers cannot shoot.
    if (scanCountdown != 0)
        --scanCountdown;
    if (ownerDesc.passCanFire == 0)
        return;
    const bool influenced = influencedBy(*owner);
    for (int32_t i = 0; i < passengerCount; ++i) {
        if (animShots[i] != 0)
            --animShots[i];
        const SoldierRecord& record = passengers[i];
        if (record.desc == nullptr || !record.desc->hasFlag(UDF_GUNER) ||
            record.desc->soldierWeapon1 == nullptr)
            continue;
        FireTimer& fire = fireTimers[i];
        // The reload is only needed between the shots of a burst.
        fire.countDown(fire.burst != 0 ? scaled(record.desc->soldierWeapon1->reloadTime,
                                                record.effectiveSkill(influenced))
                                       : 0);
    }
}

// Both bonuses are set to 0 first, so callers can add them without asking whether the owner is
// armour.
void UnitContainer::armourFireBonus(int32_t& rangeBonus, int32_t& deadZoneBonus) const {
    rangeBonus = 0;
    deadZoneBonus = 0;
    if (owner == nullptr || !owner->desc->hasFlag(UDF_ARMOUR))
        return;
    const ArmourDesc* armour = owner->desc->armour();
    if (armour == nullptr)
        return;
    rangeBonus = armour->bonusShotRange;
    deadZoneBonus = armour->bonusShotDeadzone;
}

bool UnitContainer::canPassengersFire(bool pointAttackOnly) const {
    if (owner == nullptr || owner->desc->passCanFire == 0)
        return false;
    for (int32_t i = 0; i < passengerCount; ++i) {
        const SoldierRecord& record = passengers[i];
        if (loadedWeapon(record) != nullptr && record.desc->canFireFromInside != 0 &&
            (!pointAttackOnly || record.desc->canAttackPoint == 1))
            return true;
    }
    return false;
}

// Returns one bit for each passenger, the first in bit 0, whose loaded weapon covers the distance.
// Both the dead zone and the range count as covered, so bounds of 50 and 200 accept exactly 50 and
// 200.
uint32_t UnitContainer::passengersInRange(int32_t distance, bool pointAttackOnly) const {
    uint32_t mask = 0;
    if (owner == nullptr)
        return mask;
    const bool influenced = influencedBy(*owner);
    for (int32_t i = 0; i < passengerCount; ++i) {
        const SoldierRecord& record = passengers[i];
        const UnitDescShot* weapon = loadedWeapon(record);
        if (weapon == nullptr || (pointAttackOnly && record.desc->canAttackPoint != 1))
            continue;
        const int32_t skill = record.effectiveSkill(influenced);
        if (scaled(weapon->deadzone, skill) <= distance && distance <= scaled(weapon->range, skill))
            mask |= 1u << (i % 32);
    }
    return mask;
}

// Gives each loaded passenger its best target and sets the wait until the next scan. The shooter
// position in g_fireSolution must already be that of the owner, as the distances are measured from
// it; firePassengers() then uses the targets stored here.
void UnitContainer::choosePassengerTargets() {
    if (owner == nullptr)
        return;
    // Worked out before the loop below drops stale targets, so a passenger that loses its target
    // in this very call still counts as having had one.
    bool quiet = true;
    for (int32_t i = 0; i < passengerCount; ++i)
        if (fireTimers[i].timer == 0 || targets[i] != nullptr)
            quiet = false;
    for (int32_t i = 0; i < passengerCount; ++i) {
        if (targets[i] != nullptr && !targets[i]->isVisibleEnemyOf(owner->owner)) {
            targets[i] = nullptr;
            // A lost target does not wait for the countdown: the scan follows in the same call.
            scanCountdown = 0;
        }
    }
    if (scanCountdown != 0)
        return;
    // The reach is worked out only for a scan: most ticks end above, with the countdown running.
    int32_t rangeBonus = 0;
    int32_t deadZoneBonus = 0;
    armourFireBonus(rangeBonus, deadZoneBonus);
    // Widens only the search, not the range of fire. A target found in the extra strip gets the
    // penalty for being beyond range, so one within range is usually preferred.
    int32_t extra = 0;
    if (owner->desc->hasFlag(UDF_ARMOUR)) {
        const Vehicle* vehicle = dynamic_cast<const Vehicle*>(owner);
        if (vehicle == nullptr || vehicle->disabled == 0)
            extra = owner->order == ORDER_ATTACK_MOVE ? EXTRA_REACH_ATTACK_MOVE : EXTRA_REACH_ARMOUR;
    }
    struct Candidate {
        int32_t index;
        int32_t maximum, search, minimum;
        int32_t pref[ATTACK_PREF_COUNT];
        int32_t bestScore;
        Unit* best;
    };
    std::vector<Candidate> candidates;
    const bool influenced = influencedBy(*owner);
    int32_t largestSearch = 0;
    for (int32_t i = 0; i < passengerCount; ++i) {
        const UnitDescShot* weapon = loadedWeapon(passengers[i]);
        if (weapon == nullptr)
            continue;
        const int32_t skill = passengers[i].effectiveSkill(influenced);
        Candidate candidate{};
        candidate.index = i;
        candidate.maximum = scaled(weapon->range, skill) + rangeBonus;
        candidate.search = candidate.maximum + extra;
        candidate.minimum = scaled(weapon->deadzone, skill) + deadZoneBonus;
        std::copy(std::begin(passengers[i].desc->attackPref), std::end(passengers[i].desc->attackPref),
                  candidate.pref);
        candidate.bestScore = SCORE_NONE;
        candidate.best = nullptr;
        largestSearch = std::max(largestSearch, candidate.search);
        candidates.push_back(candidate);
    }
    const int32_t scanDelay = owner->desc->scanDelay;
    if (candidates.empty()) {
        const int32_t delay = 2 * scanDelay + static_cast<int32_t>(draw() & 31);
        scanCountdown = static_cast<uint16_t>(std::max<int32_t>(scanCountdown, delay));
        return;
    }
    int32_t nearest = INT32_MAX;
    // The square's full width in cells of 32 pixels is twice the reach divided by 32, hence the
    // shift by 4. A reach of 320 gives 21 cells, the owner's own and ten on either side.
    const int32_t cells = (largestSearch >> 4) + 1;
    // The units are taken in the order of the square's list (the last cell's last unit first): the
    // first of equal scores wins.
    const std::vector<Unit*>& square = unitsOfSquareForward(owner->cellX, owner->cellY, cells);
    for (auto it = square.rbegin(); it != square.rend(); ++it) {
        Unit* unit = *it;
        if (!unit->isVisibleEnemyOf(owner->owner))
            continue;
        int32_t tx = 0;
        int32_t ty = 0;
        int32_t distance = 0;
        unit->aimPoint(g_fireSolution.shooterX, g_fireSolution.shooterY, tx, ty, distance);
        // Taken before the reach tests, so it covers all visible enemies in the square; it decides
        // further down how soon the next scan comes.
        nearest = std::min(nearest, distance);
        const int32_t type = unit->desc->targetType;
        for (Candidate& candidate : candidates) {
            // A reach of nothing finds nothing (and would divide by zero).
            if (candidate.search <= 0 || distance < candidate.minimum || distance > candidate.search)
                continue;
            // Nearness as a 16-bit fraction: 65536 at no distance, 0 at the edge of the search. A
            // search of 400 and a distance of 100 give 49152; with a preference of 256 that makes
            // a score of 512 * 49152 >> 9 = 49152.
            const int64_t q = (int64_t{candidate.search - distance} << 16) / candidate.search;
            const int32_t pref = type >= 0 && type < ATTACK_PREF_COUNT ? candidate.pref[type] : 0;
            const int64_t x = (int64_t{pref} + 256) * q;
            int64_t score = x >> 9;
            // The present target gets an eighth on top, 6144 in that example, so that passengers
            // do not switch between targets of nearly equal score.
            if (unit == targets[candidate.index])
                score += x >> 12;
            if (distance > candidate.maximum)
                score -= SCORE_BEYOND_RANGE;
            if (score > candidate.bestScore) {
                candidate.bestScore = static_cast<int32_t>(score);
                candidate.best = unit;
            }
        }
    }
    bool found = false;
    for (const Candidate& candidate : candidates) {
        // Written for null results too, so a passenger whose scan found nothing loses its former
        // target.
        targets[candidate.index] = candidate.best;
        found = found || candidate.best != nullptr;
    }
    if (quiet && found)
        owner->say(SPEECH_ENEMY_IN_SIGHT);
    int32_t delay = 0;
    // With an enemy within twice the largest reach the next scan comes sooner: a scanDelay of 20
    // gives 20 to 35 ticks, otherwise 40 to 71. The limit is compared in 64 bits so that doubling
    // cannot overflow.
    if (nearest != INT32_MAX && int64_t{nearest} <= 2 * int64_t{largestSearch}) {
        owner->state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        delay = scanDelay + static_cast<int32_t>(draw() & 15);
    } else {
        owner->state |= UNIT_NO_ENEMY_NEAR;
        delay = 2 * scanDelay + static_cast<int32_t>(draw() & 31);
    }
    scanCountdown = static_cast<uint16_t>(std::max<int32_t>(scanCountdown, delay));
}

// Aims and fires for the passengers and reports on the first four places, one bit each. Both masks
// start full and lose bits: with passenger 0 in reach and passenger 1 out of reach, done becomes
// 12 and outOfReach 14. Places without a target keep both bits.
void UnitContainer::firePassengers(uint8_t& outOfReach, uint8_t& done) {
    constexpr uint8_t FOUR_PLACES = 15;
    outOfReach = FOUR_PLACES;
    done = FOUR_PLACES;
    if (owner == nullptr)
        return;
    int32_t rangeBonus = 0;
    int32_t deadZoneBonus = 0;
    armourFireBonus(rangeBonus, deadZoneBonus);
    const bool influenced = influencedBy(*owner);
    for (int32_t i = 0; i < passengerCount; ++i) {
        SoldierRecord& record = passengers[i];
        if (record.desc == nullptr || !record.desc->hasFlag(UDF_GUNER) || targets[i] == nullptr ||
            record.desc->soldierWeapon1 == nullptr)
            continue;
        const UnitDescShot& weapon = *record.desc->soldierWeapon1;
        // The result goes into the shared g_fireSolution, which the next passenger overwrites, so
        // flags, direction and the shot must all be taken from it within this pass of the loop.
        FireSolution::aimFromRecord(i, g_fireSolution.shooterX, g_fireSolution.shooterY, *targets[i], record,
                                    weapon, rangeBonus, deadZoneBonus, influenced);
        const uint8_t flags = g_fireSolution.flags;
        if ((flags & (FIRE_TOO_CLOSE | FIRE_NO_AMMO)) != 0)
            continue;
        const uint8_t bit = i < 8 ? static_cast<uint8_t>(1u << i) : 0;
        // The bit is cleared before reach is looked at: a passenger with ammunition and a target
        // that is not too close still has something to do, even if it cannot hit from here.
        done &= static_cast<uint8_t>(~bit);
        if ((flags & FIRE_OUT_OF_REACH) != 0)
            continue;
        outOfReach &= static_cast<uint8_t>(~bit);
        // The reach bit is already cleared here, so a passenger that is only reloading still
        // counts as being in reach.
        if (fireTimers[i].timer > 0 || (flags & FIRE_MAY_FIRE) == 0)
            continue;
        const int32_t skill = record.effectiveSkill(influenced);
        Shot* shot = FireSolution::fireShotFromRecord(fireTimers[i]);
        if (shot == nullptr)
            continue;
        shotLaunch(weapon.shot, *shot, scaled(weapon.speed, skill), scaled(weapon.accuracy, skill),
                   scaled(weapon.range, skill), 1);
        // A frame delay of 8 holds the timer at 256 / 8 = 32 ticks or more; a longer reload
        // already in the timer stays. Zero or less is skipped, which also avoids the division by
        // zero.
        const int32_t frameDelay = scaled(record.desc->fireFrameDelay, skill);
        // The firing picture must be over before the soldier can shoot again.
        if (frameDelay > 0)
            fireTimers[i].timer =
                static_cast<int16_t>(std::max<int32_t>(fireTimers[i].timer, 256 / frameDelay));
        const int32_t direction = g_fireSolution.direction;
        // Directions 12 to 28 start no picture and leave animShots as it is. For the others tick()
        // counts the 32 ticks down.
        if (direction < PASSENGER_FIRE_PICTURE_BELOW || direction >= PASSENGER_FIRE_PICTURE_FROM) {
            animShots[i] = PASSENGER_FIRE_PICTURE_TICKS;
            animDirs[i] = static_cast<uint8_t>(direction);
        }
    }
}
