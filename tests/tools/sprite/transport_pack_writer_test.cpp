// The van's and the jeep's drawn packs and point tables decoded back into pixels: every group of frames
// has the encoding its drawer reads, each state looks different, the ladder's pictures reach further
// behind the van than the van's own, the hitch lies behind the van, and the jeep has three seats on
// its body and a fourth table that says "no seat".
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/transport_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr int32_t DIRECTIONS = 32;

const std::vector<std::vector<uint8_t>>& vanFrames(bool ladder) {
    static SpritePalette palette;
    static const std::vector<std::vector<uint8_t>> plain = drawVanFrames(false, palette);
    static const std::vector<std::vector<uint8_t>> withLadder = drawVanFrames(true, palette);
    return ladder ? withLadder : plain;
}

const std::vector<std::vector<uint8_t>>& jeepFrames() {
    static SpritePalette palette;
    static const std::vector<std::vector<uint8_t>> frames = drawJeepFrames(palette);
    return frames;
}

TEST(TransportPackWriter, PacksHaveTheirFrameCountsAndShadowsWhereTheTablesSay) {
    ASSERT_EQ(vanFrames(false).size(), size_t{VAN_PACK_FRAMES});
    ASSERT_EQ(vanFrames(true).size(), size_t{VAN_LADDER_PACK_FRAMES});
    ASSERT_EQ(jeepFrames().size(), size_t{JEEP_PACK_FRAMES});
    for (int32_t i = 0; i < VAN_LADDER_PACK_FRAMES; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t>& frame = vanFrames(true)[static_cast<size_t>(i)];
        EXPECT_EQ(isShadowFrame(frame), isVanShadowFrame(i));
        EXPECT_FALSE(pixelsOf(frame).empty());
    }
    // The van's own pictures cover the same pixels with and without the ladder's after them.
    for (int32_t i = 0; i < VAN_PACK_FRAMES; ++i)
        EXPECT_EQ(pixelsOf(vanFrames(true)[static_cast<size_t>(i)]),
                  pixelsOf(vanFrames(false)[static_cast<size_t>(i)]))
            << i;
    for (int32_t i = 0; i < JEEP_PACK_FRAMES; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t>& frame = jeepFrames()[static_cast<size_t>(i)];
        EXPECT_EQ(isShadowFrame(frame), isJeepShadowFrame(i));
        EXPECT_FALSE(pixelsOf(frame).empty());
    }
}

TEST(TransportPackWriter, EachStateAndDirectionHasItsOwnPicture) {
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        std::set<std::vector<uint8_t>> van;
        std::set<std::vector<uint8_t>> jeep;
        for (int32_t state = 0; state < 3; ++state) {
            van.insert(vanFrames(false)[static_cast<size_t>(64 * state + 32 + d)]);
            van.insert(vanFrames(false)[static_cast<size_t>(64 * state + d)]);
            jeep.insert(jeepFrames()[static_cast<size_t>(32 * state + d)]);
        }
        EXPECT_EQ(van.size(), 6u);
        EXPECT_EQ(jeep.size(), 3u);
        // A wreck casts a smaller shadow than a living vehicle.
        EXPECT_LT(pixelsOf(vanFrames(false)[static_cast<size_t>(224 + d)]).size(),
                  pixelsOf(vanFrames(false)[static_cast<size_t>(192 + d)]).size());
        EXPECT_LT(pixelsOf(jeepFrames()[static_cast<size_t>(128 + d)]).size(),
                  pixelsOf(jeepFrames()[static_cast<size_t>(96 + d)]).size());
    }
}

TEST(TransportPackWriter, TheLadderAddsToTheSecondSetAndTheShadowOnly) {
    // Where the van's rear faces away from the viewer its box hides the ladder; where it faces the
    // viewer the ladder shows beyond the van's own picture.
    int32_t shown = 0;
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        const auto& frames = vanFrames(true);
        const PixelSet body = pixelsOf(frames[static_cast<size_t>(32 + d)]);
        const PixelSet bodyWithLadder = pixelsOf(frames[static_cast<size_t>(256 + 32 + d)]);
        EXPECT_TRUE(std::includes(bodyWithLadder.begin(), bodyWithLadder.end(), body.begin(), body.end()));
        shown += bodyWithLadder.size() > body.size() ? 1 : 0;
        EXPECT_EQ(frames[static_cast<size_t>(d)], frames[static_cast<size_t>(256 + d)]);
        EXPECT_GT(pixelsOf(frames[static_cast<size_t>(256 + 192 + d)]).size(),
                  pixelsOf(frames[static_cast<size_t>(192 + d)]).size());
    }
    EXPECT_GE(shown, DIRECTIONS / 2);
}

TEST(TransportPackWriter, TheHitchLiesBehindTheVanAndTheJeepHasThreeSeats) {
    const std::vector<UnitPointTable> van = vanHotTables();
    ASSERT_EQ(van.size(), 1u);
    ASSERT_EQ(van[0].size(), size_t{DIRECTIONS});
    // Direction 0 runs along map +x, shown down and to the right: the hitch is up and to the left.
    EXPECT_LT(van[0][0].x, 0);
    EXPECT_LT(van[0][0].y, 0);
    // Direction 16 the opposite way.
    EXPECT_GT(van[0][16].x, 0);
    EXPECT_GT(van[0][16].y, 0);

    const std::vector<UnitPointTable> jeep = jeepHotTables();
    ASSERT_EQ(jeep.size(), size_t{JEEP_SEAT_TABLES});
    for (size_t seat = 0; seat < jeep.size(); ++seat) {
        ASSERT_EQ(jeep[seat].size(), size_t{DIRECTIONS});
        for (const UnitPoint& point : jeep[seat]) {
            if (seat < JEEP_SEATS) {
                // On the body: within the picture's reach above the ground point.
                EXPECT_LT(std::abs(point.x), 16) << seat;
                EXPECT_LT(point.y, 0) << seat;
            } else {
                EXPECT_EQ(point.x, TRANSPORT_NO_SEAT);
                EXPECT_EQ(point.y, TRANSPORT_NO_SEAT);
            }
        }
    }
    // The seats are apart.
    EXPECT_NE(jeep[0][0].y, jeep[1][0].y);
    // The table written: 4 tables of 32 points of 8 bytes.
    EXPECT_EQ(writeUnitHot(jeep).size(), 1024u);
}

} // namespace
