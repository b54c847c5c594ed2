#pragma once
// The soldiers of the basic descriptions: a rifleman ("rifleman", a guner), a medic ("medic"), a
// sapper ("sapper", a miner) and the gun crew soldier ("art"), each with its generated ".rs2", and the
// soldier palette "sold.pl" that they share. The weapons fire the basic shots "bullet" and "frag".
#include "tools/desc/desc_writer.h"

#include <string>
#include <vector>

// The description lines of each soldier kind, by list entry.
struct InfantryKind {
    DescListEntry entry;
    std::vector<std::string> lines;
};
const std::vector<InfantryKind>& infantryKinds();

// Writes the four descriptions, their graphics files and "sold.pl" into the game folder and appends
// their list entries to `units`; false when a file cannot be written.
bool writeInfantryDescriptions(const DescWriter& writer, const std::string& folder,
                               std::vector<DescListEntry>& units);
