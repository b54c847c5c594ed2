#include "tools/sprite/crate_art_writer.h"

#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t FACINGS = 8;
constexpr int32_t PAIRS = SOLDIER_FILE_BLOCKS / FACINGS;
constexpr double TURN = 2.0 * 3.14159265358979323846;
// The soldiers' canvas and hot point, so the crate stands where a figure would.
constexpr int32_t WIDTH = 41;
constexpr int32_t HEIGHT = 36;
constexpr IsoHot HOT = {20, 24};
constexpr int32_t CANOPY_POINTS = 12;

// How the cloth lies in each frame of the loop: its far rim lifted this many pixels, and its half
// length along the facing.
struct Cloth {
    double lift;
    double halfLength;
};
constexpr Cloth CLOTH[CRATE_ART_FRAMES] = {{1.0, 5.0}, {3.0, 5.5}, {5.0, 6.0}, {2.5, 5.0}};
constexpr double CLOTH_HALF_WIDTH = 4.0;

// A line one pixel thick between two screen offsets.
void thinLine(SpritePicture& picture, IsoVec from, IsoVec to, uint32_t rgb) {
    const double steps = std::max({std::abs(to.x - from.x), std::abs(to.y - from.y), 1.0});
    for (int32_t i = 0; i <= static_cast<int32_t>(std::ceil(steps)); ++i) {
        const double t = i / std::ceil(steps);
        const auto x = static_cast<int32_t>(std::lround(from.x + (to.x - from.x) * t)) + HOT.x;
        const auto y = static_cast<int32_t>(std::lround(from.y + (to.y - from.y) * t)) + HOT.y;
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
            picture.at(x, y) = rgb;
    }
}

// The crate: plank sides, a lit top and two dark straps across it.
void crate(SpritePicture& picture, int32_t d) {
    for (int32_t up = 0; up < CRATE_HEIGHT; ++up)
        isoFillPolygon(picture, HOT, isoBox(d, 0, 0, CRATE_HALF_LENGTH, CRATE_HALF_WIDTH, up),
                       SOLDIER_CRATE_WOOD_RGB);
    isoFillPolygon(picture, HOT, isoBox(d, 0, 0, CRATE_HALF_LENGTH, CRATE_HALF_WIDTH, CRATE_HEIGHT),
                   SOLDIER_CRATE_WOOD_LIGHT_RGB);
    for (double a : {-CRATE_HALF_LENGTH / 2, CRATE_HALF_LENGTH / 2})
        isoFillPolygon(picture, HOT, isoBox(d, a, 0, 0.5, CRATE_HALF_WIDTH, CRATE_HEIGHT),
                       SOLDIER_CRATE_STRAP_RGB);
}

// The collapsed canopy behind the crate, its far rim lifted by the wind, a fold of shade down its
// middle, and the cords from the crate's rear corners to its near rim.
void canopy(SpritePicture& picture, int32_t d, const Cloth& cloth) {
    const double middle = -CRATE_CANOPY_BEHIND;
    std::vector<IsoVec> rim;
    for (int32_t k = 0; k < CANOPY_POINTS; ++k) {
        const double angle = TURN * k / CANOPY_POINTS;
        const double far = (1.0 - std::cos(angle)) / 2.0; // 1 at the rim away from the crate
        rim.push_back(isoScreenAt(d, middle + cloth.halfLength * std::cos(angle),
                                  CLOTH_HALF_WIDTH * std::sin(angle), cloth.lift * far));
    }
    isoFillPolygon(picture, HOT, rim, SOLDIER_CANOPY_RGB);
    isoFillPolygon(picture, HOT, isoBox(d, middle - 1.0, 0, cloth.halfLength - 2.0, 0.7, cloth.lift / 2),
                   SOLDIER_CANOPY_SHADE_RGB);
    for (double c : {-CRATE_HALF_WIDTH, CRATE_HALF_WIDTH})
        thinLine(picture, isoScreenAt(d, -CRATE_HALF_LENGTH, c, CRATE_HEIGHT),
                 isoScreenAt(d, middle + cloth.halfLength, c * 0.8, 0), SOLDIER_CORD_RGB);
}

// The crate facing f with its canopy in one frame of the loop, or alone; whichever is nearer the
// viewer is drawn last.
SpritePicture picture(int32_t facing, const Cloth* cloth) {
    SpritePicture p(WIDTH, HEIGHT);
    const int32_t d = facing * ISO_DIRECTIONS / FACINGS;
    // The canopy lies behind the crate: nearer the viewer when the crate faces away.
    const bool canopyNearer = isoPointsAway(d);
    if (cloth != nullptr && !canopyNearer)
        canopy(p, d, *cloth);
    crate(p, d);
    if (cloth != nullptr && canopyNearer)
        canopy(p, d, *cloth);
    return p;
}

std::vector<uint8_t> encode(const SpritePicture& p) {
    SpriteEncodeOptions options;
    // Drawn with the figures by the 6-bit drawers, in the soldier palette.
    options.encoding = SpriteEncoding::RLE6;
    options.palette = &soldierPalette();
    options.hotX = HOT.x;
    options.hotY = HOT.y;
    return encodeSpriteFrame(p, options);
}

std::vector<SoldierSpriteBlock> drawBlocks() {
    std::vector<SoldierSpriteBlock> blocks;
    for (int32_t pair = 0; pair < PAIRS; ++pair)
        for (int32_t facing = 0; facing < FACINGS; ++facing) {
            SoldierSpriteBlock block;
            if (pair == CRATE_ART_ANIMATION) {
                for (const Cloth& cloth : CLOTH)
                    block.push_back(encode(picture(facing, &cloth)));
            } else {
                block.push_back(encode(picture(facing, nullptr)));
            }
            blocks.push_back(std::move(block));
        }
    return blocks;
}
} // namespace

std::vector<SoldierSpriteBlock> drawCrateArtBlocks() {
    static const std::vector<SoldierSpriteBlock> blocks = drawBlocks();
    return blocks;
}
