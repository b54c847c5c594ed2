#pragma once
// A battlefield for the flying planes: 40 x 40 cells of open ground (48 x 48 with the map's border), the basic description set
// and a fixture plane with its ground form, written with the project's description writers, mounted,
// read, linked and with their graphics loaded as the session does. Owner 0 (side 0) and owner 1
// (side 1) are enemies; owner 0 is the local player. Each world tick runs the shots, the units and then
// the plane list, as the session frame does. An airfield (index 0) lies on the map for the landings.
//
// The plane "fx_flyer" (a bomber, graphics "cargo": two smoke points): health 100, altitude 100,
// flyspeed 4, fallspeed 2, turnspeed 4 degrees, falldownspeed 10, crashtime 160 seconds (4000 ticks), scorevalue 70, the
// smoke "boom" while flying, the explosion "bigboom"; its ground form "fx_airplane" (kind "plane",
// health 60, crew 2 "rifleman", room for 4 passengers, plane form "fx_flyer").
// "fx_nowhere" is the same plane without a ground form.
//
// The airfield: runway end cell (10, 20), touchdown point T = (20 x 32 + 15, 20 x 32 + 15) along +x
// (rdir 0), three parking places, landing area A around the runway.
#include "game/kinds/avia.h"
#include "game/world/desc/avia_desc.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plane_world {
constexpr uint32_t US = 0, THEM = 1;
constexpr int32_t MAP_CELLS = 40;
constexpr int32_t FLYER_HEALTH = 100;
constexpr float FLYER_ALTITUDE = 100.0f;
constexpr float FLYER_SPEED = 4.0f;
constexpr int32_t FLYER_CRASH_TIME = 4000;
constexpr int32_t FLYER_SCORE = 70;
constexpr int32_t GROUND_FORM_HEALTH = 60;
// The air hit kind of the basic set ("flak"): its index in the misc tables and its radius.
constexpr int32_t FLAK_HIT = 2;
constexpr int32_t FLAK_RADIUS = 48;
constexpr int32_t TOUCHDOWN_X = 20 * 32 + 15;
constexpr int32_t TOUCHDOWN_Y = 20 * 32 + 15;
constexpr int32_t AIRFIELD = 0;
} // namespace plane_world

// A further description of a fixture world: its kind folder ("avia", "units", "shots", ...), the type
// word of its list entry, its name and its lines.
struct PlaneFixtureDesc {
    std::string kind;
    std::string type;
    std::string name;
    std::vector<std::string> lines;
};

class PlaneWorld : public KindsWorld {
  protected:
    PlaneWorld();
    // The same battlefield with further descriptions, written and listed before the set is read.
    explicit PlaneWorld(const std::vector<PlaneFixtureDesc>& extra);
    ~PlaneWorld() override;

    const AviaDesc& planeDesc(const char* name = "fx_flyer") const;
    static const UnitDesc& unitsDesc(const char* name);
    // A flying plane of the description for the owner at (x, y) and the height, heading along +x at
    // its fly speed, with no orders, in the list.
    Avia& makePlane(uint32_t owner, float x, float y, float height, const char* name = "fx_flyer");
    // Gives the plane a fly order to a point far ahead along +x, started, so that it flies on.
    static void sendFar(Avia& plane);
    // Gives the owner's plane group 0 the description and `count` ready planes, with an allowance.
    void stockGroup(uint32_t owner, int32_t count, const char* name = "fx_flyer");
    // World ticks as the session frame runs them: shots, units, then the planes.
    void runWorldTicks(int32_t count);
    // The flying planes in list order.
    static std::vector<Avia*> planes();
    // Runs world ticks until the predicate holds or `limit` ticks have run; whether it held.
    template <class P> bool runUntil(int32_t limit, P holds) {
        for (int32_t t = 0; t < limit; ++t) {
            if (holds())
                return true;
            runWorldTicks(1);
        }
        return holds();
    }
    // The airfield of the fixture set up afresh: counters zero, every place free.
    static void resetAirfield();

    std::unique_ptr<TextMap> map_;
    QuietGame game_;
};
