#pragma once
// The enemy's paint for the generated vehicles, guns, emplacements and aeroplanes: the same frames read
// through a palette in which a kind's living paint has turned to the enemy's signal red, each colour's
// light and shade kept, so that friend and foe differ at a glance. Every other colour (tyres, glass,
// barrels, sandbags, burnt wrecks) stays as it is.
#include "tools/sprite/sprite_palette.h"

#include <cstdint>
#include <vector>

// A colour that a kind's enemy palette shows in another colour of the kind's own choosing.
struct PaintSwap {
    uint32_t from;
    uint32_t to;
};

// The enemy's red for a paint colour: as bright as the colour's brightest channel, with its green and
// blue low and close together.
uint32_t enemyRedOf(uint32_t rgb);
// The palette with every entry of a `paint` colour turned to its enemy red and every entry of a swap's
// `from` colour turned to its `to`; entries are compared as 5-6-5 colours.
SpritePalette enemyPaintPalette(const SpritePalette& own, const std::vector<uint32_t>& paint,
                                const std::vector<PaintSwap>& swaps = {});
// The same for the bytes of a ".col" file of 256 little-endian 5-6-5 entries; other sizes come back
// unchanged.
std::vector<uint8_t> enemyPaintCol(const std::vector<uint8_t>& col, const std::vector<uint32_t>& paint,
                                   const std::vector<PaintSwap>& swaps = {});
