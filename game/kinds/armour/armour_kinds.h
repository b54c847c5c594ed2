#pragma once
// The five armoured kinds over the family: each answers only where its kind differs.
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/kinds/kinds.h"

// "tank": a turret gun and a hull gun.
class TankUnit : public GunVehicleUnit {};

// "tank2": two guns in the turret, one target for both.
class Tank2Unit : public GunVehicleUnit {
  public:
    bool isAimed(int32_t weapon, int32_t direction) const override;
    int32_t pointWeapon() const override;
    void afterFire(int32_t weapon) override;
    void weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) override;
    int32_t chooseTarget() override;
    int32_t attackTarget() override;
};

class ApcDesc;

// "apc": the carrier. Its riders sit inside, so only its own state decides how hard it is hit. It
// hitches a towed gun whose crew ride inside as passengers, tows it behind and puts it down with its
// crew again; an immobilised carrier unloads its passengers by itself. The turret fights throughout.
//
// Sources: apc_unit.cpp (set-up, tick, death, hits, speed and the answers that change while towing),
// apc_actions.cpp (what the interface may do with it), apc_orders.cpp (hitching, putting down,
// unloading and its other orders) and apc_tow.cpp (its side of the hitching handshake).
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

    const ApcDesc& apcDesc() const;
    bool isTowing() const { return towedUnit != nullptr; }

    Unit* towedUnit = nullptr; // the gun being towed; cleared by the forgetUnit broadcast
};

// "mzenit": the anti-aircraft vehicle; its turret does not wait after a shot.
class MzenitUnit : public GunVehicleUnit {
  public:
    void afterFire(int32_t weapon) override;
    void digestFields(DigestSink& sink) const override;

    // The air fire's fields that the drawing shows: 1 while the barrels are raised, and the flash
    // countdowns of barrels 3 and 4 (barrels 1 and 2 use flash1 and flash2).
    uint8_t barrelSet = 0;
    uint8_t flash3 = 0;
    uint8_t flash4 = 0;
};

// "samo": the self-propelled gun, both weapons in the hull and no turret.
class SamoUnit : public GunVehicleUnit {
  public:
    bool isAimed(int32_t weapon, int32_t direction) const override;
    bool hasTurret() const override { return false; }
    int32_t canAttackUnit(Unit* target) override;
    int32_t canAttackPoint(int32_t x, int32_t y) override;
    void afterFire(int32_t weapon) override;
    void weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) override;
};

// A new unit of an armoured class; null for any other class or without memory.
Unit* newArmourUnit(UnitClass unitClass);
