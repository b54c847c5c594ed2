#pragma once
// The single missions that have a rating table, as the ratings screen lists them: each by its name and
// the title of its mission container.
#include <string>

class MenuStringList;

// "%s: %s" of the name and the title of the single mission container of that name ("%s%s.ksm" in the
// single missions' folder, through the data search path); the name alone when the container is
// missing or has no title.
std::string missionTitle(const std::string& mission);
// Fills the list with the tables of the ratings folder that match the mask ("*.rts"): each file's name
// up to its last "." through missionTitle, all in ascending byte order. Names that are not plain file
// names are left out.
void listRatedMissions(const std::string& mask, MenuStringList& list);
