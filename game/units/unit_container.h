#pragma once
// The crew and passengers that every unit record (and every flying plane's cargo) carries: two
// arrays of stored soldiers and, per passenger place, what the passenger fires at and the firing
// picture shown for it. A container made here is empty: no owner, no arrays, every count 0.
//
// Every array is a block of the tagged heap, allocated for the container's capacity; the records in
// use are always the first ones (crewCount, passengerCount).
#include "game/units/soldier_record.h"

#include <cstdint>

class Unit;

// Heap tags of the container's arrays.
constexpr const char* CONTAINER_CREW_TAG = "cont_crew";
constexpr const char* CONTAINER_PASSENGERS_TAG = "cont_pass";
constexpr const char* CONTAINER_TARGETS_TAG = "cont_targets";
constexpr const char* CONTAINER_ANIM_SHOTS_TAG = "cont_animshots";
constexpr const char* CONTAINER_ANIM_DIRS_TAG = "cont_animdirs";
constexpr const char* CONTAINER_FIRE_TIMERS_TAG = "cont_fires";

// The reload state of one weapon (a passenger's, or a unit's own).
struct FireTimer {
    int16_t timer = 0; // ticks until the next shot; below 0 during a burst pause
    uint8_t burst = 0; // shots fired in the current burst

    bool operator==(const FireTimer&) const = default;
};

struct UnitContainer {
    Unit* owner = nullptr;               // the unit whose container this is; null until allocated
    SoldierRecord* crew = nullptr;       // crewCapacity records, "cont_crew"
    int32_t crewCapacity = 0;            // the description's "crew_number"
    int32_t crewCount = 0;               // records in use
    SoldierRecord* passengers = nullptr; // passengerCapacity records, "cont_pass"
    int32_t passengerCapacity = 0;       // the description's "stock": also the passenger space in size units
    int32_t passengerCount = 0;          // records in use
    uint16_t scanCountdown = 0;          // ticks until the passengers' next target scan
    Unit** targets = nullptr;            // per passenger place: its current target, "cont_targets"
    uint8_t* animShots = nullptr;    // per passenger place: countdown of its firing picture, "cont_animshots"
    uint8_t* animDirs = nullptr;     // per passenger place: direction 0..31 of that picture, "cont_animdirs"
    FireTimer* fireTimers = nullptr; // per passenger place, "cont_fires"
    uint8_t hasMedic = 0;            // 1 after a medic record was added, until no medic with supplies is left

    // Stores the owner and capacities and makes the arrays, all zeroed; only on an empty container.
    void allocate(Unit* unit, int32_t crewPlaces, int32_t passengerPlaces);
    // Passenger targets that are the unit become null, and the next target scan comes at once.
    void forgetTarget(const Unit* unit);
};
