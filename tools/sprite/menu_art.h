#pragma once
// Writes "menu.dat", the pictures of the in-game menu: palette, the window's background, its frame
// and page overlay, the fonts and colour tables of buttons, labels and lists, the check button's
// four frames, the slider's and scroll bar's parts, the list, name and description backgrounds,
// and the rectangle tables of the pages.
#include "tools/sprite/interface_art.h"

#include <cstdint>
#include <vector>

constexpr int32_t MENU_ART_WIDTH = 560;
constexpr int32_t MENU_ART_HEIGHT = 400;
constexpr int32_t MENU_ART_ENTRY_COUNT = 36;
// The first rectangle table (of the speed page) and the description page's table.
constexpr int32_t MENU_ART_FIRST_TABLE = 26;
constexpr int32_t MENU_ART_DESCRIPTION_TABLE = 32;

// The rectangle table of a table entry 26..32 (empty for any other entry).
std::vector<PanelRect> menuPageRects(int32_t entry);
// The records of the pack, in record order, drawn on the first call and kept for the rest of the
// process.
const std::vector<std::vector<uint8_t>>& menuRecords();
