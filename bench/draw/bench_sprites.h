#pragma once
// The sprite set every contestant of the draw benchmark draws: 64 x 64 pictures with transparent
// runs in the colours of one palette, encoded as direct-colour and as 7-bit palette frames, and the
// places on the 1024 x 768 screen where each of the draws lands.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <vector>

constexpr int32_t BENCH_SPRITE_SIZE = 64;
constexpr int32_t BENCH_PICTURES = 32;
constexpr int32_t BENCH_DRAWS = 2000;

struct BenchPlace {
    int32_t picture;
    int32_t x;
    int32_t y;
};

struct BenchSprites {
    std::vector<SpritePicture> pictures;
    std::vector<std::vector<uint16_t>> pixels565; // each picture in 5-6-5, 0xF81F where transparent
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> directFrames;
    std::vector<std::vector<uint8_t>> paletteFrames;
    std::vector<BenchPlace> places;
};

BenchSprites makeBenchSprites(int32_t screenWidth, int32_t screenHeight);
