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

// "apc": the carrier; its riders sit inside, so only its own state decides how hard it is hit.
class ApcUnit : public GunVehicleUnit {
  public:
    int32_t expectedDamage(int32_t hitType, int32_t damage) override;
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
