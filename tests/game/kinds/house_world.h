#pragma once
// The house tests' battlefield: a text map (tests/game/units/text_map.h) with buildings of two fixture
// house types, written into "dom.res" by the project's house pack writer and given their values by
// the land description, loaded and garrisoned as the session does (the land code makes one house unit
// per building). Owner 0 (side 0, the local player) and owner 1 (side 1) are enemies; owner 2 stands
// on side 2, allied to owner 0, when allies() is called.
//
// House type "tower" (number 0): a 2 by 1 cell block, exit cell straight below its cell, stage hit
// points 100 50 50 20 (220 in all; stage 3 is the evacuation stage), "unloadhp" 0, "unloaddelay" 10,
// "timequantum" 20, "delaybeforefight" 30, "bonus_sight" 2, and seven places in this order:
//   place 0 level 1 window 0, place 1 level 1 window 1, place 2 level 2 window 2,
//   place 3 level 2 window 3, place 4 level 0 window 0, place 5 level 4 window 1,
//   place 6 level 1 window 2.
// House type "barn" (number 1): the same block and values with three places, levels 1, 1 and 2, and
// none on level 0; its walls keep nearly all of a shell from the occupants ("protection shell 250").
//
// Portal types "gate" (number 2, group value 7: riflemen only) and "depot" (number 3, group value 12:
// motor vehicles too): the same block and values as the tower, "transferdelay" 2, and five places,
// four on level 0 (places 0 to 3) and one on level 1 (place 4). No map of the default battlefield
// holds them; a world made with its own sites places them.
//
// Soldiers (kind "guner", the crew soldier of the gun world: health 20, ammo1 30, the firing picture's
// speed 64, so at least 256 / 64 = 4 ticks between window shots):
//   fx_rifleman  rifle of range 256, damage 10, reload 20 (hit kind fx_bullet: reach 16, 90 in 100)
//   fx_sniper    the same rifle with range 400
//   fx_shortgun  the same rifle with range 96
//   fx_piercer   a rifle of the hit kind "pierce" (reach 16, 90 in 100), range 256
#include "game/kinds/houses/house_unit.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace house_world {
constexpr uint32_t US = 0;
constexpr uint32_t THEM = 1;
constexpr uint32_t FRIEND = 2;
constexpr uint32_t NOBODY = 12;
constexpr int32_t TOWER = 0;
constexpr int32_t BARN = 1;
constexpr int32_t FULL_HEALTH = 220;
constexpr int32_t EVACUATION_STAGE = 3;
constexpr int32_t UNLOAD_DELAY = 10;
constexpr int32_t TIME_QUANTUM = 20;
constexpr int32_t DELAY_BEFORE_FIGHT = 30;
constexpr int32_t BONUS_SIGHT = 2;
constexpr int32_t SOLDIER_HEALTH = 20;
constexpr int32_t SOLDIER_AMMO = 30;
constexpr int32_t RIFLE_RANGE = 256;
constexpr int32_t SNIPER_RANGE = 400;
constexpr int32_t SHORT_RANGE = 96;
constexpr int32_t RIFLE_DAMAGE = 10;
// The tower's places by level.
constexpr int32_t TOWER_LEVEL1_FIRST = 0;
constexpr int32_t TOWER_LEVEL1_SECOND = 1;
constexpr int32_t TOWER_LEVEL2_FIRST = 2;
constexpr int32_t TOWER_LEVEL2_SECOND = 3;
constexpr int32_t TOWER_LEVEL0 = 4;
constexpr int32_t TOWER_LEVEL4 = 5;
constexpr int32_t TOWER_LEVEL1_THIRD = 6;
constexpr int32_t GATE = 2;
constexpr int32_t DEPOT = 3;
constexpr int32_t GATE_GROUP = 7;
constexpr int32_t DEPOT_GROUP = 12;
constexpr int32_t TRANSFER_DELAY = 2;
constexpr int32_t PORTAL_PLACES = 5;
constexpr int32_t PORTAL_LEVEL1 = 4;
} // namespace house_world

// A building of a battlefield: the text cell of its house cell and its house type.
struct HouseSite {
    MapCell text;
    int32_t type;
};

class HouseWorld : public KindsWorld {
  protected:
    // A map of 24 by 16 open cells with a tower at text cell (6, 6) and a barn at (16, 6).
    HouseWorld();
    // A map of columns by rows open cells with the buildings in the order given.
    HouseWorld(int32_t columns, int32_t rows, std::vector<HouseSite> sites);
    ~HouseWorld() override;

    // The house unit of building n (on the default battlefield 0 the tower, 1 the barn).
    HouseUnit& house(int32_t n) const;
    // A soldier of the description for the owner on the centre of the map cell.
    Unit& makeSoldier(uint32_t owner, MapCell cell, const char* descName = "fx_rifleman");
    // A soldier goes straight into the house, as the entry order ends (isReadyToTakeIn, takeIn, the
    // soldier's unit deleted); the record id it got there as an occupant or an attacker, 0 when it was
    // not let in.
    uint32_t enter(HouseUnit& unit, uint32_t owner, const char* descName = "fx_rifleman");
    // The battle's start again: no units, shots, orders or record ids, the map and the two buildings
    // anew (their types stay loaded), the game generator at START_SEED and the next tick 1.
    void restartBattle();
    // Owner 2 joins side 0, allied to owner 0.
    static void allies();
    UnitDesc& unitDesc(const char* name) const;
    // The map cell of text column col, row row.
    static MapCell at(int32_t col, int32_t row) { return TextMap::at(col, row); }
    static int32_t centreX(MapCell c) { return c.x * 32 + 15; }
    static int32_t centreY(MapCell c) { return c.y * 32 + 15; }
    // Runs ticks until the predicate holds (true) or the ticks are spent (false).
    template <class Predicate> bool runUntil(Predicate done, int32_t ticks) {
        for (int32_t i = 0; i < ticks; ++i) {
            if (done())
                return true;
            runTicks(1);
        }
        return done();
    }

  private:
    void load();
    void placeHouses(bool loadTypes);

    std::unique_ptr<TextMap> map_;
    std::vector<HouseSite> sites_;
    int32_t columns_;
    int32_t rows_;
};
