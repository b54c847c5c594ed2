#include "menu/current_player.h"

namespace {
// Before a profile is chosen, the name that no player can type.
std::string g_currentPlayerName = "<<>>";
} // namespace

const std::string& currentPlayerName() {
    return g_currentPlayerName;
}

void setCurrentPlayerName(const std::string& name) {
    g_currentPlayerName = name;
}
