#include "tools/demo/demo_folder.h"

#include "tools/desc/basic_descriptions.h"

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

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

bool writeDescriptions(const fs::path& data, std::string& error) {
    if (writeBasicDescriptions(data.string()))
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
           writeText(root / "data" / "key.map", KEY_MAP, error) && writeDescriptions(root / "data", error);
}
