// The lorry's drawn pack decoded back into pixels: 160 frames with shadows where the table says, a
// picture of its own for each state and direction, its load on the living lorry only, and a wreck's
// shadow smaller than a living lorry's.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/lorry_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr int32_t DIRECTIONS = 32;

struct Pack {
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> frames;
};

const Pack& lorry() {
    static const Pack pack = [] {
        Pack p;
        p.frames = drawLorryFrames(p.palette);
        return p;
    }();
    return pack;
}

const std::vector<uint8_t>& frameAt(int32_t i) {
    return lorry().frames.at(static_cast<size_t>(i));
}

// Whether the frame shows a pixel of the colour.
bool shows(int32_t i, uint32_t rgb) {
    const uint8_t index = lorry().palette.indexOf(rgb);
    for (const FramePixel& p : decodeVehicleFrame(frameAt(i)))
        if (p.item == index)
            return true;
    return false;
}

TEST(LorryPackWriter, ThePackHas160FramesWithShadowsWhereTheTableSays) {
    ASSERT_EQ(lorry().frames.size(), size_t{LORRY_PACK_FRAMES});
    for (int32_t i = 0; i < LORRY_PACK_FRAMES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isShadowFrame(frameAt(i)), isLorryShadowFrame(i));
        EXPECT_EQ(isLorryShadowFrame(i), i >= 96);
        EXPECT_FALSE(decodeVehicleFrame(frameAt(i)).empty());
    }
}

TEST(LorryPackWriter, EachStateAndDirectionHasItsOwnPictureAndOnlyTheLivingLorryCarriesItsLoad) {
    std::set<std::vector<uint8_t>> bodies;
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        for (int32_t state = 0; state < 3; ++state)
            bodies.insert(frameAt(32 * state + d));
        EXPECT_TRUE(shows(d, LORRY_PAINT_RGB));
        EXPECT_TRUE(shows(d, LORRY_CRATE_RGB));
        EXPECT_TRUE(shows(32 + d, LORRY_CRATE_RGB));
        EXPECT_FALSE(shows(64 + d, LORRY_CRATE_RGB));
        EXPECT_FALSE(shows(64 + d, LORRY_PAINT_RGB));
        EXPECT_LT(decodeVehicleFrame(frameAt(128 + d)).size(), decodeVehicleFrame(frameAt(96 + d)).size());
    }
    EXPECT_EQ(bodies.size(), size_t{3 * DIRECTIONS});
}

TEST(LorryPackWriter, TheLorryIsLongerThanItIsWide) {
    const auto width = [](int32_t i) {
        int32_t left = 1000, right = -1000;
        for (const FramePixel& p : decodeVehicleFrame(frameAt(i))) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        return right - left;
    };
    // Direction 12 shows the lorry's length across the screen, direction 4 up the screen; so do the
    // opposite directions 28 and 20.
    EXPECT_GT(width(12), width(4) + 6);
    EXPECT_GT(width(28), width(20) + 6);
}

} // namespace
