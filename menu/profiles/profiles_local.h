#pragma once
// What the profile files share inside the folder: the host string ids of their settings and the check
// that stands before every path made from a profile name.
#include <cstdint>

// The current player's folder (root, name, backslash), where savegames and replays are found.
constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
// The profiles root: a folder prefix; empty takes the folder of the user's data.
constexpr uint32_t STR_SETTING_PROFILES_FOLDER = 55;

// isSafeProfileName, and when the name is not safe a line on the debug log saying what refused it.
[[nodiscard]] bool acceptProfileName(const char* name, const char* operation);
