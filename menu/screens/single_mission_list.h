#pragma once
// The list of single missions: every single mission container found on the data search path (mounted
// pack archives included) in a missions folder, each as "NAME: title" (the file name up to its last "."
// in upper case, then the container's title) or the name alone when it has no title, in ascending byte
// order. Files that are no single mission container, and names that are not plain file names, are left
// out; the list keeps the first MENU_STRING_LIST_MAX texts.
#include <string>
#include <vector>

// The list texts of the "*.ksm" files of the folder (a prefix of the search path, with its separator).
std::vector<std::string> listSingleMissions(const std::string& folder);
// The mission's name in a list text: the text up to its first ":", the whole text without one (a title
// may hold a ":" of its own).
std::string singleMissionName(const std::string& text);
// The container of a list text: folder, name, ".ksm".
std::string singleMissionPath(const std::string& folder, const std::string& text);
