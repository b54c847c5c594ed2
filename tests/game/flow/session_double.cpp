// The session record of the flow tests: the flow reads and sets the pause word in it, and the
// session's library, which would bring every subsystem, is not linked.
#include "game/session/session.h"

SessionState session{};
