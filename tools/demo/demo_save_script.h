#pragma once
// The input script that makes the demo's savegame: the host plays the demo headless at 1024 x 768 with
// a 40 ms frame clock and this script, in which the player hitches the anti-tank gun to its van and
// sends it over the bridge, orders a squad into its farmhouse and launches a reconnaissance sortie;
// while the van tows, the squad goes in and the plane flies, F5 opens the save page, the name is typed
// and Return saves it as DEMO.kss in the game folder.
#include <cstdint>
#include <string>

constexpr const char* DEMO_SAVEGAME_NAME = "DEMO";
// The host's frames for the run: the savegame is written before the last.
constexpr int32_t DEMO_SAVE_RUN_FRAMES = 300;
constexpr int32_t DEMO_SAVE_SCREEN_WIDTH = 1024;
constexpr int32_t DEMO_SAVE_FRAME_MS = 40;

std::string demoSaveScript();
