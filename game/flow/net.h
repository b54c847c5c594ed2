#pragma once
// The turn clock: the game advances in ticks of fixed length, grouped into network turns of a fixed
// number of ticks. Once per frame Net::turn decides whether a tick is due, builds the local command
// pack at the first tick of each turn, and at the last tick waits until every peer's pack of the turn
// has arrived and executes them all in peer order. Single play runs the same step with one peer whose
// pack loops back, so every machine of a game executes the same packs at the same ticks.
#include <cstdint>

namespace Net {
constexpr int PLAYER_SLOTS = 13; // player indexes 0..12
constexpr int PEER_SLOTS = 16;   // peer indexes 0..15
// A turn has at least two ticks: its pack is built once even when its last tick has to wait.
constexpr uint32_t MIN_TICKS_PER_TURN = 2;

// Private message kinds.
constexpr uint8_t PRIVATE_CHAT = 0;
// Chat addressing modes; any other mode addresses the player given as a.
constexpr int32_t CHAT_ALL = 0;
constexpr int32_t CHAT_ALLIES = 1;
constexpr int32_t CHAT_ENEMIES = 2;

extern uint32_t localPlayer;               // the local player's index in the player table
extern int32_t playerOfSlot[PEER_SLOTS];   // player index of each peer; -1 none
extern int32_t slotOfPlayer[PLAYER_SLOTS]; // peer index of each player; -1 none
extern uint32_t tick;                      // ticks performed since the session started, paused too

// Opens the driver for the session (the player map in a network game); false fails the start.
[[nodiscard]] bool start();
// One frame's step; true when a tick was performed (the frame then updates the world unless paused).
[[nodiscard]] bool turn();
void stop();
// Hands the local player's pack of the turn to the driver, which delivers it to every peer.
void sendCommandPack(const uint8_t* bytes, uint32_t length);
// A private message of a kind to the human players (kind 1 or 3) of a player mask.
void sendPrivate(uint32_t playerMask, uint8_t kind, const uint8_t* data, uint32_t dataLength,
                 const char* text, uint32_t textLength);
// A player's leave command was executed: the player is dropped from the session.
void leave(uint32_t player);
// The driver dropped a peer for a reason: the game mode learns that its player left.
void onPeerDropped(uint32_t peer, uint32_t reason);
} // namespace Net

// A chat line to all players, the local side, the other sides or one player (mode, a), with a and b
// shown to the receivers.
void sendChat(int32_t mode, uint16_t a, uint16_t b, const char* text);
// A private message from a player arrived.
void deliverPrivate(uint32_t player, const uint8_t* bytes, uint32_t length);

// Interface services of the turn clock.
// A received chat line is shown.
void onChatMessage(uint32_t player, uint16_t a, uint16_t b, const char* text);
// The dialog shown while a turn waits for silent peers: it holds the local user's vote of peers to drop.
namespace DropDialog {
void show();
void hide();
uint32_t voteMask();
} // namespace DropDialog
