#pragma once
// The frame walk that every sprite drawer shares: placement, clipping, the rows of the target and
// the runs of each encoding. A drawer is a small policy object that the walk hands clipped spans:
//   literal(row, column, items, count)  count data items from `items` on, one per pixel;
//   blended(row, column, items, count)  the same for the blended runs of the 6-bit encoding;
//   fill(row, column, item, count)      count pixels of the one item.
// Transparent runs never reach the drawer. The rows come from a row cursor: the ring's (ring
// addressing, with the depth plane) or a picture's (rows a pitch apart from the picture's start).
// Everything is inlined into each drawer.
//
// A frame is trusted no further than its own row counts: a run never reads past the row's byte count
// and never writes past the clip rectangle, whatever the header's width or the run counts say. What
// the walk cannot know is whether the memory holds as many rows as the header claims; a loader checks
// that with checkSpriteFrame.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/sprite_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// One target row as the drawers see it: column c is pixels[c], its depth word depth[c] (rings only).
template <typename Pixel> struct TargetRow {
    Pixel* pixels;
    uint16_t* depth;
    int32_t y; // row of the screen or the picture
};

using SpriteRow = TargetRow<uint16_t>;

// The rows of a ring: a pitch apart, and one screen earlier in memory from wrapRow on. A pixel's depth
// word lies at the same place in the depth ring.
struct RingRows {
    uint16_t* ring;
    ptrdiff_t depthOffset;
    int32_t wrapRow;

    static RingRows of(int32_t targetRing) {
        uint16_t* ring = ringBuffer(targetRing);
        return {ring, ringBuffer(DEPTH_RING) - ring, screenDesc().wrapRow};
    }
    SpriteRow at(int32_t y) const {
        uint16_t* pixels = ring + ringRowOffset(y);
        return {pixels, pixels + depthOffset, y};
    }
    void down(SpriteRow& row) const {
        row.pixels += SCREEN_WIDTH;
        if (++row.y == wrapRow)
            row.pixels -= RING_SCREEN_BYTES / 2;
        row.depth = row.pixels + depthOffset;
    }
};

// The rows of a caller's picture: row y at pixels + y * pitch, without a depth plane.
template <typename Pixel> struct PictureRows {
    Pixel* pixels;
    int32_t pitch;

    TargetRow<Pixel> at(int32_t y) const { return {pixels + static_cast<ptrdiff_t>(y) * pitch, nullptr, y}; }
    void down(TargetRow<Pixel>& row) const {
        row.pixels += pitch;
        ++row.y;
    }
};

namespace sprite_walk {

// No row of a frame reaches further right than this from its start (65535 bytes of fill runs).
constexpr int64_t FARTHEST_RUN_END = int64_t{1} << 23;

// The run handler of a row's runs up to the clip's left limit: runs that end left of it are passed
// over, and a run across it is drawn from the limit on, keeping its kind.
template <typename Runs, typename Row, typename Drawer> struct EnterRow {
    const Row& row;
    Drawer& drawer;
    int32_t column;
    int32_t left;
    int32_t right;

    // The first item of a run from column on that lies at the limit, and how many pixels it draws.
    const uint8_t* from(const uint8_t* items) const {
        return items + ptrdiff_t{left - column} * Runs::ITEM_BYTES;
    }
    int32_t visible(int32_t past) const { return std::min(past, right) - left; }

    bool skip(int32_t count) {
        column += count;
        return true;
    }
    bool literal(const uint8_t* items, int32_t count, bool) {
        const int32_t past = column + count;
        if (past > left)
            drawer.literal(row, left, from(items), visible(past));
        column = past;
        return true;
    }
    bool blended(const uint8_t* items, int32_t count, bool) {
        const int32_t past = column + count;
        if (past > left)
            drawer.blended(row, left, from(items), visible(past));
        column = past;
        return true;
    }
    bool fill(const uint8_t* item, int32_t count) {
        const int32_t past = column + count;
        if (past > left)
            drawer.fill(row, left, item, visible(past));
        column = past;
        return true;
    }
    bool cut() { return false; }
};

// The run handler of a row's runs from the clip's left limit on: each run is drawn whole unless it
// reaches the right limit, where it is cut and the row ends.
template <typename Row, typename Drawer> struct DrawRow {
    const Row& row;
    Drawer& drawer;
    int32_t column;
    int32_t right;

    bool skip(int32_t count) {
        column += count;
        return column < right;
    }
    bool literal(const uint8_t* items, int32_t count, bool) {
        const int32_t room = right - column;
        if (count >= room) {
            drawer.literal(row, column, items, room);
            return false;
        }
        drawer.literal(row, column, items, count);
        column += count;
        return true;
    }
    bool blended(const uint8_t* items, int32_t count, bool) {
        const int32_t room = right - column;
        if (count >= room) {
            drawer.blended(row, column, items, room);
            return false;
        }
        drawer.blended(row, column, items, count);
        column += count;
        return true;
    }
    bool fill(const uint8_t* item, int32_t count) {
        const int32_t room = right - column;
        if (count >= room) {
            drawer.fill(row, column, item, room);
            return false;
        }
        drawer.fill(row, column, item, count);
        column += count;
        return true;
    }
    bool cut() { return false; }
};

// Decodes one row's runs from column on, drawing what lies in [left, right). The clipping is
// decided once for the row: only a row that starts left of the limit goes through EnterRow, and
// from the limit on a run is only measured against the room left before the right limit.
template <typename Runs, typename Row, typename Drawer>
inline void drawRow(const uint8_t* run, const uint8_t* end, int32_t column, int32_t left, int32_t right,
                    const Row& row, Drawer& drawer) {
    if (column < left) {
        EnterRow<Runs, Row, Drawer> enter{row, drawer, column, left, right};
        do {
            if (run >= end || !Runs::next(run, end, enter))
                return;
        } while (enter.column < left);
        column = enter.column;
        if (column >= right)
            return;
    }
    DrawRow<Row, Drawer> draw{row, drawer, column, right};
    while (run < end && Runs::next(run, end, draw)) {
    }
}

// Walks the frame at (x, y) into the rows of a target: offsets added, rows above the clip passed over
// by their counts, rows below it cut, and every row's runs drawn between the clip's columns.
template <typename Runs, typename Rows, typename Drawer>
inline void walkFrame(const SpriteFrame* frame, int32_t x, int32_t y, const ClipBox& clip, const Rows& rows,
                      Drawer& drawer) {
    const uint8_t* bytes = spriteBytes(frame);
    const SpriteFrameHeader header = readSpriteFrameHeader(bytes);
    const int64_t left = int64_t{x} + header.offsetX;
    const int64_t top = int64_t{y} + header.offsetY;
    const int64_t height = header.height;
    if (height == 0 || top > clip.bottom || top + height - 1 < clip.top || left > clip.right ||
        left < -FARTHEST_RUN_END)
        return;

    const uint8_t* rowCount = bytes + SPRITE_HEADER_BYTES;
    int32_t firstY = static_cast<int32_t>(top);
    for (; firstY < clip.top; ++firstY)
        rowCount += SPRITE_ROW_COUNT_BYTES + spriteRowBytes(rowCount);
    const int32_t lastY = static_cast<int32_t>(std::min<int64_t>(top + height - 1, clip.bottom));

    const int32_t column = static_cast<int32_t>(left);
    auto row = rows.at(firstY);
    for (;;) {
        const uint8_t* runs = rowCount + SPRITE_ROW_COUNT_BYTES;
        const uint8_t* end = runs + spriteRowBytes(rowCount);
        rowCount = end;
        drawRow<Runs>(runs, end, column, clip.left, clip.right + 1, row, drawer);
        if (row.y == lastY)
            return;
        rows.down(row);
    }
}

} // namespace sprite_walk

// Walks the frame at (x, y) into a ring, clipped to the record's clip rectangle on the screen.
template <typename Runs, typename Drawer>
inline void walkRing(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    ClipBox clip;
    if (frame == nullptr || !screenClip(clip))
        return;
    sprite_walk::walkFrame<Runs>(frame, x, y, clip, RingRows::of(targetRing), drawer);
}

// The walks of the four run encodings that the ring drawers read.
template <typename Drawer>
inline void walkRle7(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    walkRing<sprite_runs::Rle7PaletteRuns>(targetRing, x, y, frame, drawer);
}

template <typename Drawer>
inline void walkRle7Direct(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame,
                           Drawer& drawer) {
    walkRing<sprite_runs::Rle7DirectRuns>(targetRing, x, y, frame, drawer);
}

template <typename Drawer>
inline void walkRle6(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    walkRing<sprite_runs::Rle6Runs>(targetRing, x, y, frame, drawer);
}

template <typename Drawer>
inline void walkShadow(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    walkRing<sprite_runs::ShadowRuns>(targetRing, x, y, frame, drawer);
}
