#pragma once
// A small battlefield for the emplacement and crate tests.
//
// Every test gets a game folder of its own: the basic description set (its crew figure "art", its van
// "van" that may load emplacements and crates, its tank "tank" that may not, its soldiers) plus fixture
// descriptions whose values the tests can count on, written with the project's description writers,
// mounted, read, linked and with their graphics loaded as the session does. The map is drawn from text
// rows (tests/game/units/text_map.h); owner 0 (side 0) and owner 1 (side 1) are enemies. The game
// generator starts from START_SEED.
//
// The soldier "fx_mgunner" (kind "guner", the basic crew figures): health 40, sight 8 8, moralemax
// 30000, moralenoattack -10000, moralerndmove -20000, moraleresist 0, ammo1 30, ammo2 4, reload1 1 1,
// reload2 2 2; weapon 1: shot "fx_round" (hit kind "fx_hit": reach 16, strikes 9090 in 10000), range
// 224, damage 6, reload 12, 1 of ammo1 a shot.
//
// The emplacement "fx_nest" (kind "machine", gunner figures "art", its own pictures and ".hot" file
// "fxnest": muzzle point d at (d, -d), gunner point d at (2 d, 0) in screen offsets): health 40, sight
// 8 8, targettype gun, gunturndelay 3, aninum 1, ammo1 6, reload1 1 2 (a crate round costs 1 of its
// stock and walks 2 x 256 x 4 256ths), canattackpoint 1; weapon ("shot_..."): shot "fx_round", range
// 256, dead zone 48, damage 8, reload 10, 1 of ammo1 a shot. "fx_slownest" is the same with reload1 1
// 40 (a walk longer than the walk counter holds) and health 400.
//
// The crate "fx_crate" (kind "crate", pictures of "art" animation 0): health 10, ammo1 12, ammo2 0,
// reload1 1 3, reload2 1 5 (the hand-over times 3 x 256 and 5 x 256).
#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/world/desc/static_kind_desc.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace machine_world {
// The values of the fixture's descriptions that the tests count on.
struct GunnerValues {
    int32_t health, ammo1, ammo2;
};
struct NestValues {
    int32_t health, turnDelay, aniNum, ammo1;
    int32_t reload1Time; // 256ths of a tick per round fetched
    int32_t range;       // pixels
};
struct CrateValues {
    int32_t ammo1, reload1Time, reload2Time;
};
constexpr GunnerValues GUNNER = {.health = 40, .ammo1 = 30, .ammo2 = 4};
constexpr NestValues NEST = {
    .health = 40, .turnDelay = 3, .aniNum = 1, .ammo1 = 6, .reload1Time = 2 * 256, .range = 256};
constexpr CrateValues CRATE = {.ammo1 = 12, .reload1Time = 3 * 256, .reload2Time = 5 * 256};
// The owners: two enemies, and nobody.
constexpr uint32_t US = 0, THEM = 1, NOBODY = 12;
} // namespace machine_world

class MachineWorld : public KindsWorld {
  protected:
    MachineWorld();
    explicit MachineWorld(std::initializer_list<const char*> rows);
    ~MachineWorld() override;

    UnitDesc& unitDesc(const char* name) const;
    const MachineDesc& nestDesc() const;

    // An emplacement of the description for the owner on the centre of the cell, its gun facing
    // `direction`, with full ammunition and, when `manned`, a "fx_mgunner" gunner at full health and
    // neutral morale, put on the map as the mission loader does.
    MachineUnit& makeNest(uint32_t owner, MapCell cell, bool manned, int32_t direction = 0,
                          const char* descName = "fx_nest");
    // A crate of the owner on the cell with its description's stock.
    CrateUnit& makeCrate(uint32_t owner, MapCell cell);
    // A soldier ("fx_mgunner" by default) on the centre of the cell.
    Unit& makeSoldier(uint32_t owner, MapCell cell, const char* descName = "fx_mgunner");
    // The basic van with its crew, facing `direction`.
    Unit& makeVan(uint32_t owner, MapCell cell, int32_t direction);
    Unit& makeUnit(const UnitDesc& unitDesc, uint32_t owner, MapCell cell, int32_t direction, int32_t health);

    // Runs ticks until the predicate holds or `limit` ticks have run; whether it held.
    template <class P> bool runUntil(int32_t limit, P holds) {
        for (int32_t t = 0; t < limit; ++t) {
            if (holds())
                return true;
            runTicks(1);
        }
        return holds();
    }

    static int32_t centreX(MapCell c) { return c.x * 32 + 15; }
    static int32_t centreY(MapCell c) { return c.y * 32 + 15; }

  private:
    void load();
    std::unique_ptr<TextMap> map_;
};
