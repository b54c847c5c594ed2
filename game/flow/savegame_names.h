#pragma once
// Where savegames and their replays lie: the savegame folder of the settings, used as a prefix, and
// the names built from it. The in-game menu and the replay's copy share them, so that a savegame and
// its replay always land side by side.
#include <cstdint>
#include <string>

// Host string naming the savegame folder setting.
constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;

// The savegame folder (the setting, used as a prefix; empty: the game folder).
std::string savegameFolder();
// "folder + name + .kss" (".kms" in network games), and the replay's "folder + name + .rrs" (".rrm").
std::string savegamePath(const char* name, bool network);
std::string replayPath(const char* name, bool network);
// The name a savegame file was given without its extension (".kss" or ".kms"): the name its replay
// copy takes. A file name without either extension is its own stem.
std::string savegameStem(const std::string& fileName);
