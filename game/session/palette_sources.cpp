#include "game/session/palette_sources.h"

#include "engine/palette/palette.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

uint32_t playerVariantCount() {
    return playerColourSlotCount;
}

// The colour of the player that was given the colour slot; slots are handed out in table order, so
// at most one player holds each.
uint16_t playerColour(uint32_t variant) {
    for (int32_t owner = 0; owner < PLAYER_COUNT; ++owner)
        if (playerColourSlot[owner] == variant)
            return players[owner].colour;
    return 0;
}

bool reloadMiniMap(int32_t& columns, int32_t& rows) {
    if (!loadMiniMap())
        return false;
    const int32_t scale = miniMapScale(mapInfo.width, mapInfo.height);
    columns = std::clamp(mapInfo.width / scale, 0, MINIMAP_ROW_PIXELS);
    rows = std::clamp(mapInfo.height / scale, 0, MINIMAP_ROWS);
    return true;
}

} // namespace

void installPaletteSources() {
    setPaletteSources({.weatherTint = weatherColour,
                       .soldierColours = miscTables.settings.soldierColour,
                       .playerVariantCount = playerVariantCount,
                       .playerColour = playerColour,
                       .loadMiniMap = reloadMiniMap});
}
