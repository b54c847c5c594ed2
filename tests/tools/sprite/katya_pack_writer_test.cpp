// The rocket lorry's drawn pack and rails decoded back into pixels: every group of frames has the
// encoding its drawer reads, the raised rack reaches higher than the folded one, the wreck has no rack,
// and the ".hot" rails are eight distinct points per direction, raised above the lorry.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/katya_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr int32_t DIRECTIONS = 32;

const std::vector<std::vector<uint8_t>>& katyaFrames() {
    static SpritePalette palette;
    static const std::vector<std::vector<uint8_t>> frames = drawKatyaFrames(palette);
    return frames;
}

// The mean row of the pixels: smaller is higher on the screen.
double meanRow(const PixelSet& pixels) {
    double sum = 0;
    for (const auto& [x, y] : pixels)
        sum += y;
    return pixels.empty() ? 0.0 : sum / static_cast<double>(pixels.size());
}

TEST(KatyaPackWriter, ThePackHasItsFramesAndShadowsWhereTheTableSays) {
    ASSERT_EQ(katyaFrames().size(), size_t{KATYA_PACK_FRAMES});
    for (int32_t i = 0; i < KATYA_PACK_FRAMES; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t>& frame = katyaFrames()[static_cast<size_t>(i)];
        EXPECT_EQ(isShadowFrame(frame), isKatyaShadowFrame(i));
        EXPECT_FALSE(pixelsOf(frame).empty());
    }
    EXPECT_TRUE(isKatyaShadowFrame(KatyaPackGroups::SHADOW));
    EXPECT_FALSE(isKatyaShadowFrame(KatyaPackGroups::SHADOW - 1));
}

TEST(KatyaPackWriter, TheRaisedRackStandsHigherThanTheFoldedAndTheWreckHasNone) {
    using G = KatyaPackGroups;
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        const auto frame = [&](int32_t index) { return pixelsOf(katyaFrames()[static_cast<size_t>(index)]); };
        const PixelSet folded = frame(G::FIRST_SET + d);
        const PixelSet raised = frame(G::STATE + G::FIRST_SET + d);
        EXPECT_LT(meanRow(raised), meanRow(folded));
        // The lower set is the same lorry in both states; the wreck is another picture.
        EXPECT_EQ(frame(G::SECOND_SET + d), frame(G::STATE + G::SECOND_SET + d));
        EXPECT_NE(katyaFrames()[static_cast<size_t>(G::WRECK + d)],
                  katyaFrames()[static_cast<size_t>(G::SECOND_SET + d)]);
        EXPECT_GT(frame(G::SHADOW + DIRECTIONS + d).size(), frame(G::SHADOW + d).size());
    }
}

TEST(KatyaPackWriter, TheRailsAreEightDistinctPointsPerDirectionAboveTheLorry) {
    const std::vector<UnitPointTable> tables = katyaHotTables();
    ASSERT_EQ(tables.size(), size_t{KATYA_PACK_RAILS});
    std::vector<UnitPoint> entries;
    for (const UnitPointTable& table : tables) {
        ASSERT_EQ(table.size(), size_t{DIRECTIONS});
        entries.insert(entries.end(), table.begin(), table.end());
    }
    ASSERT_EQ(entries.size() * 8, 2048u); // two 32-bit values a point
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        std::set<std::pair<int32_t, int32_t>> rails;
        for (int32_t rail = 0; rail < KATYA_PACK_RAILS; ++rail) {
            const UnitPoint& p = entries[static_cast<size_t>(d * KATYA_PACK_RAILS + rail)];
            rails.insert({p.x, p.y});
            EXPECT_LT(p.y, 0) << "direction " << d << " rail " << rail; // raised above the ground point
        }
        EXPECT_EQ(rails.size(), size_t{KATYA_PACK_RAILS}) << "direction " << d;
    }
}

} // namespace
