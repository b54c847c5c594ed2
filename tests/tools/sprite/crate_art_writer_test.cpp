// The supply crate's pictures decoded back into pixels: a whole soldier sprite file whose animation
// pair shows the crate with its canopy moving in every facing, the canopy lying behind the crate, and
// every other block the crate alone.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tools/sprite/crate_art_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr int32_t FACINGS = 8;

const SoldierSpriteBlock& blockOf(int32_t pair, int32_t facing) {
    static const std::vector<SoldierSpriteBlock> blocks = drawCrateArtBlocks();
    return blocks.at(static_cast<size_t>(pair * FACINGS + facing));
}

std::vector<FramePixel> pixels(int32_t pair, int32_t facing, int32_t frame) {
    return decodeFrame(blockOf(pair, facing).at(static_cast<size_t>(frame)), Runs::RLE6);
}

bool isColour(const FramePixel& p, uint32_t rgb) {
    const std::vector<uint16_t>& colours = soldierPalette().colours();
    return p.item < colours.size() && colours[p.item] == rgbTo565(rgb);
}

// Where the pixels of the colours lie on average, and how many there are.
struct Spot {
    double x = 0, y = 0;
    int32_t count = 0;
};
Spot spotOf(const std::vector<FramePixel>& pixels, std::initializer_list<uint32_t> rgbs) {
    Spot spot;
    for (const FramePixel& p : pixels)
        for (uint32_t rgb : rgbs)
            if (isColour(p, rgb)) {
                spot.x += p.x;
                spot.y += p.y;
                ++spot.count;
            }
    if (spot.count > 0) {
        spot.x /= spot.count;
        spot.y /= spot.count;
    }
    return spot;
}

const std::initializer_list<uint32_t> WOOD = {SOLDIER_CRATE_WOOD_RGB, SOLDIER_CRATE_WOOD_LIGHT_RGB,
                                              SOLDIER_CRATE_STRAP_RGB};
const std::initializer_list<uint32_t> CLOTH = {SOLDIER_CANOPY_RGB, SOLDIER_CANOPY_SHADE_RGB};

TEST(CrateArtWriter, TheFileIsWholeAndTheAnimationMovesTheCanopyInEveryFacing) {
    const std::vector<SoldierSpriteBlock> blocks = drawCrateArtBlocks();
    ASSERT_EQ(blocks.size(), size_t{SOLDIER_FILE_BLOCKS});
    EXPECT_NO_THROW(writeSoldierSprites(blocks));
    for (int32_t pair = 0; pair < SOLDIER_FILE_BLOCKS / FACINGS; ++pair)
        for (int32_t facing = 0; facing < FACINGS; ++facing) {
            SCOPED_TRACE(pair * FACINGS + facing);
            const SoldierSpriteBlock& block = blockOf(pair, facing);
            const bool animated = pair == CRATE_ART_ANIMATION;
            ASSERT_EQ(block.size(), size_t(animated ? CRATE_ART_FRAMES : 1));
            if (animated) // every frame of the loop moves the cloth
                EXPECT_EQ(std::set<std::vector<uint8_t>>(block.begin(), block.end()).size(), block.size());
            for (size_t f = 0; f < block.size(); ++f) {
                const std::vector<uint8_t>& frame = block[f];
                EXPECT_EQ(readSpriteFrameHeader(frame.data()).encoding, SpriteEncoding::RLE6);
                EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::RLE6), frame.size());
                const std::vector<FramePixel> drawn = pixels(pair, facing, static_cast<int32_t>(f));
                EXPECT_GT(spotOf(drawn, WOOD).count, 20);
                EXPECT_EQ(spotOf(drawn, CLOTH).count > 0, animated);
            }
        }
}

// The crate stands on its ground point; its canopy lies on the side it does not face, and the crate's
// eight facings are eight pictures.
TEST(CrateArtWriter, TheCrateStandsOnItsGroundPointWithTheCanopyBehindIt) {
    std::set<std::vector<uint8_t>> stills;
    for (int32_t facing = 0; facing < FACINGS; ++facing) {
        SCOPED_TRACE(facing);
        stills.insert(blockOf(1, facing).front());
        const double angle = 2.0 * 3.14159265358979323846 * facing / FACINGS;
        const double sx = std::cos(angle) - std::sin(angle);
        const double sy = (std::cos(angle) + std::sin(angle)) / 2.0;
        for (int32_t f = 0; f < CRATE_ART_FRAMES; ++f) {
            const std::vector<FramePixel> drawn = pixels(CRATE_ART_ANIMATION, facing, f);
            const Spot crate = spotOf(drawn, WOOD);
            const Spot cloth = spotOf(drawn, CLOTH);
            EXPECT_NEAR(crate.x, 0.0, 1.5) << f;
            EXPECT_LT(crate.y, 0.0) << f; // it rises from the ground
            EXPECT_LT((cloth.x - crate.x) * sx + (cloth.y - crate.y) * sy, -4.0) << f;
        }
    }
    // Facings half a turn apart look alike: a box is a box.
    EXPECT_GE(stills.size(), size_t{FACINGS / 2});
}

} // namespace
