#pragma once
// Writes the menu's picture packs (".pck"): a table of u32 offsets, one per frame, counted from the
// start of the file, so that the first offset (4 x frame count) also gives the count; then the frames.
// Each frame is a sprite frame of the draw back-end whose header x, y is its place on the 800 x 600
// menu screen and w, h its size: the menu draws a frame at (0, 0), or at an origin its header offsets
// are added to.
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t MENU_SCREEN_WIDTH = 800;
constexpr int32_t MENU_SCREEN_HEIGHT = 600;

// The picture as a direct-colour frame (5-6-5 colours in 7-bit runs, SPRITE_KEY_RGB transparent) placed
// at (x, y), its header as large as the picture (transparent borders are kept: a button's frame is also
// its click rectangle). Throws std::invalid_argument when the frame would not fit its 16-bit fields.
std::vector<uint8_t> encodeMenuFrame(const SpritePicture& picture, int32_t x, int32_t y);

// The pack's bytes. Throws std::invalid_argument when the offsets would not fit 32 bits.
std::vector<uint8_t> writeMenuPack(const std::vector<std::vector<uint8_t>>& frames);
