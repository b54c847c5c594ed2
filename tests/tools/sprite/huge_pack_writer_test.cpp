// The trains' and ships' drawn packs and information decoded back into pixels: every frame has the
// encoding its drawer reads, the lower and upper pictures of a state split one body between them, the
// damaged and destroyed states look different from the intact one, the wagons look alike from both
// ends while the engine and the gunboat face their way, and the points of the ".hot" sit where the
// pictures show what they stand for.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/huge_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t INTACT = 0;
constexpr int32_t DAMAGED = 1;
constexpr int32_t DESTROYED = 2;

struct Drawn {
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> frames;
};

Drawn drawnOf(const HugeArt& art) {
    Drawn d;
    d.frames = drawHugeFrames(art, d.palette);
    return d;
}

std::vector<HugeArt> everyArt() {
    std::vector<HugeArt> arts;
    for (HugeShape shape : {HugeShape::ENGINE, HugeShape::GUN_WAGON, HugeShape::CARRIAGE, HugeShape::GUNBOAT})
        for (int32_t facing = 0; facing < 4; ++facing)
            arts.push_back({shape, facing});
    return arts;
}

std::string nameOf(const HugeArt& art) {
    return "shape " + std::to_string(static_cast<int>(art.shape)) + " facing " + std::to_string(art.facing);
}

// The 5-6-5 colours of a frame's pixels.
std::vector<uint16_t> coloursOf(const Drawn& d, int32_t frame) {
    std::vector<uint16_t> colours;
    for (const FramePixel& p : decodeVehicleFrame(d.frames.at(static_cast<size_t>(frame))))
        colours.push_back(d.palette.colours().at(p.item));
    return colours;
}

bool wears(const Drawn& d, int32_t frame, uint32_t rgb) {
    const std::vector<uint16_t> colours = coloursOf(d, frame);
    return std::find(colours.begin(), colours.end(), rgbTo565(rgb)) != colours.end();
}

// A state's whole body: the lower and the upper picture together.
PixelSet bodyOf(const Drawn& d, int32_t state) {
    PixelSet pixels = pixelsOf(d.frames.at(static_cast<size_t>(hugePackFrame(state, false))));
    const PixelSet upper = pixelsOf(d.frames.at(static_cast<size_t>(hugePackFrame(state, true))));
    pixels.insert(upper.begin(), upper.end());
    return pixels;
}

bool opaqueNear(const PixelSet& pixels, UnitPoint at, int32_t reach) {
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if (pixels.count({at.x + dx, at.y + dy}) != 0)
                return true;
    return false;
}

double meanRow(const PixelSet& pixels) {
    double sum = 0;
    for (const auto& [x, y] : pixels)
        sum += y;
    return pixels.empty() ? 0.0 : sum / static_cast<double>(pixels.size());
}

// The map offset a reader turns a screen offset into.
UnitPoint turned(UnitPoint p) {
    return {p.y + (p.x >> 1), p.y - (p.x >> 1)};
}

TEST(HugePackWriterTest, EveryFrameHasTheEncodingItsDrawerReads) {
    for (const HugeArt& art : everyArt()) {
        SCOPED_TRACE(nameOf(art));
        const Drawn d = drawnOf(art);
        ASSERT_EQ(d.frames.size(), size_t{HUGE_PACK_FRAMES});
        EXPECT_LE(d.palette.colours().size(), size_t{64}); // the 6-bit drawers read 64 colours
        for (int32_t i = 0; i < HUGE_PACK_FRAMES; ++i) {
            const SpriteEncoding encoding = readSpriteFrameHeader(d.frames[static_cast<size_t>(i)].data()).encoding;
            EXPECT_EQ(encoding, i == HUGE_PACK_SHADOW ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6) << i;
            EXPECT_FALSE(pixelsOf(d.frames[static_cast<size_t>(i)]).empty()) << i;
        }
    }
}

TEST(HugePackWriterTest, TheLowerAndUpperPicturesSplitOneBodyWithTheUpperOnTop) {
    for (const HugeArt& art : everyArt()) {
        SCOPED_TRACE(nameOf(art));
        const Drawn d = drawnOf(art);
        for (int32_t state = INTACT; state <= DESTROYED; ++state) {
            SCOPED_TRACE(state);
            const PixelSet lower = pixelsOf(d.frames[static_cast<size_t>(hugePackFrame(state, false))]);
            const PixelSet upper = pixelsOf(d.frames[static_cast<size_t>(hugePackFrame(state, true))]);
            for (const auto& pixel : upper)
                EXPECT_EQ(lower.count(pixel), 0u) << pixel.first << "," << pixel.second;
            EXPECT_LT(meanRow(upper), meanRow(lower));
        }
    }
}

TEST(HugePackWriterTest, DamagedAndDestroyedStatesLookDifferent) {
    for (const HugeArt& art : everyArt()) {
        SCOPED_TRACE(nameOf(art));
        const Drawn d = drawnOf(art);
        // The living hulls wear the trains' own band; the wreck is burnt and has lost it.
        EXPECT_TRUE(wears(d, hugePackFrame(INTACT, false), HUGE_MARK_RGB) ||
                    wears(d, hugePackFrame(INTACT, true), HUGE_MARK_RGB));
        EXPECT_FALSE(wears(d, hugePackFrame(DESTROYED, false), HUGE_MARK_RGB));
        EXPECT_FALSE(wears(d, hugePackFrame(DESTROYED, true), HUGE_MARK_RGB));
        // Most of the damaged body is dulled or scorched: its colours differ from the intact ones.
        for (bool upper : {false, true}) {
            const std::vector<uint16_t> intact = coloursOf(d, hugePackFrame(INTACT, upper));
            const std::vector<uint16_t> damaged = coloursOf(d, hugePackFrame(DAMAGED, upper));
            int32_t same = 0;
            for (uint16_t colour : damaged)
                same += std::count(intact.begin(), intact.end(), colour) > 0 ? 1 : 0;
            EXPECT_LT(same * 2, static_cast<int32_t>(damaged.size())) << upper;
        }
        // The wreck has lost what stood on top.
        EXPECT_LT(bodyOf(d, DESTROYED).size(), bodyOf(d, INTACT).size());
    }
}

TEST(HugePackWriterTest, WagonsLookAlikeFromBothEndsWhileEnginesAndShipsFaceTheirWay) {
    for (HugeShape shape : {HugeShape::ENGINE, HugeShape::GUN_WAGON, HugeShape::CARRIAGE, HugeShape::GUNBOAT}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const bool symmetric = shape == HugeShape::GUN_WAGON || shape == HugeShape::CARRIAGE;
        const Drawn forward = drawnOf({shape, 0});
        const Drawn backward = drawnOf({shape, 2});
        const Drawn across = drawnOf({shape, 1});
        EXPECT_EQ(forward.frames == backward.frames, symmetric);
        EXPECT_NE(forward.frames, across.frames);
    }
}

TEST(HugePackWriterTest, TheBoxAndEndsLieAlongTheAxisTheBodyLiesOn) {
    for (const HugeArt& art : everyArt()) {
        SCOPED_TRACE(nameOf(art));
        const HugeSize size = hugeArtSize(art.shape);
        const HugeHotFile hot = hugeArtHot(art);
        const bool alongX = art.facing % 2 == 0;
        const int32_t halfX = alongX ? size.halfLength : size.halfWidth;
        const int32_t halfY = alongX ? size.halfWidth : size.halfLength;
        EXPECT_EQ(std::min(hot.boxA, hot.boxB), -halfX);
        EXPECT_EQ(std::max(hot.boxA, hot.boxB), halfX);
        EXPECT_EQ(hot.boxC, -halfY);
        EXPECT_EQ(hot.boxD, halfY);
        // The ends turn to map offsets along the axis, as long as the box.
        const UnitPoint front = turned(hot.front);
        const UnitPoint rear = turned(hot.rear);
        EXPECT_EQ(alongX ? front.x : front.y, size.halfLength);
        EXPECT_EQ(alongX ? front.y : front.x, 0);
        EXPECT_EQ(alongX ? rear.x : rear.y, -size.halfLength);
        EXPECT_EQ(alongX ? rear.y : rear.x, 0);
    }
}

TEST(HugePackWriterTest, MountsTurretsAndSmokeSitWhereThePicturesShowThem) {
    for (const HugeArt& art : everyArt()) {
        SCOPED_TRACE(nameOf(art));
        const Drawn d = drawnOf(art);
        const HugeHotFile hot = hugeArtHot(art);
        const PixelSet body = bodyOf(d, INTACT);
        for (const HugeRecordPoints& mount : hot.places)
            EXPECT_TRUE(opaqueNear(body, mount.at, 2)) << mount.at.x << "," << mount.at.y;
        // A turret stands on its ring: the ground point under it lies within the body's outline.
        EXPECT_EQ(hot.turrets.size(), hugeTurretRings(art).size());
        for (const HugeRecordPoints& turret : hot.turrets)
            EXPECT_TRUE(opaqueNear(body, turret.at, 1)) << turret.at.x << "," << turret.at.y;
        // Smoke rises from the top of the chimney or the funnel, in the upper picture.
        const bool smokes = art.shape == HugeShape::ENGINE || art.shape == HugeShape::GUNBOAT;
        ASSERT_EQ(hot.lists[2].size(), smokes ? 1u : 0u);
        const PixelSet upper = pixelsOf(d.frames[static_cast<size_t>(hugePackFrame(INTACT, true))]);
        for (const UnitPoint& smoke : hot.lists[2])
            EXPECT_TRUE(opaqueNear(upper, smoke, 2)) << smoke.x << "," << smoke.y;
        // Units board beside the body, off its ground plan.
        ASSERT_FALSE(hot.lists[0].empty());
        const int32_t halfWidth = hugeArtSize(art.shape).halfWidth;
        for (const UnitPoint& door : hot.lists[0]) {
            const UnitPoint at = turned(door);
            EXPECT_GT(std::abs(art.facing % 2 == 0 ? at.y : at.x), halfWidth) << door.x << "," << door.y;
        }
    }
}

TEST(HugePackWriterTest, TheMountsNearerTheViewerComeFirst) {
    for (const HugeArt& art : everyArt()) {
        SCOPED_TRACE(nameOf(art));
        const HugeHotFile hot = hugeArtHot(art);
        const int32_t nearCount = hugeArtNearMounts(art);
        ASSERT_LE(nearCount, static_cast<int32_t>(hot.places.size()));
        // The near mounts lie lower on the screen than the far ones of the same body.
        for (int32_t n = 0; n < nearCount; ++n)
            for (size_t f = static_cast<size_t>(nearCount); f < hot.places.size(); ++f)
                if (std::abs(hot.places[f].at.x - hot.places[static_cast<size_t>(n)].at.x) < 24) {
                    EXPECT_GT(hot.places[static_cast<size_t>(n)].at.y, hot.places[f].at.y);
                }
    }
}
} // namespace
