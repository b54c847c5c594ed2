#include "menu/net/exchange_folder.h"

#include "exchange/savegame_split.h"
#include "menu/net/exchange_paths.h"
#include "platform/win32/files.h"

#include <cstdio>
#include <string>

namespace {

// The campaign state and the replay being recorded ("map_mini%i" are added with their numbers).
constexpr const char* STATE_FILES[] = {
    "mapmis",        "map_info", "map_rhombs",    "map_flags",   "map_flags2", "map_obstacles",
    "map_airfields", "replayer", "map_landnames", "map_objects", "map_mines",  "forces",
};
constexpr int STATE_MINIMAPS = 4;
constexpr const char* STATE_MINIMAP_FORMAT = "map_mini%i";

// Everything the loaders unpack for the game module, and the player map of a network game.
constexpr const char* TOGAME_FILES[] = {
    "map_info",    "map_rhombs",    "map_flags",    "map_flags2", "map_obstacles", "map_airfields",
    "map_mini",    "map_landnames", "map_objects",  "map_mines",  "mis_unitnames", "mis_groups",
    "mis_players", "mis_mapunits",  "mis_woofers",  "mis_zones",  "mis_scripts",   "mis_support",
    "mis_desc",    "mis_phrases2",  "mis_objects",  "mis_flags",  "mis_forces",    "mis_mini1024",
    "part0.dat",   "part1.dat",     "part2.dat",    "part3.dat",  "part0.off",     "part1.off",
    "part2.off",   "part3.off",     "briefing.apm", "part0.apm",  "part1.apm",     "part2.apm",
    "part3.apm",   "mplay_info",
};

// What a finished game leaves; "mis_finishinfo" is deleted although no module writes it now.
constexpr const char* FROMGAME_FILES[] = {
    "mis_finishinfo", "map_info", "map_flags", "map_landnames", "map_objects", "map_mines", "mis_forces",
};

constexpr const char* EXCHANGE_FILES[] = {SPLIT_MENU_SAV, SPLIT_GAME_SAV};

void deleteIgnoringFailure(const std::string& name) {
    DeleteFileA(name.c_str());
}

} // namespace

void clearExchangeFiles() {
    for (const char* file : STATE_FILES)
        deleteIgnoringFailure(statePath(file));
    for (int i = 1; i <= STATE_MINIMAPS; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, STATE_MINIMAP_FORMAT, i);
        deleteIgnoringFailure(statePath(name));
    }
    for (const char* file : TOGAME_FILES)
        deleteIgnoringFailure(togamePath(file));
    for (const char* file : FROMGAME_FILES)
        deleteIgnoringFailure(fromgamePath(file));
    for (const char* file : EXCHANGE_FILES)
        deleteIgnoringFailure(file);
}
