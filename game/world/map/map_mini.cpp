// The minimap picture of the map, read from "XCHNG\TOGAME\map_mini" each time the minimap's colour
// effect rebuilds it.
#include "engine/bytes/byte_reader.h"
#include "engine/log/debug_log.h"
#include "game/world/map/map.h"
#include "game/world/map/map_exchange.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/togame_file.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {
// A map of up to this many cells a side per scale step shows one cell per pixel, two, three or four.
constexpr int32_t MINIMAP_SCALE_STEP = 128;
constexpr int32_t MINIMAP_MAX_SCALE = 4;
constexpr uint32_t PIXEL_BYTES = 2;
} // namespace

int32_t miniMapScale(int32_t width, int32_t height) {
    for (int32_t scale = 1; scale < MINIMAP_MAX_SCALE; ++scale) {
        if (width <= scale * MINIMAP_SCALE_STEP && height <= scale * MINIMAP_SCALE_STEP)
            return scale;
    }
    return MINIMAP_MAX_SCALE;
}

bool loadMiniMap() {
    std::fill(std::begin(mapGrid.miniMapPixels), std::end(mapGrid.miniMapPixels), 0);
    const int32_t scale = miniMapScale(mapInfo.width, mapInfo.height);
    // A checked map always fits; the clamps keep a stray header inside the picture.
    const int32_t columns = std::clamp(mapInfo.width / scale, 0, MINIMAP_ROW_PIXELS);
    const int32_t rows = std::clamp(mapInfo.height / scale, 0, MINIMAP_ROWS);
    std::vector<uint8_t> bytes;
    switch (readTogameFile(TOGAME_MAP_MINI, static_cast<uint32_t>(columns * rows) * PIXEL_BYTES, bytes)) {
    case TogameRead::MISSING:
        return false;
    case TogameRead::SHORT:
        return true; // the picture stays cleared
    case TogameRead::WHOLE:
        break;
    }
    ByteReader in(bytes.data(), bytes.size());
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            mapGrid.miniMapPixels[row * MINIMAP_ROW_PIXELS + column] = in.readU16();
    return true;
}
