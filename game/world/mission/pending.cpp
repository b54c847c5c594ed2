// Placeholders of the players table and mission description, until they are read from the mission.
#include "game/world/mission/mission.h"

Player players[PLAYER_COUNT]{};

int loadPlayers() {
    return 1;
}
void freePlayers() {}
int readMissionDesc() {
    return 1;
}
