#pragma once
// Starting the game from a savegame, as the menu will: the savegame is split into the exchange
// folder's "XCHNG\menu.sav" and "XCHNG\game.sav", a game being recorded takes the savegame's replay
// as the replay it goes on recording, and the session is asked to load.
#include "host/module_records.h"

#include <string>

// The box the game shows for a savegame it cannot open; the host shows it for one it cannot split.
constexpr const char* SAVEGAME_BOX_TITLE = "SAVER";
constexpr const char* SAVEGAME_BOX_TEXT = "Can't open savegame.";

// The savegame folder the game reads from its settings (host string 53; empty: the game folder), from
// the ini file or the registry as the game module chooses between them.
std::string savegameFolderSetting(ModuleRecords& records);
// Prepares the exchange folder and the records for a load of the single-play savegame `name` (without
// its extension, in the savegame folder); false with the reason when the savegame cannot be split.
// A recorded game whose savegame has no replay beside it goes on unrecorded, which is said in `note`.
[[nodiscard]] bool prepareSavegameLoad(ModuleRecords& records, const std::string& name, bool recording,
                                       std::string& note, std::string& error);
