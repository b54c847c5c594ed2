// Fuzz target of the mission's exchange files as the session start reads them: the players of a
// single mission and of a network game ("mis_players", "mplay_info"), the map with its layers, land
// names, land records, zones, mines, airfields and minimap, the timed mines of the map, the zones'
// bounds with a few zone queries, the mission's units with their crews and passengers, the entry
// points, the support entries ("mis_support": each called through an entry point, the arrivals ticked
// and counted, a lost unit called back), and the mission groups ("mis_groups": loaded, given their
// owners by the units, counted by the census and stepped through a cycle of their phases), and the
// carried forces ("mis_forces": read, counted, placed on the map and written back); then the map
// state written back. Mission containers come from other players: loading must refuse what is damaged, never
// read out of bounds, overflow or hang.
//
// The input is a folder input (see fuzz_folder.h) whose default file is "XCHNG\TOGAME\map_info"; the
// game folder is the scratch folder. The plane and unit type names resolve against the description
// set of the description writer, mounted once. The starting inputs are missions that the mission
// writer makes.
#include "tests/fuzz/fuzz_folder.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/flow/force_list.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_stats.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/mission.h"
#include "tools/desc/basic_descriptions.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
namespace fs = std::filesystem;

// The description set, in a folder of its own: the scratch folder is emptied before every input.
class DescriptionFolder {
  public:
    DescriptionFolder()
        : path_(fs::temp_directory_path() / ("zqfuzz-mission-desc-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        if (!writeBasicDescriptions(path_.string()))
            std::abort();
    }
    ~DescriptionFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string mountPath() const { return path_.string() + "/"; }

  private:
    fs::path path_;
};

// Mounts the descriptions and loads every kind, as the session does before the mission.
void loadDescriptions(const DescriptionFolder& folder) {
    if (mountDirectory(folder.mountPath().c_str(), "") == 0 || !loadMiscDesc())
        std::abort();
    for (DescKind* kind : {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(), &aviaKind()}) {
        if (!kind->loadList())
            std::abort();
    }
}
// The zones' bounds, and a draw from every pair of neighbouring zone numbers (numbers above 64
// included): every draw must end.
void exerciseZones() {
    computeZoneBounds();
    syncRandom = 1;
    for (int32_t n = 0; n < 256; n += 17) {
        int32_t x = 0;
        int32_t y = 0;
        (void)randomCellInZonePair({static_cast<uint8_t>(n), static_cast<uint8_t>(n + 1)}, x, y);
    }
}

// Every entry point's cells and zones as the support and the flags mode read them.
void exerciseEntryPoints() {
    for (EntryPoint& entry : g_entryPoints) {
        int32_t x = 0;
        int32_t y = 0;
        int32_t stepX = 0;
        int32_t stepY = 0;
        int32_t direction = 0;
        entry.segmentStart(x, y, stepX, stepY, direction);
        entry.randomCell(x, y, 1);
        entry.borderPixel(x, y, direction);
        entry.collectZones();
    }
}
// The support entries as the scripts call them: each through an entry point into a pair of zones
// (one beyond the zones), the arrivals ticked and counted, and a lost unit called back.
void exerciseSupport() {
    const uint8_t zones[2] = {1, 200};
    for (int32_t support = 0; support < 8; ++support)
        createArrival(static_cast<uint32_t>(support % 3), support, support * 5 % 17, 2, zones, support % 2);
    for (uint32_t tick = 0; tick < 8; ++tick)
        tickArrivals();
    countArrivals();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        supportUnitLost(*unit->desc, unit->owner, unit->squad, unit->missionTag);
    callSupport(0, -1, 0, 1, 2, 100, 100, 100, 50, 0, 1, 3);
    tickArrivals();
}

// The mission groups as a new game makes them: read from their file (a missing or short one leaves
// groups reset), owned as their units say, counted by the census, and a cycle of their phases.
void exerciseMissionGroups() {
    (void)loadMissionGroups();
    updateMissionGroupOwners();
    MissionStats::recount();
    for (uint32_t tick = 0; tick < 16; ++tick)
        updateMissionGroups(tick);
}
// The carried forces as single play reads them, every list counted and placed in the zones of a pair,
// then written to FROMGAME and freed.
void exerciseForces() {
    if (readCampaignForces()) {
        for (uint32_t player = 0; player < FORCE_LIST_COUNT; ++player) {
            (void)ForceList::unitCount(player);
            ForceList::placeOnMap(player, static_cast<uint8_t>(player), 0, -1);
        }
    }
    writeCampaignForces();
    freeCampaignForces();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const DescriptionFolder descriptions;
    loadDescriptions(descriptions);
    // The exchange folder's paths are relative to the game folder.
    if (chdir(fuzzFolder().c_str()) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzFolder(data, size, "XCHNG\\TOGAME\\map_info");
    (void)loadPlayers(PlayMode::NETWORK);
    freePlayers();
    (void)loadPlayers(PlayMode::SINGLE);
    if (loadMap()) {
        (void)loadMiniMap();
        if (initMinesFromMap())
            tickTimedMines();
        exerciseZones();
        if (unitsStart()) {
            exerciseEntryPoints();
            exerciseSupport();
            exerciseMissionGroups();
            exerciseForces();
        }
        unitsDone();
        saveMapFromGame();
    }
    freeMap();
    freePlayers();
    return 0;
}
