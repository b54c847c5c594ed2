#pragma once
// The frame walk that every sprite drawer shares: placement, clipping, ring addressing and the run
// decoding of each encoding. A drawer is a small policy object that the walk hands clipped spans:
//   literal(row, column, items, count)  count data items from `items` on, one per pixel;
//   blended(row, column, items, count)  the same for the blended runs of the 6-bit encoding;
//   fill(row, column, item, count)      count pixels of the one item.
// Transparent runs never reach the drawer. Everything is inlined into each drawer.
//
// A frame is trusted no further than its own row counts: a run never reads past the row's byte count
// and never writes past the clip rectangle, whatever the header's width or the run counts say. What
// the walk cannot know is whether the memory holds as many rows as the header claims; a loader checks
// that with checkSpriteFrame.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/sprite_frame.h"

#include <algorithm>
#include <cstdint>

// One target row as the drawers see it: screen column c is pixels[c], its depth word depth[c].
struct SpriteRow {
    uint16_t* pixels;
    uint16_t* depth;
    int32_t y; // screen row
};

namespace sprite_walk {

// No row of a frame reaches further right than this from its start (65535 bytes of fill runs).
constexpr int64_t FARTHEST_RUN_END = int64_t{1} << 23;

// One run as the row walk sees it. A run whose data the row does not hold ends the row (END); a
// literal run that claims more items than its row holds keeps those it has.
enum class RunKind { SKIP, LITERAL, BLENDED, FILL, END };

struct Run {
    RunKind kind;
    int32_t count;
    const uint8_t* data; // the first item (FILL: the one item)
};

// 7-bit runs: bit 7 clear, a literal run of (control AND 0x7F) items; set, a one-item run, which is
// transparent when the item is the encoding's transparent value. ItemBytes is 1 for palette indices
// (index 0 transparent) and 2 for display-format colours (0xF81F transparent).
template <int ItemBytes> struct Rle7Runs {
    static constexpr int ITEM_BYTES = ItemBytes;
    static constexpr bool HAS_BLENDED = false;

    static Run next(const uint8_t*& run, const uint8_t* end) {
        const uint8_t control = *run++;
        const int32_t count = control & 0x7F;
        const uint8_t* data = run;
        if ((control & 0x80) != 0) {
            if (end - run < ItemBytes)
                return {RunKind::END, 0, data};
            run += ItemBytes;
            const bool transparent =
                ItemBytes == 1 ? data[0] == 0 : spriteReadU16(data) == SPRITE_TRANSPARENT_KEY;
            return {transparent ? RunKind::SKIP : RunKind::FILL, count, data};
        }
        // The next run's place depends on this count alone unless the run claims more than its row.
        if (count * ItemBytes > end - run) [[unlikely]] {
            const int32_t items = static_cast<int32_t>(static_cast<size_t>(end - run) / ItemBytes);
            run += items * ItemBytes;
            return {RunKind::LITERAL, items, data};
        }
        run += count * ItemBytes;
        return {RunKind::LITERAL, count, data};
    }
};

// 6-bit runs: bits 7-6 the code (0x00 literal, 0x40 blended literal, 0x80 one index, 0xC0
// transparent), bits 5-0 the count.
struct Rle6Runs {
    static constexpr int ITEM_BYTES = 1;
    static constexpr bool HAS_BLENDED = true;

    static Run next(const uint8_t*& run, const uint8_t* end) {
        const uint8_t control = *run++;
        const int32_t count = control & 0x3F;
        const uint8_t* data = run;
        switch (control >> 6) {
        case 0:
        case 1: {
            const int32_t items = count > end - run ? static_cast<int32_t>(end - run) : count;
            run += items;
            return {(control & 0x40) != 0 ? RunKind::BLENDED : RunKind::LITERAL, items, data};
        }
        case 2:
            if (run >= end)
                return {RunKind::END, 0, data};
            ++run;
            return {RunKind::FILL, count, data};
        default:
            return {RunKind::SKIP, count, data};
        }
    }
};

// Shadow mask: control bytes only. Bit 7 clear, a run of (control AND 0x7F) shadow pixels, handed to
// the drawer as a literal run without data; set, a transparent run.
struct ShadowRuns {
    static constexpr int ITEM_BYTES = 0;
    static constexpr bool HAS_BLENDED = false;

    static Run next(const uint8_t*& run, const uint8_t*) {
        const uint8_t control = *run++;
        return {(control & 0x80) != 0 ? RunKind::SKIP : RunKind::LITERAL, control & 0x7F, run};
    }
};

// Hands n pixels of a run, from its skipped-th item on, to the drawer at column.
template <typename Runs, typename Drawer>
inline void drawSpan(const Run& run, const SpriteRow& row, int32_t column, int32_t skipped, int32_t n,
                     Drawer& drawer) {
    switch (run.kind) {
    case RunKind::LITERAL:
        drawer.literal(row, column, run.data + skipped * Runs::ITEM_BYTES, n);
        break;
    case RunKind::BLENDED:
        if constexpr (Runs::HAS_BLENDED)
            drawer.blended(row, column, run.data + skipped * Runs::ITEM_BYTES, n);
        break;
    case RunKind::FILL:
        drawer.fill(row, column, run.data, n);
        break;
    default:
        break;
    }
}

// Decodes one row's runs from column on, drawing what lies in [left, right). Runs that start left of
// the limit are passed over or drawn from the limit on, keeping their kind; from then on only the
// right limit cuts, and the row ends where the runs reach it.
template <typename Runs, typename Drawer>
inline void drawRow(const uint8_t* run, const uint8_t* end, int32_t column, int32_t left, int32_t right,
                    const SpriteRow& row, Drawer& drawer) {
    while (column < left) {
        if (run >= end)
            return;
        const Run r = Runs::next(run, end);
        if (r.kind == RunKind::END)
            return;
        const int32_t past = column + r.count;
        if (past > left)
            drawSpan<Runs>(r, row, left, left - column, std::min(past, right) - left, drawer);
        column = past;
    }
    if (column >= right)
        return;
    while (run < end) {
        const Run r = Runs::next(run, end);
        if (r.kind == RunKind::END)
            return;
        drawSpan<Runs>(r, row, column, 0, std::min(r.count, right - column), drawer);
        column += r.count;
        if (column >= right)
            return;
    }
}

// Walks the frame at (x, y) into the target ring: offsets added, rows above the clip passed over by
// their counts, rows below it cut, every row addressed in the ring and its runs drawn by drawRow.
template <typename Runs, typename Drawer>
inline void walkFrame(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    ClipBox clip;
    if (frame == nullptr || !screenClip(clip))
        return;
    const uint8_t* bytes = spriteBytes(frame);
    const int64_t left = int64_t{x} + spriteOffsetX(frame);
    const int64_t top = int64_t{y} + spriteOffsetY(frame);
    const int64_t height = spriteHeight(frame);
    if (height == 0 || top > clip.bottom || top + height - 1 < clip.top || left > clip.right ||
        left < -FARTHEST_RUN_END)
        return;

    const uint8_t* rowCount = bytes + SPRITE_HEADER_BYTES;
    int32_t screenY = static_cast<int32_t>(top);
    for (; screenY < clip.top; ++screenY)
        rowCount += SPRITE_ROW_COUNT_BYTES + spriteReadU16(rowCount);
    const int32_t lastY = static_cast<int32_t>(std::min<int64_t>(top + height - 1, clip.bottom));

    // Rows run on a pitch apart, and one screen earlier in memory from wrapRow on.
    uint16_t* target = ringBuffer(targetRing);
    const ptrdiff_t depthOffset = ringBuffer(DEPTH_RING) - target;
    const int32_t wrapRow = screenDesc().wrapRow;
    uint16_t* pixels = target + ringRowOffset(screenY);
    const int32_t column = static_cast<int32_t>(left);
    for (; screenY <= lastY; ++screenY) {
        const uint8_t* runs = rowCount + SPRITE_ROW_COUNT_BYTES;
        const uint8_t* end = runs + spriteReadU16(rowCount);
        rowCount = end;
        const SpriteRow row{pixels, pixels + depthOffset, screenY};
        drawRow<Runs>(runs, end, column, clip.left, clip.right + 1, row, drawer);
        pixels += SCREEN_WIDTH;
        if (screenY + 1 == wrapRow)
            pixels -= RING_SCREEN_BYTES / 2;
    }
}

} // namespace sprite_walk

// The walks of the four run encodings that the ring drawers read.
template <typename Drawer>
inline void walkRle7(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    sprite_walk::walkFrame<sprite_walk::Rle7Runs<1>>(targetRing, x, y, frame, drawer);
}

template <typename Drawer>
inline void walkRle7Direct(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame,
                           Drawer& drawer) {
    sprite_walk::walkFrame<sprite_walk::Rle7Runs<2>>(targetRing, x, y, frame, drawer);
}

template <typename Drawer>
inline void walkRle6(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    sprite_walk::walkFrame<sprite_walk::Rle6Runs>(targetRing, x, y, frame, drawer);
}

template <typename Drawer>
inline void walkShadow(int32_t targetRing, int32_t x, int32_t y, const SpriteFrame* frame, Drawer& drawer) {
    sprite_walk::walkFrame<sprite_walk::ShadowRuns>(targetRing, x, y, frame, drawer);
}
