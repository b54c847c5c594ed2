#pragma once
// The hidden credits: typed on the credits screen, a key sequence replaces the credits by those of
// "main_gr.pck". The sequence is kept scrambled by KEY_SCRAMBLE and the file by TEXT_SCRAMBLE, so
// neither reads as text in the program or the data; the data writer scrambles with the same constants.
#include <array>
#include <cstdint>

constexpr uint8_t CREDITS_KEY_SCRAMBLE = 0x5C;
constexpr uint8_t CREDITS_TEXT_SCRAMBLE = 0x3B;
// The key, each character XOR CREDITS_KEY_SCRAMBLE.
constexpr std::array<uint8_t, 6> CREDITS_KEY = {0x26, 0x2D, 0x28, 0x39, 0x3D, 0x31};
constexpr const char* HIDDEN_CREDITS_FILE = "main_gr.pck";
constexpr const char* CREDITS_FILE = "credits.seq";
