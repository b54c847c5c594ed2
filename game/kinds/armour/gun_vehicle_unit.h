#pragma once
// The armoured vehicles: tanks ("tank", "tank2"), the armoured carrier ("apc"), the mobile
// anti-aircraft vehicle ("mzenit") and the self-propelled gun ("samo"). Each is a tracked vehicle with
// two weapons (shot entries 0 and 1 of its description), crewed by soldiers kept as records in its
// container, with room for soldiers riding on the hull. All but "samo" carry weapon 1 in a turret that
// turns on its own. A vehicle is closed for combat or open on the march (hatches open, crew figures
// shown), repairs light damage while idle and burns down when badly hit.
//
// GunVehicleUnit is the family: the fields and bodies the five kinds share. Each kind is a class of
// its own over it (armour_kinds.h) that answers where its kind differs.
#include "game/units/fire_solution.h"
#include "game/units/vehicle.h"
#include "game/view/view.h"

#include <cstdint>

class GunVehicleDesc;
class TankDesc;
struct MissionGroup;
struct ZonePair;

constexpr int ARMOUR_WEAPONS = 2;
constexpr int ARMOUR_HULL_PLACES = 8;         // crew and rider figures drawn on the hull
constexpr uint8_t TURRET_FREE = 255;          // wantedTurretDir: the turret follows the hull
constexpr uint8_t HULL_PLACE_EMPTY = 255;     // a hull place's animation: no figure
constexpr uint8_t MUZZLE_FLASH_TICKS = 32;    // a flash countdown after a shot
constexpr int32_t ARMOUR_HIT_CLOSE_TICKS = 5; // an open vehicle hit this recently closes
constexpr uint8_t ARMOUR_SPEECH_ENGAGE = 0;
constexpr uint8_t ARMOUR_SPEECH_CLOSE_IN = 1;
constexpr uint8_t ARMOUR_SPEECH_NO_AMMO = 4;

// Answers of the fights (chooseTarget, attackTarget).
constexpr int32_t FIGHT_ENGAGED = 0;
constexpr int32_t FIGHT_CLOSING_IN = 1;
constexpr int32_t FIGHT_OVER = 2;

// A figure on the hull: its soldier animation (HULL_PLACE_EMPTY none) and the animation's progress.
struct HullFigure {
    uint8_t animation = HULL_PLACE_EMPTY;
    uint8_t progress = 0;
};

// A hull place that shows no figure (the y offset of its drawing record).
constexpr int8_t HULL_PLACE_NONE = -127;

// One hull place of the drawing record: where its figure stands from the vehicle's screen position
// (the low bytes of the offsets) and which figure frame it shows (bits 0-2 facing, bits 3-7 frame
// number, bits 8-15 animation). Drawing state only: the world never reads it.
struct HullPlaceRecord {
    int8_t x = 0;
    int8_t y = HULL_PLACE_NONE;
    uint16_t frameCode = 0;
};

// What the fire control of both weapons found: bit k of outOfRange, weapon k has a target it cannot
// reach from here; bit k of unusable, weapon k is of no use now; the directions the weapons want;
// whether to close in for weapon 2 (fireControl only).
struct FireControlResult {
    uint8_t outOfRange = 0;
    uint8_t unusable = 0;
    uint8_t direction1 = TURRET_FREE;
    uint8_t direction2 = 0;
    int32_t move = 0;
};

class GunVehicleUnit : public Vehicle {
  public:
    using Vehicle::relocate; // the footprint's move stays in reach beside the savegame's relocate
    // Common operations, in table order.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override;
    int32_t expectedDamage(int32_t hitType, int32_t damage) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void setAltMode(bool on) override; // the switch between closed (on) and march state
    bool altModeOn() override { return buttonedUp != 0; }
    int32_t sightRange() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    int32_t launchShot(Shot& shot) override;
    void turnTowardWanted() override;
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    void digestFields(DigestSink& sink) const override;
    // The weapons' targets after the vehicle part's references ("tank", "tank2" and "samo" whole).
    [[nodiscard]] bool relocate() override;

    // The savegame record up to the class fields: the common part, the vehicle part with its motion
    // tail, then the armed vehicle part (targets, weapon timers, scan, computer-player countdowns, the
    // switch and the hull figures). The kinds' save and load call these first.
    [[nodiscard]] bool saveCommon(SaveOut& out) const;
    [[nodiscard]] bool loadCommon(SaveIn& in);
    // The turret and the second weapon's recoil (5 bytes): the class fields of the turreted kinds.
    void saveTurretPart(SaveOut& out) const;
    void loadTurretPart(SaveIn& in);
    // relocateVehiclePart and the weapons' targets, without letting go of the saved keys.
    [[nodiscard]] bool relocateWeapons();

    // The armour's computer-player think (armour_ai.cpp): mode 5 holds the group's zones, mode 6
    // escorts, and any mode reacts to a recent hit. aiFlags here is the AI state byte; the unit's
    // marks are Unit::aiFlags.
    void armourThink(int32_t phase);
    // The armour's zone behaviour of one think on a pair of zones, for the carrier's modes too.
    void armourZoneThink(MissionGroup& group, ZonePair zones, int32_t phase);

    // The family's operations.
    // Aims weapon w (0 or 1) at targets[w]: the solution's flags, FIRE_MAY_FIRE only when the weapon
    // points at the target and its timer allows.
    virtual uint8_t canFireAtUnit(int32_t weapon);
    // Aims the point weapon at a map pixel point.
    virtual uint8_t canFireAtPoint(int16_t x, int16_t y);
    // Fires the weapon of the current solution; null when no shot was made.
    virtual Shot* fireWeapon();
    // Drops lost targets, and scans for new ones when the scan countdown is 0.
    virtual void weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving);
    // Fights targets[0]: FIGHT_ENGAGED, FIGHT_CLOSING_IN or FIGHT_OVER.
    virtual int32_t chooseTarget();
    // Fights the targets of both weapons.
    virtual int32_t attackTarget();
    // Sets the crew figures of the march state.
    virtual void weaponAnimation();
    // The aim test: whether weapon w points along the solution's direction.
    virtual bool isAimed(int32_t weapon, int32_t direction) const;
    // What a shot of weapon w leaves behind: muzzle flash and the turret's or hull's wait.
    virtual void afterFire(int32_t weapon);
    // The weapon whose shots hit a point (0 or 1).
    virtual int32_t pointWeapon() const { return 0; }
    virtual bool hasTurret() const { return true; }
    // Whether the vehicle can attack a unit (action 9) or a point (action 23): 2 now, 1 after closing
    // in, 0 not at all.
    virtual int32_t canAttackUnit(Unit* target);
    virtual int32_t canAttackPoint(int32_t x, int32_t y);
    // A weapon is loaded, or a passenger can fire from inside.
    bool anyWeaponUsable();
    int32_t fallbackAttack(Unit* target);

    // The drawing of the family (armour_draw*.cpp): the frame's record with the turret and the hull
    // places, the hull, turret, shadow and wreck frames, muzzle flashes and the figures on the hull.
    void invalidate() override;
    void queueDraw() override;
    void drawLayer1() override; // the wreck's part on the ground
    void drawLayer2() override; // shadows
    void drawLayer3() override; // hull or wreck
    void drawLayer4() override; // turret
    void drawLayer5() override; // one figure on the hull
    // Empties the hull places of the drawing record and marks the whole last record for restoring:
    // the vehicle leaves the screen.
    void hideFromScreen();

    // Module routines of the fire control.
    FireControlResult fireControlIdle(uint8_t direction1, uint8_t direction2);
    FireControlResult fireControl(uint8_t direction1, uint8_t direction2);
    bool canStillAttack(Unit* target, bool checkDistance);

    // Steps the tick and the orders share.
    // Points the hull at a direction the fire control chose; TURRET_FREE (a weapon that found no
    // direction) leaves the wanted hull direction as it is, so the hull never chases a direction that
    // does not exist.
    void setHullGoal(uint8_t direction);
    void turretStep();
    void selfRepairStep(); // once every 64 ticks, on the unit's own tick of the period
    void burnStep();
    // The damage factor of weapon w's shots against a unit.
    int32_t damageFactor(Unit& target, int32_t weapon);
    bool isLoaded(int32_t weapon) const;
    int32_t weaponRange(int32_t weapon) const;    // effective maximum range
    int32_t weaponMinRange(int32_t weapon) const; // effective minimum range
    int32_t weaponReload(int32_t weapon) const;   // effective reload time

    const GunVehicleDesc& gunVehicleDesc() const;
    const UnitDescShot& weaponDesc(int32_t weapon) const;

    FlagSet96 passengerMarks{};
    Unit* targets[ARMOUR_WEAPONS] = {}; // cleared by the forgetUnit broadcast
    FireTimer fireTimers[ARMOUR_WEAPONS] = {};
    uint16_t scanCountdown = 0;
    uint8_t aiFlags = 0;
    uint8_t aiWaitAttack = 0;
    uint8_t aiWaitZoneMove = 0;
    uint16_t aiWaitRandomMove = 0;
    uint8_t buttonedUp = 1;
    uint8_t riderDirs[ARMOUR_HULL_PLACES] = {};
    HullFigure riderAnims[ARMOUR_HULL_PLACES] = {};
    int32_t animatedRider = 0;
    int32_t crewIdle = 0;
    uint8_t flash1 = 0;
    uint8_t turretDir = 0;
    uint8_t wantedTurretDir = TURRET_FREE;
    uint8_t turretDelay = 0;
    uint8_t flash2 = 0;
    // The hull places of the last queued drawing record (the rest of it is the frame's, by unit id).
    HullPlaceRecord hullRecord[ARMOUR_HULL_PLACES] = {};
};
