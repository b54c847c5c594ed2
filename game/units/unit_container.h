#pragma once
// The crew and passengers that every unit record (and every flying plane's cargo) carries: two
// arrays of stored soldiers and, per passenger place, what the passenger fires at and the firing
// picture shown for it. A container made here is empty: no owner, no arrays, every count 0.
//
// Every array is a block of the tagged heap, allocated for the container's capacity; the records in
// use are always the first ones (crewCount, passengerCount).
#include "game/units/fire_solution.h"
#include "game/units/soldier_record.h"

#include <cstdint>
#include <vector>

class Avia;
class DigestSink;
class SaveIn;
class SaveOut;
class Unit;
class UnitDesc;
struct Shot;

// Heap tags of the container's arrays.
constexpr const char* CONTAINER_CREW_TAG = "cont_crew";
constexpr const char* CONTAINER_PASSENGERS_TAG = "cont_pass";
constexpr const char* CONTAINER_TARGETS_TAG = "cont_targets";
constexpr const char* CONTAINER_ANIM_SHOTS_TAG = "cont_animshots";
constexpr const char* CONTAINER_ANIM_DIRS_TAG = "cont_animdirs";
constexpr const char* CONTAINER_FIRE_TIMERS_TAG = "cont_fires";

// Whether a soldier of the description, owned by `owner`, could get into the target: a probe unit of
// that kind asks its own action 6 and the target's action 8. Used for stored soldiers that are not units.
bool canStoredSoldierBoard(const UnitDesc* desc, uint32_t owner, Unit* target);

// Container records saved in a savegame: the most places of either array a record may ask for.
constexpr uint32_t CONTAINER_SAVE_MOST_PLACES = 1024;

// The unit keys a loaded container record holds until its references are mapped: the owner's and,
// per passenger place in use, its target's.
struct ContainerKeys {
    uint32_t owner = 0;
    std::vector<uint32_t> targets;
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
    // Frees the arrays; owner null, capacities and counts 0.
    void release();
    // Becomes a copy of the other's records and passenger state, without an owner and without the
    // medic mark.
    void assign(const UnitContainer& other);

    // The passenger space in use: armour 4, towed guns 2, everything else 1 per record.
    int32_t usedPassengerSpace() const;
    // 2 when the unit may board (room, kind), else 0.
    int32_t canBoard(Unit* unit);
    // The unit becomes a stored record of the container (the caller then takes the unit off the map).
    void board(Unit* unit);
    // Appends one record to the crew or the passengers, from the unit or, without one, from the
    // description and a map crew entry. The caller checks the room.
    void addRecord(Unit* unit, const UnitDesc* recordDesc, const uint8_t* mapCrewEntry, bool toCrew);
    // Appends a copy of a stored soldier (carried from another mission) under a new id. The caller
    // checks the room.
    void addStoredRecord(const SoldierRecord& stored, bool toCrew);
    // Removes record index of the array (crew or passengers); the records behind it close the gap.
    void removeRecord(SoldierRecord* records, int32_t& count, int32_t index);
    // A unit made from record index at the exit place; null (the record kept) when none can be made.
    Unit* spawnFromRecord(SoldierRecord* records, int32_t& count, int32_t index);
    // The passenger of a place gets out as a unit beside the owner; null when it cannot.
    Unit* alightPassenger(int32_t index);
    // The occupant with a record id gets out as a unit; null when there is none.
    Unit* alightById(uint32_t recordId);
    // Where the occupant with a record id is: passengers by index, crew by index + 100.
    bool findById(uint32_t recordId, int32_t& index);

    // The savegame record: owner, capacities, counts, scan countdown, the crew records, the passenger
    // entries (record, target, firing picture, timer) and the medic mark. False when a write failed.
    [[nodiscard]] bool save(SaveOut& out) const;
    // Reads the record into fresh arrays of the saved capacities; the owner and the passengers'
    // targets stay null, their keys go to `keys`. Refuses capacities beyond CONTAINER_SAVE_MOST_PLACES,
    // counts beyond the capacities and records of unknown descriptions.
    [[nodiscard]] bool load(SaveIn& in, ContainerKeys& keys);
    // Maps the keys that load kept to the units of the loading session.
    void relocate(const ContainerKeys& keys);

    // The owner's morale becomes the mean of the stored records' morale.
    void updateMorale();
    // Every crew record's skill grows by amount; the owner's experience becomes the crew's mean skill.
    void updateCrewSkill(int32_t amount);
    // The best effective skill of the crew; 0 without crew.
    int32_t bestCrewSkill() const;
    // The stored-record version of Unit::adjustStat on every crew record, then every passenger record.
    void adjustAllRecords(int32_t kind, bool raise, int32_t percent);
    // Every wounded soldier passenger gains 1 hit point; how many did.
    int32_t healPassengers();

    // A passenger or crew record of the mission group; group -1 matches any record.
    bool hasGroupMember(int32_t group);
    // A passenger of the selection group.
    bool passengerInSelectionGroup(int32_t group) const;
    // False without owner; true when no passenger is a soldier, also with no passengers.
    bool noSoldierPassengers();
    // The last passenger that can jump as a paratrooper; -1 when none can.
    int32_t lastParaPassenger() const;
    // The own speed of the slowest passenger; 0 without passengers or with one that cannot move.
    int32_t slowestPassengerSpeed();
    // The sum of the ammunition percentages of the group's records in a slot (0: ammo1, 1: ammo2);
    // count grows by the records counted.
    int32_t groupAmmoPercent(int32_t slot, int32_t& count, int32_t group) const;
    // Passenger targets that are the unit become null, and the next target scan comes at once.
    void forgetTarget(const Unit* unit);
    // Whether any passenger, as a unit of its kind, could enter the target.
    bool canPassengersEnter(Unit* target);

    // Every passenger counts as manned in the statistics census, in the owner's zone.
    void countPassengersInStats();
    // The same for a given player, in zone 0.
    void countPassengersInStatsFor(uint32_t player);
    // Hands the records and the passengers' fire state to a digest of the world; the records' key
    // groups stay out.
    void digest(DigestSink& sink) const;
    // Every passenger, then every crew record, joins the player's carried forces with the count
    // (ForceList::addRecord: the occupants of a vehicle that joins next, or units of their own).
    void addToForces(uint32_t player, int32_t count);
    // Every crew and passenger record is reported killed to the game mode, then the arrays are freed.
    void reportKilledAndRelease();
    // The cargo of a plane that was shot down is credited to the killer, then the arrays are freed.
    void reportKilledInPlaneAndRelease(const Avia* plane, uint32_t killerPlayer);
    // Fills the interface's occupant list: the crew, then the passengers.
    void listOccupants();

    // What the passengers need of the supplier's stock: 0, 1 or 3, with the priority of the most needed.
    int32_t passengersSupplyNeed(Unit* supplier, int32_t& priority);
    // One supply step of one passenger; its duration, 0 when none could take anything.
    int32_t passengersTakeSupply(Unit* supplier);

    // Passes a shot's hit on to one occupant; nothing when skip is not 0.
    void hitOccupants(Shot& shot, int32_t skip);
    // One hit on one record of the array, drawn at random.
    void hitRecord(Shot& shot, SoldierRecord* records, int32_t& count, bool exposed);
    // One tick of the occupants: healing, officers, recovery, scan countdown and reload timers.
    void tick();

    // The owner's range and dead-zone bonuses of armour; 0 and 0 for other owners.
    void armourFireBonus(int32_t& rangeBonus, int32_t& deadZoneBonus) const;
    // Whether a passenger can fire from inside (at a point, when asked).
    bool canPassengersFire(bool pointAttackOnly) const;
    // Bit i mod 32 for passenger i whose weapon reaches the distance.
    uint32_t passengersInRange(int32_t distance, bool pointAttackOnly) const;
    // Every passenger that can fire chooses its best target around the owner.
    void choosePassengerTargets();
    // The passengers fire at their targets; each set starts as 15 and loses bit i of passenger place i
    // when it is not too close (done) and in reach (outOfReach).
    void firePassengers(uint8_t& outOfReach, uint8_t& done);

  private:
    // What a new crew or passenger record changes: the medic mark, the owner's morale and, for crew,
    // the owner's experience.
    void recordAdded(const SoldierRecord& record, bool toCrew);
};

// Unit condition rules for stored soldiers, defined with the unit condition.
// The healer treats one of the candidates, when the period's chance comes up.
void healStoredSoldier(SoldierRecord& healer, SoldierRecord* const* candidates, int32_t count);
// An officer record's influence on the morale of the records.
void applyOfficerInfluenceToStored(SoldierRecord& officer, SoldierRecord* records, int32_t count,
                                   bool selfRaise);

// The emplacement's gunner place; null when the unit has none.
GunCrewRecord* emplacementGunner(Unit& emplacement);
