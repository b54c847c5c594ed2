#pragma once
// A small battlefield for the soldier tests.
//
// Every test gets a game folder of its own: the basic description set (with its supply crate
// "supply" and its soldiers), plus fixture soldiers whose values the tests can count on, written with
// the project's description writers, mounted, read, linked and with their sprites loaded as the
// session does. The map is drawn from text rows (tests/game/units/text_map.h: '*' woods, '~' water);
// owner 0 (the local player, side 0) and owner 1 (side 1) are enemies. The game generator starts from
// START_SEED.
//
// The fixture soldiers and their kinds: "fx_rifleman" (guner), "fx_officer" (guner, an officer),
// "fx_medic" (medic), "fx_sapper" (miner), "fx_recruit" (guner that never changes posture, lies
// down to fire and whose supplies cost nothing) and "fx_stunner" (guner whose grenades are stun
// grenades). A pair "a a" makes a value the same at every skill.
// They share:
//   health 40, sight 6 6, crouchsight 3 3, movespeed 1 1, crouchmovespeed 0.5 0.5, cancrouchexpa 0,
//   anispeed (standing, lying) stop 16/8, fire 64/32, run 32/16, throw 16/8, die 64/32,
//   alarmrange 2 2 (the description adds the rifle's range in cells: 5), scandelay 10,
//   moralemax 30000, moralenoattack -10000, moralerndmove -20000, binocular 10 cells,
//   camouflage 3 (colour scheme 7), groundtrace "fx_groundtrace", watertrace "fx_watertrace"
//   (explosions that only show a puff), ammo1 30, ammo2 4, reload1 1 2, reload2 5 4, marad 4096;
//   weapon 1 ("rifle"): shot "bullet", range 160, damage 5, reload 20, 1 round of ammo1 a shot;
//   weapon 2 ("grenades"): shot "frag" (hit kind "shell", which hurts soldiers), range 96, dead zone
//   32, damage 30, reload 60, 1 of ammo2 a shot.
// The officer adds officerradius 4 4, moraleautoincrease 100, captivevistime 200, captivevisradius 5;
// the medic holds ammo2 8 medicine and heals 5 (weapon 2's damage); the sapper holds ammo2 400 mines,
// mineammo 100, layminetime 40 40, getminetime 50 50; the recruit has cancrouchexpa never,
// crouchtofire 1, reload1 0 2 and reload2 0 4; the stunner's weapon 2 throws shot "fx_stun" (hit
// kind "shell", a morale shot: it lowers the morale of the enemies it reaches and wounds nobody)
// with damage 20000.
#include "engine/frame/host_records.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/unit.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

enum class SoldierType { RIFLEMAN, OFFICER, MEDIC, SAPPER, RECRUIT, STUNNER };
constexpr SoldierType ALL_SOLDIER_TYPES[] = {SoldierType::RIFLEMAN, SoldierType::OFFICER,
                                             SoldierType::MEDIC,    SoldierType::SAPPER,
                                             SoldierType::RECRUIT,  SoldierType::STUNNER};

namespace soldier_world {
constexpr int32_t HEALTH = 40;
constexpr int32_t SIGHT = 6;
constexpr int32_t CROUCH_SIGHT = 3;
constexpr int32_t WALK_SPEED = 256;        // "movespeed 1 1" in 1/256 pixel a tick
constexpr int32_t CROUCH_WALK_SPEED = 128; // "crouchmovespeed 0.5 0.5"
// "anispeed": phase units a tick, standing and lying.
constexpr int32_t ANI_STOP[2] = {16, 8};
constexpr int32_t ANI_FIRE[2] = {64, 32};
constexpr int32_t ANI_RUN[2] = {32, 16};
constexpr int32_t ANI_THROW[2] = {16, 8};
constexpr int32_t ANI_DIE[2] = {64, 32};
constexpr int32_t ALARM_RANGE = 2 + 5; // the rifle's 160 pixels add 5 cells
constexpr int32_t SCAN_DELAY = 10;
constexpr int32_t MORALE_MAX = 30000;
constexpr int32_t MORALE_NO_ATTACK = -10000;
constexpr int32_t MORALE_RND_MOVE = -20000;
constexpr int32_t BINOCULAR_RANGE = 10;
constexpr int32_t CAMOUFLAGE = 3 + 4; // "camouflage 3" is colour scheme 7
constexpr int32_t AMMO1 = 30;
constexpr int32_t AMMO2 = 4;
constexpr int32_t RELOAD1_COST = 1;
constexpr int32_t RELOAD1_TIME = 2 * 256;
constexpr int32_t RELOAD2_COST = 5;
constexpr int32_t RELOAD2_TIME = 4 * 256;
constexpr int32_t MARAD = 4096;
constexpr int32_t RIFLE_RANGE = 160;
constexpr int32_t RIFLE_DAMAGE = 5;
constexpr int32_t RIFLE_RELOAD = 20;
constexpr int32_t GRENADE_RANGE = 96;
constexpr int32_t GRENADE_DEAD_ZONE = 32;
constexpr int32_t GRENADE_DAMAGE = 30;
constexpr int32_t GRENADE_RELOAD = 60;
constexpr int32_t OFFICER_RADIUS = 4;
constexpr int32_t MORALE_AUTO_INCREASE = 100;
constexpr int32_t CAPTIVE_VIS_TIME = 200;
constexpr int32_t CAPTIVE_VIS_RADIUS = 5;
constexpr int32_t MEDICINE = 8;
constexpr int32_t HEAL_AMOUNT = 5;
constexpr int32_t STUN_DAMAGE = 20000;
constexpr int32_t MINES = 400;
constexpr int32_t MINE_AMMO = 100;
constexpr int32_t LAY_MINE_TIME = 40;
constexpr int32_t GET_MINE_TIME = 50;
constexpr int32_t CRATE_STOCK = 20; // the basic set's "supply"
} // namespace soldier_world

// The fixture's description name of a type ("fx_rifleman" ..) and its kind word ("guner" ..).
std::string soldierDescName(SoldierType type);
const char* soldierTypeWord(SoldierType type);

class SoldierWorld : public KindsWorld {
  protected:
    // Draws the map (every row equally long; at least 3 rows) and loads the world.
    SoldierWorld();
    explicit SoldierWorld(std::initializer_list<const char*> rows);
    ~SoldierWorld() override;

    // The fixture's description of a type; the basic set's supply crate.
    GunerDesc& desc(SoldierType type) const;
    UnitDesc& crateDesc() const;

    // A soldier of the type for the owner in the quarter (0..3) of the cell, facing direction
    // (0..31, the record's direction), set up from a record (initFromRecord) and put on the map as
    // the mission loader does, with full ammunition. Fails the test when none is made.
    SoldierUnit& makeSoldier(SoldierType type, uint32_t owner, MapCell cell, int32_t quarter = 0,
                             int32_t direction = 0, int32_t health = soldier_world::HEALTH);
    // The basic set's supply crate of the owner on the cell.
    Unit& makeCrate(uint32_t owner, MapCell cell);
    // Any description on the quarter of a cell.
    Unit& makeUnit(const UnitDesc& unitDesc, uint32_t owner, MapCell cell, int32_t quarter, int32_t direction,
                   int32_t health);

    // seed, runTicks, tick, setNextTick, alignToPhaseOf and setSession: KindsWorld.

    TextMap& map() { return *map_; }
    // The map pixel where a soldier stands in a quarter.
    static int32_t quarterX(MapCell c, int32_t quarter) { return c.x * 32 + (quarter & 1) * 16 + 7; }
    static int32_t quarterY(MapCell c, int32_t quarter) { return c.y * 32 + (quarter >> 1) * 16 + 7; }

  private:
    void load();

    std::unique_ptr<TextMap> map_;
};
