#pragma once
// Writes "user.pl": the interface colour table, 256 little-endian 5-6-5 colours. The game puts the
// players' colours over entries 64 and up; the rest are the texts, bars, marks, the fog and the drag
// box.
#include <array>
#include <cstdint>
#include <vector>

using UserColours = std::array<uint16_t, 256>;

// The file's bytes for the colours.
std::vector<uint8_t> writeUserPalette(const UserColours& colours);
// The demo's colours: a dark bar background (1), green, yellow and red bars (2, 3, 4), a dark
// blue-grey fog (31), a white selection frame (52), light texts (62, 63 and the players' default
// entries), and a bright green drag box (96); every other entry a mid grey.
UserColours demoUserColours();
