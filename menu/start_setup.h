#pragma once
// The network start setup: the 744 bytes the controller's network start builds in memory, from which
// "XCHNG\TOGAME\mplay_info" and the 'M' mission start record are made. Little-endian:
//   char[256] path of the map pack (zero-terminated inside the field), then the player map of
//   "mplay_info" (i32 local index, u32 0, twelve 40-byte StartPlayer entries; see exchange/player_map.h).
#include "exchange/player_map.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t START_SETUP_BYTES = 744;
constexpr uint32_t START_SETUP_PATH_BYTES = 256;

struct NetworkStartSetup {
    std::string mapPackPath; // at most 255 characters are kept
    MplayInfo players;
};

std::vector<uint8_t> writeStartSetup(const NetworkStartSetup& setup);
// Decodes the setup; false unless the bytes are exactly one setup whose path ends inside its field.
[[nodiscard]] bool readStartSetup(const std::vector<uint8_t>& bytes, NetworkStartSetup& setup);

// A player's StartPlayer colour, RGB 5-6-5, from the 8-bit channels of the player colour table entry of
// the player's colour index.
uint16_t startPlayerColour(uint8_t red, uint8_t green, uint8_t blue);
