#pragma once
// Splitting a savegame for its load. A savegame file is one gzip stream:
//   network saves only: 16-byte save identity, u32 player mask (bit p: player p's peer was there);
//   u32 length L and L bytes that become "XCHNG\menu.sav" (the menu's own records);
//   the rest, from the scrambler header on, which becomes "XCHNG\game.sav" for the game to read.
// The menu splits a savegame when the player chooses it; the host does the same for a load from its
// command line or from the battle. Names are Windows-style names of the platform's file layer.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SAVEGAME_IDENTITY_BYTES = 16;
constexpr uint32_t SAVEGAME_NETWORK_HEAD_BYTES = 20; // identity and player mask
constexpr const char* SPLIT_MENU_SAV = "XCHNG\\menu.sav";
constexpr const char* SPLIT_GAME_SAV = "XCHNG\\game.sav";

// The whole inflated content of a gzip savegame at a disk path; false when it cannot be opened or zlib
// finds it damaged or cut short.
[[nodiscard]] bool inflateSavegameFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the two files of a single-play savegame; false, with neither file left behind, when the
// savegame cannot be opened, is damaged, or its menu block is longer than the file.
[[nodiscard]] bool extractSaveGame(const char* savegame);
// The same for a network savegame, whose first 20 bytes are passed over.
[[nodiscard]] bool extractMultiplayerSave(const char* savegame);
// The first 20 bytes of a network savegame: identity, then the player mask; false when short.
[[nodiscard]] bool readSaveIdentity(const char* savegame, uint8_t (&head)[SAVEGAME_NETWORK_HEAD_BYTES]);
