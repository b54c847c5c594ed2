/*
 * Sets up the rocket lorry tests' world: it composes description texts, hands them with a text map
 * to the GunWorld constructor, then reveals the map. The descriptions share one list of lines and
 * differ, apart from name and title, only in "siegespeed" and "katyatypegaub". Tests then look a
 * description up by name, make a lorry from it and queue salvos on that lorry. Visibility is
 * partly global state, so the destructor puts its flag back.
 */
#include "tests/game/kinds/katya_world.h"

#include "game/world/map/visibility.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace kw = katya_world;

std::vector<std::string> katyaLines(const char* title, const std::vector<std::string>& own) {
    std::vector<std::string> lines = {
        "movedamagehp 30",
        "ammo1 20",
        "shot_id shell",
        "shot_range 320 320",
        "shot_deadzone 96 96",
        "shot_damage 30 30",
        "shot_reloadtime 10 10",
        "shot_accuracy 16 16",
        "shot_speed 8 8",
        "shot_useammo 1 1",
        "shot_animation flash",
        "shot_animat smoke",
    };
    lines.insert(lines.end(), own.begin(), own.end());
    return gun_world::vehicleLines({.title = title,
                                    .name = "fx rocket lorry",
                                    .file = "katyusha",
                                    .health = 80,
                                    .sight = 6,
                                    .crew = false},
                                   lines);
}

// The second field of each entry is the name katyaDesc() later looks up, so it has to stay the
// constant the tests pass.
std::vector<FixtureUnitDesc> katyaDescriptions() {
    return {
        {"katya", kw::KATYA, katyaLines("test rocket lorry", {"siegespeed 32", "katyatypegaub 0"})},
        {"katya", kw::KATYA_GAUB,
         katyaLines("rocket lorry, one rocket an order", {"siegespeed 32", "katyatypegaub 1"})},
        {"katya", kw::KATYA_STILL,
         katyaLines("rocket lorry that cannot deploy", {"siegespeed 0", "katyatypegaub 0"})},
    };
}

// An initializer_list does not own its elements. Both the list and the row text are static, so the
// returned copy still points at living storage when GunWorld reads it; a local list would dangle
// on return.
std::initializer_list<const char*> wideGround() {
    static const char* const ROW = "........................................................";
    static const std::initializer_list<const char*> rows = {
        ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW,
        ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW, ROW};
    return rows;
}

} // namespace

// The base constructor has finished by the time the body runs, so the map is there to be revealed.
KatyaWorld::KatyaWorld(Wide) : GunWorld(wideGround(), katyaDescriptions()) {
    revealWholeMap();
}

KatyaWorld::KatyaWorld()
    : GunWorld({"........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................",
                "........................................", "........................................"},
               katyaDescriptions()) {
    revealWholeMap();
}

// The flag is a global and outlives the fixture: left on, it would carry over into the next test
// in the same process.
KatyaWorld::~KatyaWorld() {
    g_visibilityDecayOff = false;
}

// The reference is mutable although the method is const, so a test can alter a description's
// values through it.
KatyaDesc& KatyaWorld::katyaDesc(const char* name) const {
    auto* katya = dynamic_cast<KatyaDesc*>(&unitDesc(name));
    // The pointer form of dynamic_cast yields null for a description of another class, which
    // becomes an exception here because a function returning a reference cannot use ASSERT.
    if (katya == nullptr)
        throw std::runtime_error(std::string("no rocket lorry description ") + name);
    return *katya;
}

KatyaUnit& KatyaWorld::makeKatya(uint32_t owner, MapCell cell, int32_t direction, const char* name) {
    return makeVehicle<KatyaUnit>(katyaDesc(name), owner, cell, direction, katya_world::HEALTH, 0);
}

// The order holds 16-bit coordinates: values must lie in 0..65535, since -1 would turn into 65535
// and 65536 into 0.
void KatyaWorld::orderSalvo(KatyaUnit& lorry, int32_t x, int32_t y) {
    lorry.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
}
