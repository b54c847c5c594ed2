// The demo's "user.pl" as the capture-the-flags mode reads it: 13 colours at byte offset 256, a pale
// grey for flags no longer to be captured, then one strong colour per flag group, far from every other
// and from grey, so that a flag tinted with it shows its group.
#include "engine/bytes/little_endian.h"
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr size_t FLAG_COLOURS_OFFSET = 256;

int32_t channel(uint16_t colour, int shift) {
    return static_cast<int32_t>(rgbFrom565(colour) >> shift & 0xFF);
}

// How far apart two colours lie: the sum of their channels' differences.
int32_t distance(uint16_t a, uint16_t b) {
    int32_t sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(channel(a, shift) - channel(b, shift));
    return sum;
}

int32_t spread(uint16_t colour) {
    const int32_t r = channel(colour, 16), g = channel(colour, 8), b = channel(colour, 0);
    return std::max({r, g, b}) - std::min({r, g, b});
}
} // namespace

TEST(DemoUserPalette, TheFlagColoursLieAtOffset256AsThirteenColours) {
    const std::vector<uint8_t> bytes = writeUserPalette(demoUserColours());
    ASSERT_EQ(bytes.size(), 512u);
    ASSERT_EQ(FLAG_COLOURS_OFFSET, 2 * USER_FLAG_COLOURS_FIRST);
    std::vector<uint16_t> flags;
    for (size_t i = 0; i < USER_FLAG_COLOURS; ++i)
        flags.push_back(loadU16LE(bytes.data() + FLAG_COLOURS_OFFSET + 2 * i));
    ASSERT_EQ(flags.size(), 13u);

    EXPECT_LT(spread(flags[0]), 16) << "colour 0 is grey";
    EXPECT_GT(channel(flags[0], 8), 150) << "and pale";
    for (size_t group = 1; group < flags.size(); ++group) {
        SCOPED_TRACE(group);
        EXPECT_GT(spread(flags[group]), 60) << "a group's colour is no grey";
        for (size_t other = 0; other < group; ++other)
            EXPECT_GE(distance(flags[group], flags[other]), 90) << other;
    }
}
