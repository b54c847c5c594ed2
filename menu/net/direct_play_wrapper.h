#pragma once
// The menu's wrapper around the DirectPlay object: its connections, the sessions found and the cached
// session and player descriptions.
#include <cstdint>
#include <string>

// The session description's flags the room sets before the start.
constexpr uint32_t SESSION_NO_NEW_PLAYERS = 0x01;
constexpr uint32_t SESSION_JOIN_DISABLED = 0x20;

// What a lobby that launched the program asks for.
struct LobbySettings {
    std::string playerName;
    bool wantsHost = false;
};

namespace DirectPlayWrapper {
// True while a connection is open; close ends it.
bool isOpen();
void close();
[[nodiscard]] bool connectTcpIp(const char* address);
[[nodiscard]] bool connectIpx();
[[nodiscard]] bool connectModem(const char* phoneNumber);
// The settings of a lobby that launched the program: false when none did.
[[nodiscard]] bool getLobbySettings(LobbySettings& settings);
bool lobbyWantsHost();
// The flags of the session description, and a change of them stored in the session.
uint32_t sessionFlags();
[[nodiscard]] bool setSessionFlags(uint32_t flags);
} // namespace DirectPlayWrapper

// Frees the connection and session lists and the two cached descriptions.
void freeDirectPlayLists();
