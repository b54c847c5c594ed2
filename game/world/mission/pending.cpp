// Placeholders of the players table and mission description, until they are read from the mission.
#include "game/world/mission/mission.h"

Player players[PLAYER_COUNT]{};

bool loadPlayers() {
    return true;
}
void freePlayers() {}
bool readMissionDesc() {
    return true;
}
