#pragma once
// The client side of the lobby: every machine, the host's included, joins the room as a client and
// mirrors its state.
#include "menu/network_start.h"

#include <cstdint>

namespace NetClient {
// Joins the session chosen or created: false when it cannot.
[[nodiscard]] bool join();
// True once the host sent the room's state.
bool hasRoomState();
// The tick count at which the host's start countdown ends, as received.
uint32_t startTime();
// The room as the client holds it; false while there is none.
[[nodiscard]] bool room(RoomSnapshot& room);
} // namespace NetClient
