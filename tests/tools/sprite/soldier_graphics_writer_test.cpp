// The generated soldier pictures, decoded pixel by pixel: in every direction the lying figures lie low,
// "fire" shows its muzzle flash in the first frame only, "run" moves its legs, "throw" raises the
// grenade over the head, "die" ends lying in blood, and every frame shows the uniform grey that the
// colour schemes tint.
#include "tools/sprite/soldier_graphics_writer.h"

#include "tests/draw/sprite_reference.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int32_t DIRECTIONS = 8;
constexpr int32_t STOP = 0;
constexpr int32_t FIRE = 1;
constexpr int32_t RUN = 2;
constexpr int32_t THROW = 3;
constexpr int32_t DIE = 4;
constexpr uint32_t FLASH_RGB = 0xFFE040;
constexpr uint32_t BLOOD_RGB = 0x901010;
constexpr uint32_t GRENADE_RGB = 0x405010;
// A lying figure's body (its uniform; the rifle may point far up the screen) begins at least this
// many rows below a standing one's.
constexpr int32_t LYING_LOWER_BY = 5;

// A decoded frame: its pixels' colours and the rows it covers.
struct Picture {
    std::vector<FramePixel> pixels;
    int32_t top = 0;
    int32_t bottom = 0;

    bool has(uint32_t rgb) const {
        const std::vector<uint16_t>& colours = soldierPalette().colours();
        return std::any_of(pixels.begin(), pixels.end(), [&](const FramePixel& p) {
            return p.item < colours.size() && colours[p.item] == rgbTo565(rgb);
        });
    }
    // The highest row holding the colour.
    int32_t topOf(uint32_t rgb) const {
        const std::vector<uint16_t>& colours = soldierPalette().colours();
        int32_t row = bottom + 1;
        for (const FramePixel& p : pixels)
            if (p.item < colours.size() && colours[p.item] == rgbTo565(rgb))
                row = std::min(row, p.y);
        return row;
    }
    bool operator==(const Picture& other) const {
        if (pixels.size() != other.pixels.size())
            return false;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i].x != other.pixels[i].x || pixels[i].y != other.pixels[i].y ||
                pixels[i].item != other.pixels[i].item)
                return false;
        return true;
    }
};

class SoldierPictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        blocks_ = new std::vector<SoldierSpriteBlock>(drawSoldierBlocks(SOLDIER_BADGE_RIFLE));
    }
    static void TearDownTestSuite() {
        delete blocks_;
        blocks_ = nullptr;
    }

    static int32_t count(int32_t animation, int32_t lying, int32_t direction) {
        return static_cast<int32_t>(
            (*blocks_)[static_cast<size_t>((animation * 2 + lying) * DIRECTIONS + direction)].size());
    }
    static Picture picture(int32_t animation, int32_t lying, int32_t direction, int32_t frame) {
        const SoldierSpriteBlock& block =
            (*blocks_)[static_cast<size_t>((animation * 2 + lying) * DIRECTIONS + direction)];
        Picture out;
        out.pixels = decodeFrame(block.at(static_cast<size_t>(frame)), Runs::RLE6);
        if (out.pixels.empty())
            return out;
        out.top = out.pixels.front().y;
        out.bottom = out.pixels.front().y;
        for (const FramePixel& p : out.pixels) {
            out.top = std::min(out.top, p.y);
            out.bottom = std::max(out.bottom, p.y);
        }
        return out;
    }

    static std::vector<SoldierSpriteBlock>* blocks_;
};
std::vector<SoldierSpriteBlock>* SoldierPictures::blocks_ = nullptr;

TEST_F(SoldierPictures, EveryBlockHasFramesAndEveryFrameShowsTheUniform) {
    ASSERT_EQ(blocks_->size(), static_cast<size_t>(SOLDIER_FILE_BLOCKS));
    for (int32_t animation = STOP; animation <= DIE; ++animation)
        for (int32_t lying = 0; lying < 2; ++lying)
            for (int32_t d = 0; d < DIRECTIONS; ++d) {
                ASSERT_GT(count(animation, lying, d), 0);
                ASSERT_LE(count(animation, lying, d), 16);
                for (int32_t f = 0; f < count(animation, lying, d); ++f)
                    EXPECT_TRUE(picture(animation, lying, d, f).has(SOLDIER_UNIFORM_RGB))
                        << animation << " " << lying << " " << d << " " << f;
            }
}

// The game draws bodies and remains with the 6-bit drawers: read that way, the space around a figure
// stays transparent. No figure colour is black, so a black pixel is a transparent run drawn as colour.
TEST_F(SoldierPictures, ReadAsTheGameDrawsThemFramesLeaveTheSpaceAroundTheFigureTransparent) {
    const std::vector<uint16_t>& colours = soldierPalette().colours();
    ASSERT_FALSE(colours.empty());
    ASSERT_EQ(colours[0], rgbTo565(0x000000));
    for (int32_t animation = STOP; animation <= DIE; ++animation)
        for (int32_t lying = 0; lying < 2; ++lying)
            for (int32_t d = 0; d < DIRECTIONS; ++d)
                for (int32_t f = 0; f < count(animation, lying, d); ++f) {
                    const Picture p = picture(animation, lying, d, f);
                    ASSERT_FALSE(p.pixels.empty());
                    EXPECT_FALSE(p.has(0x000000)) << animation << " " << lying << " " << d << " " << f;
                    for (const FramePixel& pixel : p.pixels)
                        ASSERT_LT(pixel.item, colours.size()) << animation << " " << lying << " " << d;
                }
}

TEST_F(SoldierPictures, LyingFiguresLieLowInEveryDirection) {
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        const int32_t standingTop = picture(STOP, 0, d, 0).topOf(SOLDIER_UNIFORM_RGB);
        for (int32_t animation : {STOP, FIRE, RUN}) {
            for (int32_t f = 0; f < count(animation, 1, d); ++f)
                EXPECT_GE(picture(animation, 1, d, f).topOf(SOLDIER_UNIFORM_RGB),
                          standingTop + LYING_LOWER_BY)
                    << animation << " " << f;
        }
        // The fall ends lying in blood, from either posture.
        for (int32_t lying = 0; lying < 2; ++lying) {
            const Picture last = picture(DIE, lying, d, count(DIE, lying, d) - 1);
            EXPECT_GE(last.topOf(SOLDIER_UNIFORM_RGB), standingTop + LYING_LOWER_BY) << lying;
            EXPECT_TRUE(last.has(BLOOD_RGB)) << lying;
        }
        // Standing, the first frame of the fall is still upright.
        EXPECT_LT(picture(DIE, 0, d, 0).topOf(SOLDIER_UNIFORM_RGB), standingTop + LYING_LOWER_BY);
    }
}

TEST_F(SoldierPictures, FireFlashesOnceRunStepsAndThrowRaisesTheGrenade) {
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        for (int32_t lying = 0; lying < 2; ++lying) {
            SCOPED_TRACE(testing::Message() << "direction " << d << " lying " << lying);
            ASSERT_EQ(count(FIRE, lying, d), 2);
            EXPECT_TRUE(picture(FIRE, lying, d, 0).has(FLASH_RGB));
            EXPECT_FALSE(picture(FIRE, lying, d, 1).has(FLASH_RGB));
            EXPECT_FALSE(picture(STOP, lying, d, 0).has(FLASH_RGB));

            ASSERT_EQ(count(RUN, lying, d), 4);
            for (int32_t f = 0; f < 4; ++f)
                EXPECT_FALSE(picture(RUN, lying, d, f) == picture(RUN, lying, d, (f + 1) % 4)) << f;

            ASSERT_EQ(count(THROW, lying, d), 3);
            const Picture raised = picture(THROW, lying, d, 1);
            EXPECT_TRUE(raised.has(GRENADE_RGB));
            EXPECT_LT(raised.topOf(GRENADE_RGB), picture(STOP, lying, d, 0).top);
        }
    // Standing, one foot forward, then the other: the first and third steps differ.
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        EXPECT_FALSE(picture(RUN, 0, d, 0) == picture(RUN, 0, d, 2)) << d;
}

TEST_F(SoldierPictures, BadgesTellTheKindsApartAndDrawnOnceAreCopiedAlike) {
    const std::vector<SoldierSpriteBlock> medic = drawSoldierBlocks(SOLDIER_BADGE_MEDIC);
    const std::vector<SoldierSpriteBlock> again = drawSoldierBlocks(SOLDIER_BADGE_RIFLE);
    EXPECT_EQ(again, *blocks_);
    EXPECT_NE(medic, *blocks_);
    // Every badge is a colour of the palette.
    for (uint32_t badge : {SOLDIER_BADGE_RIFLE, SOLDIER_BADGE_MEDIC, SOLDIER_BADGE_MINER, SOLDIER_BADGE_CREW,
                           SOLDIER_BADGE_OFFICER}) {
        const std::vector<uint16_t>& colours = soldierPalette().colours();
        EXPECT_NE(std::find(colours.begin(), colours.end(), rgbTo565(badge)), colours.end())
            << std::hex << badge;
    }
}

} // namespace
