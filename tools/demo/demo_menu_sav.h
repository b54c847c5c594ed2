#pragma once
// "XCHNG\menu.sav" of the demo's single mission, as the menu writes it before it starts a single game:
// the current head (the player, no mission file, no campaign) and a state bundle without campaign files.
// With it the menu can start the mission again when the player asks for a restart.
#include <string>

[[nodiscard]] bool writeDemoSingleMenuSav(const std::string& folder, std::string& error);
