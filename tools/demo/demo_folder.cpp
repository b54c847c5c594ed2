#include "tools/demo/demo_folder.h"

#include "game/world/land/land_types.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"
#include "tools/mission/map_files.h"
#include "tools/mission/player_files.h"

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

constexpr int32_t DEMO_MAP_SIZE = 64;

// The host's ini file: settings come from it, and the data lies in the folder "data".
constexpr const char* HOST_INI = "[debug]\r\n"
                                 "useinifile=1\r\n"
                                 "[Paths]\r\n"
                                 "GamePaths=data\\\r\n";

constexpr const char* GAME_LNG = "- texts of the game module\n"
                                 "GAME_TITLE ZQ\n"
                                 "LOADING Loading...\n"
                                 "PAUSED Paused\n";

constexpr const char* GAME_TEXTS_H = "#define GAME_TITLE 0\n"
                                     "#define LOADING 1\n"
                                     "#define PAUSED 2\n";

// Key functions with their virtual-key codes and labels.
constexpr const char* KEY_MAP = "key_pause 13 Pause\n"
                                "key_menu 1b Esc\n"
                                "key_info 'I I\n"
                                "key_tmap 9 Tab\n"
                                "key_save 74 F5\n"
                                "key_load 78 F9\n"
                                "key_quit 'Q Q\n"
                                "key_mn_ok d Enter\n"
                                "key_mn_cancel 1b Esc\n";

bool writeText(const fs::path& path, const char* text, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The demo mission's map: 64 by 64 cells of two alternating tiles under full light, a river of
// waves across the middle, a few trees and a mine known to side 0.
MapFiles demoMap() {
    MapFiles map = MapFiles::blank(DEMO_MAP_SIZE, DEMO_MAP_SIZE);
    map.mapNumber = 2;
    for (int32_t y = 0; y < map.height; ++y) {
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            map.rhombs[cell] = (31u << 16) | static_cast<uint32_t>((x + y) % 2);
            map.flags2[cell] = 1; // landing ground everywhere
            if (y == 31 || y == 32)
                map.flags[cell] = 1u << 15;
        }
    }
    map.mines[map.cell(20, 20)] = 0x01 | 0x02; // a mine of kind 0, known to side 0
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    const auto tree = static_cast<uint8_t>(LAND_TREE);
    for (uint16_t at : {10, 14, 18})
        map.objects.push_back({.x = static_cast<uint16_t>(at * 32 + 16), .y = 12 * 32 + 16, .type = tree});
    return map;
}

// Two players of a single mission: the local human on side 0 and the computer on side 1, each with a
// scout plane and a drop of riflemen.
SinglePlayers demoPlayers() {
    SinglePlayers players;
    const struct {
        const char* name;
        uint8_t side;
        uint16_t colour;
        uint8_t nation;
        uint8_t entryDirection;
    } heads[] = {{"Player", 0, 0x001F, 0, 0}, {"Enemy", 1, 0xF800, 1, 4}};
    for (const auto& head : heads) {
        SinglePlayerRecord player;
        player.name = head.name;
        player.side = head.side;
        player.colour = head.colour;
        player.nation = head.nation;
        player.entryDirection = head.entryDirection;
        for (PlaneGroupRecord& group : player.planeGroups)
            group = {.type = "scout", .planes = 1, .allowance = 1, .seconds = 30};
        player.dropCargo[0].experiencePercent = 50;
        player.dropCargo[0].unitTypes[0] = "rifleman";
        player.dropCargo[0].counts[0] = 4;
        players.players.push_back(player);
    }
    return players;
}

bool writeMission(const fs::path& root, std::string& error) {
    return writeMapFiles(root.string(), demoMap(), {}, error) &&
           writeSinglePlayers(root.string(), demoPlayers(), ExchangeCut::whole(), error);
}

bool writeDescriptions(const fs::path& data, std::string& error) {
    if (writeBasicDescriptions(data.string()) &&
        writeCurveFile((data / CURVE_FILE).string(), straightCurves()) &&
        writeCircleFile((data / VIS_CIRCLE_FILE).string(), realCircles()))
        return true;
    error = "cannot write the descriptions in " + data.string();
    return false;
}
} // namespace

bool writeDemoFolder(const std::string& folder, std::string& error) {
    fs::path root(folder);
    return writeText(root / "zqhost.ini", HOST_INI, error) &&
           writeText(root / "data" / "game.lng", GAME_LNG, error) &&
           writeText(root / "data" / "game_texts.h", GAME_TEXTS_H, error) &&
           writeText(root / "data" / "key.map", KEY_MAP, error) && writeDescriptions(root / "data", error) &&
           writeMission(root, error);
}
