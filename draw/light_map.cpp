// Darkness applied to finished pixels: the light map's corner values, interpolated over each 16 x 8
// screen cell, scale the work ring in place (slots 28 and 50) or on its way to the screen (slot 48).
//
// Callers pass rectangles of whole cells; both slots also take any other rectangle, cut to the
// screen (and for the screen copy to the primary surface), and treat only its pixels, so neither
// reads a light value outside the cells of the screen nor writes outside the screen. Interpolated
// multipliers of 32 and more leave the pixel as it is: light values above full light never brighten.
// The carry from pixel to pixel runs on across wrapRow, so a cell split by the ring's seam shows the
// same pixels as an unsplit one.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/screen_access.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t CELL_WIDTH = 16;
constexpr int32_t CELL_HEIGHT = 8;
constexpr int32_t LIGHT_MAP_MARGIN = 8;
constexpr uint8_t FULL_LIGHT = 128;

// Every build's screen is whole cells, and its cells' corners lie inside the light map.
static_assert(SCREEN_WIDTH % CELL_WIDTH == 0 && SCREEN_HEIGHT % CELL_HEIGHT == 0);
static_assert(SCREEN_WIDTH / CELL_WIDTH + LIGHT_MAP_MARGIN + 1 < LIGHT_MAP_COLUMNS);
static_assert(SCREEN_HEIGHT / CELL_HEIGHT + LIGHT_MAP_MARGIN + 1 < LIGHT_MAP_ROWS);

// Where the pixels of one call come from and go: screen row y's source pixels and its destination.
struct LitRows {
    bool toScreen;
    uint16_t* work;
    uint16_t* source(int32_t y) const { return ringRow(work, y); }
    uint16_t* destination(int32_t y) const { return toScreen ? screenRow(y) : ringRow(work, y); }
};

// The pixels of the rectangle [x0, x1] x [y0, y1] (already on the screen) through the light map,
// cell by cell.
void lightRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const LitRows& rows) {
    const ScreenDesc& desc = screenDesc();
    const uint32_t spread = desc.spreadMask;
    const uint16_t notTopBits = desc.notTopBits[0];
    // The remainder a scaling cuts off is the five bits below each channel's result: the channel's
    // lowest five bits in the spread layout. (The spread mask itself would also carry a whole unit of
    // a six-bit channel on to the next pixel, brightening it.)
    const uint32_t lowest = ((uint32_t{desc.lowBits[0]} << 16) | desc.lowBits[0]) & spread;
    const uint32_t remainder = lowest * 31u;
    // In place the halving also clears bit 15, which no channel of a pixel the ring holds uses.
    const uint16_t halfMask = rows.toScreen ? notTopBits : static_cast<uint16_t>(notTopBits & 0x7FFF);
    for (int32_t cy = y0 / CELL_HEIGHT; cy <= y1 / CELL_HEIGHT; ++cy) {
        const int32_t top = std::max(y0, cy * CELL_HEIGHT);
        const int32_t bottom = std::min(y1, cy * CELL_HEIGHT + CELL_HEIGHT - 1);
        const uint8_t* upper = desc.lightMap[cy + LIGHT_MAP_MARGIN];
        const uint8_t* lower = desc.lightMap[cy + LIGHT_MAP_MARGIN + 1];
        for (int32_t cx = x0 / CELL_WIDTH; cx <= x1 / CELL_WIDTH; ++cx) {
            const int32_t left = std::max(x0, cx * CELL_WIDTH);
            const int32_t right = std::min(x1, cx * CELL_WIDTH + CELL_WIDTH - 1);
            const int32_t n = right - left + 1;
            const int32_t tl = upper[cx + LIGHT_MAP_MARGIN];
            const int32_t tr = upper[cx + LIGHT_MAP_MARGIN + 1];
            const int32_t bl = lower[cx + LIGHT_MAP_MARGIN];
            const int32_t br = lower[cx + LIGHT_MAP_MARGIN + 1];
            if (tl == FULL_LIGHT && tr == FULL_LIGHT && bl == FULL_LIGHT && br == FULL_LIGHT) {
                if (rows.toScreen) {
                    for (int32_t y = top; y <= bottom; ++y)
                        std::memcpy(rows.destination(y) + left, rows.source(y) + left,
                                    static_cast<size_t>(n) * 2);
                }
                continue;
            }
            if ((tl | tr | bl | br) == 0) {
                for (int32_t y = top; y <= bottom; ++y) {
                    const uint16_t* from = rows.source(y) + left;
                    uint16_t* to = rows.destination(y) + left;
                    for (int32_t i = 0; i < n; ++i)
                        to[i] = static_cast<uint16_t>((from[i] >> 1) & halfMask);
                }
                continue;
            }
            // Bilinear in 8.8 fixed point; the carry keeps the remainder each pixel's scaling cut off
            // and adds it to the next one, across the rows of the cell.
            int32_t rowStart = (tl + 127) * 32;
            int32_t step = (tr - tl) * 2;
            const int32_t startStep = (bl - tl) * 4;
            const int32_t stepStep = (br - tr - bl + tl) >> 2; // floor, also for negative sums
            uint32_t carry = 0;
            for (int32_t y = cy * CELL_HEIGHT; y <= bottom; ++y, rowStart += startStep, step += stepStep) {
                if (y < top)
                    continue;
                const uint16_t* from = rows.source(y) + left;
                uint16_t* to = rows.destination(y) + left;
                int32_t value = rowStart + (left - cx * CELL_WIDTH) * step;
                for (int32_t i = 0; i < n; ++i, value += step) {
                    const uint32_t f = (static_cast<uint32_t>(value) >> 8) & 0xFFu;
                    const uint32_t p = from[i];
                    if (f >= 32) {
                        to[i] = static_cast<uint16_t>(p);
                        continue;
                    }
                    const uint32_t sum = (((p << 16) | p) & spread) * f + carry;
                    carry = sum & remainder;
                    const uint32_t scaled = (sum >> 5) & spread;
                    to[i] = static_cast<uint16_t>(scaled | (scaled >> 16));
                }
            }
        }
    }
}

// Cuts the inclusive rectangle to [0, width) x [0, height); false when nothing is left.
bool cutCorners(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, int32_t width, int32_t height) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    return x0 <= x1 && y0 <= y1;
}

} // namespace

void applyLightMap(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!cutCorners(x0, y0, x1, y1, SCREEN_WIDTH, SCREEN_HEIGHT))
        return;
    lightRect(x0, y0, x1, y1, LitRows{false, screenDesc().workBuffer});
}

void presentRectLit(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t width = 0;
    int32_t height = 0;
    if (!screenExtent(width, height) || !cutCorners(x0, y0, x1, y1, width, height))
        return;
    ScreenLock lock;
    if (!lock.held())
        return;
    lightRect(x0, y0, x1, y1, LitRows{true, screenDesc().workBuffer});
}
