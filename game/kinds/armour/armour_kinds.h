#pragma once
// The five armoured kinds over the family: each answers only where its kind differs.
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/kinds/kinds.h"

// "tank": a turret gun and a hull gun.
class TankUnit : public GunVehicleUnit {
  public:
    void aiTick(int32_t phase) override; // armourThink
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
};

// "tank2": two guns in the turret, one target for both.
class Tank2Unit : public GunVehicleUnit {
  public:
    void aiTick(int32_t phase) override; // armourThink
    bool isAimed(int32_t weapon, int32_t direction) const override;
    int32_t pointWeapon() const override;
    void afterFire(int32_t weapon) override;
    void weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) override;
    int32_t chooseTarget() override;
    int32_t attackTarget() override;
    // The same record as "tank".
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
};

class ApcDesc;

// "apc": the carrier. Its riders sit inside, so only its own state decides how hard it is hit. It
// hitches a towed gun whose crew ride inside as passengers, tows it behind and puts it down with its
// crew again; an immobilised carrier unloads its passengers by itself. The turret fights throughout.
//
// Sources: apc_unit.cpp (set-up, tick, death, hits, speed and the answers that change while towing),
// apc_actions.cpp (what the interface may do with it), apc_orders.cpp (hitching, putting down,
// unloading and its other orders), apc_tow.cpp (its side of the hitching handshake) and apc_ai.cpp
// (the computer player's think).
class ApcUnit : public GunVehicleUnit {
  public:
    // Common operations, in table order.
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t expectedDamage(int32_t hitType, int32_t damage) override;
    int32_t selectionType() override;
    void listOccupants() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void placeOnGrid() override;
    void removeFromGrid() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t takeHit(Shot& shot, bool noDamage) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    void forgetUnit(Unit* unit) override;
    bool isReadyToHitch(Unit* gun) override;
    void prepareToHitch(Unit* gun) override;
    void hitch(Unit* gun) override;
    void unhitched() override;
    void hitchPoint(float& x, float& y) override;
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    // The towed gun after the family's references.
    [[nodiscard]] bool relocate() override;
    void digestFields(DigestSink& sink) const override;

    // Vehicle operations.
    int32_t moveSpeed(bool useMarch) override;
    void vanish() override; // leaving the battlefield: the towed gun goes with the carrier

    // The carrier's own steps.
    // ORDER_PRICEP: drive up to the gun and have it hitch. True when the order ends.
    bool runHitchOrder();
    // ORDER_UNLOAD: the passengers get out, or the towed gun is put down. True when the order ends.
    bool runUnloadOrder();
    // The turret keeps fighting while the carrier tows, unloads or waits (unless it holds fire).
    void weaponsAtWork();
    // Whether an ORDER_PRICEP with a gun waits in the order queue.
    bool hasQueuedHitch() const;

    // The computer player's think (apc_ai.cpp) and its modes: transport (7) and deliver (8).
    void aiTick(int32_t phase) override;
    void transportThink(MissionGroup& group, int32_t phase);
    void deliverThink(MissionGroup& group, int32_t phase);
    // Queues ORDER_UNLOAD at the towed gun's cell, else at a random cell near the carrier.
    void unloadAtGunOrNearby();

    const ApcDesc& apcDesc() const;
    bool isTowing() const { return towedUnit != nullptr; }

    Unit* towedUnit = nullptr; // the gun being towed; cleared by the forgetUnit broadcast
};

class Avia;
class MzenitDesc;

// "mzenit": the mobile anti-aircraft vehicle. Its turret carries four barrels that fire at the ground
// like a tank's gun, and an anti-aircraft weapon (the description's "shot2_" entry) that shares weapon
// 1's fire timer. Before the ground work of the standing and moving orders it looks for a hostile plane;
// while it has one it raises the barrels, leads the plane and fires. Its turret does not wait after a
// shot, and the barrels fire in turn.
//
// Sources: mzenit_unit.cpp (set-up, tick, death, the barrels and their muzzles, the plane broadcast, the
// launch) and mzenit_air.cpp (the air step of the orders and the aim at a plane).
class MzenitUnit : public GunVehicleUnit {
  public:
    // Common operations, in table order.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override; // barrel muzzle 0..7
    void aiTick(int32_t phase) override; // armourThink
    int32_t idle() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void forgetPlane(Avia* plane) override;
    int32_t launchShot(Shot& shot) override;
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    // The air target after the family's references.
    [[nodiscard]] bool relocate() override;
    void digestFields(DigestSink& sink) const override;

    // The family's operations: every shot goes through weapon 1's timer and from the next barrel.
    Shot* fireWeapon() override;

    // The kind's own steps.
    // Leads the plane, turns the turret toward the led point and fires when it points there and weapon
    // 1's timer allows; true when a shot was made.
    bool engagePlane(Avia& plane);
    // The barrel whose flash countdown is lowest (the first of equal ones) fires next: its flash starts.
    void flashNextBarrel();

    const MzenitDesc& mzenitDesc() const;
    int32_t airRange() const;     // effective "range" of the anti-aircraft weapon
    int32_t airMinRange() const;  // effective "deadzone"
    int32_t airShotSpeed() const; // effective "speed", pixels per tick
    // The anti-aircraft weapon's slot holds a shot's worth.
    bool hasAirAmmunition() const;

    uint16_t airScanCountdown = 0; // ticks to the next air scan; 0 scans at the next air step
    Avia* airTarget = nullptr;     // the plane being engaged; cleared by the plane removal broadcast
    // The fields that the drawing shows too: 1 while the barrels are raised, and the flash countdowns
    // of barrels 3 and 4 (barrels 1 and 2 use flash1 and flash2).
    uint8_t barrelSet = 0;
    uint8_t flash3 = 0;
    uint8_t flash4 = 0;
};

// "samo": the self-propelled gun, both weapons in the hull and no turret.
class SamoUnit : public GunVehicleUnit {
  public:
    void aiTick(int32_t phase) override; // armourThink
    bool isAimed(int32_t weapon, int32_t direction) const override;
    bool hasTurret() const override { return false; }
    int32_t canAttackUnit(Unit* target) override;
    int32_t canAttackPoint(int32_t x, int32_t y) override;
    void afterFire(int32_t weapon) override;
    void weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) override;
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
};

// A new unit of an armoured class; null for any other class or without memory.
Unit* newArmourUnit(UnitClass unitClass);
