#pragma once
// Players, mission objects and phrases.
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"

constexpr const char* MISSION_DESC_FILE = "XCHNG\\TOGAME\\mis_desc";
// Reads "XCHNG\TOGAME\mis_desc" to its end, whether or not it exists; true.
[[nodiscard]] bool readMissionDesc();
// Reads the mission's phrases from the exchange folder (loadPhrases); false on failure.
[[nodiscard]] bool readMissionPhrases();
// Frees the mission's phrases (session end).
void freePhrases();
// Reads the mission's objects from the exchange folder (loadMisObjects); true.
[[nodiscard]] bool readMissionObjects();
