#pragma once
// Folding a finished mission's results ("XCHNG\FROMGAME") back into the campaign state ("XCHNG\STATE")
// when the next mission is on the same campaign map.
//
// The mission's flags (4 bytes a cell) and mines (1 byte a cell) are written back inside its region,
// leaving out a border of CAMPAIGN_RESULT_BORDER cells on every side, where the neighbouring map kept its
// campaign values; landnames and forces are taken whole; object records move from region to campaign
// coordinates.
#include "menu/net/campaign_map.h"

// False, with "XCHNG\STATE" unchanged, when a map_info cannot be read, the region is narrower or lower
// than twice the border or does not lie inside the campaign map, or a layer, landnames or objects file
// is missing or too short for its map. A missing "FROMGAME\mis_forces" keeps the state's forces (logged).
[[nodiscard]] bool copyGameResultsToState();
