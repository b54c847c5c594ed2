/*
 * Builds the world the lorry tests run in: a gun battlefield with one more unit description, the
 * lorry's, written as text lines. The constructor hands those lines to the base class and then
 * reveals the map; the destructor resets the global visibility switch. Tests then call makeLorry,
 * which looks the description up through gruzDesc and fills the stocks.
 */
#include "tests/game/kinds/gruz_world.h"

#include "game/world/map/visibility.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The numbers repeat the constants in gruz_world, so change both together. The ten animation
// speeds, 8 to 17, all differ, so a speed identifies both the worker and the job.
std::vector<std::string> lorryLines() {
    const std::vector<std::string> own = {
        "ammo1 50",
        "ammo2 40",
        "scandelay 10",
        "art fx_gunner",
        "anireload 1 0 16",
        "anireload 2 0 17",
        "anibuildez1 1 0 8",
        "anibuildez1 2 0 12",
        "anibuildez2 1 0 9",
        "anibuildez2 2 0 13",
        "anifixmost 1 0 10",
        "anifixmost 2 0 14",
        "anibuildpont 1 0 11",
        "anibuildpont 2 0 15",
        "ez1 1 2",
        "ez2 3",
        "ez1buildtime 10 10",
        "ez2buildtime 20 20",
        "pontbuildtime 30 30",
        "ez1buildcost 5",
        "ez2buildcost 7",
        "pontbuildcost 6",
        "fixrailcost 4",
        "fixrailtime 12",
        "fixrailradius 3",
        "scanrange 3",
        "ammoregendelay 10 10 20 20",
        "expa_reload 100 100",
    };
    return gun_world::vehicleLines(
        {.title = "test lorry", .name = "fx lorry", .file = "lorry", .health = 90, .sight = 4, .crew = true},
        own);
}

} // namespace

GruzWorld::GruzWorld()
    : GruzWorld({"........................", "........................", "........................",
                 "........................", "........................", "........................",
                 "........................", "........................", "........................",
                 "........................", "........................", "........................",
                 "........................", "........................", "........................",
                 "........................"}) {}

GruzWorld::GruzWorld(std::initializer_list<const char*> rows)
    : GunWorld(rows, {{"gruz", gruz_world::LORRY, lorryLines()}}) {
    // Runs in the body because the base class must have built the map from the rows first.
    revealWholeMap();
}

GruzWorld::~GruzWorld() {
    // This global outlives the fixture, so it is put back for whichever test runs next.
    g_visibilityDecayOff = false;
}

GruzDesc& GruzWorld::gruzDesc() const {
    // The pointer form of the cast gives null for a description of another type, which becomes the
    // exception below.
    auto* lorry = dynamic_cast<GruzDesc*>(&unitDesc(gruz_world::LORRY));
    if (lorry == nullptr)
        throw std::runtime_error("no lorry description");
    return *lorry;
}

GruzUnit& GruzWorld::makeLorry(uint32_t owner, MapCell cell, int32_t direction) {
    GruzUnit& lorry = makeVehicle<GruzUnit>(gruzDesc(), owner, cell, direction, gruz_world::HEALTH, 1);
    // Written after creation, so the lorry starts with 50 and 40 whatever set-up left there.
    lorry.ammo1 = gruz_world::AMMO1;
    lorry.ammo2 = gruz_world::AMMO2;
    return lorry;
}
