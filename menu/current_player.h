#pragma once
// The current player's name: the profile the player chose, or the local player of the game that just
// ended. The single-player starts write it into the exchange folder.
#include <string>

const std::string& currentPlayerName();
void setCurrentPlayerName(const std::string& name);
