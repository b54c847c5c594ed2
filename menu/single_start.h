#pragma once
// The starts of single play that the menu makes without showing a screen: the last mission again, and a
// single-player savegame.
#include "menu/single_menu_sav.h"

#include <cstdint>

// The text setting of the single missions' folder.
constexpr uint32_t STR_SETTING_MISSIONS_FOLDER = 156;

// Prepares the last single-player mission again from "XCHNG\menu.sav": 1, or 0 when the file cannot be
// opened.
int32_t reloadLastMission();
// The single-player menu block of the last start or load: the screens put the single mission's name in
// it, the starts fill in the rest and write it into "XCHNG\menu.sav".
SingleMenuBlock& singleMenuBlock();
// Unpacks a single mission into the exchange folder: the file of that name on disk when there is one,
// else the file of that name in the single missions' folder on the data search path. 1, or 0 when
// neither can be unpacked.
int32_t loadSingleMissionFile(const char* name);
// Prepares the SessionSetup and "XCHNG\menu.sav" for the single-player mission in the exchange folder: 1,
// or 0 on failure.
int32_t startSingleGame();
// Unpacks the single-player savegame of that name into the exchange folder and sets the SessionSetup for
// loading it: non-zero on success, 0 on failure.
int32_t loadSingleSave(const char* name);
