/*
 * Builds one repeatable set of sprites as 5-6-5 pixels, direct-colour frames and palette frames,
 * so that different drawers can be compared on the same images. One generator supplies the inks,
 * then the pictures, then the places, so an added or removed draw changes everything after it.
 * Entry i of the picture, pixel and frame lists is the same picture, and a place selects it by
 * that index.
 */
#include "bench/draw/bench_sprites.h"

#include "tools/sprite/sprite_encoder.h"

#include <random>

namespace {

// A unit-like shape: a disc with a notch and a few holes, shaded in bands with some speckle.
SpritePicture shape(std::mt19937& random, const std::vector<uint32_t>& inks) {
    SpritePicture picture(BENCH_SPRITE_SIZE, BENCH_SPRITE_SIZE);
    const int32_t centre = BENCH_SPRITE_SIZE / 2;
    const int32_t radius = 20 + static_cast<int32_t>(random() % 11);
    const uint32_t band = static_cast<uint32_t>(random() % inks.size());
    for (int32_t y = 0; y < BENCH_SPRITE_SIZE; ++y) {
        for (int32_t x = 0; x < BENCH_SPRITE_SIZE; ++x) {
            const int32_t dx = x - centre;
            const int32_t dy = y - centre;
            const bool inside = dx * dx + dy * dy <= radius * radius;
            const bool notch = dy < -radius / 2 && dx > 0 && dx < radius / 3;
            // Blocks 5 wide and 7 high are cut out where their column and row numbers add up to 0,
            // 9 or 18: x 25 and y 28 give 5 + 4 = 9.
            const bool hole = ((x / 5 + y / 7) % 9) == 0;
            if (!inside || notch || hole)
                continue;
            const uint32_t ink = (band + static_cast<uint32_t>((x + y) / 6)) % inks.size();
            picture.at(x, y) = random() % 11 == 0 ? inks[random() % inks.size()] : inks[ink];
        }
    }
    return picture;
}

} // namespace

BenchSprites makeBenchSprites(int32_t screenWidth, int32_t screenHeight) {
    std::mt19937 random(1234);
    std::vector<uint32_t> inks;
    // The OR sets the lowest bit of each 5-6-5 field, so no ink has zero green and none can equal
    // the transparent key 0xF81F.
    for (int i = 0; i < 200; ++i)
        inks.push_back(rgbFrom565(static_cast<uint16_t>((random() & 0xFFFF) | 0x0821)));
    BenchSprites sprites;
    std::vector<const SpritePicture*> all;
    for (int32_t i = 0; i < BENCH_PICTURES; ++i)
        sprites.pictures.push_back(shape(random, inks));
    // Pointers are taken only after the last push_back, because growing the vector would leave
    // earlier ones dangling.
    for (const SpritePicture& picture : sprites.pictures)
        all.push_back(&picture);
    sprites.palette = buildSpritePalette(all);
    for (const SpritePicture& picture : sprites.pictures) {
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x)
                pixels.push_back(picture.transparentAt(x, y, SPRITE_KEY_RGB) ? SPRITE_TRANSPARENT_KEY
                                                                             : rgbTo565(picture.at(x, y)));
        }
        sprites.pixels565.push_back(pixels);
        SpriteEncodeOptions options;
        options.trim = false; // the same 64 x 64 box as the colour-keyed surface
        options.encoding = SpriteEncoding::DIRECT;
        sprites.directFrames.push_back(encodeSpriteFrame(picture, options));
        // The options are reused, so trim stays off for the palette frame too.
        options.encoding = SpriteEncoding::RLE7;
        options.palette = &sprites.palette;
        sprites.paletteFrames.push_back(encodeSpriteFrame(picture, options));
    }
    // Mostly on screen, some across its edges.
    for (int32_t i = 0; i < BENCH_DRAWS; ++i) {
        // A width of 1024 gives -32 to 1023: from half the box cut off on the left to a single
        // column showing on the right.
        const int32_t x = static_cast<int32_t>(random() % (screenWidth + 32)) - 32;
        const int32_t y = static_cast<int32_t>(random() % (screenHeight + 32)) - 32;
        sprites.places.push_back({static_cast<int32_t>(random() % BENCH_PICTURES), x, y});
    }
    return sprites;
}
