#pragma once
// The run-length coded sprite frame that every sprite drawer reads in place, its encodings, and the
// check that a loader runs over a frame's bytes before any drawer may see it. Header-only, so that
// whoever loads frames (the engine's packs, fonts, tests, tools) can check them without linking a
// screen build.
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

// The encoding tag at byte 8. Drawers read one fixed encoding whatever the tag says; the tag tells
// the image drawer and the tools which runs follow. Direct-colour frames carry 0xA5.
enum class SpriteEncoding : uint8_t {
    RLE7 = 0xA1,   // 7-bit palette runs
    RLE6 = 0xA2,   // 6-bit palette runs (with blended runs)
    SHADOW = 0xA3, // shadow mask: control bytes only
    DIRECT = 0xA5, // 7-bit runs of display-format colours
    ALPHA = 0xA9,  // 7-bit palette runs through an alpha palette
};

inline uint16_t spriteReadU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline const uint8_t* spriteBytes(const SpriteFrame* frame) {
    return reinterpret_cast<const uint8_t*>(frame);
}

inline int16_t spriteOffsetX(const SpriteFrame* frame) {
    return static_cast<int16_t>(spriteReadU16(spriteBytes(frame) + 0));
}
inline int16_t spriteOffsetY(const SpriteFrame* frame) {
    return static_cast<int16_t>(spriteReadU16(spriteBytes(frame) + 2));
}
inline uint16_t spriteWidth(const SpriteFrame* frame) {
    return spriteReadU16(spriteBytes(frame) + 4);
}
inline uint16_t spriteHeight(const SpriteFrame* frame) {
    return spriteReadU16(spriteBytes(frame) + 6);
}
inline uint8_t spriteEncodingTag(const SpriteFrame* frame) {
    return spriteBytes(frame)[8];
}

// Checks that `size` bytes hold a whole frame whose runs are those of `runs` (7-bit palette runs for
// RLE7 and ALPHA): every row count lies inside the bytes, every run has a count of at least 1 and
// its data inside its row, the runs use up each row exactly, and no row covers more pixels than
// `width`. Answers the frame's size in bytes, or 0 when the frame is broken.
inline size_t checkSpriteFrame(const uint8_t* data, size_t size, SpriteEncoding runs) {
    if (data == nullptr || size < SPRITE_HEADER_BYTES)
        return 0;
    const uint32_t width = spriteReadU16(data + 4);
    const uint32_t height = spriteReadU16(data + 6);
    size_t at = SPRITE_HEADER_BYTES;
    for (uint32_t row = 0; row < height; ++row) {
        if (size - at < SPRITE_ROW_COUNT_BYTES)
            return 0;
        const size_t length = spriteReadU16(data + at);
        at += SPRITE_ROW_COUNT_BYTES;
        if (size - at < length)
            return 0;
        const uint8_t* run = data + at;
        const uint8_t* end = run + length;
        uint32_t pixels = 0;
        while (run < end) {
            const uint8_t control = *run++;
            uint32_t count = 0;
            size_t dataBytes = 0;
            switch (runs) {
            case SpriteEncoding::RLE6:
                count = control & 0x3Fu;
                dataBytes = (control & 0xC0u) == 0xC0u ? 0 : (control & 0xC0u) == 0x80u ? 1 : count;
                break;
            case SpriteEncoding::SHADOW:
                count = control & 0x7Fu;
                break;
            case SpriteEncoding::DIRECT:
                count = control & 0x7Fu;
                dataBytes = (control & 0x80u) != 0 ? 2 : 2 * size_t{count};
                break;
            case SpriteEncoding::RLE7:
            case SpriteEncoding::ALPHA:
            default:
                count = control & 0x7Fu;
                dataBytes = (control & 0x80u) != 0 ? 1 : count;
                break;
            }
            if (count == 0 || static_cast<size_t>(end - run) < dataBytes)
                return 0;
            run += dataBytes;
            pixels += count;
        }
        if (pixels > width)
            return 0;
        at += length;
    }
    return at;
}
