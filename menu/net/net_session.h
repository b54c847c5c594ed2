#pragma once
// The lobby's session on the DirectPlay object of the shared record.

namespace NetSession {
// Makes the DirectPlay object and the lobby's state ready for a connection: false when it cannot.
[[nodiscard]] bool init();
// Leaves the DirectPlay session the shared record still holds and releases the object.
void leave();
// Releases the lobby's connection of the session.
void releaseLobby();
} // namespace NetSession

// Once a menu frame: receives and answers the lobby's messages.
void netPump();
