#pragma once
// A small complete description set: the misc name lists, "misc\misc", "misc\sounds", "desc.lng" and
// a few descriptions of every kind that load and link together, with the effect animations they
// name. Demo folders and tests start from it.
#include "tools/desc/desc_writer.h"

#include <string>
#include <vector>

// The set's hit types, in their order: "bullet", "shell" and "flak". Fixtures that add their own write
// these first so the set's hit numbers stay.
std::vector<HitTypeLine> basicHitTypes();

// Writes the set into the game data folder; false when a file cannot be written.
bool writeBasicDescriptions(const std::string& folder);
