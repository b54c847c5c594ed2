#pragma once
// A plain model of sprite frames for the tests, written pixel by pixel and channel by channel so it
// shares no shortcut with the drawers: frames built by hand, random well-formed frames, frames
// decoded into the pixels they draw, and the pixel operations worked out per channel.
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"

#include <cstdint>
#include <random>
#include <vector>

// The run layouts the drawers read.
enum class Runs { RLE7, RLE6, DIRECT, SHADOW };

// One pixel a frame draws, relative to the drawer's (x, y) with the frame's offsets added; item is
// the palette index or the colour.
struct FramePixel {
    int32_t x;
    int32_t y;
    bool blended;
    uint16_t item;
};

// A frame from its header fields and the run bytes of each row (the row counts are added).
std::vector<uint8_t> makeFrame(int16_t offsetX, int16_t offsetY, uint16_t width, SpriteEncoding tag,
                               const std::vector<std::vector<uint8_t>>& rows);

// The pixels a well-formed frame draws, row by row and left to right; transparent pixels are left out.
std::vector<FramePixel> decodeFrame(const std::vector<uint8_t>& frame, Runs runs);

// A well-formed frame with runs of every kind (long and short, palette index 0 in literal and in
// one-colour runs, 0xF81F in literal runs), rows of different lengths and empty rows.
std::vector<uint8_t> randomFrame(std::mt19937& random, Runs runs, int32_t width, int32_t height,
                                 int16_t offsetX, int16_t offsetY);

// The pixel operations, channel by channel with the record's masks.
uint16_t modelMean(uint16_t s, uint16_t p, const ScreenDesc& desc);
uint16_t modelShade(uint16_t s, const ScreenDesc& desc);
uint16_t modelWeighted(uint16_t p, uint16_t s, uint32_t factor, const ScreenDesc& desc);
uint16_t modelAlpha(uint16_t p, uint32_t entry, const ScreenDesc& desc);
// Every channel times factor / 16, held to its maximum.
uint16_t modelLight(uint16_t p, uint32_t factor, const ScreenDesc& desc);
// Every channel of p plus that of c, held to its maximum.
uint16_t modelAdd(uint16_t p, uint16_t c, const ScreenDesc& desc);
