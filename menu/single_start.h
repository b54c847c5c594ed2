#pragma once
// The starts of single play that the menu makes without showing a screen: the last mission again, and a
// single-player savegame.
#include <cstdint>

// Prepares the last single-player mission again from "XCHNG\menu.sav": 1, or 0 when the file cannot be
// opened.
int32_t reloadLastMission();
// Prepares the SessionSetup and "XCHNG\menu.sav" for the single-player mission in the exchange folder: 1,
// or 0 on failure.
int32_t startSingleGame();
// Unpacks the single-player savegame of that name into the exchange folder and sets the SessionSetup for
// loading it: non-zero on success, 0 on failure.
int32_t loadSingleSave(const char* name);
