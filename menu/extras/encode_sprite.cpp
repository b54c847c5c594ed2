#include "menu/extras/encode_sprite.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int32_t RUN_LIMIT = 127;
constexpr uint8_t ONE_COLOUR_RUN = 0x80;
constexpr int64_t ROW_BYTES_LIMIT = 0xFFFF;

// Writes runs into a bounded buffer; once a byte does not fit nothing more is written.
struct RunWriter {
    uint8_t* out;
    int64_t size;
    int64_t at;
    bool full = false;

    void byte(uint8_t value) {
        if (at >= size) {
            full = true;
            return;
        }
        out[at++] = value;
    }
    void pixel(uint16_t value) {
        byte(static_cast<uint8_t>(value & 0xFF));
        byte(static_cast<uint8_t>(value >> 8));
    }
};

// The length of the stretch from i on that holds `same` pixels, at most one run long.
template <typename Same> int32_t stretch(int32_t width, int32_t i, Same same) {
    int32_t end = i + 1;
    while (end < width && end - i < RUN_LIMIT && same(end))
        ++end;
    return end - i;
}

void encodeRow(const uint16_t* row, int32_t width, RunWriter& w) {
    int32_t i = 0;
    while (i < width) {
        const uint16_t p = row[i];
        // Keys, or two or more equal pixels (also the rest of such a stretch that one run could not
        // hold): one value with its count.
        if (p == SPRITE_TRANSPARENT_KEY || (i + 1 < width && row[i + 1] == p) || (i > 0 && row[i - 1] == p)) {
            const int32_t n = stretch(width, i, [&](int32_t at) { return row[at] == p; });
            w.byte(static_cast<uint8_t>(ONE_COLOUR_RUN | n));
            w.pixel(p);
            i += n;
            continue;
        }
        // Pixels that differ from their left neighbour, up to a key or the start of a repeat.
        const int32_t n = stretch(width, i, [&](int32_t at) {
            return row[at] != SPRITE_TRANSPARENT_KEY && !(at + 1 < width && row[at + 1] == row[at]);
        });
        w.byte(static_cast<uint8_t>(n));
        for (int32_t k = 0; k < n; ++k)
            w.pixel(row[i + k]);
        i += n;
    }
}

} // namespace

int64_t encodedSpriteBound(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    return static_cast<int64_t>(SPRITE_HEADER_BYTES) +
           int64_t{height} * (static_cast<int64_t>(SPRITE_ROW_COUNT_BYTES) + int64_t{width} * 3);
}

int32_t encodeSprite(const uint16_t* pixels, uint8_t* out, int64_t outSize, int32_t width, int32_t height,
                     int32_t x, int32_t y) {
    if (encodedSpriteBound(width, height) == 0 || out == nullptr ||
        (pixels == nullptr && int64_t{width} * height != 0) ||
        outSize < static_cast<int64_t>(SPRITE_HEADER_BYTES) || x < INT16_MIN || x > INT16_MAX ||
        y < INT16_MIN || y > INT16_MAX)
        return 0;
    writeSpriteFrameHeader(out, {.offsetX = static_cast<int16_t>(x),
                                 .offsetY = static_cast<int16_t>(y),
                                 .width = static_cast<uint16_t>(width),
                                 .height = static_cast<uint16_t>(height),
                                 .encoding = SpriteEncoding::DIRECT});
    RunWriter w{out, outSize, static_cast<int64_t>(SPRITE_HEADER_BYTES)};
    for (int32_t row = 0; row < height; ++row) {
        const int64_t countAt = w.at;
        w.byte(0);
        w.byte(0);
        encodeRow(pixels + static_cast<ptrdiff_t>(row) * width, width, w);
        const int64_t rowBytes = w.at - countAt - static_cast<int64_t>(SPRITE_ROW_COUNT_BYTES);
        if (w.full || rowBytes > ROW_BYTES_LIMIT)
            return 0;
        storeU16LE(out + countAt, static_cast<uint16_t>(rowBytes));
    }
    if (w.at > INT32_MAX)
        return 0;
    return static_cast<int32_t>(w.at);
}
