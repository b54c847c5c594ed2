// Who plays on this machine and which peer carries each player: read everywhere (units, view,
// statistics), so kept apart from the turn step that fills them.
#include "game/flow/net.h"

namespace Net {
uint32_t localPlayer = 0;
int32_t playerOfSlot[PEER_SLOTS] = {};
int32_t slotOfPlayer[PLAYER_SLOTS] = {};
uint32_t tick = 0;
} // namespace Net
