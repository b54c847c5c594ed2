// Pixels, lines, rectangles and frames in one display-format colour, clipped to the clip rectangle
// and written at ring addresses. Arguments are worked in 64 bits, so no value can overflow.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/pixel_ops.h"

#include <algorithm>
#include <climits>

namespace {

uint16_t* workPixel(int32_t x, int32_t y) {
    return ringRow(ringBuffer(WORK_RING), y) + x;
}

void putRingPixel(int32_t ring, int32_t x, int32_t y, Colour colour) {
    ClipBox box;
    if (!screenClip(box) || x < box.left || x > box.right || y < box.top || y > box.bottom)
        return;
    *(ringRow(ringBuffer(ring), y) + x) = static_cast<uint16_t>(colour);
}

// A coordinate computed in 64 bits, held to the 32-bit range (anything that far is off screen).
int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// One axis of a frame with signed extent: the span it covers inside the clip and which of its two
// edges (the start line and the far line) survive.
struct FrameAxis {
    int32_t from; // first and last clip-cut position, from < to order
    int32_t to;
    int32_t start; // the start line, valid when startEdge
    int32_t far;   // the far line, valid when farEdge
    bool startEdge;
    bool farEdge;
    bool lowEdge; // the edge at `from` survives
    bool highEdge;
};

bool clipFrameAxis(int32_t start, int32_t extent, int32_t lo, int32_t hi, FrameAxis& axis) {
    if (extent == 0)
        return false;
    const int64_t first = start;
    const int64_t far = extent > 0 ? first + extent - 1 : first + extent + 1;
    const int64_t low = std::min(first, far);
    const int64_t high = std::max(first, far);
    if (high < lo || low > hi)
        return false;
    axis.from = static_cast<int32_t>(std::max<int64_t>(low, lo));
    axis.to = static_cast<int32_t>(std::min<int64_t>(high, hi));
    axis.startEdge = first >= lo && first <= hi;
    axis.farEdge = far >= lo && far <= hi;
    axis.start = static_cast<int32_t>(axis.startEdge ? first : 0);
    axis.far = static_cast<int32_t>(axis.farEdge ? far : 0);
    axis.lowEdge = low >= lo;
    axis.highEdge = high <= hi;
    return true;
}

void fillRow(int32_t x, int32_t y, int32_t length, uint16_t colour) {
    std::fill_n(workPixel(x, y), length, colour);
}

void fillColumn(int32_t x, int32_t y0, int32_t y1, uint16_t colour) {
    for (int32_t y = y0; y <= y1; ++y)
        *workPixel(x, y) = colour;
}

} // namespace

void putPixel(int32_t x, int32_t y, Colour colour) {
    putRingPixel(WORK_RING, x, y, colour);
}

void putPixelBackground(int32_t x, int32_t y, Colour colour) {
    putRingPixel(BACKGROUND_RING, x, y, colour);
}

void drawHLine(int32_t x, int32_t y, int32_t length, Colour colour) {
    ClipBox box;
    int32_t height = 1;
    if (!screenClip(box) || !clipRect(x, y, length, height, box))
        return;
    fillRow(x, y, length, static_cast<uint16_t>(colour));
}

void drawVLine(int32_t x, int32_t y, int32_t length, Colour colour) {
    ClipBox box;
    int32_t width = 1;
    if (!screenClip(box) || !clipRect(x, y, width, length, box))
        return;
    fillColumn(x, y, y + length - 1, static_cast<uint16_t>(colour));
}

void fillRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour) {
    ClipBox box;
    if (!screenClip(box) || !clipRect(x, y, w, h, box))
        return;
    for (int32_t row = y; row < y + h; ++row)
        fillRow(x, row, w, static_cast<uint16_t>(colour));
}

void blendRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour) {
    ClipBox box;
    if (!screenClip(box) || !clipRect(x, y, w, h, box))
        return;
    const PixelMasks masks = PixelMasks::current();
    for (int32_t row = y; row < y + h; ++row) {
        uint16_t* pixel = workPixel(x, row);
        for (int32_t i = 0; i < w; ++i)
            pixel[i] = halfBlendPixel(pixel[i], colour & 0xFFFFu, masks);
    }
}

void drawRectOutline(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour) {
    // The corners are written twice.
    drawHLine(x, y, w, colour);
    drawHLine(x, saturate(int64_t{y} + h - 1), w, colour);
    drawVLine(x, y, h, colour);
    drawVLine(saturate(int64_t{x} + w - 1), y, h, colour);
}

void drawRectFrame(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour) {
    ClipBox box;
    FrameAxis rows;
    FrameAxis columns;
    if (!screenClip(box) || !clipFrameAxis(y, h, box.top, box.bottom, rows) ||
        !clipFrameAxis(x, w, box.left, box.right, columns))
        return;
    const uint16_t pixel = static_cast<uint16_t>(colour);
    const int32_t length = columns.to - columns.from + 1;
    // The columns cover the rows strictly between the row edges, or reach the clip where one was cut.
    const int32_t columnTop = rows.from + (rows.lowEdge ? 1 : 0);
    const int32_t columnBottom = rows.to - (rows.highEdge ? 1 : 0);
    if (rows.startEdge)
        fillRow(columns.from, rows.start, length, pixel);
    if (columns.farEdge)
        fillColumn(columns.far, columnTop, columnBottom, pixel);
    if (columns.startEdge)
        fillColumn(columns.start, columnTop, columnBottom, pixel);
    if (rows.farEdge)
        fillRow(columns.from, rows.far, length, pixel);
}
