#pragma once
// The weapon emplacement ("machine"): a gun nest on one cell served by a single gunner. The gunner is no
// unit while he serves: he lives in the emplacement as a crew record that fights, is hit, bleeds,
// gains experience and can be ordered out, and whose owner the emplacement takes. Without a gunner
// the emplacement belongs to nobody and any side may man it. The gun turns over the full circle,
// scans for targets, fires bursts and fetches its ammunition from a supply crate within 3 cells, the
// gunner walking half-way to the crate and back.
//
// Sources: machine_unit.cpp (set-up, tick, turning, death), machine_fire.cpp (the idle watch and the
// attack orders), machine_gunner.cpp (taking a soldier in, letting him out, his wounds, morale and
// officer), machine_supply.cpp (the walk to a crate), machine_orders.cpp (orders and the interface's
// actions), machine_answers.cpp (what the gunner counts for), machine_ai.cpp (the computer player's
// think), machine_digest.cpp and machine_draw.cpp (its drawing).
#include "game/units/cell_unit.h"
#include "game/units/fire_solution.h"
#include "game/units/soldier_record.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

class MachineDesc;

constexpr uint8_t MACHINE_NO_WANTED_DIRECTION = 255; // wantedDirection: nowhere to turn
constexpr uint8_t MACHINE_FLASH_TICKS = 32;          // flashCountdown after a shot
constexpr int16_t MACHINE_WALK_HIDDEN = -128;        // resupplyWalk at or below: the gunner is home

// Speech events of the emplacement.
constexpr int32_t MACHINE_SAY_ENEMY_IN_SIGHT = 0;
constexpr int32_t MACHINE_SAY_BURST_OVER = 1;
constexpr int32_t MACHINE_SAY_OUT_OF_AMMO = 4;

// The drawing record of an emplacement, rebuilt each frame (drawing state: the world never reads it).
struct MachineScreenRecord {
    int16_t x = 0, y = UNIT_RECORD_HIDDEN;
    // As the unit frame's bars give them; healthBar UNIT_BAR_NONE: not selected. No second ammunition
    // bar is kept: an emplacement shows one ammunition row at most.
    uint8_t healthBar = UNIT_BAR_NONE, skillBar = 0, ammo1Bar = UNIT_BAR_NONE, group = 0, moraleBar = 0;
    int8_t gunnerDx = 0, gunnerDy = -127; // screen offset of the gunner; dy -127: no gunner
    uint8_t gunnerBar = UNIT_BAR_NONE;    // rows of his column 0..15; none while not selected
    uint16_t gunnerFrame = 0;             // bits 0-2 facing, 3-7 frame, 8-15 animation set
    uint8_t flags = 0;                    // bits 0-4 gun direction, 5 highlighted
};

class MachineUnit : public CellUnit {
  public:
    // Common operations, in table order.
    bool isUnmanned() override;                                             // no gunner
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override;     // the muzzle point
    bool isInSelectionGroup(uint8_t group, bool includeOccupants) override; // with the gunner's group
    void listActions(FlagSet96& actions) override; // stop, hold fire, the gunner; attack while it can
    int32_t classifyTarget(const TargetQuery& query) override; // attack an enemy in the range window
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    // No action has a cost: the emplacement takes part in no group command's choice.
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t expectedDamage(int32_t hitType, int32_t damage) override; // the worse of its own and the gunner's
    void listOccupants() override;                                    // the gunner, unless he is leaving
    bool canPassengersEnter(Unit* target) override; // whether the gunner could board the unit
    int32_t groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) override; // the gunner's
    int32_t idle() override; // the target dropped, the gun kept where it points
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void countIntoStats() override;                            // the gunner manned, the emplacement unmanned
    void addToForces(uint32_t player, uint8_t group) override; // the gunner
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override; // ownerless without a gunner
    void takeOffMap(bool quiet) override;
    void tick() override;
    void tickDead() override; // a surviving gunner runs; the wreck goes
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t speechNation() override;                     // the gunner's voice
    int32_t takeHit(Shot& shot, bool noDamage) override; // three hits in four wound the gunner first
    bool changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) override;    // the gunner's morale
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override; // drops the target
    void forgetUnit(Unit* unit) override;                                            // drops the target
    bool isReadyToTakeIn(Unit* unit) override;                                       // while not dead
    void takeIn(Unit* soldier) override; // the soldier becomes the gunner
    // A mission's crew entry mans the emplacement: the first soldier the description takes becomes the
    // gunner, the others are left out (one place).
    void addCrewRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc) override;
    int32_t launchShot(Shot& shot) override; // with the gun's shot entry
    bool isInSquad(uint8_t value) override;  // with the gunner's squad
    // The computer player's think (machine_ai.cpp): whether the gunner stays at the gun.
    void aiTick(int32_t phase) override;
    // The savegame record: the common part, the one-cell part, then the gunner, the gun's aim and
    // timers, the target and the gunner's walk to a crate (41 bytes).
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using CellUnit::relocate;
    void digestFields(DigestSink& sink) const override;
    // Drawing (machine_draw.cpp): base and gun with their shadows and flash, the gunner as a figure
    // of his own, the status bars and the gunner's health column.
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // the shadows
    void drawLayer3() override; // base, gun and flash; or the gunner
    void drawOverlay() override;

    // Where the gunner stands, in map pixels from the emplacement, and his facing 0..7: half-way to the
    // crate while he fetches ammunition (turning every 16 ticks), else at the gun's gunner point.
    void gunnerPlace(int32_t& gx, int32_t& gy, int32_t& facing) const;
    // The muzzle point (screen offset) of the gun in a direction.
    void muzzleOffset(int32_t gunDirection, int32_t& dx, int32_t& dy) const;
    // Marks the parts of a record that the mask names in the screen grid's planes.
    static void invalidateScreenRects(const MachineScreenRecord& record, int32_t mask, uint8_t planes,
                                      const MachineDesc& desc);

    // The gunner leaves as a soldier of his description at the emplacement, facing the gun; the new
    // unit, or null when none can be made (the record then stays, to leave when there is room).
    Unit* letGunnerOut();
    // A gunner who cannot live on: let out to die, or, with no unit to die as, gone with his record;
    // either way his side is credited with the loss and the emplacement stands ownerless.
    void letGunnerDie();
    // The emplacement belongs to nobody; without a free ownerless id it keeps the id it has.
    void becomeOwnerless();

    // One tick of the gun's turning toward wantedDirection.
    void turnGun();
    // The idle watch (ORDER_STOP's run with a gunner): scan, aim and fire, ammunition from a crate,
    // the gunner's and the emplacement's light wounds.
    void watchStep();
    // ORDER_ATTACK_UNIT: fires at the target from where the emplacement stands, a hindrance ends it;
    // ORDER_ATTACK_GROUND: one burst at the order's point. True when the order is over.
    bool runAttackUnit();
    bool runAttackGround();
    // ORDER_UNLOAD: the gunner leaves for the order's post or cell; ORDER_LET_ONE_OUT: he leaves and
    // walks a little way off. While no unit can be made for him the order waits. True when over.
    bool runUnload();
    bool runLetGunnerOut();
    // Ammunition from a supply crate within 3 cells, the gunner walking to it and back.
    void resupplyStep();
    // Every 64 ticks: a badly wounded gunner bleeds; an officer gunner steadies himself and the units
    // around.
    void gunnerUpkeep();
    // Every 64 ticks: a lightly wounded gunner and a lightly damaged emplacement mend by 1.
    void mendStep();
    // Out of ammunition, hit within the last 64 ticks and nothing queued: the gunner abandons the
    // emplacement; true when he does.
    bool abandonWhenHelpless();

    // The target is dropped when it is the unit.
    void dropTargetIf(const Unit* unit);

    // The weapon and what it can do at the emplacement's skill.
    const MachineDesc& machineDesc() const;
    bool hasGunner() const { return gunner.desc != nullptr; }
    bool hasAmmoForShot() const;
    int32_t minRange() const;
    int32_t maxRange() const;
    bool isInRangeWindow(int32_t distance) const;
    // The octagonal distance to the unit's aim point as seen from here.
    int32_t aimDistanceTo(Unit& unit);
    // Aims at the unit or point with the shot entry (the solution also needs the gun turned there);
    // the solution's flags, FIRE_MAY_FIRE only when turned and reloaded.
    uint8_t aimAtUnit(Unit& unit);
    uint8_t aimAtPoint(int32_t x, int32_t y);
    // Fires the last solution: the shot, or null.
    Shot* fire();

    GunCrewRecord gunner{}; // marker: the gunner's animation set; second byte: his firing phase
    uint8_t flashCountdown = 0;
    uint8_t direction = 0; // gun direction 0..31
    uint8_t wantedDirection = MACHINE_NO_WANTED_DIRECTION;
    uint8_t turnDelay = 0;
    FireTimer timer{};
    uint16_t scanCountdown = 0;
    Unit* target = nullptr;      // cleared by the forgetUnit broadcast
    int16_t resupplyWalk = 0;    // 256ths of a tick of the walk to a crate left
    int8_t walkX = 0, walkY = 0; // half the pixel offset to the crate
    uint8_t waitLeader = 0;      // the computer player's countdown to its next leader choice

    // Drawing state, never part of the battle.
    MachineScreenRecord screenRecord{};
};
