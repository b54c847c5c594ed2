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
struct Shot;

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
    // Frees the arrays; owner null, capacities and counts 0.
    void release();
    // The passenger space in use: armour 4, towed guns 2, everything else 1 per record.
    int32_t usedPassengerSpace() const;
    // 2 when the unit may board (room, kind), else 0.
    int32_t canBoard(Unit* unit);
    // The unit becomes a stored record of the container (the caller then deletes the unit).
    void board(Unit* unit);
    // The passenger of a place gets out as a unit beside the owner; null when it cannot.
    Unit* alightPassenger(int32_t index);
    // The occupant with a record id gets out as a unit; null when there is none.
    Unit* alightById(uint32_t recordId);
    // Where the occupant with a record id is: passengers by index, crew by index + 100.
    bool findById(uint32_t recordId, int32_t& index);
    // The own speed of the slowest passenger; 0 without passengers.
    int32_t slowestPassengerSpeed();
    // The owner's morale becomes the mean of the stored records' morale.
    void updateMorale();
    // Every passenger counts as manned in the statistics census, in the owner's zone.
    void countPassengersInStats();
    // A passenger or crew record of the mission group; group -1 matches any record.
    bool hasGroupMember(int32_t group);
    // Every passenger, then every crew record, joins the player's carried forces with the value.
    void addToForces(uint32_t player, int32_t value);
    // Passes a shot's hit on to one occupant; nothing when skip is not 0.
    void hitOccupants(Shot& shot, int32_t skip);
    // False without owner; true when no passenger is a soldier, also with no passengers.
    bool noSoldierPassengers();
    // The stored-record version of Unit::adjustStat on every crew record, then every passenger record.
    void adjustAllRecords(int32_t kind, bool raise, int32_t percent);
    // Every crew record's skill grows by amount; the owner's experience becomes the crew's mean skill.
    void updateCrewSkill(int32_t amount);
    // Every crew and passenger record is reported killed to the game mode, then the arrays are freed.
    void reportKilledAndRelease();
    // What the passengers need of the supplier's stock: 0, 1 or 3, with the priority of the most needed.
    int32_t passengersSupplyNeed(Unit* supplier, int32_t& priority);
    // One supply step of one passenger; its duration, 0 when none could take anything.
    int32_t passengersTakeSupply(Unit* supplier);
    // One tick of the passengers: healing, supply, target scans.
    void tick();
    // The passengers choose targets and fire from inside; bit i of each set is passenger place i.
    void firePassengers(uint8_t& outOfReach, uint8_t& done);
};
