#pragma once
// The host side of the lobby: the machine that creates the session and keeps the room.
#include <cstdint>

namespace NetHost {
// Creates the session on the open connection and starts keeping the room: false when it cannot.
[[nodiscard]] bool start();
// True while this machine runs the room.
bool running();
// The start countdown: rises by one a countdown step, 12 once every player acknowledged the start.
int32_t countdown();
} // namespace NetHost
