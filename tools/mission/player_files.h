#pragma once
// Writes the players of a mission into an exchange folder: "mis_players" of a single mission, or
// "mplay_info" and the nations' "mis_players" of a network game, each whole or cut short.
#include "tools/mission/exchange_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int PLAYER_FILE_PLANE_GROUPS = 5;
constexpr int PLAYER_FILE_DROP_CARGOS = 2;
constexpr int PLAYER_FILE_CARGO_SLOTS = 4;
constexpr int PLAYER_FILE_START_PLAYERS = 12;
constexpr int PLAYER_FILE_NATIONS = 5;
constexpr uint32_t START_PLAYER_EMPTY = 0xFFFFFFFF; // the player id of an empty room slot
constexpr uint8_t START_PLAYER_NO_ARMY = 10;        // the nation of a player who joins without an army

// One group of support planes: plane type ("avia" description), planes, how many may be sent, delay.
struct PlaneGroupRecord {
    std::string type;
    uint32_t planes = 0;
    uint32_t allowance = 0;
    uint32_t seconds = 0;
};

// What a transport (record 0) or crate plane (record 1) drops: value, experience %, four unit types.
struct DropCargoRecord {
    uint8_t value = 0;
    uint8_t experiencePercent = 0;
    std::array<std::string, PLAYER_FILE_CARGO_SLOTS> unitTypes;
    std::array<uint8_t, PLAYER_FILE_CARGO_SLOTS> counts{};
};

// A player of a single mission: name, side, colour, nation, entry direction, planes and cargo.
struct SinglePlayerRecord {
    std::string name;
    uint8_t side = 0;
    uint16_t colour = 0;
    uint8_t nation = 0;
    uint8_t entryDirection = 0;
    std::array<PlaneGroupRecord, PLAYER_FILE_PLANE_GROUPS> planeGroups;
    std::array<DropCargoRecord, PLAYER_FILE_DROP_CARGOS> dropCargo;
};

// The players of a single mission, in owner order; the count written is the number of records.
struct SinglePlayers {
    std::vector<SinglePlayerRecord> players;
};

// A room slot of a network game (a `StartPlayer` of "mplay_info"): name, id, nation, team, colour.
struct StartPlayerRecord {
    std::string name;
    uint32_t playerId = START_PLAYER_EMPTY;
    uint8_t nation = 0;
    uint8_t team = 0;
    uint16_t colour = 0;
};

// The planes and cargo of one nation in a network game; the 37-byte head holds a name the game does
// not read and, at byte 32, the nation's entry direction.
struct NationBlockRecord {
    std::string name;
    uint8_t entryDirection = 0;
    std::array<PlaneGroupRecord, PLAYER_FILE_PLANE_GROUPS> planeGroups;
    std::array<DropCargoRecord, PLAYER_FILE_DROP_CARGOS> dropCargo;
};

// The players of a network game: the local player's room slot, the twelve room slots and the five
// nations (by nation number).
struct NetworkPlayers {
    int32_t localIndex = 0; // the slot of the machine that reads the folder
    std::array<StartPlayerRecord, PLAYER_FILE_START_PLAYERS> startPlayers;
    std::array<NationBlockRecord, PLAYER_FILE_NATIONS> nations;
};

// "mis_players" of a single mission under gameFolder; false, with a reason, when it cannot be written.
[[nodiscard]] bool writeSinglePlayers(const std::string& gameFolder, const SinglePlayers& players,
                                      ExchangeCut cut, std::string& error);
// "mplay_info" and "mis_players" of a network game, each with its own cut.
[[nodiscard]] bool writeNetworkPlayers(const std::string& gameFolder, const NetworkPlayers& players,
                                       ExchangeCut mplayInfoCut, ExchangeCut misPlayersCut,
                                       std::string& error);
