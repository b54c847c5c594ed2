// The session record on its own: the flow's turn clock and commands read and set it, and programs
// that run the flow without the whole session (tests, tools) still find it.
#include "game/session/session.h"

SessionState session;
