#pragma once
// The savegame file's head and its reading, shared by the savegame's reader, the check before an
// in-game load, and the tools that split and inspect savegames.
#include "game/flow/command_queue.h"
#include "game/flow/savegame.h"

#include <cstdint>
#include <string>
#include <vector>

// "2REV" as a little-endian u32, and the version written.
constexpr uint32_t SAVE_MAGIC = 0x56455232u;
constexpr uint32_t SAVE_VERSION = 0x208;
// A network save begins with the 16-byte identity of its save command and the u32 player mask.
constexpr uint32_t SAVE_NETWORK_HEAD_BYTES = SAVE_IDENTITY_BYTES + 4;
// A savegame is written under its name with this suffix and renamed once complete.
constexpr const char* SAVE_TEMPORARY_SUFFIX = ".tmp";
// What the game reads when the session starts from a savegame: the file from its scrambler header on.
constexpr const char* GAME_SAV_FILE = "XCHNG\\game.sav";
constexpr const char* MENU_SAV_FILE = "XCHNG\\menu.sav";
// Host string naming the integer setting that scrambles single-play savegames (default 0).
constexpr uint32_t STR_SETTING_SCRAMBLE_SAVES = 167;

// A whole savegame in memory: the plain head (a network save's identity and player mask, the menu
// block), then the part the scrambler covers (from the magic on).
struct SavegameBytes {
    std::vector<uint8_t> head;
    std::vector<uint8_t> body;
};
// Writes the savegame to a temporary file beside `path` (gzip, scrambled as the settings read by
// SaveGame::readScrambleSettings ask for this kind of game) and renames it over `path` once every write
// and the close succeeded; false, with the old file untouched and no temporary left, otherwise.
[[nodiscard]] bool writeSavegameBytes(const std::string& path, const SavegameBytes& bytes, bool network);

// The bytes after the scrambler header of a file that starts with one (XCHNG\game.sav), inflated and
// unscrambled; false when the file cannot be opened, its header is short or its data is damaged.
[[nodiscard]] bool readSavegameBytes(const char* name, std::vector<uint8_t>& bytes);
// Reads the magic and version: the version (0 for the old form, whose first word of section 1 is
// then in firstWord); false, the load refused, for a version this program does not read.
[[nodiscard]] bool parseSavegameVersion(SaveIn& in, uint32_t& version, uint32_t& firstWord);
// Whether a whole savegame file (single-play or network form) inflates with a right check value and
// holds a readable head: menu block, scrambler header, magic and version.
[[nodiscard]] bool checkSavegameFile(const char* path, bool network);
