#pragma once
// The seating of a network game before it starts, while there is no lobby: one machine creates a
// DirectPlay session and the others join it. The player map of the game folder says which of its
// twelve entries hold a player; the creator takes the first, and each joining machine the next one in
// the order its player appears. Once every entry has a machine, the creator sends each joiner its
// seat: the entry, every entry's player id and the room's start (speed, capture-the-flags options,
// seed, latency, savegame scrambling), and waits for each to answer. Every machine then plays with the
// same ids and start, and knows its own entry.
//
// Trust: a seat message comes from another machine; its length, its entry and the ids are checked
// before they are used, and anything else is passed over while waiting.
#include "exchange/menu_sav.h"
#include "exchange/player_map.h"
#include "host/options.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class EnetDirectPlay;

// The seat message's form: u32 tag, i32 entry, twelve u32 player ids, u32 speed, six u32 option
// words, u32 seed, u32 latency, u32 scrambled. The answer: u32 tag, i32 entry.
constexpr uint32_t SEAT_MESSAGE_BYTES = 4 + 4 + MPLAY_START_PLAYERS * 4 + 4 + MENU_SAV_OPTION_WORDS * 4 + 12;
constexpr uint32_t SEATED_MESSAGE_BYTES = 8;

// What the machines agree on, and this machine's entry.
struct NetSeats {
    int32_t localIndex = -1;
    std::array<uint32_t, MPLAY_START_PLAYERS> ids{}; // START_PLAYER_NO_ID for entries without a player
    MenuSav room; // speed, options, seed, latency and scrambling; the rest is filled per machine
};

struct SeatingCall {
    NetRole role = NetRole::NONE;
    std::string address;                         // "host:port"; a creator's port 0 picks a free one
    MplayInfo map;                               // the game folder's player map: which entries hold a player
    MenuSav room;                                // the creator's start; a joiner receives the creator's
    std::chrono::milliseconds limit{0};          // how long each wait may last
    std::function<void(const std::string&)> say; // progress for the log
};

// Seats this machine on the open object; false, with the reason, when the session cannot be made or
// joined, an entry stays without a machine, or the seat never comes.
[[nodiscard]] bool seatNetworkGame(EnetDirectPlay& play, const SeatingCall& call, NetSeats& seats,
                                   std::string& error);

// The seat message and its decoding; a message that is not exactly one seat, or that seats its
// addressee on an empty entry, an entry outside the map or at a speed beyond 14, is refused.
std::vector<uint8_t> seatMessage(const NetSeats& seats);
[[nodiscard]] bool readSeatMessage(const std::vector<uint8_t>& bytes, NetSeats& seats);
