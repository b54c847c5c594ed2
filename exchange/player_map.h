#pragma once
// The player map of a network game, "XCHNG\TOGAME\mplay_info" (488 bytes, little-endian): i32 index of
// this machine's entry (-1: none), u32 unused, then twelve 40-byte StartPlayer entries of name[32]
// (zero-terminated inside the field), u32 DirectPlay player id (0xFFFFFFFF: an empty entry), byte
// nation, byte team, u16 colour (RGB 5-6-5). Whoever seats the players of a network game writes it; the
// game reads it at its network start, on its loading screen and when it names the saved players.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t MPLAY_INFO_BYTES = 488;
constexpr int MPLAY_START_PLAYERS = 12;
constexpr uint32_t START_PLAYER_NAME_BYTES = 32;
constexpr uint32_t START_PLAYER_NO_ID = 0xFFFFFFFF; // an empty entry
constexpr const char* MPLAY_INFO_PATH = "XCHNG\\TOGAME\\mplay_info";

struct StartPlayer {
    std::string name; // at most 31 characters are written; a full 32-byte field reads as 32
    uint32_t id = START_PLAYER_NO_ID;
    uint8_t nation = 0;
    uint8_t team = 0;
    uint16_t colour = 0;
};

struct MplayInfo {
    int32_t localIndex = -1; // the local player's entry; -1 when none is this machine's
    uint32_t unused = 0;
    std::array<StartPlayer, MPLAY_START_PLAYERS> players;
};

std::vector<uint8_t> writeMplayInfoBytes(const MplayInfo& info);
// Decodes the map; false unless the bytes are exactly one map.
[[nodiscard]] bool readMplayInfoBytes(const std::vector<uint8_t>& bytes, MplayInfo& info);

// The file under its Windows-style name; false when it cannot be written.
[[nodiscard]] bool writeMplayInfoFile(const MplayInfo& info);
// The file read and decoded; false when it is missing or not one map.
[[nodiscard]] bool readMplayInfoFile(MplayInfo& info);
