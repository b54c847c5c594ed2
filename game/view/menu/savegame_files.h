#pragma once
// The savegames of the savegame folder as the save and load pages see them: the listing (newest
// first, names in capitals without extension), the existence test, the save command, the load
// request and deletion with the replay. Every name that reaches a path is checked first: a name
// typed by the player or listed from the folder never leaves the folder.
#include "game/flow/savegame_names.h"

#include <cstdint>
#include <string>

class StringList;

// A name the player types holds at most this many bytes (the edit box's limit).
constexpr int32_t SAVEGAME_NAME_BYTES = 10;
// A listed name (and the full file name after the folder) is refused at this length or more.
constexpr int32_t SAVEGAME_PATH_BYTES = 256;
// True for a name that can stand for a savegame file inside the folder: not empty, no path
// separator, drive colon, ".." or control character, and short enough for the save command.
bool isSafeSavegameName(const char* name);

// The local player may save: its kind is human.
bool localPlayerMaySave();

// Fills the list with the names of the savegames of the current game kind, newest first; names
// that fail isSafeSavegameName are left out.
void buildSaveList(StringList& list);
bool savegameExists(const char* name);
// Queues the save command for a local human player; false when nothing was queued.
[[nodiscard]] bool saveGame(const char* name);
// Outside network games: asks the host to end the battle and start the saved one; false when not.
[[nodiscard]] bool loadGame(const char* name);
// Deletes the savegame and its replay; false when the savegame could not be deleted.
bool deleteSavegame(const char* name);
