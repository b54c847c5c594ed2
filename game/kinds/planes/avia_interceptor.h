#pragma once
// The interceptor: the armed plane that patrols a point against enemy planes and ground units, or
// attacks one given unit. It carries two weapons, the ground weapon (0) and the air weapon (1), each
// with its fire timer and its ammunition count; a muzzle flash counter per gun point; a countdown to
// the next target scan; and an action timer that ends a patrol when nothing was attacked for a while.
//
// Sources: avia_interceptor.cpp (set-up, flight, orders, forgetting, digest), avia_interceptor_fight.cpp
// (target choice, attack and fire), avia_interceptor_draw.cpp (flashes and ammunition lines).
#include "game/kinds/avia.h"
#include "game/units/fire_solution.h"

#include <cstdint>

class AviaInterceptorDesc;
struct AviaWeapon;

// The interceptor's weapons by index.
constexpr int32_t INTERCEPTOR_GROUND_WEAPON = 0;
constexpr int32_t INTERCEPTOR_AIR_WEAPON = 1;
constexpr int32_t INTERCEPTOR_WEAPONS = 2;
// A flash counter starts here when its gun fires and counts down to 0 a tick.
constexpr uint8_t INTERCEPTOR_FLASH_TICKS = 32;

class AviaInterceptor : public Avia {
  public:
    // Full ammunition, no targets; the flash counters are allocated for the description's gun points.
    explicit AviaInterceptor(const AviaDesc& planeDesc);
    ~AviaInterceptor() override;

    void init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) override;
    int32_t fly() override;
    int32_t fall() override;
    void startNextOrder() override;
    int32_t orderStep() override;
    void forgetTarget(const Unit* unit) override;
    void forgetPlane(const Avia* plane) override;
    void invalidate() override;
    void draw() override;
    void digestFields(DigestSink& sink) const override;
    // The class's fields of the savegame record, after the shared ones (avia_save.cpp).
    [[nodiscard]] bool save(SaveOut& out) const override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;

    // Fights the target point (tx, ty) at height th with weapon w: fires when it bears and is in
    // reach, and flies the pursuit.
    void attack(int32_t w, float tx, float ty, int32_t th);
    // One shot of weapon w at the point: the shot, its ammunition, sounds, the burst and a flash.
    void fire(int32_t w, float tx, float ty, int32_t th);
    // The plane's description and its weapons.
    const AviaInterceptorDesc& interceptorDesc() const;
    const AviaWeapon& weapon(int32_t w) const;
    // The ammunition count weapon w spends (its "useammo" selects it); whether it holds any.
    int32_t& ammoOf(int32_t w);
    int32_t ammoOf(int32_t w) const;
    bool canUse(int32_t w) const;
    // The gun points and their flash counters.
    int32_t gunCount() const;
    uint8_t flashAt(int32_t gun) const {
        return flash != nullptr && gun >= 0 && gun < gunCount() ? flash[gun] : 0;
    }

    Unit* targetUnit = nullptr;  // ground target, or the unit of an attack order
    Avia* targetPlane = nullptr; // air target
    FireTimer fireTimer[INTERCEPTOR_WEAPONS] = {};
    int32_t ammo[INTERCEPTOR_WEAPONS] = {};
    uint8_t* flash = nullptr; // one counter per gun point, tag "plane.animshot"
    int32_t scanCountdown = 0;
    uint8_t arrived = 0; // came within the ground weapon's scan radius of the patrol point
    uint8_t transit = 0; // far from the patrol point: just flies there
    int32_t actionTime = 0;
    // The targets' keys of a loaded record until its relocation.
    uint32_t savedTargetUnit = 0;
    uint32_t savedTargetPlane = 0;

  private:
    // The class fields of a new plane: full ammunition, no targets, timers and flashes at rest.
    void resetFighting();
    // One tick of the fire timers and the flash counters.
    void countDownTimers();
    void countDownFlashes();
    // Order kind 3 and kind 4, one tick each; an AviaTickResult.
    int32_t attackUnitStep();
    int32_t patrolStep();
    // The patrol's use of each weapon this tick: true when it attacked (the tick ends).
    bool patrolAir(float distanceSq);
    bool patrolGround();
    // Reveals the plane's sight disc for the owner's side.
    void revealSight() const;
    // The target choices of a patrol tick.
    void chooseAirTarget();
    void chooseGroundTarget();
    // The flash of a shot goes to the gun that rested longest.
    void startFlash();
};
