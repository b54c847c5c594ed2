#pragma once
// The list of a player's savegames or replays: the files of a folder that match a mask, each by its
// name up to the last "." in upper case, the newest first and files of one time in name order. Names
// that are not plain file names are left out, and the list keeps the newest MENU_STRING_LIST_MAX.
#include <string>
#include <vector>

// The display names of the files matching "folder + mask".
std::vector<std::string> listSavedFiles(const std::string& folder, const std::string& mask);
