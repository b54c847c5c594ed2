// The menu's hold on the turn clock: in single play an open in-game menu (and the phrase window that
// is one) stops the clock between two ticks rather than pausing the world within a turn. Nothing the
// battle keeps changes, so a recording made with the menu open plays back tick for tick, and a
// viewer's menu during play-back leaves the recorded pause word alone.
#include "game/flow/flow.h"
#include "game/session/session.h"

void pauseForMenuWindow() {
    if (session.networkGame == 0)
        session.clockHolds |= CLOCK_HOLD_MENU;
}

void resumeAfterMenuWindow() {
    session.clockHolds &= ~CLOCK_HOLD_MENU;
}
