/*
 * Builds the two obstacle stand types, a steel tank trap and a barbed wire fence, from pictures
 * drawn stroke by stroke in code. Each make function takes the common settings from blocking() and
 * then fills four sprite slots: 0 the standing picture, 1 the knocked-down one, 2 and 3 two flat
 * shadows. line() does nearly all the drawing, and a later stroke paints over an earlier one where
 * they cross.
 */
#include "tools/sprite/obstacle_stand_writer.h"

#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr uint32_t POST_RGB = 0x6B4423; // the knockable palette's trunk brown
constexpr uint32_t SHADOW_MARK = 0x000000;
constexpr uint8_t TANK_TRAP_RADIUS = 6;
constexpr uint8_t WIRE_RADIUS = 10;

void line(SpritePicture& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
    // The longer axis sets the number of steps, so the line has no gaps, and the 1 keeps a single
    // point from dividing by zero. From (0, 4) to (16, 1) there are 16 steps, and step 8 rounds
    // row 2.5 to 3.
    const int32_t steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int32_t i = 0; i <= steps; ++i) {
        const auto x = static_cast<int32_t>(std::lround(x0 + (x1 - x0) * static_cast<double>(i) / steps));
        const auto y = static_cast<int32_t>(std::lround(y0 + (y1 - y0) * static_cast<double>(i) / steps));
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
            picture.at(x, y) = rgb;
    }
}

StandFileType blocking(int32_t number, uint32_t palette, uint8_t radius) {
    StandFileType type;
    type.number = number;
    type.palette = palette;
    type.radius = radius;
    type.footprint = 1;
    type.grid[STAND_FILE_GRID_CENTRE][STAND_FILE_GRID_CENTRE] = STAND_FILE_GRID_BLOCKS;
    type.preload = true;
    return type;
}

// Three steel beams crossing at their middles, two slanting and one upright, standing on their ends.
SpritePicture hedgehog() {
    SpritePicture picture(15, 14);
    line(picture, 1, 13, 13, 1, OBSTACLE_STEEL_RGB);
    line(picture, 2, 13, 14, 2, OBSTACLE_STEEL_RGB);
    line(picture, 1, 1, 13, 13, OBSTACLE_STEEL_RGB);
    line(picture, 2, 1, 14, 12, OBSTACLE_STEEL_RGB);
    line(picture, 7, 0, 7, 13, OBSTACLE_STEEL_RGB);
    line(picture, 8, 0, 8, 13, OBSTACLE_STEEL_RGB);
    return picture;
}

// The beams knocked over, lying across each other.
SpritePicture hedgehogDown() {
    SpritePicture picture(17, 6);
    line(picture, 0, 4, 16, 1, OBSTACLE_STEEL_RGB);
    line(picture, 0, 1, 16, 5, OBSTACLE_STEEL_RGB);
    line(picture, 3, 3, 13, 3, OBSTACLE_STEEL_RGB);
    return picture;
}

// The whole rectangle is filled with the mark, so the shadow's shape is just its size.
SpritePicture flatShadow(int32_t width, int32_t height) {
    return SpritePicture(width, height, SHADOW_MARK);
}

// Two posts with four strands of wire between them, each strand barbed every few pixels.
SpritePicture wireFence() {
    SpritePicture picture(23, 13);
    line(picture, 1, 2, 1, 12, POST_RGB);
    line(picture, 21, 0, 21, 10, POST_RGB);
    for (int32_t strand = 0; strand < 4; ++strand) {
        // The strands start at rows 3, 6, 9 and 12 and end two rows higher, because the right post
        // also stands two rows higher than the left.
        const int32_t y0 = 3 + 3 * strand;
        line(picture, 1, y0, 21, y0 - 2, OBSTACLE_WIRE_RGB);
        // These pixels bypass the bounds test in line(), so the numbers must keep them inside the
        // picture: x takes 4, 8, 12 and 16, and the rows stay within 1 to 11 of 13.
        for (int32_t x = 4; x < 20; x += 4)
            picture.at(x, y0 - (x * 2) / 20 - 1) = OBSTACLE_WIRE_RGB;
    }
    // Two strands crossed between the posts.
    line(picture, 1, 3, 21, 10, OBSTACLE_WIRE_RGB);
    line(picture, 1, 12, 21, 1, OBSTACLE_WIRE_RGB);
    return picture;
}

// The fence flattened: the posts fallen, the wire in a tangle on the ground.
SpritePicture wireDown() {
    SpritePicture picture(23, 6);
    line(picture, 0, 4, 8, 5, POST_RGB);
    line(picture, 14, 1, 22, 2, POST_RGB);
    // For even x the row alternates between 1 and 3: x = 0 gives 1 + 0, x = 2 gives 1 + 14 % 4 =
    // 3.
    for (int32_t x = 0; x < 23; x += 2)
        picture.at(x, 1 + (x * 7) % 4) = OBSTACLE_WIRE_RGB;
    line(picture, 2, 2, 20, 4, OBSTACLE_WIRE_RGB);
    return picture;
}
} // namespace

StandFileType makeTankTrapType(int32_t number, uint32_t palette) {
    StandFileType type = blocking(number, palette, TANK_TRAP_RADIUS);
    type.sprites[0] = encodeKnockableFrame(hedgehog(), 7, 12);
    type.sprites[1] = encodeKnockableFrame(hedgehogDown(), 8, 3);
    type.sprites[2] = encodeKnockableShadow(flatShadow(12, 4), 0, 0);
    type.sprites[3] = encodeKnockableShadow(flatShadow(15, 3), 0, 0);
    // Steel: hard to knock over.
    type.lines = {"hp 40 40"};
    return type;
}

StandFileType makeBarbedWireType(int32_t number, uint32_t palette) {
    StandFileType type = blocking(number, palette, WIRE_RADIUS);
    type.sprites[0] = encodeKnockableFrame(wireFence(), 11, 11);
    type.sprites[1] = encodeKnockableFrame(wireDown(), 11, 3);
    type.sprites[2] = encodeKnockableShadow(flatShadow(20, 3), 0, 0);
    type.sprites[3] = encodeKnockableShadow(flatShadow(20, 2), 0, 0);
    // A quarter of the tank trap's figures.
    type.lines = {"hp 10 10"};
    return type;
}
