#pragma once
// Writes the demo game folder that scripts/run starts the game on and the end-to-end tests use: the
// host's ini file with the search paths, the game data made by the project's own writers, and a
// single mission in the exchange folder. The folder grows with the game.
#include <string>

// False, with a reason, when a file cannot be written.
bool writeDemoFolder(const std::string& folder, std::string& error);
