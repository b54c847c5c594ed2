#pragma once
// The two-player battle that unit tests and benchmarks set up by hand: the local player 0 on side 0
// against player 1 on side 1, enemies of each other, every player's morale shifts at 0.
#include "game/flow/net.h"
#include "game/world/mission/players.h"

inline void opposeFirstTwoPlayers() {
    Net::localPlayer = 0;
    players[0].side = 0;
    players[1].side = 1;
    playerSideBit[0] = 1;
    playerSideBit[1] = 2;
    playerEnemyMask[0] = 1u << 1;
    playerEnemyMask[1] = 1u << 0;
    for (Player& p : players)
        p.incomingShift = p.outgoingShift = 0;
}
