#pragma once
// "XCHNG\menu.sav" of single play as a whole: the head (menu/single_menu_sav.h) and the state bundle of
// "XCHNG\STATE" after it. The menu writes it before every single-player start, so that every savegame
// carries the campaign's state; a savegame's split copy gives the state back.
#include "menu/single_menu_sav.h"

// Writes the head and the bundle of the current STATE files; false when the file cannot be written.
[[nodiscard]] bool writeSingleMenuSavFile(const SingleMenuBlock& block);
// Reads the head of either form into the block and restores STATE from the bundle; false, with the
// block and STATE unchanged, when the file is missing or its head or bundle is damaged.
[[nodiscard]] bool readSingleMenuSavFile(SingleMenuBlock& block);
