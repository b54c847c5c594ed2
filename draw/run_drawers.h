#pragma once
// Run drawers that more than one family of sprite slots uses: the adaptor that turns an operation on
// one pixel into a run drawer for the walk, and the drawers that the ring slots and the image slots
// share (palette copy, weighted colour).
#include "draw/pixel_copy.h"
#include "draw/pixel_ops.h"
#include "draw/sprite_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

// What the items of palette runs mean to a drawer: each index byte selects an entry of a table of
// colours or alpha entries.
template <typename Entry> struct PaletteItems {
    const Entry* palette;
    Entry value(const uint8_t* item) const { return palette[*item]; }
};

// Items that are their own value (the light factors of the light drawer).
struct ByteItems {
    uint8_t value(const uint8_t* item) const { return *item; }
};

// Runs without items: the shadow masks.
struct NoItems {};

// Palette colours of n indices, four pixels to a store where the run is long enough.
inline void lookupPixels(uint16_t* to, const uint8_t* items, int32_t n, const uint16_t* palette) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t four = uint64_t{palette[items[i]]} | (uint64_t{palette[items[i + 1]]} << 16) |
                              (uint64_t{palette[items[i + 2]]} << 32) |
                              (uint64_t{palette[items[i + 3]]} << 48);
        std::memcpy(to + i, &four, sizeof(four));
    }
    for (; i < n; ++i)
        to[i] = palette[items[i]];
}

// The pixels of a literal run that an op drawing spans of colours takes at once (a 7-bit run's longest).
constexpr int32_t LITERAL_CHUNK = 128;

// A run drawer made of an operation on one pixel. Op defines put(row, column, value) (put(row,
// column) for runs without items) and may define faster ways for whole runs: fill(row, column,
// value, count) for one-colour runs, copy(row, column, colours, count) for literal palette runs
// (handed their colours), span(row, column, count) for runs without items. Blended runs draw the
// mean of the colour and the pixel under it. Items are one byte apart.
template <typename Items, typename Op> struct PixelDrawer {
    Items items;
    Op op;

    template <typename Row> void literal(const Row& row, int32_t c, const uint8_t* data, int32_t n) const {
        if constexpr (requires(const uint16_t* colours) { op.copy(row, c, colours, n); }) {
            // Ops that draw a span of colours at once get the span's colours looked up first.
            uint16_t colours[LITERAL_CHUNK];
            for (int32_t done = 0; done < n; done += LITERAL_CHUNK) {
                const int32_t count = std::min(n - done, LITERAL_CHUNK);
                lookupPixels(colours, data + done, count, items.palette);
                op.copy(row, c + done, colours, count);
            }
        } else if constexpr (requires { op.span(row, c, n); }) {
            op.span(row, c, n); // runs without items that the op draws at once
        } else {
            for (int32_t i = 0; i < n; ++i) {
                if constexpr (std::is_same_v<Items, NoItems>)
                    op.put(row, c + i);
                else
                    op.put(row, c + i, items.value(data + i));
            }
        }
    }
    template <typename Row> void blended(const Row& row, int32_t c, const uint8_t* data, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            op.put(row, c + i, meanPixel(items.value(data + i), row.pixels[c + i], op.masks));
    }
    template <typename Row> void fill(const Row& row, int32_t c, const uint8_t* data, int32_t n) const {
        const auto value = items.value(data);
        if constexpr (requires { op.fill(row, c, value, n); }) {
            op.fill(row, c, value, n);
        } else {
            for (int32_t i = 0; i < n; ++i)
                op.put(row, c + i, value);
        }
    }
};

template <typename Items, typename Op> PixelDrawer<Items, Op> pixelDrawer(Items items, Op op) {
    return PixelDrawer<Items, Op>{items, op};
}

// Palette runs copied as they are: literal runs are palette lookups, one-colour runs block stores,
// and the 6-bit blended runs the mean of the colour and the pixel under it. Needs no depth plane, so
// it draws into rings and pictures alike.
struct PaletteCopy {
    const uint16_t* palette;
    PixelMasks masks;

    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        lookupPixels(row.pixels + c, items, n, palette);
    }
    void blended(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            row.pixels[c + i] = meanPixel(palette[items[i]], row.pixels[c + i], masks);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        fillPixels(row.pixels + c, palette[*item], n);
    }
};

// The colour weighted with the pixel under it: factor for the pixel, 31 - factor for the colour.
struct WeightedOp {
    PixelMasks masks;
    uint32_t factor; // 0 to 31
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        row.pixels[c] = weightedPixel(row.pixels[c], s, factor, masks);
    }
};
