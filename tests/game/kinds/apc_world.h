#pragma once
// A battlefield for the armoured carrier's towing: the towed-gun fixture (gun_world.h) and a fixture
// carrier "fx_apc" (kind "apc") with values the tests can count on. It borrows the basic carrier's
// graphics ("file apc"), so its hitch is the basic carrier's. A pair "a a" is the same at every skill:
//   health 100, movedamagehp 40, sight 5 5, targettype tank, crew 2 "rifleman", passenger room
//   ("stock") 4, movespeed 2 2, turndelay 1 1, gunturndelay 1, havepricep all, pricepspeed light 0.5
//   (the fixture guns' tow kind, "canbetowed all", is the first kind, "light"), ammo1 40, ammo2 200;
//   weapon 1: shot "shell", range 320, damage 60, reload 40; weapon 2: shot "bullet", range 192,
//   damage 8, reload 8.
#include "game/kinds/armour/armour_kinds.h"
#include "tests/game/kinds/gun_world.h"

#include <cstdint>
#include <initializer_list>

namespace apc_world {
constexpr int32_t HEALTH = 100;
constexpr int32_t MOVE_DAMAGE_HP = 40;
constexpr int32_t CREW = 2;
constexpr int32_t STOCK = 4;
constexpr int32_t MOVE_SPEED = 512;    // "movespeed 2 2" in 1/256 pixel a tick
constexpr int32_t TOW_SPEED_SHARE = 2; // "pricepspeed light 0.5": the speed is halved
constexpr int32_t AMMO1 = 40;
constexpr int32_t AMMO2 = 200;
} // namespace apc_world

class ApcWorld : public GunWorld {
  protected:
    ApcWorld();
    explicit ApcWorld(std::initializer_list<const char*> rows);

    // The fixture carrier for the owner on the centre of the cell facing `direction`, set up from a
    // record with `crew` riflemen. Fails the test (throws) when none is made.
    ApcUnit& makeCarrier(uint32_t owner, MapCell cell, int32_t direction = 0, int32_t crew = apc_world::CREW);
    // Adds `count` passenger records of the description (the crew soldier by default).
    static void addPassengers(Unit& carrier, const UnitDesc& desc, int32_t count);
    // Hitches the gun as the handshake's last step leaves them: the carrier hitches it (its crew come
    // aboard) and the gun hangs on the carrier.
    static void hitchNow(ApcUnit& carrier, GunUnit& gun);
};
