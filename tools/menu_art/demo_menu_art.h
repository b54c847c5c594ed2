#pragma once
// Writes the menu module's data into a game's data folder (a folder the menu's search paths mount):
// the 41 picture packs, the nine fonts, the cursor, "menufile" with "menu.lng" and "menures.lng", and
// the JPEG backgrounds, the credits and "Campaign.seq".
#include <string>

// False, with a reason, when a file cannot be written.
[[nodiscard]] bool writeDemoMenuArt(const std::string& dataFolder, std::string& error);
