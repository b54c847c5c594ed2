/*
 * Sets up and takes down the small world in which land code runs without a full game. The
 * constructor replaces the global misc tables and map description, makes the object and shot
 * pools, then writes, mounts and links one shot and one explosion. The destructor undoes this, so
 * each test starts from the same state. Tests then read results from the log and from the pool of
 * waiting shots.
 */
#include "tests/game/world/land/land_framework_fixture.h"

#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/units/shot_pool.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <cstring>

namespace {
// The order must match the header's constants: "planks" at index 2 is BOOM_PLANKS and "ship" at 3
// is BOOM_SHIP.
constexpr const char* BOOM_NAMES[] = {"ground", "water", "planks", "ship"};
} // namespace

LandFrameworkTest::LandFrameworkTest() : writer_(path("game")) {
    makeFolder("game");
    working_ = std::make_unique<WorkingFolder>(path("game"));
    // A full copy, taken before the first change below.
    savedMisc_ = std::make_unique<MiscTables>(miscTables);
    for (int32_t i = 0; i < 4; ++i)
        std::strcpy(miscTables.boomTypes.names[i], BOOM_NAMES[i]);
    miscTables.boomTypes.count = 4;
    // The first two names are ground types; the boom types start at index 2.
    miscTables.groundTypeCount = 2;
    miscTables.settings.shipBoomType = BOOM_SHIP;

    mapInfo = MapInfo{.mapNumber = 0,
                      .originX = 0,
                      .originY = 0,
                      .width = FRAMEWORK_MAP_CELLS,
                      .height = FRAMEWORK_MAP_CELLS,
                      .weather = 0};
    clearMapLayers();
    EXPECT_TRUE(mapGrid.objects.init(256));
    EXPECT_TRUE(initShotPools());
    // A fixed seed makes the random draws repeat from run to run.
    syncRandom = START_SEED;

    writer_.writeList("shots", {{"invis", "frag"}});
    writer_.writeDesc("shots", "frag", {});
    writer_.writeList("explosions", {{"standart", "boom"}});
    writer_.writeDesc("explosions", "boom",
                      {"addshot frag", "addshotrnd 1.0", "addshotnum 1 1",
                       "addshotdmg " + std::to_string(BOOM_SHOT_DAMAGE)});
    remount();
    EXPECT_TRUE(shotsKind().loadList());
    EXPECT_TRUE(explosionsKind().loadList());
    EXPECT_TRUE(explosionsKind().linkAll());
    EXPECT_TRUE(shotsKind().linkAll());
}

LandFrameworkTest::~LandFrameworkTest() {
    freeShotPools();
    explosionsKind().freeAll();
    shotsKind().freeAll();
    mapGrid.objects.free();
    clearMapLayers();
    unmountAll();
    miscTables = *savedMisc_;
    mapInfo = MapInfo{};
    // Leaves the game folder last, after everything that used it has been freed.
    working_.reset();
}

void LandFrameworkTest::remount() {
    unmountAll();
    EXPECT_NE(mountDirectory(path("game/").c_str(), ""), 0u);
}

std::vector<std::string> LandFrameworkTest::logged(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const std::string& line : log_.linesStartingWith(tag + ": "))
        texts.push_back(line.substr(tag.size() + 2));
    return texts;
}

// The pointers belong to the pool and are valid only while it keeps the shots.
std::vector<const Shot*> LandFrameworkTest::thrownShots() {
    std::vector<const Shot*> shots;
    for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
        shots.push_back(shot);
    return shots;
}
