#pragma once
// The player map of a network game, "XCHNG\TOGAME\mplay_info", left by the menu: the local player's
// index among twelve room entries, and each entry's name, DirectPlay player id, nation, team and
// colour. 488 bytes, little-endian.
#include <cstdint>

constexpr uint32_t MPLAY_INFO_BYTES = 488;
constexpr int MPLAY_START_PLAYERS = 12;
constexpr uint32_t START_PLAYER_NAME_BYTES = 32;
constexpr uint32_t START_PLAYER_NO_ID = 0xFFFFFFFF; // an empty entry
constexpr const char* MPLAY_INFO_PATH = "XCHNG\\TOGAME\\mplay_info";

struct StartPlayer {
    char name[START_PLAYER_NAME_BYTES + 1] = {}; // always terminated
    uint32_t id = START_PLAYER_NO_ID;
    uint8_t nation = 0;
    uint8_t team = 0;
    uint16_t colour = 0;
};

struct MplayInfo {
    int32_t localIndex = -1; // the local player's entry; -1 when none is this machine's
    uint32_t reserved = 0;
    StartPlayer players[MPLAY_START_PLAYERS];
};

// Decodes the file's bytes; false when fewer than MPLAY_INFO_BYTES are given.
[[nodiscard]] bool readMplayInfo(const uint8_t* bytes, uint32_t length, MplayInfo& info);
