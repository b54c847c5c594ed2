#pragma once
// A small battlefield for the armoured vehicle tests.
//
// Every test gets a game folder of its own: the basic description set, plus one armoured description
// of each kind with values the tests can count on (below), written with the project's description
// writers, mounted, read, linked and with their information files loaded as the session does. The
// map is open ground drawn from text rows (tests/game/units/text_map.h); owner 0 (the local player,
// side 0) and owner 1 (side 1) are enemies. The game generator starts from START_SEED.
//
// The fixture's descriptions, "fx_tank", "fx_tank2", "fx_apc", "fx_mzenit" and "fx_samo" (their
// kinds "tank" .. "samo"), share these values; a pair "a a" makes a value the same at every skill:
//   health 100, sight 5 5, crew 3 riflemen ("crew_unit rifleman"), passenger room ("stock") 4,
//   movespeed 2 2, davirange auto, alarmrange 4 4, marchenabled 1, marchsightbonus 50,
//   soldonarmor rifleman, gunturndelay 2, gunshotwait 4 (the turreted kinds), ammo1 40, ammo2 200;
//   weapon 1: shot "shell", range 320, damage 60, reload 40 ticks, 1 round of ammo1 per shot;
//   weapon 2: shot "bullet", range 192, damage 8, reload 8, burst of 3 shots with 30 ticks between
//   bursts, 1 round of ammo2 per shot ("mzenit" reads these keys as its air weapon, with a speed of
//   16 pixels a tick, and keeps its weapon 2 cleared);
//   hull places: 2 crew places and 3 rider places (".inf"), every table of ".hot" a circle.
// Each constant below names one of these values.
#include "engine/frame/module_frame.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/unit.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

enum class ArmourType { TANK, TANK2, APC, MZENIT, SAMO };
constexpr ArmourType ALL_ARMOUR_TYPES[] = {ArmourType::TANK, ArmourType::TANK2, ArmourType::APC,
                                           ArmourType::MZENIT, ArmourType::SAMO};

namespace armour_world {
constexpr int32_t HEALTH = 100;
constexpr int32_t SIGHT = 5;
constexpr int32_t CREW = 3;
constexpr int32_t STOCK = 4;
constexpr int32_t MARCH_SIGHT_BONUS = 50;
constexpr int32_t GUN_TURN_DELAY = 2;
constexpr int32_t GUN_SHOT_WAIT = 4;
constexpr int32_t AMMO1 = 40;
constexpr int32_t AMMO2 = 200;
constexpr int32_t WEAPON1_RANGE = 320;
constexpr int32_t WEAPON1_DAMAGE = 60;
constexpr int32_t WEAPON1_RELOAD = 40;
constexpr int32_t WEAPON2_RANGE = 192;
constexpr int32_t WEAPON2_DAMAGE = 8;
constexpr int32_t WEAPON2_RELOAD = 8;
constexpr int32_t WEAPON2_BURST = 3;
constexpr int32_t WEAPON2_BURST_RELOAD = 30;
constexpr int32_t AIR_SPEED = 16; // "mzenit"'s anti-aircraft shot speed ("shot2_speed")
constexpr int32_t CREW_PLACES = 2;
constexpr int32_t RIDER_PLACES = 3;
} // namespace armour_world

// The kind word ("tank" .. "samo") and the fixture's description name ("fx_tank" ..).
const char* armourTypeWord(ArmourType kind);
std::string armourDescName(ArmourType kind);

class ArmourWorld : public KindsWorld {
  protected:
    // Draws the map (every row equally long; at least 3 rows) and loads the world.
    ArmourWorld();
    explicit ArmourWorld(std::initializer_list<const char*> rows);
    ~ArmourWorld() override;

    // The fixture's description of a kind, and the basic set's soldier "rifleman" (crew and enemies).
    GunVehicleDesc& desc(ArmourType kind) const;
    UnitDesc& rifleman() const;

    // A vehicle of the kind for the owner, standing on the centre of the cell facing `direction`
    // (0..31), set up from a record (initFromRecord) and put on the map as the mission loader does,
    // with `crew` rifleman records (full health and ammunition). Fails the test when none is made.
    GunVehicleUnit& makeArmour(ArmourType kind, uint32_t owner, MapCell cell, int32_t direction = 0,
                               int32_t crew = armour_world::CREW, int32_t health = armour_world::HEALTH);
    // A rifleman of the owner on the centre of the cell: something to shoot at.
    Unit& makeSoldier(uint32_t owner, MapCell cell, int32_t health = 10);
    // The same of any description.
    Unit& makeUnit(const UnitDesc& unitDesc, uint32_t owner, MapCell cell, int32_t direction, int32_t health);
    // Adds stored rifleman records as passengers (rider figures); false when there is no room.
    bool addPassengers(Unit& vehicle, int32_t count);

    // seed, runTicks, tick, setNextTick, alignToPhaseOf and setSession: KindsWorld.

    TextMap& map() { return *map_; }
    // The map pixel of a cell's centre.
    static int32_t centreX(MapCell c) { return c.x * 32 + 15; }
    static int32_t centreY(MapCell c) { return c.y * 32 + 15; }

  private:
    void load();

    std::unique_ptr<TextMap> map_;
};
