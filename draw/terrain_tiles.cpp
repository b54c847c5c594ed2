// The terrain tile slots: one walk over the 64 x 32 diamond of a tile, and four things done to its
// pixels (lit tile into the background ring; light scaling, blackening and tinting in the work ring).
//
// The tile bytes and the light values come from the game's data. The walk addresses every tile byte
// by its row's fixed place in the 1024 bytes, so no tile is read past its end, and every pixel lies
// inside the clip rectangle cut to the screen. Corner levels are held to the range of their table
// (0 to 63 for the shade table, 0 to 32 for the light scale), so an interpolated level never leaves it.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/pixel_ops.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t HALF_ROWS = 16;
constexpr int32_t TOP_HALF_BYTES = 528;
// The dither: a pixel's level XOR this picks the other row of its pair in the shade table.
constexpr uint32_t DITHER_BIT = 32;

// The four corner levels of a tile.
struct Corners {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

// One visible stretch of a diamond row, handed to a tile operation: n pixels from `pixels` on, their
// tile bytes from `tile` on, the light value of the first in 8.8 fixed point and its step per pixel,
// and the checkerboard square of the first: 1 where x + y + ringOrigin / 2 is odd.
struct TileSpan {
    uint16_t* pixels;
    const uint8_t* tile;
    int32_t light;
    int32_t step;
    int32_t n;
    uint32_t square;
};

// Walks the diamond at (x, y) (its top corner) over the target ring and hands each row's visible
// stretch to op.
template <typename Op>
void walkDiamond(int32_t ring, int32_t x, int32_t y, const Corners& c, const uint8_t* tile, Op& op) {
    ClipBox clip;
    if (!screenClip(clip))
        return;
    if (int64_t{x} > int64_t{clip.right} + 34 || int64_t{x} < int64_t{clip.left} - 31 ||
        int64_t{y} > int64_t{clip.bottom} + 1 || int64_t{y} < int64_t{clip.top} - 32)
        return;
    uint16_t* buffer = ringBuffer(ring);
    const int32_t step = 4 * (c.right - c.left);
    const uint32_t phase = static_cast<uint32_t>(screenDesc().ringOrigin) / 2;
    auto drawRow = [&](int32_t screenY, int32_t first, int32_t count, int32_t tileOffset, int32_t light) {
        if (screenY < clip.top || screenY > clip.bottom)
            return;
        const int32_t from = std::max(first, clip.left);
        const int32_t to = std::min(first + count - 1, clip.right);
        if (from > to)
            return;
        const int32_t skipped = from - first;
        op.span(TileSpan{ringRow(buffer, screenY) + from,
                         tile == nullptr ? nullptr : tile + tileOffset + skipped, light + skipped * step,
                         step, to - from + 1, (static_cast<uint32_t>(from + screenY) + phase) & 1u});
    };
    if (y + HALF_ROWS >= clip.top) {
        for (int32_t k = 0; k < HALF_ROWS; ++k)
            drawRow(y + k, x - 1 - 2 * k, 3 + 4 * k, 2 * k * k + k,
                    256 * c.top + 16 * (c.left - c.top) * (k + 1) + step);
    }
    if (y + HALF_ROWS > clip.bottom + 1)
        return;
    for (int32_t j = 0; j < HALF_ROWS; ++j)
        drawRow(y + HALF_ROWS + j, x - 30 + 2 * j, 61 - 4 * j, TOP_HALF_BYTES + 61 * j - 2 * j * (j - 1),
                256 * c.left + 16 * (c.bottom - c.left) * (j + 1));
}

Corners heldCorners(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t highest) {
    return {std::clamp(left, 0, highest), std::clamp(right, 0, highest), std::clamp(top, 0, highest),
            std::clamp(bottom, 0, highest)};
}

// Slot 15: each pixel the shade table's colour of its tile byte at its level, dithered. The
// checkerboard of the two rows of a level is anchored to the ring like the see-through drawer's, so
// it runs on without a seam from tile to tile whatever order the tiles are drawn in, and stays in
// place on the ground while the view scrolls.
struct LitTile {
    const uint16_t (*shadeTable)[256];
    void span(const TileSpan& s) const {
        uint32_t dither = s.square != 0 ? DITHER_BIT : 0;
        int32_t light = s.light;
        for (int32_t i = 0; i < s.n; ++i) {
            const uint32_t level = ((static_cast<uint32_t>(light) >> 8) ^ dither) & 63u;
            s.pixels[i] = shadeTable[level][s.tile[i]];
            light += s.step;
            dither ^= DITHER_BIT;
        }
    }
};

// Slot 26: each pixel scaled by its level f / 32; 0 is black, 32 leaves the pixel.
struct ScaledTile {
    PixelMasks masks;
    void span(const TileSpan& s) const {
        int32_t light = s.light;
        for (int32_t i = 0; i < s.n; ++i, light += s.step) {
            const uint32_t f = static_cast<uint32_t>(light) >> 8;
            if (f == 0)
                s.pixels[i] = 0;
            else if (f < 32)
                s.pixels[i] = static_cast<uint16_t>(scalePixel(s.pixels[i], f, masks));
        }
    }
};

// Slot 27: black where the tile is opaque (byte not 0).
struct BlackenedTile {
    void span(const TileSpan& s) const {
        for (int32_t i = 0; i < s.n; ++i) {
            if (s.tile[i] != 0)
                s.pixels[i] = 0;
        }
    }
};

// Slot 16: half of each pixel plus the colour.
struct TintedTile {
    uint32_t notLowBits;
    uint32_t colour;
    void span(const TileSpan& s) const {
        for (int32_t i = 0; i < s.n; ++i)
            s.pixels[i] = static_cast<uint16_t>(((s.pixels[i] & notLowBits) >> 1) + colour);
    }
};

} // namespace

void drawTerrainTileA(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom,
                      const uint8_t* tile) {
    if (tile == nullptr)
        return;
    LitTile op{screenDesc().shadeTable};
    walkDiamond(BACKGROUND_RING, x, y, heldCorners(left, right, top, bottom, 63), tile, op);
}

void drawTerrainTileB(int32_t x, int32_t y, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    ScaledTile op{PixelMasks::current()};
    walkDiamond(WORK_RING, x, y, heldCorners(left, right, top, bottom, 32), nullptr, op);
}

void drawTerrainTileC(int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t, const uint8_t* tile) {
    if (tile == nullptr)
        return;
    BlackenedTile op;
    walkDiamond(WORK_RING, x, y, Corners{}, tile, op);
}

void drawTerrainTileD(int32_t x, int32_t y, Colour colour) {
    TintedTile op{screenDesc().notLowBits[0], colour};
    walkDiamond(WORK_RING, x, y, Corners{}, nullptr, op);
}
