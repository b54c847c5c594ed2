#pragma once
// Palettes for the palette encodings: plain palettes of 5-6-5 colours for 7-bit and 6-bit frames,
// alpha palettes for 0xA9 frames, built from the pictures that will use them (exactly when they
// have few enough colours, by a median cut otherwise).
#include "tools/sprite/sprite_picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

constexpr size_t SPRITE_PALETTE_SIZE = 256;

// At most 256 5-6-5 colours; index i is entry i.
class SpritePalette {
  public:
    SpritePalette() = default;
    // Throws std::invalid_argument for no colours or more than 256.
    explicit SpritePalette(std::vector<uint16_t> colours);

    const std::vector<uint16_t>& colours() const { return colours_; }
    // The 256 entries as a drawer reads them; entries past the colours are 0.
    std::array<uint16_t, SPRITE_PALETTE_SIZE> table() const;
    // The entry of the 24-bit colour's 5-6-5 value, or the nearest one.
    uint8_t indexOf(uint32_t rgb) const;

  private:
    std::vector<uint16_t> colours_;
    mutable std::unordered_map<uint16_t, uint8_t> found_;
};

// Entries: bits 0-15 a 5-6-5 colour already weighted by its opacity, bits 19 and up the weight
// (0 to 30) that the pixel under it keeps. Weight 31 would leave the ground alone: such pixels are
// transparent and get no entry.
class SpriteAlphaPalette {
  public:
    SpriteAlphaPalette() = default;
    // Throws std::invalid_argument for no entries or more than 256.
    explicit SpriteAlphaPalette(std::vector<uint32_t> entries);

    const std::vector<uint32_t>& entries() const { return entries_; }
    std::array<uint32_t, SPRITE_PALETTE_SIZE> table() const;
    // The entry of a colour at a ground weight below 31, or the nearest one.
    uint8_t indexOf(uint32_t rgb, uint32_t weight) const;

  private:
    std::vector<uint32_t> entries_;
    mutable std::unordered_map<uint32_t, uint8_t> found_;
};

// The weight that the ground keeps under a pixel of this opacity: 0 when opaque, 31 when clear.
uint32_t groundWeight(uint8_t alpha);
// The alpha palette entry of a 5-6-5 colour over ground of this weight (0 to 30).
uint32_t alphaEntry(uint16_t colour, uint32_t weight);

// The palette of a set of pictures: the distinct 5-6-5 colours of their opaque pixels, cut down to
// maxColours (at most 256) when there are more.
SpritePalette buildSpritePalette(const std::vector<const SpritePicture*>& pictures,
                                 uint32_t key = SPRITE_KEY_RGB, size_t maxColours = SPRITE_PALETTE_SIZE);
// The alpha palette of a set of pictures: the distinct (colour, ground weight) pairs of their pixels
// that are not transparent, cut down to maxEntries when there are more.
SpriteAlphaPalette buildSpriteAlphaPalette(const std::vector<const SpritePicture*>& pictures,
                                           uint32_t key = SPRITE_KEY_RGB,
                                           size_t maxEntries = SPRITE_PALETTE_SIZE);

// A palette as a colour file holds it: 256 little-endian uint16 colours.
std::vector<uint8_t> writePaletteBytes(const SpritePalette& palette);
