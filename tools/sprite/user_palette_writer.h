#pragma once
// Writes "user.pl": the interface colour table, 256 little-endian 5-6-5 colours. The game puts the
// players' colours over entries 64 and up; the rest are the texts, bars, marks, the fog and the drag
// box.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

using UserColours = std::array<uint16_t, 256>;

// The capture-the-flags mode's 13 flag colours from entry 128 on (byte offset 256): colour 0 for a
// flag its viewer's side can no longer capture, then colour 1 + g for flag group g (0..11).
constexpr size_t USER_FLAG_COLOURS_FIRST = 128;
constexpr size_t USER_FLAG_COLOURS = 13;

// The file's bytes for the colours.
std::vector<uint8_t> writeUserPalette(const UserColours& colours);
// The demo's colours: a dark bar background (1), green, yellow and red bars (2, 3, 4), a dark
// blue-grey fog (31), a white selection frame (52), light texts (62, 63 and the players' default
// entries), a bright green drag box (96), and the flag colours: a pale grey, then twelve strong colours
// far apart and none of them grey, so that a flag tinted with one shows its group; every other entry a
// mid grey.
UserColours demoUserColours();
