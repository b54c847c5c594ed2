#pragma once
// "XCHNG\menu.sav" of a network game: the 428-byte record of how the room started the game. The game
// module copies the file into every savegame without reading it; whoever starts a network game writes
// it, and whoever resumes a network savegame reads it back from the split savegame. Little-endian:
//   u32 game speed (0..14; a tick lasts 4 x (15 - speed) ms), six u32 capture-the-flags option words,
//   u32 seed, u32 latency in ms, bytes: local slot, nation, colour index, team; 12 player names of 32
//   bytes (zero-terminated inside the field); u32 network savegames scrambled (non-zero).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t MENU_SAV_BYTES = 428;
constexpr uint32_t MENU_SAV_PLAYERS = 12;
constexpr uint32_t MENU_SAV_NAME_BYTES = 32;
constexpr uint32_t MENU_SAV_OPTION_WORDS = 6;
constexpr uint32_t MENU_SAV_SPEED_MAX = 14; // speed 15 would give ticks of no length
constexpr const char* MENU_SAV_PATH = "XCHNG\\menu.sav";

struct MenuSav {
    uint32_t speed = 0;
    std::array<uint32_t, MENU_SAV_OPTION_WORDS> options{};
    uint32_t seed = 0;
    uint32_t latencyMs = 0;
    uint8_t localSlot = 0;
    uint8_t nation = 0;
    uint8_t colour = 0;
    uint8_t team = 0;
    std::array<std::string, MENU_SAV_PLAYERS> names; // at most 31 characters are kept
    uint32_t scrambled = 0;
};

// The record's bytes; names longer than their field are cut to 31 characters.
std::vector<uint8_t> writeMenuSav(const MenuSav& record);
// Decodes the record; false when the bytes are not exactly one record or the speed is beyond 14.
[[nodiscard]] bool readMenuSav(const std::vector<uint8_t>& bytes, MenuSav& record);

// The file under its Windows-style name; false when it cannot be written.
[[nodiscard]] bool writeMenuSavFile(const MenuSav& record);
// The file read and decoded; false when it is missing or not one record.
[[nodiscard]] bool readMenuSavFile(MenuSav& record);
