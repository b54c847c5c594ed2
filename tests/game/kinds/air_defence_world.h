#pragma once
// The plane battlefield (plane_world.h) with ground air defence: a mobile anti-aircraft vehicle
// "fx_mzenit" and an anti-aircraft gun "fx_flak", written with the description writers beside the
// fixture planes. Their graphics are the basic set's ("mzenit" and "flak"); a pair "a a" makes a value
// the same at every skill:
//   "fx_mzenit": health 100, crew 3 riflemen, scandelay 10, gunturndelay 0 (the turret turns a step a
//     tick), gunshotwait 4 (which the kind ignores), ammo1 40, ammo2 60; weapon 1 "shell", range 256,
//     reload 40, 1 of ammo1 a shot; the anti-aircraft weapon ("shot2_") "fx_flakshell", range 320,
//     deadzone 32, speed 16, damage 1, reload 4, 1 of ammo2 a shot.
//   "fx_flak": health 50, crew 2 of the gunners "art"; its ground weapon "bullet", range 192, reload
//     16, 1 of ammo1 a shot; its anti-aircraft weapon ("shot1_") "fx_flakshell", range 320, deadzone
//     32, speed 16, damage 1, reload 6, 1 of ammo2 a shot; ammo1 40, ammo2 20.
//   "fx_flakshell": a shell that bursts as the air hit kind "flak".
// The damage of 1 keeps the fixture planes (health 100) flying through a test.
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/guns/gun_kinds.h"
#include "tests/game/kinds/plane_world.h"

#include <cstdint>
#include <vector>

namespace air_defence_world {
constexpr uint8_t SEEN_BY_ALL = 0x0F;
constexpr int32_t MZENIT_CREW = 3;
constexpr int32_t MZENIT_AMMO1 = 40;
constexpr int32_t MZENIT_AMMO2 = 60;
constexpr int32_t GROUND_RANGE = 256;
constexpr int32_t GROUND_RELOAD = 40;
constexpr int32_t AIR_RANGE = 320;
constexpr int32_t AIR_DEAD_ZONE = 32;
constexpr int32_t AIR_SPEED = 16;
constexpr int32_t AIR_RELOAD = 4;
constexpr int32_t SCAN_DELAY = 10;
constexpr int32_t GUN_SHOT_WAIT = 4; // "gunshotwait", which the vehicle never waits
constexpr int32_t FLAK_CREW = 2;
constexpr int32_t FLAK_AMMO1 = 40;
constexpr int32_t FLAK_AMMO2 = 20;
constexpr int32_t FLAK_GROUND_RANGE = 192;
constexpr int32_t FLAK_AIR_RELOAD = 6;
} // namespace air_defence_world

class AirDefenceWorld : public PlaneWorld {
  protected:
    AirDefenceWorld();

    // A vehicle for the owner at the map pixel facing `direction` with its crew, set up as a mission
    // brings it.
    MzenitUnit& makeMzenit(uint32_t owner, int32_t x, int32_t y, int32_t direction = 0,
                           int32_t crew = air_defence_world::MZENIT_CREW);
    // A gun for the owner at the map pixel with its crew.
    SzenitUnit& makeSzenit(uint32_t owner, int32_t x, int32_t y, int32_t crew = air_defence_world::FLAK_CREW);
    // An enemy rifleman (owner THEM) at the map pixel that neither fires nor walks, seen by every side.
    Unit& enemyAt(int32_t x, int32_t y);
    // The battle anew: no units, shots or planes, the map redrawn open, the game generator at its
    // start and the next tick 1.
    void restart();
    // One world tick of the units only (the planes hold still) with every enemy seen.
    void tickUnits();
    // One world tick with the planes flying, every enemy seen.
    void tickWorld();
    // Ticks (units only, or with the planes) until the check holds (true) or the count runs out.
    template <class P> bool tickUntil(int32_t count, P holds, bool planesFly = false) {
        for (int32_t i = 0; i < count; ++i) {
            if (planesFly)
                tickWorld();
            else
                tickUnits();
            if (holds())
                return true;
        }
        return false;
    }

  private:
    void seeEnemies();
    std::vector<UnitHandle> enemies_; // the fallen resolve to none
};
