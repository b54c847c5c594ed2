#pragma once
// The player map of a network game, "XCHNG\TOGAME\mplay_info" (488 bytes, little-endian): i32 index of
// this machine's entry (-1: none), u32 unused, then twelve 40-byte entries of name[32] (zero-terminated
// inside the field), u32 DirectPlay player id (0xFFFFFFFF: an empty entry), byte nation, byte team,
// u16 colour (RGB 5-6-5). Whoever seats the players of a network game writes it; the game reads it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t PLAYER_MAP_BYTES = 488;
constexpr uint32_t PLAYER_MAP_ENTRIES = 12;
constexpr uint32_t PLAYER_MAP_NAME_BYTES = 32;
constexpr uint32_t PLAYER_MAP_EMPTY = 0xFFFFFFFF;
constexpr const char* PLAYER_MAP_PATH = "XCHNG\\TOGAME\\mplay_info";

struct PlayerMapEntry {
    std::string name; // at most 31 characters are kept
    uint32_t id = PLAYER_MAP_EMPTY;
    uint8_t nation = 0;
    uint8_t team = 0;
    uint16_t colour = 0;
};

struct PlayerMap {
    int32_t localIndex = -1;
    uint32_t unused = 0;
    std::array<PlayerMapEntry, PLAYER_MAP_ENTRIES> entries;
};

std::vector<uint8_t> writePlayerMap(const PlayerMap& map);
// Decodes the map; false unless the bytes are exactly one map.
[[nodiscard]] bool readPlayerMap(const std::vector<uint8_t>& bytes, PlayerMap& map);

// The file under its Windows-style name; false when it cannot be written.
[[nodiscard]] bool writePlayerMapFile(const PlayerMap& map);
// The file read and decoded; false when it is missing or not one map.
[[nodiscard]] bool readPlayerMapFile(PlayerMap& map);
