/*
 * Turns a vehicle's palette into the enemy's by replacing 5-6-5 colours one entry at a time, so
 * the frames that index it need no change. The palette and the ".col" variants both pass each
 * entry through repainted, which asks the swaps first, then the paint list, and otherwise keeps
 * the entry. List colours are 24-bit and are reduced to 5-6-5 before they are compared.
 */
#include "tools/sprite/enemy_paint.h"

#include "engine/bytes/little_endian.h"

#include <algorithm>

namespace {
constexpr size_t COL_ENTRY_BYTES = 2;

// The new 5-6-5 value of an entry, or the entry itself when the kind keeps it.
uint16_t repainted(uint16_t colour, const std::vector<uint32_t>& paint, const std::vector<PaintSwap>& swaps) {
    // Swaps come first, so a colour in both lists takes its swap, and the first match wins.
    for (const PaintSwap& swap : swaps)
        if (rgbTo565(swap.from) == colour)
            return rgbTo565(swap.to);
    for (uint32_t rgb : paint)
        if (rgbTo565(rgb) == colour)
            return rgbTo565(enemyRedOf(rgb));
    return colour;
}
} // namespace

uint32_t enemyRedOf(uint32_t rgb) {
    const uint32_t brightest = std::max({(rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu});
    // 0x404848 has brightest 72, so red is 138, green 28 and blue 26; from a brightest of 150 on,
    // red stays at 255.
    const uint32_t red = std::min(255u, brightest * 3 / 2 + 30);
    const uint32_t green = brightest / 4 + 10;
    const uint32_t blue = brightest / 5 + 12;
    return red << 16 | green << 8 | blue;
}

SpritePalette enemyPaintPalette(const SpritePalette& own, const std::vector<uint32_t>& paint,
                                const std::vector<PaintSwap>& swaps) {
    std::vector<uint16_t> colours;
    for (uint16_t colour : own.colours())
        colours.push_back(repainted(colour, paint, swaps));
    return SpritePalette(colours);
}

std::vector<uint8_t> enemyPaintCol(const std::vector<uint8_t>& col, const std::vector<uint32_t>& paint,
                                   const std::vector<PaintSwap>& swaps) {
    if (col.size() != SPRITE_PALETTE_SIZE * COL_ENTRY_BYTES)
        return col;
    std::vector<uint8_t> out = col;
    for (size_t at = 0; at < out.size(); at += COL_ENTRY_BYTES)
        storeU16LE(out.data() + at, repainted(loadU16LE(col.data() + at), paint, swaps));
    return out;
}
