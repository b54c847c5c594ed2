#pragma once
// Players, mission objects and phrases.
#include "game/world/mission/players.h"

[[nodiscard]] bool readMissionDesc(); // "mis_desc", mission objects and phrases; false on failure
// Reads the mission's phrases from the exchange folder; false on failure.
[[nodiscard]] bool readMissionPhrases();
// Frees the mission's phrases (session end).
void freePhrases();
// Reads the mission's objects from the exchange folder; false on failure.
[[nodiscard]] bool readMissionObjects();
