// The flag animation's frames decoded back with the drawers' reference, in the colours of their
// palettes: the flag stands on its foot and waves, only its cloth is near-grey (what a colour palette
// tints), the base lies around the foot, and the holders' rings surround it in green or red with the
// side's number of pips.
#include "tests/draw/sprite_reference.h"
#include "tools/sprite/flag_animation.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
// Decodes the generated flag files and checks where each pixel lies and what colour it has. The
// raw 5-6-5 colour is kept because nearGrey judges that form, while red, green and blue widen it
// to 8 bits for the other thresholds. Files are picked by index through file(): the flag, the
// base, and an own and an enemy ring for each side. They share the hot point as origin, so the
// base's reach can be compared directly with a ring's. Rows grow downwards, with the pole's foot
// at row 0.
struct Pixel {
    int32_t x, y;
    uint16_t colour; // 5-6-5
};

std::vector<Pixel> framePixels(const FlagAnimationFile& file, size_t frame) {
    std::vector<Pixel> pixels;
    for (const FramePixel& p : decodeFrame(file.frames.at(frame), Runs::RLE7)) {
        const size_t at = 2u * p.item;
        pixels.push_back({p.x, p.y, static_cast<uint16_t>(file.col.at(at) | file.col.at(at + 1) << 8)});
    }
    return pixels;
}

// Near-grey as a colour palette judges a 5-6-5 colour: every 8-bit channel (red and blue the 5-bit
// value times 8, green the 6-bit value times 4) within 15 of their average.
bool nearGrey(uint16_t colour) {
    // White, 0xFFFF, becomes 248, 252, 248 with an average of 249 and counts as near-grey. Pure
    // red, 0xF800, becomes 248, 0, 0 with an average of 82 and fails.
    const int32_t r = (colour >> 11) * 8, g = ((colour >> 5) & 0x3F) * 4, b = (colour & 0x1F) * 8;
    const int32_t average = (r + g + b) / 3;
    return std::abs(r - average) <= 15 && std::abs(g - average) <= 15 && std::abs(b - average) <= 15;
}

// The shift binds tighter than the mask, so the channel is moved down first and then cut to 8
// bits; green and blue work the same way.
int32_t red(uint16_t colour) {
    return rgbFrom565(colour) >> 16 & 0xFF;
}
int32_t green(uint16_t colour) {
    return rgbFrom565(colour) >> 8 & 0xFF;
}
int32_t blue(uint16_t colour) {
    return rgbFrom565(colour) & 0xFF;
}
// A yellow such as 255, 220, 40 passes. Its red and green lie only 35 apart, which would fail the
// margin of 40 asked of a ring's colours, so the ring checks sort the pips out first.
bool isPip(uint16_t colour) {
    return red(colour) > 200 && green(colour) > 200 && blue(colour) < 100;
}

// A negative index turns into a huge size_t, so at() throws for it just as for one past the end.
const FlagAnimationFile& file(int32_t index) {
    return flagAnimationFiles().at(static_cast<size_t>(index));
}
} // namespace

TEST(FlagAnimation, EveryFileHasTheSamePhasesAndAName) {
    ASSERT_EQ(flagAnimationFiles().size(), static_cast<size_t>(FLAG_ANIMATION_FILES));
    std::set<std::string> names;
    for (const FlagAnimationFile& f : flagAnimationFiles()) {
        EXPECT_EQ(f.frames.size(), static_cast<size_t>(FLAG_ANIMATION_FRAMES)) << f.name;
        EXPECT_LE(f.name.size(), 15u);
        // 256 entries of two bytes each, the last one at bytes 510 and 511.
        EXPECT_EQ(f.col.size(), 512u) << f.name;
        names.insert(f.name);
    }
    // The set drops duplicates, so equal sizes prove that no two files share a name.
    EXPECT_EQ(names.size(), flagAnimationFiles().size());
    // The description lists the files in their order, one variant each.
    const std::vector<std::string> lines = flagAnimationLines();
    // One line comes before the files' lines, hence the offset of one: file i is described by line
    // i + 1, which must begin with its name.
    ASSERT_EQ(lines.size(), flagAnimationFiles().size() + 1);
    for (size_t i = 0; i < flagAnimationFiles().size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind(flagAnimationFiles()[i].name + " 1 ", 0), 0u) << lines[i + 1];
}

TEST(FlagAnimation, TheFlagStandsOnItsFootAndOnlyItsClothIsNearGrey) {
    for (int32_t frame = 0; frame < FLAG_ANIMATION_FRAMES; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<Pixel> pixels = framePixels(file(FLAG_FILE_FLAG), static_cast<size_t>(frame));
        ASSERT_FALSE(pixels.empty());
        int32_t cloth = 0;
        // The lowest point is the largest y. Both extremes start far on the wrong side, so the
        // first pixel replaces them.
        int32_t lowest = -100;
        int32_t highest = 100;
        for (const Pixel& p : pixels) {
            lowest = std::max(lowest, p.y);
            highest = std::min(highest, p.y);
            if (nearGrey(p.colour)) {
                ++cloth;
                // Column 2 is the only one where both cloth and pole may appear.
                EXPECT_GE(p.x, 2) << "the cloth flies right of the pole";
                EXPECT_LT(p.y, -15) << "the cloth flies high";
            } else {
                EXPECT_LE(p.x, 2) << "only the pole and its finial are not cloth";
            }
        }
        EXPECT_EQ(lowest, 0) << "the pole's foot is the hot point";
        EXPECT_LE(highest, -30) << "a flag as tall as a soldier and more";
        EXPECT_GE(cloth, 150);
    }
}

TEST(FlagAnimation, TheClothWavesWhileThePoleStands) {
    const std::vector<Pixel> first = framePixels(file(FLAG_FILE_FLAG), 0);
    const std::vector<Pixel> later = framePixels(file(FLAG_FILE_FLAG), FLAG_ANIMATION_FRAMES / 4);
    // Picks the cloth or everything else as a set of place and colour. The decoding order does not
    // matter, and a change of shade alone already makes two frames differ.
    const auto part = [](const std::vector<Pixel>& pixels, bool cloth) {
        std::set<std::tuple<int32_t, int32_t, uint16_t>> set;
        for (const Pixel& p : pixels)
            if (nearGrey(p.colour) == cloth)
                set.insert({p.x, p.y, p.colour});
        return set;
    };
    EXPECT_NE(part(first, true), part(later, true));
    EXPECT_EQ(part(first, false), part(later, false));
}

TEST(FlagAnimation, TheBaseLiesAroundTheFootInsideEveryRing) {
    const std::vector<Pixel> base = framePixels(file(FLAG_FILE_BASE), 0);
    ASSERT_FALSE(base.empty());
    int32_t baseReach = 0;
    for (const Pixel& p : base) {
        EXPECT_FALSE(nearGrey(p.colour));
        // The reach is taken over all rows of the base: if it spans x from -6 to 6, ring pixels on
        // row 0 must start at 7 or further out.
        baseReach = std::max(baseReach, std::abs(p.x));
        EXPECT_LE(std::abs(p.y), 4) << "flat on the ground";
    }
    EXPECT_GE(baseReach, 4);
    for (int32_t side = 0; side < FLAG_ANIMATION_SIDES; ++side)
        for (int32_t index : {flagOwnOverlayFile(side), flagEnemyOverlayFile(side)}) {
            int32_t nearest = 100;
            for (const Pixel& p : framePixels(file(index), 0))
                if (p.y == 0 && !isPip(p.colour))
                    nearest = std::min(nearest, std::abs(p.x));
            EXPECT_GT(nearest, baseReach) << file(index).name << ": the ring leaves the base free";
        }
}

TEST(FlagAnimation, RingsAreGreenForTheOwnSideRedForAnEnemyWithTheSidesPips) {
    for (int32_t side = 0; side < FLAG_ANIMATION_SIDES; ++side)
        for (bool own : {true, false}) {
            const FlagAnimationFile& ring = file(own ? flagOwnOverlayFile(side) : flagEnemyOverlayFile(side));
            SCOPED_TRACE(ring.name);
            // One set of bright places per frame, in frame order, so that two moments of the
            // animation can be compared after the loop.
            std::vector<std::set<std::pair<int32_t, int32_t>>> brightPlaces;
            for (int32_t frame = 0; frame < FLAG_ANIMATION_FRAMES; ++frame) {
                int32_t pips = 0;
                std::set<std::pair<int32_t, int32_t>> bright;
                for (const Pixel& p : framePixels(ring, static_cast<size_t>(frame))) {
                    EXPECT_FALSE(nearGrey(p.colour));
                    if (isPip(p.colour)) {
                        ++pips;
                        EXPECT_GT(p.y, 0) << "the pips stand in front";
                        // Pips are only counted and placed; they must not enter the ring's colour
                        // checks or the bright places, where their yellow would count on every
                        // frame.
                        continue;
                    }
                    if (own)
                        EXPECT_GT(green(p.colour), red(p.colour) + 40);
                    else
                        EXPECT_GT(red(p.colour), green(p.colour) + 40);
                    if (red(p.colour) + green(p.colour) + blue(p.colour) > 400)
                        bright.insert({p.x, p.y});
                }
                // Side 0 has one pip and 4 pixels, side 2 has three pips and 12.
                EXPECT_EQ(pips, 4 * (side + 1)) << "two by two pixels per pip";
                EXPECT_FALSE(bright.empty());
                brightPlaces.push_back(bright);
            }
            EXPECT_NE(brightPlaces.front(), brightPlaces[FLAG_ANIMATION_FRAMES / 2])
                << "the bright stretch runs";
        }
}
