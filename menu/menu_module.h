#pragma once
// The menu module's three callbacks behind its exports, and what they start: menuInit on init chain B,
// menuPlay on the play chain, menuDone on the done chain, all three at the same priority.
#include <cstdint>

constexpr int32_t MENU_PRIORITY = 0x10000000;
// What GetVurtVersion answers: the version of the mission containers this menu reads.
constexpr int32_t MENU_VURT_VERSION = 535;

// Host string ids of the settings menuInit reads.
constexpr uint32_t STR_PATHS_MENU = 74;        // a path list mounted before the game's (158)
constexpr uint32_t STR_PATH_ADD_ONS = 162;     // the folder of the add-on mission sets
constexpr uint32_t STR_CAMPAIGNS_PREFIX = 160; // the name prefix an add-on set is mounted under

// The phase's start: 1, or 0 to tell the host to leave the program.
uint32_t menuInit();
// Once a frame: always 1; ends the phase by writing the HostState word.
uint32_t menuPlay();
uint32_t menuDone();

class MenuWidget;

// The frame's input loop: the controller runs at least once, and once more for every event waiting; an
// event no widget took is dropped after it was offered on two passes. True when the controller asked
// to quit.
bool runMenuInputPasses(MenuWidget* controller);

// Mounts every "*.ksx" of the add-on folder as a pack archive under "<campaigns prefix>NNN\", numbered
// from 1 in the order the folder search returns them; a set that fails to mount keeps its number for
// the next. The number of sets mounted.
int32_t mountAddOnSets();
