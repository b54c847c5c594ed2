#pragma once
// Draws the supply lorry's sprite pack for the isometric view, each picture turned to the 32
// directions: a closed cab in front, an open cargo bed behind it with low drop sides and a load of
// crates and a fuel drum, on six wheels (two at the front, a pair of axles under the bed). Disabled it
// is scorched and dark, destroyed burnt out with its load gone; then its shadows.
#include "tools/sprite/sprite_palette.h"

#include <cstdint>
#include <vector>

constexpr int32_t LORRY_PACK_FRAMES = 160;

// The first frame of each group of 32 directions in the lorry's pack.
struct LorryPackGroups {
    static constexpr int32_t BODY = 0; // + 32 x state: intact, disabled, destroyed
    static constexpr int32_t SHADOW = 96;
    static constexpr int32_t WRECK_SHADOW = 128;
};

// Whether frame i of the pack is a shadow (a shadow mask rather than palette runs).
bool isLorryShadowFrame(int32_t i);

// The frames in the pack's order, encoded as 6-bit palette runs (shadows as shadow masks) through
// `palette`, which the function fills. The pack is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawLorryFrames(SpritePalette& palette);
// The enemy's paint over the same frames: the living and disabled bodies in red, the load as it is.
SpritePalette lorryEnemyPalette(const SpritePalette& own);

// The lorry's paint, a dark green no other picture of the demo uses, and the load it carries; wrecks
// are burnt grey and keep neither.
constexpr uint32_t LORRY_PAINT_RGB = 0x4E6A3A;
constexpr uint32_t LORRY_CRATE_RGB = 0xA07A40;
