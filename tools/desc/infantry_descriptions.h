#pragma once
// The soldiers of the basic descriptions: a rifleman ("rifleman", a guner), an officer ("officer", a
// guner who leads), a medic ("medic"), a sapper ("sapper", a miner) and the gun crew soldier ("art"),
// each with its generated ".rs2", in the first side's camouflage; the same soldiers for the other side
// under the prefix "ru_" ("ru_rifleman" ...), drawn with the first side's pictures in the other
// camouflage; and the soldier palette "sold.pl" that they share. The weapons fire the basic shots
// "bullet" and "frag".
#include "tools/desc/desc_writer.h"

#include <string>
#include <vector>

// The camouflage words of the two sides' soldiers; "misc" tints each one's colour scheme.
constexpr const char* INFANTRY_OWN_CAMOUFLAGE = "german";
constexpr const char* INFANTRY_ENEMY_CAMOUFLAGE = "russian";
constexpr const char* INFANTRY_ENEMY_PREFIX = "ru_";

// The description lines of each soldier kind, by list entry.
struct InfantryKind {
    DescListEntry entry;
    std::vector<std::string> lines;
};
const std::vector<InfantryKind>& infantryKinds();

// Writes the descriptions, their graphics files and "sold.pl" into the game folder and appends
// their list entries to `units`; false when a file cannot be written.
bool writeInfantryDescriptions(const DescWriter& writer, const std::string& folder,
                               std::vector<DescListEntry>& units);
