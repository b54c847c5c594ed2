#pragma once
// Walks a frame that a loader accepted the way the drawers do, into a picture of its own size: the
// frame's bytes are copied to a block of exactly their size first, so that the sanitizer catches a
// run read past them, and every span the walk hands over must lie inside the picture.
#include "draw/sprite_walk.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace fuzz_walk {

// A picture this size at most is drawn; rows and columns past it are clipped.
constexpr int32_t PICTURE_LIMIT = 256;

// A drawer that reads every item it is handed and writes a pixel for each.
template <int ItemBytes> struct ReadingDrawer {
    int32_t width;
    int32_t height;

    uint16_t item(const uint8_t* at) const {
        if constexpr (ItemBytes == 0)
            return 1;
        else if constexpr (ItemBytes == 1)
            return at[0];
        else
            return loadU16LE(at);
    }
    void check(const TargetRow<uint16_t>& row, int32_t column, int32_t count) const {
        if (count < 0 || column < 0 || column + count > width || row.y < 0 || row.y >= height)
            std::abort();
    }
    void literal(const TargetRow<uint16_t>& row, int32_t column, const uint8_t* items, int32_t count) {
        check(row, column, count);
        for (int32_t i = 0; i < count; ++i)
            row.pixels[column + i] = item(items + ptrdiff_t{i} * ItemBytes);
    }
    void blended(const TargetRow<uint16_t>& row, int32_t column, const uint8_t* items, int32_t count) {
        literal(row, column, items, count);
    }
    void fill(const TargetRow<uint16_t>& row, int32_t column, const uint8_t* at, int32_t count) {
        check(row, column, count);
        std::fill_n(row.pixels + column, count, item(at));
    }
};

template <typename Runs> void walkWith(const SpriteFrame* frame) {
    const SpriteFrameHeader header = readSpriteFrameHeader(spriteBytes(frame));
    const int32_t width = std::min<int32_t>(header.width, PICTURE_LIMIT);
    const int32_t height = std::min<int32_t>(header.height, PICTURE_LIMIT);
    if (width == 0 || height == 0)
        return;
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    ReadingDrawer<Runs::ITEM_BYTES> drawer{width, height};
    const ClipBox clip{.left = 0, .top = 0, .right = width - 1, .bottom = height - 1};
    // Placed so that the frame's first pixel lands on the picture's corner.
    sprite_walk::walkFrame<Runs>(frame, -header.offsetX, -header.offsetY, clip,
                                 PictureRows<uint16_t>{pixels.data(), width}, drawer);
}

// Walks the frame with the runs of the encoding, as the drawer of that encoding would.
inline void walkAcceptedFrame(const uint8_t* bytes, size_t size, SpriteEncoding runs) {
    const std::vector<uint8_t> copy(bytes, bytes + size);
    const auto* frame = reinterpret_cast<const SpriteFrame*>(copy.data());
    switch (runs) {
    case SpriteEncoding::RLE6:
        return walkWith<sprite_runs::Rle6Runs>(frame);
    case SpriteEncoding::SHADOW:
        return walkWith<sprite_runs::ShadowRuns>(frame);
    case SpriteEncoding::DIRECT:
        return walkWith<sprite_runs::Rle7DirectRuns>(frame);
    default:
        return walkWith<sprite_runs::Rle7PaletteRuns>(frame);
    }
}

} // namespace fuzz_walk
