#pragma once
// Whole files carried inside a savegame: a u32 length n, then the file's n bytes. A file that cannot
// be opened when saving is carried as n = 0; loading writes the n bytes back to the file, made anew.
#include "game/flow/savegame.h"

#include <cstdint>

// The longest file a savegame carries; a longer length read back is damage.
constexpr uint32_t SAVE_FILE_BLOCK_MOST = 64u << 20;
constexpr const char* MENU_SAV_FILE = "XCHNG\\menu.sav";

// Writes the length and bytes of the file at path (0 and nothing when it cannot be opened); false when
// a write fails, or the file cannot be read whole or is longer than SAVE_FILE_BLOCK_MOST.
[[nodiscard]] bool saveFileBlock(SaveOut& out, const char* path);
// Reads a carried file into a new file at path (an existing one is replaced); refuses a length over
// SAVE_FILE_BLOCK_MOST or past the end of the savegame, and a file that cannot be written.
[[nodiscard]] bool loadFileBlock(SaveIn& in, const char* path);
