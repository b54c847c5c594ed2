// Fuzz target of the mission's exchange files as the session start reads them: the players of a
// single mission and of a network game ("mis_players", "mplay_info"), and the map with its layers,
// land names, land records, zones, mines and minimap; then the map state written back. Mission
// containers come from other players: loading must refuse what is damaged, never read out of bounds,
// overflow or hang.
//
// The input is a folder input (see fuzz_folder.h) whose default file is "XCHNG\TOGAME\map_info"; the
// game folder is the scratch folder. The plane and unit type names resolve against the description
// set of the description writer, mounted once. The starting inputs are missions that the mission
// writer makes.
#include "tests/fuzz/fuzz_folder.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map.h"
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
        saveMapFromGame();
    }
    freeMap();
    freePlayers();
    return 0;
}
