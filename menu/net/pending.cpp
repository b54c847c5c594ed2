// Lobby pieces that are not built yet: there is no lobby session, so there is nothing to leave, release,
// pump or free.
#include "menu/net/direct_play_wrapper.h"
#include "menu/net/net_session.h"

void NetSession::leave() {}

void NetSession::releaseLobby() {}

void netPump() {}

void freeDirectPlayLists() {}
