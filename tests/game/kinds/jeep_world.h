#pragma once
// A small battlefield for the jeep tests: the gun fixture's world (tests/game/kinds/gun_world.h: the
// basic description set, its soldiers and the fixture guns, a text map, owner 0 and owner 1 enemies)
// with a fixture jeep and the soldiers that ride in it, written with the project's description writer.
//
// The jeep "fx_jeep" (kind "jeep", the basic jeep's pictures and seat tables: "file jeep"):
//   health 80, sight 4 4 (short of its riders' reach), targettype car, engine whell, movespeed 2 2, turndelay
//   1 1, crew_number 1
//   ("crew_unit fx_gunner"), stock 4 (passenger room), passcanfire 1, alarmrange 3 3,
//   bonus_shotrange 32, bonus_shotdeadzone 16, moralenoattack -5000, movedamagehp 30 (below 30 hit
//   points the jeep cannot drive).
// Side 0 (owner 0's) sees the whole map for good; the other side sees nothing.
// Its riders (kind "guner"), the crew soldier's body of the gun fixture (health 20, sight 6 6, moralemax
// 30000, movespeed 1 1, ammo1 30) with:
//   "fx_jrifle": "alarmrange 12 12"; weapon 1: shot "fx_rifle" (wounds what it strikes), range 128,
//                       damage 10, reload 20, 1 of ammo1 a shot.
//   "fx_jsniper":   "alarmrange 6 6"; weapon 1: shot "fx_rifle", range 192, dead zone 64, damage 10,
//                       reload 20, 1 of ammo1 a shot.
// Each constant below names one of these values.
#include "game/kinds/transport/jeep_unit.h"
#include "game/world/desc/transport_desc.h"
#include "tests/game/kinds/gun_world.h"

#include <cstdint>
#include <initializer_list>

namespace jeep_world {
constexpr const char* JEEP = "fx_jeep";
constexpr const char* RIFLEMAN = "fx_jrifle";
constexpr const char* SNIPER = "fx_jsniper";
constexpr int32_t HEALTH = 80;
constexpr int32_t MOVE_SPEED = 512; // "movespeed 2 2" in 1/256 pixel a tick
constexpr int32_t STOCK = 4;
constexpr int32_t ALARM_RANGE = 3;
constexpr int32_t BONUS_SHOT_RANGE = 32;
constexpr int32_t BONUS_SHOT_DEADZONE = 16;
constexpr int32_t MORALE_NO_ATTACK = -5000;
constexpr int32_t MOVE_DAMAGE_HP = 30;
constexpr int32_t RIDER_AMMO1 = 30;
constexpr int32_t RIFLE_RANGE = 128;
constexpr int32_t SNIPER_RANGE = 192;
constexpr int32_t SNIPER_DEAD_ZONE = 64;
} // namespace jeep_world

class JeepWorld : public GunWorld {
  protected:
    // Open ground of 20 x 12 cells.
    JeepWorld();
    // Draws the map (every row equally long; at least 3 rows).
    explicit JeepWorld(std::initializer_list<const char*> rows);
    ~JeepWorld() override;

    JeepDesc& jeepDesc() const;
    // A rider description's "alarmrange" as the soldiers store it (the same at every skill).
    int32_t riderAlarmRange(const char* descName) const;

    // A jeep for the owner on the centre of the cell facing `direction` (0..31), set up from a record
    // and put on the map as the mission loader does, with `crew` crew records (0 or 1) and full health
    // unless told; its riders look for targets at once. Fails the test when none is made.
    JeepUnit& makeJeep(uint32_t owner, MapCell cell, int32_t direction = 0, int32_t crew = 1,
                       int32_t health = jeep_world::HEALTH);
    // Stored soldiers of the description as passengers, full health, ammunition and neutral morale;
    // false when there is no room.
    bool addRiders(Unit& jeep, int32_t count, const char* descName = jeep_world::RIFLEMAN);
    // An enemy of owner 0 on the cell, seen at once (and by owner 0's side from then on), holding its
    // position: a target for the riders. Its hit points when given. The gun fixture's crew soldier
    // fires bullets that reach nobody: it never harms the jeep.
    Unit& makeTarget(MapCell cell, const char* descName = "fx_gunner", int32_t health = 0);
};
