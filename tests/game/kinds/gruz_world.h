#pragma once
// A small battlefield for the lorry tests: the gun fixture's world (tests/game/kinds/gun_world.h: the
// basic description set, its soldiers and the fixture guns, a text map, owner 0 and owner 1 enemies)
// with a fixture lorry written with the project's description writer.
//
// The lorry "fx_gruz" (kind "gruz", the basic lorry's pictures: "file lorry"): health 90, sight 4 4,
// targettype car, engine whell, movespeed 2 2, turndelay 1 1, crew_number 1 ("crew_unit fx_gunner"),
// ammo1 50 (the supply stock), ammo2 40 (the engineering stock), art fx_gunner (the workers), every
// worker animation pair 0 with its own speed (worker 1: reload 16, ez1 8, ez2 9, bridge 10, pontoon 11;
// worker 2: 17, 12, 13, 14, 15), ez1 1 2, ez2 3, ez1buildtime 10 10, ez2buildtime 20 20,
// pontbuildtime 30 30, ez1buildcost 5, ez2buildcost 7, pontbuildcost 6, fixrailcost 4, fixrailtime 12,
// fixrailradius 3, scanrange 3, ammoregendelay 10 10 20 20 (ticks per unit of ammo 1 and of ammo 2),
// expa_reload 100 100, scandelay 10.
// Side 0 (owner 0's) sees the whole map for good.
// Each constant below names one of these values.
#include "game/kinds/transport/gruz_unit.h"
#include "game/world/desc/transport_desc.h"
#include "tests/game/kinds/gun_world.h"

#include <cstdint>
#include <initializer_list>

namespace gruz_world {
constexpr const char* LORRY = "fx_gruz";
constexpr int32_t HEALTH = 90;
constexpr int32_t MOVE_SPEED = 512; // 1/256 pixel a tick
constexpr int32_t AMMO1 = 50;
constexpr int32_t AMMO2 = 40;
constexpr int32_t RELOAD_SPEED_1 = 16;
constexpr int32_t RELOAD_SPEED_2 = 17;
constexpr int32_t EZ1_SPEED_1 = 8;
constexpr int32_t EZ1_TIME = 10;
constexpr int32_t EZ2_TIME = 20;
constexpr int32_t PONT_TIME = 30;
constexpr int32_t EZ1_COST = 5;
constexpr int32_t EZ2_COST = 7;
constexpr int32_t PONT_COST = 6;
constexpr int32_t FIXRAIL_COST = 4;
constexpr int32_t FIXRAIL_TIME = 12;
constexpr int32_t FIXRAIL_RADIUS = 3;
constexpr int32_t SCAN_RANGE = 3;
constexpr int32_t REGEN_1 = 10; // ticks
constexpr int32_t REGEN_2 = 20;
constexpr int32_t EXPA_RELOAD = 100;
constexpr int32_t SCAN_DELAY = 10;
} // namespace gruz_world

class GruzWorld : public GunWorld {
  protected:
    // Open ground of 24 x 16 cells.
    GruzWorld();
    explicit GruzWorld(std::initializer_list<const char*> rows);
    ~GruzWorld() override;

    GruzDesc& gruzDesc() const;
    // A manned lorry for the owner on the centre of the cell facing `direction`, set up and put on the
    // map as the mission loader does, its stocks full. Fails the test when none is made.
    GruzUnit& makeLorry(uint32_t owner, MapCell cell, int32_t direction = 0);
};
