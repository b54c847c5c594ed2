#pragma once
// LobbyPlayer: a player as the game room describes them, whose 123 bytes are also a profile's info
// file. Texts sit in fixed-width fields padded with zeros; a text that fills its field has no
// terminating zero, so the reader bounds every text by its field's width and never looks past it.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t LOBBY_PLAYER_SIZE = 123;
// Widths of the text fields, in bytes, in record order.
constexpr size_t LOBBY_PLAYER_NAME_WIDTH = 32;
constexpr size_t LOBBY_PLAYER_REALNAME_WIDTH = 20;
constexpr size_t LOBBY_PLAYER_CLAN_WIDTH = 16;
constexpr size_t LOBBY_PLAYER_WEB_ADDRESS_WIDTH = 25;
constexpr size_t LOBBY_PLAYER_INFO_WIDTH = 25;

struct LobbyPlayer {
    std::string name;     // the profile's info file leaves it empty: the folder carries the name
    std::string realname; // the player's full name
    std::string clan;
    std::string webAddress; // shown in the player's information
    std::string info;       // a free information line
    uint8_t nation = 0;
    uint8_t colour = 0; // colour index
    uint8_t team = 0;
    uint8_t ready = 0;
    uint8_t downloadPercent = 0; // of the map, while it is sent
};

// Writes the 123 bytes; each text is cut to its field's width.
void writeLobbyPlayer(ByteWriter& out, const LobbyPlayer& player);
// Reads the 123 bytes; false, with the record unchanged, when the reader runs short.
[[nodiscard]] bool readLobbyPlayer(ByteReader& in, LobbyPlayer& player);
