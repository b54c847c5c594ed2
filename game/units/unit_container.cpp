// The crew container's arrays and the search of its records by id.
#include "game/units/unit_container.h"

#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <cstring>
#include <new>

namespace {
// Passenger places crew records are numbered from in findById's answer.
constexpr int32_t CREW_INDEX_BASE = 100;
// A new container waits 0..31 ticks before its passengers' first target scan.
constexpr uint32_t SCAN_DELAY_MASK = 31;

// A zeroed tagged array of count default records; null for no places (or no memory, which the heap
// reports).
template <class T> T* allocateArray(int32_t count, const char* tag) {
    if (count <= 0)
        return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(T));
    void* block = KZ_mem_alloc(bytes, "%s", tag);
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, bytes);
    T* items = static_cast<T*>(block);
    for (int32_t i = 0; i < count; ++i)
        new (items + i) T{};
    return items;
}

template <class T> void freeArray(T*& items) {
    KZ_mem_free(items);
    items = nullptr;
}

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
    const bool aeroplane = container.owner->desc->hasFlag(UDF_PLANE);
    return aeroplane ? canBeCrew % 2 == 0 : canBeCrew % 2 == 1;
}

int32_t UnitContainer::canBoard(Unit* unit) {
    constexpr int32_t ARMOUR_SPACE = 4;
    constexpr int32_t GUN_SPACE = 2;
    if (owner == nullptr)
        return ACTION_IMPOSSIBLE;
    if (unit == nullptr)
        return ACTION_POSSIBLE;
    const UnitDesc& boarding = *unit->desc;
    if (becomesCrew(*this, boarding))
        return ACTION_POSSIBLE;
    // A soldier that cannot be crew, or finds the crew full, does not board a vehicle of nobody.
    const bool crewOnly =
        boarding.hasFlag(UDF_SOLDIER) && (soldierCanBeCrew(boarding) == 0 || crewCount >= crewCapacity);
    if (crewOnly && owner->owner == UNIT_OWNER_NOBODY)
        return ACTION_IMPOSSIBLE;
    const int32_t used = usedPassengerSpace();
    int32_t needed = 0;
    if (boarding.hasFlag(UDF_WALKER) || boarding.hasFlag(UDF_CRATE))
        needed = 1;
    else if (boarding.hasFlag(UDF_MACHINE) || boarding.hasFlag(UDF_GUN))
        needed = GUN_SPACE;
    else if (boarding.hasFlag(UDF_ARMOUR))
        needed = ARMOUR_SPACE;
    else
        return ACTION_IMPOSSIBLE;
    return used + needed <= passengerCapacity ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}
