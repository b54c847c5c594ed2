#pragma once
// The infantry: SoldierUnit is the body and the fighting that the three soldier kinds share, the
// rifleman ("guner", GunerUnit), the medic ("medic", MedicUnit) and the sapper ("miner", MinerUnit).
// A soldier stands in one quarter of a map cell, walks from quarter to quarter along its route, lies
// down or stands up, fires one of two weapons (a rifle and grenades), fights back when attacked,
// takes cover in houses and woods, fetches ammunition from supply crates, looks through binoculars,
// goes into vehicles, houses and guns, and may be an officer who raises the morale around him.
//
// Sources: soldier_unit.cpp (set-up, tick, posture, animations, sight), soldier_walk.cpp (quarter
// steps), soldier_damage.cpp (damage, morale, surrender, death, remains, traces),
// soldier_reveal.cpp (the captured officer's reveal), soldier_fight.cpp (targets, weapons, firing),
// soldier_orders.cpp (the orders), soldier_entry.cpp (going into units, cover, supplies, binoculars),
// soldier_actions.cpp (the interface's questions), medic_unit.cpp, miner_unit.cpp, soldier_draw.cpp
// and soldier_digest.cpp.
#include "game/kinds/kinds.h"
#include "game/units/cell_unit.h"
#include "game/units/fire_solution.h"
#include "game/units/unit_action.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

class GunerDesc;
class SoldierDesc;

// Soldier order codes of the kinds' own range.
constexpr UnitOrder ORDER_TAKE_COVER = 24;
constexpr UnitOrder ORDER_SCATTER = 25;
constexpr UnitOrder ORDER_FETCH_SUPPLY = 27;
constexpr UnitOrder ORDER_OBSERVE = 28;
constexpr UnitOrder ORDER_HEAL = 29;

// Soldier action codes of canDoAction beside the common ones (unit_action.h).
constexpr int32_t ACTION_TAKE_SUPPLY = 3;
constexpr int32_t ACTION_HEAL = 4;
constexpr int32_t ACTION_LAY_MINE = 29;
constexpr int32_t ACTION_GET_MINE = 30;
constexpr int32_t ACTION_TAKE_COVER = 33;
constexpr int32_t ACTION_SCATTER = 34;
constexpr int32_t ACTION_OBSERVE = 35;
constexpr int32_t ACTION_STANCE = ACTION_ALT_MODE;

// Postures.
constexpr uint8_t POSTURE_STANDING = 0;
constexpr uint8_t POSTURE_LYING = 1;

// Animation states; the animations of the sprites are SoldierAnimation (soldier_desc.h).
constexpr uint8_t SOLDIER_IDLE = 0;
constexpr uint8_t SOLDIER_FIRING = 1;
constexpr uint8_t SOLDIER_WALKING = 2;
constexpr uint8_t SOLDIER_ACTING = 3; // grenade throw, healing, mine work, binoculars
constexpr uint8_t SOLDIER_DYING = 4;
constexpr uint8_t SOLDIER_PHASE_END = 255;

// Speech events of the soldiers.
constexpr int32_t SOLDIER_SAY_ENEMY_IN_SIGHT = 0;
constexpr int32_t SOLDIER_SAY_START_ATTACK = 1;
constexpr int32_t SOLDIER_SAY_OUT_OF_AMMO = 4;

// Answers of attackStep and the healing step.
constexpr int32_t SOLDIER_STEP_FIRING = 0;
constexpr int32_t SOLDIER_STEP_APPROACHING = 1;
constexpr int32_t SOLDIER_STEP_OVER = 2;

constexpr int32_t SOLDIER_WEAPONS = 2;
constexpr int32_t SOLDIER_AI_WAITS = 5;
// The quarter a dead soldier's footprint takes: off the map.
constexpr uint8_t SOLDIER_QUARTER_NONE = 4;

// The drawing record of a soldier, rebuilt each frame (drawing state: the world never reads it).
struct SoldierScreenRecord {
    int16_t x = 0;                  // screen x of the quarter's centre (a dead soldier: exact)
    int16_t y = UNIT_RECORD_HIDDEN; // screen y likewise; UNIT_RECORD_HIDDEN when hidden
    uint8_t healthBar = UNIT_BAR_NONE;
    uint8_t skillBar = 0;
    uint8_t ammo1Bar = UNIT_BAR_NONE;
    uint8_t ammo2Bar = UNIT_BAR_NONE;
    uint8_t group = 0;
    int8_t dx = 0; // offset of the exact position; the bars are drawn there
    int8_t dy = 0;
    uint8_t zero = 0;
    uint8_t moraleBar = 0;
    uint16_t frameCode = 0; // bits 0-3 animation, 4-7 frame, 8-10 facing, 11 highlighted

    bool hidden() const { return y == UNIT_RECORD_HIDDEN; }
};

// What nextStep found for applyStep in the same tick.
struct SoldierStep {
    uint8_t possible = 0;
    uint8_t routeIndex = 0; // the route's read index after the step
    uint8_t direction = 0;  // 0..7, the step direction (the new facing)
    uint8_t quarter = 0;
    int16_t cellX = 0, cellY = 0;
};

class SoldierUnit : public CellUnit {
  public:
    // Common operations, in table order.
    int32_t marchSpeed() override;
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override;
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void setAltMode(bool on) override; // the stance command
    void aiTick(int32_t phase) override; // soldier_ai.cpp
    bool altModeOn() override { return autoStand == 0; }
    void noticeAttacker(Unit* hitUnit, Unit* attacker) override;
    int32_t sightRange() override;
    void updateVisibility() override;
    void countIntoStats() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void tickDead() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void periodicEffects() override;
    int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    bool changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    bool isAtEntryCell(Unit* unit) override;
    void approachEntryCell(Unit* unit) override;
    int32_t launchShot(Shot& shot) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer1() override; // draws as drawLayer3
    void drawLayer3() override; // the body
    void drawOverlay() override;
    int32_t currentSpeed() override;
    // The savegame record: the common part, the one-cell part, then the soldier's 100 bytes (goal,
    // route, body, animation, target, weapon and the computer player's fields); the miner adds its
    // return cell.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using CellUnit::relocate;
    int32_t movePriority() override;
    void digestFields(DigestSink& sink) const override;

    // The family's operations.
    // Walking speed in 1/256 pixel per tick: "movespeed" standing, "crouchmovespeed" lying.
    virtual int32_t walkSpeed();
    // Reads the next route step and tests it into `step`; sets the path status when none is left.
    virtual void nextStep();
    // Makes the step that nextStep found.
    virtual void applyStep();
    virtual void updatePosture();
    virtual void animateIdle();
    virtual void animateFire();
    virtual void animateWalk();
    virtual void animateAction();
    virtual void animateDeath();
    // Fire solution against a map point with the "canattackpoint" weapon; the solution's flags.
    virtual uint8_t aimAtGround(int16_t x, int16_t y);
    // Weapon choice and fire solution against a unit; the solution's flags.
    virtual uint8_t aimAtTarget(Unit& target, bool mayBeWeak);
    // Fires the current solution.
    virtual void fire();
    // One step of attacking a unit: SOLDIER_STEP_FIRING, _APPROACHING or _OVER.
    virtual int32_t attackStep(Unit& target, bool mayMove);

    // Steps of the orders and the tick that the kinds share.
    // The periodic target scan (extra 128 or 256 pixels beyond the longest range); true when the
    // soldier had no target and has one now.
    bool chooseTarget(int32_t extra);
    // chooseTarget, then "enemyinsight" when a target was found and the weapon is loaded.
    void scanForTarget(int32_t extra);
    // Whether weapon w (0 or 1) has ammunition for a shot; either weapon.
    bool hasAmmoFor(int32_t weapon) const;
    bool hasAmmo() const { return hasAmmoFor(0) || hasAmmoFor(1); }
    // Skill-scaled values of weapon w.
    int32_t weaponMaxRange(int32_t weapon) const;
    int32_t weaponMinRange(int32_t weapon) const;
    int32_t weaponReload(int32_t weapon) const;
    const UnitDescShot& weaponDesc(int32_t weapon) const;
    // Faces a map pixel point (8 sectors).
    void faceToward(int32_t x, int32_t y);
    // Starts an animation state from phase 0.
    void startAnimation(uint8_t animState);
    // Lies down for about three reload times after firing weapon w (with "crouchtofire").
    void crouchAfterFiring(int32_t weapon);
    // The sub-cell position from the quarter, the facing and the walk phase.
    void updateSubCellPosition();
    // Whether a step in 8-sector direction d toward a neighbour may be taken from quarter q.
    static bool directionAllowedFromQuarter(int32_t direction, int32_t quarter);
    // The runs of the walking orders (ORDER_MOVE_FORMATION's walk to argument 1).
    bool runMoveFormation();
    bool runAttackMove();
    bool runCounterattack();
    bool runAttackGround();
    bool runAttackUnit();
    bool runGoIn();
    bool runTakeCover();
    bool runFetchSupply();
    bool runObserve();
    bool runGetMine();
    bool runLayMine(int32_t kind);
    // The starts of the mine orders: laying takes its point as a cell (refused where no mine can be
    // laid); clearing searches around the soldier's own cell.
    bool startLayMine();
    bool startGetMine();
    // Action 29 at a map pixel point: 2 with a mine's worth of stock and no mine on the point's cell.
    int32_t layMineTest(int32_t x, int32_t y) const;
    // The captured officer's reveal: chooses the centre; false when no hostile unit is worth it.
    bool chooseRevealCentre();

    const SoldierDesc& soldierDesc() const;
    const GunerDesc& gunerDesc() const;

    // Fields, in their order.
    uint8_t facing = 0; // 0..7
    uint8_t posture = POSTURE_STANDING;
    uint8_t wantedPosture = POSTURE_STANDING; // a dead soldier: die's flag bit 0 (no remains)
    uint32_t orderWork = 0;                   // working value of take cover, fetch supplies and observe
    uint8_t animState = SOLDIER_IDLE;
    uint8_t animPhase = 0;
    uint8_t autoStand = 1;
    SoldierScreenRecord screenRecord{}; // drawing state
    Unit* target = nullptr;             // fire target (a medic: its patient); cleared by forgetUnit
    uint16_t scanCountdown = 0;
    FireTimer fireTimer{};
    uint32_t captiveRevealTicks = 0;
    uint32_t revealX = 0, revealY = 0;
    uint8_t aiFlags = 0;
    uint8_t aiWaits[SOLDIER_AI_WAITS] = {};
    uint16_t aiMoveWait = 0;
    SoldierStep step{}; // nextStep's finding, used in the same tick only
};

// "guner": the rifleman or grenadier.
class GunerUnit : public SoldierUnit {};

// "medic": heals the wounded of its side with its medicine (ammunition 2) and weapon 2's values.
class MedicUnit : public SoldierUnit {
  public:
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;

    // The heal test of canDoAction(4, unit): 0, 1 (patient at full health) or 2.
    int32_t healTest(Unit* patient);
    // The automatic patient search with the reach extended by extra pixels.
    void searchPatient(int32_t extra);
    // One healing step: SOLDIER_STEP_FIRING (healing or waiting), _APPROACHING or _OVER.
    int32_t healStep(Unit& patient, bool mayMove);
};

// "miner": the sapper; lays mines of three kinds from its stock (ammunition 2) and clears them.
class MinerUnit : public SoldierUnit {
  public:
    void listActions(FlagSet96& actions) override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    void digestFields(DigestSink& sink) const override;

    uint16_t returnCellX = 0, returnCellY = 0; // where an ORDER_LAY_MINE of mode 1 started
};

// A new soldier unit of a soldier class (GUNER, MEDIC, MINER); null for another class or without
// memory.
Unit* newSoldierUnit(UnitClass unitClass);
