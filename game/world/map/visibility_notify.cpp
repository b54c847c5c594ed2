// The fog of war's hand-off to the land, in a file of its own so that a test program can stand in for
// it and watch which cells the reveal routines tell.
#include "game/world/land/land.h"
#include "game/world/map/visibility.h"

void notifyCellVisibility(int32_t x, int32_t y, uint8_t newByte) {
    notifyLandVisibility(x, y, newByte);
}
