#pragma once
// The interface colour table of "user.pl": 256 colours for texts, bars, marks and the fog, with the
// players' colours at 64 + p. The palette registry rebuilds the display-format table from the colours
// as stored whenever the brightness changes; userPalette (view.h) gives the display-format entries.
#include <cstdint>

constexpr const char* USER_PALETTE_FILE = "user.pl";
constexpr int32_t USER_PALETTE_COLOURS = 256;
constexpr int32_t USER_PALETTE_BYTES = 2 * USER_PALETTE_COLOURS;
// The players' colours replace the entries from here on, one per player.
constexpr int32_t USER_PALETTE_PLAYER_FIRST = 64;
// The registry's loader number of the table, and the name it is registered under.
constexpr int32_t PALETTE_LOADER_USER = 5;
constexpr const char* USER_PALETTE_NAME = "!5!";

// The 5-6-5 colour of an entry as stored in "user.pl" (0 for entries outside 0..255 and before a load).
uint16_t userPaletteStored(int32_t entry);
// The registry's generator: the stored colours with the players' colours, 512 bytes; 0 when the
// destination is smaller.
int32_t generateUserPalette(const char* argument, void* destination, int32_t byteCount);
// Session end: the stored colours and the table back to zero.
void resetUserPalette();
