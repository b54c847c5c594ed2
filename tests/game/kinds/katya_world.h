#pragma once
// A small battlefield for the rocket lorry tests: the gun fixture's world (tests/game/kinds/gun_world.h:
// the basic description set, a text map, owner 0 and owner 1 enemies) with fixture rocket lorries
// written with the project's description writer. Side 0 (owner 0's) sees the whole map for good; the
// other side sees nothing.
//
// The rocket lorry "fx_katya" (kind "katya", the basic rocket lorry's pictures and rails: "file
// katyusha"; a pair "a a" is the same at every skill):
//   health 80, sight 6 6, targettype car, engine whell, movespeed 2 2, turndelay 1 1, movedamagehp 30,
//   ammo1 20, siegespeed 32 (8 ticks from folded to raised), katyatypegaub 0;
//   the weapon ("shot_..."): shot "shell", range 320, dead zone 96, damage 30, reload 10, accuracy 16,
//   speed 8, 1 of ammo1 a shot, launch flash "flash", launch effect "smoke".
// "fx_katya_gaub" is the same with "katyatypegaub 1"; "fx_katya_still" the same with "siegespeed 0".
// Each constant below names one of these values.
#include "game/kinds/transport/katya_unit.h"
#include "game/world/desc/transport_desc.h"
#include "tests/game/kinds/gun_world.h"

#include <cstdint>
#include <initializer_list>

namespace katya_world {
constexpr const char* KATYA = "fx_katya";
constexpr const char* KATYA_GAUB = "fx_katya_gaub";
constexpr const char* KATYA_STILL = "fx_katya_still";
constexpr int32_t HEALTH = 80;
constexpr int32_t MOVE_SPEED = 512; // "movespeed 2 2" in 1/256 pixel a tick
constexpr int32_t MOVE_DAMAGE_HP = 30;
constexpr int32_t AMMO1 = 20;
constexpr int32_t SIEGE_SPEED = 32;
constexpr int32_t RANGE = 320;
constexpr int32_t DEAD_ZONE = 96;
constexpr int32_t RELOAD = 10;
constexpr int32_t ACCURACY = 16;
constexpr int32_t SPEED = 8;
} // namespace katya_world

class KatyaWorld : public GunWorld {
  protected:
    // Open ground of 40 x 20 cells.
    KatyaWorld();
    // Open ground of 56 x 32 cells: with the border rings a map of 64 x 40 cells, 8 x 5 blocks of
    // 8 x 8 cells.
    struct Wide {};
    explicit KatyaWorld(Wide);
    ~KatyaWorld() override;

    KatyaDesc& katyaDesc(const char* name = katya_world::KATYA) const;

    // A rocket lorry of the description for the owner on the centre of the cell facing `direction`
    // (0..31), set up from a record with full ammunition and put on the map as the mission loader
    // does. Fails the test when none is made.
    KatyaUnit& makeKatya(uint32_t owner, MapCell cell, int32_t direction = 0,
                         const char* name = katya_world::KATYA);
    // Queues a salvo at the map pixel.
    static void orderSalvo(KatyaUnit& lorry, int32_t x, int32_t y);
};
