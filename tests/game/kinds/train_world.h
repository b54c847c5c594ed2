#pragma once
// A battlefield for the train and ship tests.
//
// Every test gets a game folder of its own: the basic description set (its worker figure "art") plus
// fixture descriptions whose values the tests can count on, written with the project's description and
// information writers, mounted, read, linked and with their graphics loaded as the session does. The map
// is drawn from text rows (tests/game/units/text_map.h); owner 0 (side 0) and owner 1 (side 1) are
// enemies. The game generator starts from START_SEED. Every wagon's crew are riflemen ("crew_unit").
//
// Wagons along x ("fxwagon" information): box x -48..47, y -8..7 around the centre, front and rear
// lengths 48, two gun mounts, one turret place with the full circle, two entry points (48 pixels
// behind and ahead of the centre), one trace point 40 pixels behind and one smoke point 10 ahead. Wagons
// along y ("fxywagon"): the same turned onto the y axis.
//   "fx_engine": health 400, crew_number 2, movecrew 1, "engine 1 0.125" (256 and 32 in 1/256 pixel),
//     expa_crush 100 300, turret 0 "fx_turret", sight 6 6; traces "footdust" on ground and "footripple"
//     in water (the basic set's, drawing "dust" and "ripple"), smoke "footdust".
//   "fx_slowengine": "engine 2 0.5" (512, 128) and "speedfactor 0.5", crew_number 1, movecrew 1.
//   "fx_wagon": no engine, health 300, crew_number 1; no turret description.
//   "fx_yengine" and "fx_ywagon": "fx_engine" and "fx_wagon" on the y axis.
// The turret "fx_turret": health 50, ammo1 8, ammo2 2; its shell does 40 damage for one round a shot.
// Soldiers on foot: "fx_walker" may be crushed ("canbecrushed 1"), "fx_post" may not.
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/world/desc/huge_desc.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace train_world {
constexpr int32_t WAGON_LENGTH = 48; // front and rear lengths of every fixture wagon
constexpr int32_t ENGINE_SPEED = 256;
constexpr int32_t ENGINE_ACCELERATION = 32;
constexpr int32_t SLOW_ENGINE_SPEED = 512;
constexpr int32_t SLOW_ENGINE_ACCELERATION = 128;
constexpr int32_t EXPA_CRUSH_BASE = 100;
constexpr int32_t TURRET_HEALTH = 50, TURRET_AMMO1 = 8, TURRET_AMMO2 = 2;
constexpr uint32_t US = 0, THEM = 1, NOBODY = 12;
// "fx_gunengine" (the engine's box, places and entry points): crew_number 2, movecrew 1, stock 4,
// "engine 1 0.125", no turret; track repair of FIX_RAIL_TIME ticks within FIX_RAIL_RADIUS cells, workers
// "anifixrail 1 3 2" and "anifixrail 2 4 5"; GUN_AMMO rounds in ammo1 for its two full-circle mounts firing
// "bullet" between GUN_DEADZONE and GUN_RANGE pixels at full skill, one round a shot, reload 10 ticks,
// "scandelay 4". "fx_narrowgun": the same whose first mount covers no direction (file "fxnarrow");
// "fx_ship": the same with "iscruiser 1" and armour that lets half a shell and a quarter of a bullet
// through; "fx_turretgun": the same carrying the turret "fx_turret".
constexpr int32_t FIX_RAIL_TIME = 10, FIX_RAIL_RADIUS = 2;
constexpr int32_t GUN_AMMO = 30, GUN_RANGE = 200, GUN_DEADZONE = 40;
// The map pixel of the middle of a text column or row's cell.
constexpr int32_t cellMiddle(int32_t textCell) {
    return (textCell + 4) * 32 + 16;
}
} // namespace train_world

class TrainWorld : public KindsWorld {
  protected:
    TrainWorld();
    explicit TrainWorld(const std::vector<std::string>& rows);
    ~TrainWorld() override;

    UnitDesc& unitDesc(const char* name) const;
    const HugeDesc& hugeDesc(const char* name) const;

    // A wagon as the depot arrival makes one: created for the owner, set up at map pixel (x, y) at full
    // health, given `crew` crew members, appended to the consist (a new one running in `direction`
    // when consist is null) and put on the map.
    HugeUnit& makeWagon(const char* descName, uint32_t owner, int32_t x, int32_t y, TrainConsist*& consist,
                        uint32_t direction, int32_t crew);
    // A train of the descriptions placed as the depot arrival brings one (placeTrain): head first, its
    // head's centre at (x, y), every wagon with its full crew of riflemen, nose to tail behind the one
    // ahead.
    TrainConsist& makeTrain(std::initializer_list<const char*> descNames, uint32_t owner, int32_t x,
                            int32_t y, uint32_t direction);
    // A wagon set up but never put on the map nor linked.
    HugeUnit& makeLooseWagon(const char* descName, uint32_t owner, int32_t x, int32_t y);
    // A soldier on foot at map pixel (x, y).
    Unit& makeSoldier(const char* descName, uint32_t owner, int32_t x, int32_t y);

    // The wagons of a consist from head to tail.
    static std::vector<HugeUnit*> wagonsOf(const TrainConsist& consist);
    // The consists of the battle's list, in list order.
    static std::vector<TrainConsist*> consists();

    static int32_t cellMiddle(int32_t textCell) { return train_world::cellMiddle(textCell); }

    void restartMap(const std::vector<std::string>& rows);

  private:
    void writeOrderFixtures(const std::string& folder, std::vector<uint8_t>& col);
    void load();
    std::unique_ptr<TextMap> map_;
};
