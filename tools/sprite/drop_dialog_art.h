#pragma once
// Writes "pdrop.dat", the pictures of the wait-for-players dialog: the interface palette, the names'
// font (one colour, so that a player's entry of the user colours paints it), the rectangle table (a
// name and a row of check boxes for each of 12 peers), the dialog's panel with its title and the
// peers' numbers, and the four check-box frames (another machine's column without and with its vote,
// the local player's column unticked and ticked).
#include "tools/sprite/interface_art.h"

#include <cstdint>
#include <vector>

constexpr int32_t PDROP_ART_WIDTH = 432;
constexpr int32_t PDROP_ART_HEIGHT = 296;
constexpr int32_t PDROP_ART_ENTRY_COUNT = 8;
constexpr int32_t PDROP_ART_PEERS = 12;
// A row's controls take 16 rectangles: the name at 16r + 1, the box of column c at 16r + 3 + c.
constexpr int32_t PDROP_ART_ROW_RECTS = 16;
constexpr int32_t PDROP_ART_BOX_SIDE = 16;
constexpr const char* PDROP_ART_TITLE = "WAITING FOR PLAYERS";

// The rectangle table (record 2).
std::vector<PanelRect> dropDialogRects();
// The records of the pack, in record order, drawn on the first call and kept for the rest of the
// process.
const std::vector<std::vector<uint8_t>>& dropDialogRecords();
