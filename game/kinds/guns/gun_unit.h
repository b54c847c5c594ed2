#pragma once
// The towed guns: the anti-tank gun ("atg"), the howitzer ("gaub") and the anti-aircraft gun
// ("szenit"). A towed gun is a vehicle without an engine: its crew of up to two push it cell by cell,
// or a van or an armoured carrier hitches it and drags it behind. The carriage turns as a whole, the
// barrel traverses within a small arc on it. The crew are kept as two fixed crew places, drawn at
// their places around the gun, hurt by the shots that hit it; they bleed, heal, run when the gun is
// out of ammunition and under fire, and leave the gun when ordered.
//
// GunUnit is what the three kinds share; each kind is a class over it (gun_kinds.h) that finds and
// fights its targets.
//
// Sources: gun_unit.cpp (set-up, tick, sight, the common answers), gun_move.cpp (pushing, turning,
// settling on a cell), gun_tow.cpp (hitching and being towed), gun_crew.cpp (crew places, getting out
// and in, ammunition from crates, crew animation), gun_damage.cpp (hits, experience, morale, death),
// gun_fire.cpp (aim, fire, barrel), gun_draw*.cpp (drawing) and gun_digest.cpp.
#include "game/units/fire_solution.h"
#include "game/units/soldier_record.h"
#include "game/units/vehicle.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

class GunDesc;

constexpr int32_t GUN_CREW = 2;                  // crew places
constexpr uint8_t BARREL_FOLLOWS_CARRIAGE = 255; // wantedBarrelDir: no barrel target
constexpr uint8_t GUN_STEP_NONE = 8;             // stepDir, prevStepDir: no cell step driven
constexpr uint8_t GUN_FLASH_TICKS = 32;          // flashCountdown after a shot
constexpr uint8_t GUN_DEPLOY_MAX = 4;            // deployCounter while moving
constexpr uint8_t GUN_DEPLOY_MOVING = 2;         // from here up the crew stand at their pushing places

// Crew figure animations, kept in a crew place's marker byte (its second byte is the phase).
constexpr uint8_t GUN_CREW_NONE = GUN_CREW_PLACE_EMPTY;
constexpr uint8_t GUN_CREW_STANDING = 0;
constexpr uint8_t GUN_CREW_LOADING_0 = 2;
constexpr uint8_t GUN_CREW_LOADING_1 = 3;
constexpr uint8_t GUN_CREW_PUSHING = 4;

// Speech events of the guns.
constexpr int32_t GUN_SAY_ENEMY_IN_SIGHT = 0;
constexpr int32_t GUN_SAY_START_ATTACK = 1;
constexpr int32_t GUN_SAY_OUT_OF_AMMO = 4;

// Where a crew member stands: pixel offset from the gun and 8-sector facing.
struct GunCrewPlace {
    int32_t dx = 0, dy = 0;
    int32_t facing = 0;
};

// One crew place of the drawing record.
struct GunCrewScreenEntry {
    int8_t dx = 0;
    int8_t dy = -127;                  // -127: the place is empty or the gun is towed
    uint8_t healthBar = UNIT_BAR_NONE; // 0..15
    uint16_t frameCode = 0;            // bits 0-2 facing, 3-7 frame, 8-15 animation
};

// The drawing record of a gun, rebuilt each frame (drawing state: the world never reads it).
struct GunScreenRecord {
    int16_t x = 0;
    int16_t y = UNIT_RECORD_HIDDEN;
    uint32_t bars = 0; // bits 0-7 health, 8-15 skill, 16-21 ammo1, 22-27 ammo2, 28-31 group
    uint8_t moraleBar = 0;
    uint16_t flags = 0; // bits 0-4 carriage, 5 moving, 8-12 barrel, 13 second set, 14 raised, 15 highlighted
    GunCrewScreenEntry crew[GUN_CREW];
};

class GunUnit : public Vehicle {
  public:
    // Common operations, in table order.
    bool isSelected() override;
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override; // the muzzle point
    bool isInSelectionGroup(uint8_t group, bool includeOccupants) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    bool isVisibleToLocalPlayer() override;
    int32_t expectedDamage(int32_t hitType, int32_t damage) override;
    int32_t selectionType() override;
    void listOccupants() override;
    bool canPassengersEnter(Unit* target) override; // whether a crew member could board the unit
    int32_t groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    int32_t sightRange() override;
    Unit* leadUnit() override;
    void countIntoStats() override;
    void addToForces(uint32_t player, uint8_t group) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void tickDead() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void setSquad(uint8_t value) override;
    int32_t speechNation() override; // the crew's voice
    int32_t takeHit(Shot& shot, bool noDamage) override;
    void addExperience(int32_t amount) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    bool changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) override;
    // A unit that goes away is forgotten, the tower too.
    void forgetUnit(Unit* unit) override;
    bool isAtEntryCell(Unit* unit) override;     // ready to be hitched to the unit
    void approachEntryCell(Unit* unit) override; // gets ready to be hitched
    bool isReadyToTakeIn(Unit* unit) override;
    void takeIn(Unit* unit) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer1() override; // carriage
    void drawLayer2() override; // shadows
    void drawLayer3() override; // base, barrel and flash, or one crew figure
    void drawOverlay() override;
    // A mission's crew entry fills the first free crew place.
    void addCrewRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc) override;
    bool isInSquad(uint8_t value) override;
    int32_t currentSpeed() override;
    // The savegame record: the common part, the vehicle part without its motion tail, then the gun
    // part; the tower is mapped, and must tow the gun, in relocation.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using Vehicle::relocate; // the footprint's move stays in reach beside the savegame's relocate
    void digestFields(DigestSink& sink) const override;

    // Vehicle operations.
    void turnTowardWanted() override;
    void stepMovement() override;
    int32_t moveStep() override;

    // The gun's own operations.
    virtual void settleOnCell();
    virtual void traverseBarrel();
    virtual void animateCrew();

    // Towing, called by the towing vehicles.
    // The position (map pixels) and 32-step heading behind the tower.
    void followTowingVehicle(int32_t& x, int32_t& y, int32_t& heading);
    void towStep();
    void release();
    void releaseUnmanned();

    // Crew.
    int32_t crewCount() const;
    GunCrewPlace crewPlace(int32_t index) const;
    // Recreates crew member i as a soldier next to the gun; null when the place is empty or there is
    // no exit point.
    Unit* letCrewOut(int32_t index);
    // The crew's orders: ORDER_UNLOAD (the whole crew get out) and ORDER_LET_ONE_OUT (one member);
    // the runs answer true while the order goes on.
    bool runUnloadOrder();
    bool startLetOneOut();
    bool runLetOneOutOrder();
    // Each tick: the wounded crew bleed, and members at 0 hit points get out and die.
    void crewBleedStep();
    // Morale := mean crew morale.
    void recomputeMorale();
    // Mean effective skill of the crew, 0 without crew.
    int32_t crewSkill() const;
    // Whether the gun can take the soldier in as crew (action 8); null asks about any soldier.
    int32_t canTakeCrew(Unit* soldier);
    // Ammunition from a supply crate within 3 cells.
    void supplyFromCrate();
    // Out of ammunition and under recent fire with an empty queue: the crew abandon the gun; true when
    // they do.
    bool abandonWhenHelpless();
    // Every 64 ticks: lightly wounded crew heal by 1 and a lightly damaged gun is repaired by 1.
    void maintenanceStep();

    // Firing, shared by the kinds.
    // Aims the main weapon (or the weapon entry given) at a unit or a point: the solution's flags,
    // with FIRE_MAY_FIRE only when the barrel points there, reloaded and deployed.
    uint8_t aimAtUnit(Unit& target, const UnitDescShot& weapon, int32_t weaponIndex);
    uint8_t aimAtPoint(int32_t x, int32_t y, const UnitDescShot& weapon, int32_t weaponIndex);
    // Fires the last solution; the shot, or null.
    Shot* fireGun();
    // Effective (skill-scaled) values of a weapon entry.
    int32_t weaponReload(const UnitDescShot& weapon) const;
    int32_t weaponMinRange(const UnitDescShot& weapon) const;
    int32_t weaponMaxRange(const UnitDescShot& weapon) const;
    bool hasAmmoFor(const UnitDescShot& weapon) const;
    // Spread of a launch: skill-scaled, halved for a full crew with the accuracy bonus.
    int32_t launchSpread(const UnitDescShot& weapon) const;

    // The hitching side of ORDER_GOIN: whether the gun can be hitched to the unit (any tower when
    // null), and the order's run (true when it ends).
    bool canBeHitchedTo(Unit* target);
    bool runHitchOrder();
    // ORDER_ROTATE's run: turns the carriage toward the order's point; true when it faces it.
    bool runRotateOrder();

    // relocateVehiclePart and the tower, without letting go of the saved keys; false refuses the load.
    [[nodiscard]] bool relocateGunPart();
    // The tower's savegame key, from the tower or, between load and relocation, from the saved keys.
    uint32_t towerSaveKey() const;

    const GunDesc& gunDesc() const;
    bool isTowed() const { return tower != nullptr; }
    bool isMovingNow() const; // moving bit set

    GunCrewRecord crew[GUN_CREW]{};
    Unit* tower = nullptr; // cleared by the forgetUnit broadcast
    uint8_t flashCountdown = 0;
    uint8_t barrelDir = 0;
    uint8_t wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    uint8_t barrelDelay = 0;
    FireTimer fireTimer{};
    uint8_t deployCounter = 0;
    uint8_t stepDir = GUN_STEP_NONE;
    uint8_t prevStepDir = GUN_STEP_NONE;
    float towX = 0.0f, towY = 0.0f;
    uint8_t towWait = 0;  // the computer player's thinks spent waiting for a tow
    uint8_t waitFire = 0; // its countdown to the next artillery (or, escorting, leader) decision
    int16_t carryTimer = 0;
    int8_t carryDX = 0, carryDY = 0;
    GunScreenRecord screenRecord{}; // drawing state
};
