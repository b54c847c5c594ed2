#pragma once
// Turns a picture into one sprite frame of any encoding that the drawers read: 7-bit and 6-bit
// palette runs, the shadow mask, 7-bit runs through an alpha palette, and direct 5-6-5 colours.
#include "draw/sprite_frame.h"
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The shortest stretch of one colour that becomes a one-colour run rather than part of a literal run.
constexpr size_t SPRITE_DIRECT_SHORTEST_FILL = 32;
constexpr size_t SPRITE_PALETTE_SHORTEST_FILL = 16;

struct SpriteEncodeOptions {
    SpriteEncoding encoding = SpriteEncoding::RLE7;
    uint32_t key = SPRITE_KEY_RGB; // pixels of this colour are transparent (so are those of alpha 0)
    // The picture point that lands on the drawer's (x, y); the frame's offsets are measured from it.
    int32_t hotX = 0;
    int32_t hotY = 0;
    // Leave out the transparent rows and columns around the picture (the offsets keep it in place).
    bool trim = true;
    const SpritePalette* palette = nullptr;           // RLE7 and RLE6
    const SpriteAlphaPalette* alphaPalette = nullptr; // ALPHA
};

// The frame's bytes: header, then one row per picture row. Transparent pixels become transparent
// runs (none at the end of a row), repeated colours one-colour runs, the rest literal runs. Pixels
// marked blended become blended runs in 6-bit frames and are drawn plainly by the other encodings;
// only ALPHA frames use the alpha channel beyond its 0. Throws std::invalid_argument when the
// picture's arrays do not match its size, the palette the encoding needs is missing, or the frame
// would not fit its 16-bit fields.
std::vector<uint8_t> encodeSpriteFrame(const SpritePicture& picture, const SpriteEncodeOptions& options);

// Pictures encoded as 7-bit palette runs through one palette built from all of them (put in
// `palette`), each with the hot point the pictures share.
std::vector<std::vector<uint8_t>> encodeWithSharedPalette(const std::vector<SpritePicture>& pictures,
                                                          int32_t hotX, int32_t hotY, SpritePalette& palette);

// A picture of a vehicle pack, or the shadow mask drawn under one.
struct ShadedFrame {
    SpritePicture picture;
    bool shadow;
};
// A vehicle pack's frames with the hot point they share: the pictures as 6-bit palette runs through one
// palette of at most `maxColours` built from all of them (put in `palette`), the shadows as masks.
std::vector<std::vector<uint8_t>> encodeShadedFrames(const std::vector<ShadedFrame>& frames, int32_t hotX,
                                                     int32_t hotY, size_t maxColours, SpritePalette& palette);
