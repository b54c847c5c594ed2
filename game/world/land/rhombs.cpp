#include "game/world/land/rhombs.h"

#include "draw/screen_desc.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "game/world/map/map_exchange.h"
#include "game/world/map/map_grid.h"

#include <cstdint>

namespace {

constexpr int16_t NO_INDEX = -1;

// Tile number -> index of the loaded set, NO_INDEX when the map does not use it.
int16_t g_indexOfTile[RHOMB_TILE_NUMBERS];
// Index -> tile number.
uint16_t g_tileOfIndex[RHOMB_TILE_NUMBERS];
int32_t g_rhombCount = 0;
uint8_t* g_rhombBlock = nullptr; // g_rhombCount tiles

static_assert(RHOMB_SHADE_LEVELS * PALETTE_COLOURS == TERRAIN_PALETTE_COLOURS);
static_assert(sizeof(ScreenDesc::shadeTable) == TERRAIN_PALETTE_COLOURS * sizeof(uint16_t));

// Steps 1 and 2: numbers the tiles in order of first use, row by row, and rewrites the cells; the
// largest tile number used goes to `largest`. False, reported, at a tile number the table cannot hold.
bool numberMapTiles(uint32_t& largest) {
    for (int16_t& index : g_indexOfTile)
        index = NO_INDEX;
    g_rhombCount = 0;
    largest = 0;
    for (int32_t y = 0; y < mapInfo.height; ++y) {
        for (int32_t x = 0; x < mapInfo.width; ++x) {
            uint32_t& cell = mapGrid.cellRhombs[cellIndex(x, y)];
            const uint32_t tile = cell & RHOMB_TILE_MASK;
            if (tile >= RHOMB_TILE_NUMBERS) {
                showError(MAP_LOAD_TAG, RHOMBS_BAD_TILE, tile, x, y, RHOMB_TILE_NUMBERS);
                return false;
            }
            if (g_indexOfTile[tile] == NO_INDEX) {
                g_indexOfTile[tile] = static_cast<int16_t>(g_rhombCount);
                g_tileOfIndex[g_rhombCount] = static_cast<uint16_t>(tile);
                ++g_rhombCount;
                if (tile > largest)
                    largest = tile;
            }
            cell = (cell & ~RHOMB_TILE_MASK) | static_cast<uint32_t>(g_indexOfTile[tile]);
        }
    }
    return true;
}

// Step 3: the shade table of the draw back-end's screen descriptor is the palette's destination. The
// registry reads the file only once colour effects are on, so a missing file is looked for now.
// Without a screen descriptor (no back-end loaded) there is nothing to fill.
bool registerShadeTable() {
    {
        ResourceStream stream;
        if (KZ_file_open(RHOMBS_PALETTE_FILE, stream, FILE_OPEN_SHOW_ERROR) == 0)
            return false;
    }
    if (hostContext == nullptr || hostContext->shared == nullptr || hostContext->shared->screen == nullptr)
        return true;
    return registerPalette(PALETTE_KIND_TERRAIN, RHOMBS_PALETTE_FILE,
                           hostContext->shared->screen->shadeTable);
}

// All `count` bytes, or false.
bool readWhole(Stream& stream, uint8_t* buffer, uint32_t count) {
    return stream.readUpTo(buffer, count) == count && !stream.failed();
}

// Step 4: the used tiles of "rhombs.res", each into its index's slot, the file read up to the largest.
bool readTiles(uint32_t largest) {
    ResourceStream stream;
    if (KZ_file_open(RHOMBS_TILE_FILE, stream, FILE_OPEN_SHOW_ERROR) == 0)
        return false;
    g_rhombBlock = static_cast<uint8_t*>(
        KZ_mem_alloc(static_cast<uint32_t>(g_rhombCount * RHOMB_TILE_BYTES), "%s", RHOMBS_TAG));
    if (g_rhombBlock == nullptr)
        return false;
    uint8_t unused[RHOMB_TILE_BYTES];
    for (uint32_t tile = 0; tile <= largest; ++tile) {
        const int16_t index = g_indexOfTile[tile];
        uint8_t* slot =
            index == NO_INDEX ? unused : g_rhombBlock + static_cast<size_t>(index) * RHOMB_TILE_BYTES;
        if (!readWhole(stream, slot, RHOMB_TILE_BYTES)) {
            reportDamagedFile(RHOMBS_TILE_FILE);
            freeRhombs();
            return false;
        }
    }
    return true;
}

} // namespace

bool loadRhombs() {
    freeRhombs();
    uint32_t largest = 0;
    if (!numberMapTiles(largest) || !registerShadeTable())
        return false;
    return readTiles(largest);
}

void freeRhombs() {
    KZ_mem_free(g_rhombBlock);
    g_rhombBlock = nullptr;
}

int32_t rhombCount() {
    return g_rhombBlock != nullptr ? g_rhombCount : 0;
}

const uint8_t* rhombTile(int32_t index) {
    if (index < 0 || index >= rhombCount())
        return nullptr;
    return g_rhombBlock + static_cast<size_t>(index) * RHOMB_TILE_BYTES;
}

uint32_t rhombTileNumber(int32_t index) {
    if (index < 0 || index >= rhombCount())
        return 0;
    return g_tileOfIndex[index];
}
