#pragma once
// The run-length coded sprite frame that every sprite drawer reads in place: its header, its
// encodings, the one decoder of each encoding's runs, and the check that a loader runs over a frame's
// bytes before any drawer may see it. Header-only, so that whoever loads frames (the engine's packs,
// fonts, tests, tools) can check them without linking a screen build.
#include "engine/bytes/little_endian.h"

#include <cstddef>
#include <cstdint>

// Byte-packed and little-endian: a 9-byte header, then `height` rows, each a uint16 byte count L
// followed by L bytes of runs. Only ever addressed through a pointer into loaded bytes and read with
// the accessors below; the record has no alignment.
struct SpriteFrame {
    uint8_t header[9];
};

constexpr size_t SPRITE_HEADER_BYTES = 9;
constexpr size_t SPRITE_ROW_COUNT_BYTES = 2;
// 5-6-5 magenta: a direct-colour one-colour run of this value is transparent.
constexpr uint16_t SPRITE_TRANSPARENT_KEY = 0xF81F;
// Palette index of a transparent 7-bit one-colour run.
constexpr uint8_t SPRITE_TRANSPARENT_INDEX = 0;

// The encoding tag at byte 8. Drawers read one fixed encoding whatever the tag says; the tag tells
// the image drawer and the tools which runs follow. Direct-colour frames carry 0xA5.
enum class SpriteEncoding : uint8_t {
    RLE7 = 0xA1,   // 7-bit palette runs
    RLE6 = 0xA2,   // 6-bit palette runs (with blended runs)
    SHADOW = 0xA3, // shadow mask: control bytes only
    DIRECT = 0xA5, // 7-bit runs of display-format colours
    ALPHA = 0xA9,  // 7-bit palette runs through an alpha palette
};

// The frame's header as fields; read and written only by the pair below.
struct SpriteFrameHeader {
    int16_t offsetX; // from the drawer's (x, y) to the frame's first pixel
    int16_t offsetY;
    uint16_t width; // pixels no row may pass (checked by the loader, not trusted by the drawers)
    uint16_t height;
    SpriteEncoding encoding; // the tag as stored: any byte value
};

inline SpriteFrameHeader readSpriteFrameHeader(const uint8_t* at) {
    return {.offsetX = loadI16LE(at + 0),
            .offsetY = loadI16LE(at + 2),
            .width = loadU16LE(at + 4),
            .height = loadU16LE(at + 6),
            .encoding = static_cast<SpriteEncoding>(at[8])};
}

// Writes the SPRITE_HEADER_BYTES of the header at `at`.
inline void writeSpriteFrameHeader(uint8_t* at, const SpriteFrameHeader& header) {
    storeU16LE(at + 0, static_cast<uint16_t>(header.offsetX));
    storeU16LE(at + 2, static_cast<uint16_t>(header.offsetY));
    storeU16LE(at + 4, header.width);
    storeU16LE(at + 6, header.height);
    at[8] = static_cast<uint8_t>(header.encoding);
}

inline const uint8_t* spriteBytes(const SpriteFrame* frame) {
    return reinterpret_cast<const uint8_t*>(frame);
}

inline int16_t spriteOffsetX(const SpriteFrame* frame) {
    return readSpriteFrameHeader(spriteBytes(frame)).offsetX;
}
inline int16_t spriteOffsetY(const SpriteFrame* frame) {
    return readSpriteFrameHeader(spriteBytes(frame)).offsetY;
}
inline uint16_t spriteWidth(const SpriteFrame* frame) {
    return readSpriteFrameHeader(spriteBytes(frame)).width;
}
inline uint16_t spriteHeight(const SpriteFrame* frame) {
    return readSpriteFrameHeader(spriteBytes(frame)).height;
}
inline uint8_t spriteEncodingTag(const SpriteFrame* frame) {
    return static_cast<uint8_t>(readSpriteFrameHeader(spriteBytes(frame)).encoding);
}

// The byte count of the row whose count starts at `at`.
inline uint16_t spriteRowBytes(const uint8_t* at) {
    return loadU16LE(at);
}

// The runs of a row, decoded one at a time by the decoder of the row's encoding. Both the drawers'
// walk and the loader's check read runs only through these decoders, so they cannot disagree on
// where a run ends. next() decodes the run at `run`, moves `run` past it and hands it to a handler,
// whose answer (go on with the row or not) it returns:
//   skip(count)                    a transparent run;
//   literal(items, count, whole)   count items one after the other; whole is false when the run
//                                  claims more items than its row holds, and count is what it holds;
//   blended(items, count, whole)   the same for the blended runs of the 6-bit encoding;
//   fill(item, count)              count pixels of the one item;
//   cut()                          a one-item run whose item the row does not hold.
namespace sprite_runs {

// 7-bit runs: bit 7 clear, a literal run of (control AND 0x7F) items; set, a one-item run, which is
// transparent when the item is the encoding's transparent value. ItemBytes is 1 for palette indices
// (SPRITE_TRANSPARENT_INDEX transparent) and 2 for display-format colours (SPRITE_TRANSPARENT_KEY).
template <int ItemBytes> struct Rle7Runs {
    static constexpr int ITEM_BYTES = ItemBytes;

    template <typename Handler> static bool next(const uint8_t*& run, const uint8_t* end, Handler& handler) {
        const uint32_t control = *run++;
        const int32_t count = static_cast<int32_t>(control & 0x7F);
        const uint8_t* data = run;
        if ((control & 0x80) != 0) {
            if (end - run < ItemBytes)
                return handler.cut();
            run += ItemBytes;
            const bool transparent = ItemBytes == 1 ? data[0] == SPRITE_TRANSPARENT_INDEX
                                                    : loadU16LE(data) == SPRITE_TRANSPARENT_KEY;
            if (transparent)
                return handler.skip(count);
            return handler.fill(data, count);
        }
        // The next run's place depends on this count alone unless the run claims more than its row.
        const ptrdiff_t bytes = ptrdiff_t{count} * ItemBytes;
        if (bytes > end - run) [[unlikely]] {
            const int32_t items = static_cast<int32_t>((end - run) / ItemBytes);
            run += ptrdiff_t{items} * ItemBytes;
            return handler.literal(data, items, false);
        }
        run += bytes;
        return handler.literal(data, count, true);
    }
};

// 6-bit runs: bits 7-6 the code (0x00 literal, 0x40 blended literal, 0x80 one index, 0xC0
// transparent), bits 5-0 the count.
struct Rle6Runs {
    static constexpr int ITEM_BYTES = 1;

    template <typename Handler> static bool next(const uint8_t*& run, const uint8_t* end, Handler& handler) {
        const uint32_t control = *run++;
        const int32_t count = static_cast<int32_t>(control & 0x3F);
        const uint8_t* data = run;
        switch (control >> 6) {
        case 0:
        case 1: {
            const bool whole = count <= end - run;
            const int32_t items = whole ? count : static_cast<int32_t>(end - run);
            run += items;
            if ((control & 0x40) != 0)
                return handler.blended(data, items, whole);
            return handler.literal(data, items, whole);
        }
        case 2:
            if (run >= end)
                return handler.cut();
            ++run;
            return handler.fill(data, count);
        default:
            return handler.skip(count);
        }
    }
};

// Shadow mask: control bytes only. Bit 7 clear, a run of (control AND 0x7F) shadow pixels, handed on
// as a literal run without items; set, a transparent run.
struct ShadowRuns {
    static constexpr int ITEM_BYTES = 0;

    template <typename Handler> static bool next(const uint8_t*& run, const uint8_t*, Handler& handler) {
        const uint32_t control = *run++;
        const int32_t count = static_cast<int32_t>(control & 0x7F);
        if ((control & 0x80) != 0)
            return handler.skip(count);
        return handler.literal(run, count, true);
    }
};

using Rle7PaletteRuns = Rle7Runs<1>;
using Rle7DirectRuns = Rle7Runs<2>;

// The pixels of one row's runs, as long as every run is whole and every literal run covers at least
// one pixel. A one-item or transparent run of no pixels draws nothing and passes.
struct RowCheck {
    uint32_t pixels = 0;

    bool add(int32_t count) {
        pixels += static_cast<uint32_t>(count);
        return true;
    }
    bool literal(const uint8_t*, int32_t count, bool whole) { return whole && count != 0 && add(count); }
    bool blended(const uint8_t*, int32_t count, bool whole) { return whole && count != 0 && add(count); }
    bool skip(int32_t count) { return add(count); }
    bool fill(const uint8_t*, int32_t count) { return add(count); }
    bool cut() { return false; }
};

// The check of checkSpriteFrame with the decoder of one encoding.
template <typename Runs> size_t checkFrame(const uint8_t* data, size_t size) {
    const SpriteFrameHeader header = readSpriteFrameHeader(data);
    size_t at = SPRITE_HEADER_BYTES;
    for (uint32_t row = 0; row < header.height; ++row) {
        if (size - at < SPRITE_ROW_COUNT_BYTES)
            return 0;
        const size_t length = spriteRowBytes(data + at);
        at += SPRITE_ROW_COUNT_BYTES;
        if (size - at < length)
            return 0;
        const uint8_t* run = data + at;
        const uint8_t* end = run + length;
        RowCheck check;
        while (run < end) {
            if (!Runs::next(run, end, check))
                return 0;
        }
        if (check.pixels > header.width)
            return 0;
        at += length;
    }
    return at;
}

} // namespace sprite_runs

// Checks that `size` bytes hold a whole frame whose runs are those of `runs` (7-bit palette runs for
// RLE7, ALPHA and unknown tags): every row count lies inside the bytes, every literal run has a count
// of at least 1, every run its data inside its row, the runs use up each row exactly, and no row covers more
// pixels than `width`. Answers the frame's size in bytes, or 0 when the frame is broken.
inline size_t checkSpriteFrame(const uint8_t* data, size_t size, SpriteEncoding runs) {
    if (data == nullptr || size < SPRITE_HEADER_BYTES)
        return 0;
    switch (runs) {
    case SpriteEncoding::RLE6:
        return sprite_runs::checkFrame<sprite_runs::Rle6Runs>(data, size);
    case SpriteEncoding::SHADOW:
        return sprite_runs::checkFrame<sprite_runs::ShadowRuns>(data, size);
    case SpriteEncoding::DIRECT:
        return sprite_runs::checkFrame<sprite_runs::Rle7DirectRuns>(data, size);
    case SpriteEncoding::RLE7:
    case SpriteEncoding::ALPHA:
    default:
        return sprite_runs::checkFrame<sprite_runs::Rle7PaletteRuns>(data, size);
    }
}
