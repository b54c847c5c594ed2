#pragma once
// What the files of the players table share among themselves.
#include "game/world/mission/players.h"

// Frees the planes of every group, sets up the side table of the mode, clears every player record
// and remembers the mode for computePlayerMasks.
void resetPlayers(PlayMode mode);
// Frees the plane command buffer of every owner.
void freePlaneCommandBuffers();
