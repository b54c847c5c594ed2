#pragma once
// A small battlefield for the towed-gun tests.
//
// Every test gets a game folder of its own: the basic description set (its guns "pak", "howitzer" and
// "flak", its crew soldier "art", its soldiers, its supply crate "supply" and its tanks), plus fixture
// descriptions whose values the tests can count on, written with the project's description writers,
// mounted, read, linked and with their graphics loaded as the session does. The fixture guns borrow
// the basic set's graphics files ("file pak", "file flak"), so their tow distance and pictures are
// those of the basic guns. The map is drawn from text rows (tests/game/units/text_map.h: '*' woods,
// '~' water; TextMap::at gives the map cell of a text column and row, the cells around them are the
// map's blocked border); owner 0 (the local player, side 0) and owner 1 (side 1) are enemies. The game
// generator starts from START_SEED.
//
// The crew soldier "fx_gunner" (kind "guner", the basic crew's pictures): health 20, sight 6 6,
// crouchsight 3 3, movespeed 1 1, moralemax 30000, moralenoattack -10000, moralerndmove -20000,
// canbecrew 1, ammo1 30; weapon 1: shot "bullet", range 160, damage 5, reload 20, 1 of ammo1 a shot.
// The rifleman "fx_rifleman" is the same soldier with sight 9 9 and a rifle that wounds: shot
// "fx_rifle" (hit kind "fx_bullet", added after the basic set's hit kinds: reach 16, strikes one in
// 90 of 100), range 256, damage 10.
//
// The fixture guns "fx_atg" (atg), "fx_atg2" (atg with "newtypegaub 1" and a second weapon),
// "fx_gaub" (gaub) and "fx_szenit" (szenit) share (a pair "a a" is the same at every skill):
//   art art (the crew figures), health 60, sight 5 5, targettype gun, movespeed 1 1, turndelay 2 2,
//   gunturndelay 2, maxgund 3, soldtomove 2, stock 2, canbetowed all, bonus_sight 1, ammo1 20,
//   reload1 1 4 (a crate gives 1 round for 1 of its stock, carried for 4 x 256 ticks / 256),
//   protection shell 64 64 32 32 16 16, expa_loosehp 1 1;
//   main weapon ("shot_..."): shot "shell", range 320, damage 40, reload 40, 1 of ammo1 a shot.
// Their own values:
//   fx_atg:    file pak, twosoldbonus reload, newtypegaub 0.
//   fx_atg2:   file pak, twosoldbonus reload, newtypegaub 1; second weapon ("shot1_..."): shot
//              "shell", range 480, dead zone 96, damage 60, reload 80, 1 of ammo1 a shot.
//   fx_gaub:   file howitzer, twosoldbonus burstreload; the main weapon adds range 640 (instead of 320),
//              dead zone 96, burst of 2 shots with 60 ticks between bursts, reload 120.
//   fx_szenit: file flak, twosoldbonus accuracy; the main weapon fires shot "bullet" (range 192,
//              damage 10, reload 10, bursts of 4 with 40 ticks between); the anti-aircraft weapon
//              ("shot1_..."): shot "fx_flak" (the fixture's shell of the basic hit kind
//              "flak", which bursts against aircraft), range 320, damage 20, reload 20, speed 8, 1 of ammo1 a
//              shot.
// Each constant below names one of these values.
#include "engine/frame/host_records.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/unit.h"
#include "game/units/vehicle.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"
#include "tools/sprite/avia_graphics_writer.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

enum class GunType { ATG, ATG2, GAUB, SZENIT };
constexpr GunType ALL_GUN_TYPES[] = {GunType::ATG, GunType::ATG2, GunType::GAUB, GunType::SZENIT};

namespace gun_world {
constexpr uint32_t US = 0;      // the local player, side 0
constexpr uint32_t THEM = 1;    // side 1
constexpr uint32_t NOBODY = 12; // the owner of an unmanned gun
// The crew soldier "fx_gunner".
constexpr int32_t CREW_HEALTH = 20;
constexpr int32_t CREW_SIGHT = 6;
constexpr int32_t CREW_MORALE_MAX = 30000;
constexpr int32_t CREW_AMMO1 = 30;
// The rifleman "fx_rifleman" and its bullet's hit kind.
constexpr int32_t RIFLE_REACH = 16;
constexpr int32_t RIFLE_CHANCE = 9090; // 90 in 100, unskilled and skilled
constexpr int32_t RIFLE_RANGE = 256;
constexpr int32_t RIFLE_DAMAGE = 10;
// The guns.
constexpr int32_t HEALTH = 60;
constexpr int32_t SIGHT = 5;
constexpr int32_t MOVE_SPEED = 256; // "movespeed 1 1" in 1/256 pixel a tick
constexpr int32_t TURN_DELAY = 2;
constexpr int32_t GUN_TURN_DELAY = 2;
constexpr int32_t MAX_GUND = 3;
constexpr int32_t SOLD_TO_MOVE = 2;
constexpr int32_t STOCK = 2;
constexpr int32_t BONUS_SIGHT = 1;
constexpr int32_t AMMO1 = 20;
constexpr int32_t RELOAD1_COST = 1;
constexpr int32_t RELOAD1_TIME = 4 * 256;
constexpr int32_t WEAPON_RANGE = 320;
constexpr int32_t WEAPON_DAMAGE = 40;
constexpr int32_t WEAPON_RELOAD = 40;
constexpr int32_t ATG2_WEAPON2_RANGE = 480;
constexpr int32_t ATG2_WEAPON2_DEAD_ZONE = 96;
constexpr int32_t ATG2_WEAPON2_DAMAGE = 60;
constexpr int32_t ATG2_WEAPON2_RELOAD = 80;
constexpr int32_t GAUB_RANGE = 640;
constexpr int32_t GAUB_DEAD_ZONE = 96;
constexpr int32_t GAUB_RELOAD = 120;
constexpr int32_t GAUB_BURST = 2;
constexpr int32_t GAUB_BURST_RELOAD = 60;
constexpr int32_t SZENIT_RANGE = 192;
constexpr int32_t SZENIT_DAMAGE = 10;
constexpr int32_t SZENIT_RELOAD = 10;
constexpr int32_t SZENIT_BURST = 4;
constexpr int32_t SZENIT_BURST_RELOAD = 40;
constexpr int32_t SZENIT_AIR_RANGE = 320;
constexpr int32_t SZENIT_AIR_DAMAGE = 20;
constexpr int32_t SZENIT_AIR_RELOAD = 20;
constexpr int32_t SZENIT_AIR_SPEED = 8;
constexpr int32_t CRATE_STOCK = 20;          // the basic set's "supply"
constexpr int32_t TOWER_HITCH_DISTANCE = 16; // TestTower's hitch, pixels behind its body

// The crew soldier's description lines under another title and name, each line of `changes` put in
// place of the crew soldier's line with the same key or, without one, added at the end.
std::vector<std::string> soldierLines(const std::string& title, const std::string& name,
                                      const std::vector<std::string>& changes);

// A fixture vehicle's description head: its title, name and the basic set's pictures it borrows, its
// health and sight ("sight s s"), and what every fixture vehicle shares.
struct FixtureVehicle {
    std::string title;
    std::string name;
    std::string file;
    int32_t health;
    int32_t sight;
    bool crew; // one crew place for the crew soldier: "crew_number 1", "crew_unit fx_gunner"
};
// The vehicle's lines: its head, "targettype car", "engine whell", "movespeed 2 2", "turndelay 1 1",
// the crew place when it has one, then its own lines.
std::vector<std::string> vehicleLines(const FixtureVehicle& vehicle, const std::vector<std::string>& own);
} // namespace gun_world

// The fixture's description name of a type ("fx_atg" ..) and its kind word ("atg" ..).
std::string gunDescName(GunType type);
const char* gunTypeWord(GunType type);

// A stand-in for the towing vehicles: a vehicle (the basic armoured carrier's description) whose
// hitch is TOWER_HITCH_DISTANCE pixels behind its body direction. It is ready to tow once it was asked
// to prepare (or at once when readyAtOnce), hitch records the gun, unhitched forgets it. Its tick
// does nothing but, while towEachTick, call the hitched gun's towStep as a tower does; the tests move
// it by hand (moveTo).
class TestTower : public Vehicle {
  public:
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    bool isReadyToHitch(Unit* gun) override;
    void prepareToHitch(Unit* gun) override;
    void hitch(Unit* gun) override;
    void unhitched() override;
    void hitchPoint(float& x, float& y) override;
    void forgetUnit(Unit* unit) override;
    void tick() override;

    // Puts the tower on the pixel (its cell follows) facing the body direction.
    void moveTo(int32_t x, int32_t y, int32_t direction);

    Unit* gun = nullptr; // the hitched gun
    bool readyAtOnce = false;
    bool prepared = false;
    bool towEachTick = false;
    int32_t prepareCalls = 0;
    int32_t hitchCalls = 0;
    int32_t unhitchCalls = 0;
};

// A description a test world adds to the fixture's: its kind word in the units list ("furg" ..), its
// name and its lines, written with the description writer.
struct FixtureUnitDesc {
    std::string kind;
    std::string name;
    std::vector<std::string> lines;
};

// An aircraft description a test world adds: its type word in the aircraft list ("transport" ..), its
// name, its lines (which name its graphics file) and the points of that graphics file.
struct FixtureAviaDesc {
    std::string type;
    std::string name;
    std::string file;
    std::vector<std::string> lines;
    AviaHotFile hot;
};

class GunWorld : public KindsWorld {
  protected:
    // Draws the map (every row equally long; at least 3 rows) and loads the world, with the test
    // world's own descriptions besides the fixture's.
    GunWorld();
    explicit GunWorld(std::initializer_list<const char*> rows, const std::vector<FixtureUnitDesc>& extra = {},
                      const std::vector<FixtureAviaDesc>& aircraft = {});
    ~GunWorld() override;

    // The fixture's description of a type; the crew soldier "fx_gunner"; any unit description by name.
    GunDesc& desc(GunType type) const;
    UnitDesc& gunnerDesc() const;
    UnitDesc& unitDesc(const char* name) const;

    // A gun of the type for the owner on the centre of the cell facing `direction` (0..31), set up
    // from a record (initFromRecord) with full ammunition, given `crew` (0..2) "fx_gunner" crew
    // records at full health and neutral morale, and put on the map as the mission loader does.
    // Fails the test when none is made.
    GunUnit& makeGun(GunType type, uint32_t owner, MapCell cell, int32_t direction = 0, int32_t crew = 2,
                     int32_t health = gun_world::HEALTH);
    // The same gun with the common body only: its tick is the common tick, then (when not towed) the
    // order driver, as a kind's tick runs them; it never looks for targets, fires or fetches
    // ammunition of its own. For tests of what every gun does, whatever its kind.
    GunUnit& makeBareGun(GunType type, uint32_t owner, MapCell cell, int32_t direction = 0, int32_t crew = 2,
                         int32_t health = gun_world::HEALTH);
    // A soldier of the description (the crew soldier by default) on the centre of the cell.
    Unit& makeSoldier(uint32_t owner, MapCell cell, const char* descName = "fx_gunner");
    // The basic set's supply crate of the owner on the cell, its stock (ammunition 1) full.
    Unit& makeCrate(uint32_t owner, MapCell cell);
    // The basic set's tank with three rifleman crew records: an enemy target.
    Unit& makeTank(uint32_t owner, MapCell cell, int32_t direction = 0);
    // The stand-in tower on the centre of the cell facing `direction`.
    TestTower& makeTower(uint32_t owner, MapCell cell, int32_t direction = 0);
    // Any description on the centre of the cell.
    Unit& makeUnit(const UnitDesc& unitDesc, uint32_t owner, MapCell cell, int32_t direction, int32_t health);
    // A vehicle of the description on the centre of the cell, made by makeUnit, with `crew` crew
    // records (addCrew). Throws when the description makes no vehicle of the class U.
    template <class U>
    U& makeVehicle(const UnitDesc& unitDesc, uint32_t owner, MapCell cell, int32_t direction, int32_t health,
                   int32_t crew) {
        auto* vehicle = dynamic_cast<U*>(&makeUnit(unitDesc, owner, cell, direction, health));
        if (vehicle == nullptr)
            throw std::runtime_error(std::string("no vehicle made of ") + unitDesc.name);
        addCrew(*vehicle, crew);
        return *vehicle;
    }
    // Gives the unit up to `count` "fx_gunner" crew records at full health and neutral morale, as many
    // as its crew room holds.
    void addCrew(Unit& unit, int32_t count) const;

    // seed, runTicks, tick, setNextTick, alignToPhaseOf and setSession: KindsWorld.

    TextMap& map() { return *map_; }
    // The map pixel of a cell's centre.
    static int32_t centreX(MapCell c) { return c.x * 32 + 15; }
    static int32_t centreY(MapCell c) { return c.y * 32 + 15; }

  private:
    void load(const std::vector<FixtureUnitDesc>& extra, const std::vector<FixtureAviaDesc>& aircraft);
    // Sets up a made gun from a record, gives it its crew and puts it on the map.
    GunUnit& placeGun(Unit* unit, GunType type, MapCell cell, int32_t direction, int32_t crew,
                      int32_t health);

    std::unique_ptr<TextMap> map_;
};
