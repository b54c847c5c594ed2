#pragma once
// Players, mission objects and phrases.
#include <cstdint>

constexpr int PLAYER_COUNT = 13; // owners 0..11 and 12, nobody
constexpr uint32_t UNIT_OWNER_NOBODY = 12;

// Player kinds.
constexpr uint8_t PLAYER_NONE = 0;
constexpr uint8_t PLAYER_HUMAN = 1;
constexpr uint8_t PLAYER_COMPUTER = 2;
constexpr uint8_t PLAYER_LEFT = 3; // without an army: an observer, or left the game
constexpr uint8_t PLAYER_REMOVED = 4;

struct Player {
    char name[32];
    uint8_t kind;
    uint16_t colour;
    uint8_t nation;
    uint8_t side;
};

extern Player players[PLAYER_COUNT];

[[nodiscard]] bool loadPlayers(); // false on failure
void freePlayers();
[[nodiscard]] bool readMissionDesc(); // "mis_desc", mission objects and phrases; false on failure
