// The emplacement's drawn pack and point tables decoded back into pixels: every frame has the encoding
// its drawer reads, the base is a horseshoe of sandbags, the gun turns through all directions with its
// barrel pointing the way, the muzzle table sits on the drawn barrel's far end, the gunner kneels
// behind the gun, and the shadows fall to the lower right of what casts them.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/machine_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {
constexpr int32_t DIRECTIONS = 32;
using G = MachinePackGroups;

struct Drawn {
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<UnitPointTable> tables;
};

const Drawn& drawn() {
    static const Drawn made = [] {
        Drawn d;
        d.frames = drawMachineFrames(d.palette);
        d.tables = machineHotTables();
        return d;
    }();
    return made;
}

PixelSet frame(int32_t i) {
    return pixelsOf(drawn().frames.at(static_cast<size_t>(i)));
}

bool opaqueNear(const PixelSet& pixels, double x, double y, int32_t reach) {
    const auto cx = static_cast<int32_t>(std::lround(x));
    const auto cy = static_cast<int32_t>(std::lround(y));
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if (pixels.count({cx + dx, cy + dy}) != 0)
                return true;
    return false;
}

// The map direction d seen on the screen, made one pixel long.
std::pair<double, double> screenDirection(int32_t d) {
    const double angle = 2.0 * 3.14159265358979323846 * d / DIRECTIONS;
    const double x = std::cos(angle) - std::sin(angle);
    const double y = (std::cos(angle) + std::sin(angle)) / 2.0;
    const double length = std::hypot(x, y);
    return {x / length, y / length};
}

std::pair<double, double> centreOf(const PixelSet& pixels) {
    double x = 0, y = 0;
    for (const auto& [px, py] : pixels) {
        x += px;
        y += py;
    }
    const auto n = static_cast<double>(pixels.size());
    return {x / n, y / n};
}

int32_t countColour(int32_t i, uint32_t rgb) {
    int32_t count = 0;
    const std::vector<uint16_t>& colours = drawn().palette.colours();
    for (const FramePixel& p : decodeFrame(drawn().frames[static_cast<size_t>(i)], Runs::RLE6))
        count += p.item < colours.size() && colours[p.item] == rgbTo565(rgb) ? 1 : 0;
    return count;
}

TEST(MachinePackWriter, EveryFrameHasTheEncodingItsDrawerReadsInThePacksOrder) {
    const Drawn& machine = drawn();
    ASSERT_EQ(machine.frames.size(), size_t{MACHINE_PACK_FRAMES});
    EXPECT_LE(machine.palette.colours().size(), 64u); // the 6-bit drawers' reach
    for (int32_t i = 0; i < MACHINE_PACK_FRAMES; ++i) {
        const std::vector<uint8_t>& f = machine.frames[static_cast<size_t>(i)];
        // One base, 32 guns, the base's shadow, 32 gun shadows.
        const bool shadow = i == 33 || i >= 34;
        EXPECT_EQ(isMachineShadowFrame(i), shadow) << i;
        const SpriteEncoding encoding = shadow ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6;
        EXPECT_EQ(readSpriteFrameHeader(f.data()).encoding, encoding) << i;
        EXPECT_EQ(checkSpriteFrame(f.data(), f.size(), encoding), f.size()) << i;
        EXPECT_FALSE(pixelsOf(f).empty()) << i;
    }
    EXPECT_EQ(G::GUN + DIRECTIONS, G::BASE_SHADOW);
    EXPECT_EQ(G::GUN_SHADOW + DIRECTIONS, MACHINE_PACK_FRAMES);
    EXPECT_FALSE(isMachineShadowFrame(-1));
    EXPECT_FALSE(isMachineShadowFrame(MACHINE_PACK_FRAMES));
}

TEST(MachinePackWriter, TheBaseIsAHorseshoeOfSandbagsAndOnlyTheGunTurns) {
    // Light and dark bags by turns in a horseshoe open at the back: as wide as the ring seen slanted,
    // and lower than wide.
    EXPECT_GT(countColour(G::BASE, MACHINE_SANDBAG_RGB), 20);
    EXPECT_GT(countColour(G::BASE, MACHINE_SANDBAG_DARK_RGB), 20);
    const PixelSet base = frame(G::BASE);
    int32_t left = 1000, right = -1000, top = 1000, bottom = -1000;
    for (const auto& [x, y] : base) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    const double across = 2.0 * MACHINE_RING_OUTER * std::sqrt(2.0);
    EXPECT_NEAR(right - left + 1, across, 3.0);
    EXPECT_LT(bottom - top + 1, right - left + 1);
    EXPECT_EQ(countColour(G::BASE, MACHINE_SHIELD_RGB), 0);
    std::set<PixelSet> guns;
    std::set<PixelSet> shadows;
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        guns.insert(frame(G::GUN + d));
        shadows.insert(frame(G::GUN_SHADOW + d));
        EXPECT_GT(countColour(G::GUN + d, MACHINE_SHIELD_RGB), 0) << d;
        EXPECT_EQ(countColour(G::GUN + d, MACHINE_SANDBAG_RGB), 0) << d;
    }
    EXPECT_EQ(guns.size(), size_t{DIRECTIONS});
    EXPECT_EQ(shadows.size(), size_t{DIRECTIONS});
}

// The muzzle table's point is drawn, the barrel ends there (nothing lies a few pixels further along
// its direction) and it lies out beyond the sandbags along the gun's direction.
TEST(MachinePackWriter, TheMuzzleSitsAtTheFarEndOfTheBarrelPointingEachDirection) {
    const Drawn& machine = drawn();
    ASSERT_EQ(machine.tables.size(), 2u);
    ASSERT_EQ(machine.tables[0].size(), size_t{DIRECTIONS});
    const double ringOnScreen = MACHINE_RING_OUTER;
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        const PixelSet gun = frame(G::GUN + d);
        const UnitPoint muzzle = machine.tables[0][static_cast<size_t>(d)];
        const auto [sx, sy] = screenDirection(d);
        EXPECT_TRUE(opaqueNear(gun, muzzle.x, muzzle.y, 1));
        EXPECT_FALSE(opaqueNear(gun, muzzle.x + 5 * sx, muzzle.y + 5 * sy, 1));
        // The barrel's height left aside, the muzzle lies beyond the ring along the direction.
        const double along = muzzle.x * sx + (muzzle.y + 8.5) * sy;
        EXPECT_GT(along, ringOnScreen) << muzzle.x << "," << muzzle.y;
        // The far end of the gun is the muzzle: no pixel of the gun lies further along.
        double furthest = -1000;
        for (const auto& [x, y] : gun)
            furthest = std::max(furthest, x * sx + (y + 8.5) * sy);
        EXPECT_LE(furthest, along + 2.5);
    }
}

// The gunner kneels behind the gun: opposite the barrel, inside the ring, on the ground.
TEST(MachinePackWriter, TheGunnerKneelsBehindTheGunInsideTheRing) {
    const UnitPointTable& gunner = drawn().tables[1];
    ASSERT_EQ(gunner.size(), size_t{DIRECTIONS});
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        const UnitPoint p = gunner[static_cast<size_t>(d)];
        const auto [sx, sy] = screenDirection(d);
        EXPECT_LT(p.x * sx + p.y * sy, -2.0);
        // The map offset the game turns the screen point into.
        const double u = p.y + std::floor(p.x / 2.0);
        const double v = p.y - std::floor(p.x / 2.0);
        EXPECT_NEAR(std::hypot(u, v), MACHINE_GUNNER_BACK, 1.5);
        EXPECT_LT(std::hypot(u, v), MACHINE_RING_INNER);
        const double angle = 2.0 * 3.14159265358979323846 * d / DIRECTIONS;
        EXPECT_LT(u * std::cos(angle) + v * std::sin(angle), -MACHINE_GUNNER_BACK + 1.5);
    }
    EXPECT_EQ(writeUnitHot(drawn().tables).size(), 512u);
}

TEST(MachinePackWriter, ShadowsFallToTheLowerRightOfWhatCastsThem) {
    const auto below = [](int32_t caster, int32_t shadow) {
        const auto [cx, cy] = centreOf(frame(caster));
        const auto [sx, sy] = centreOf(frame(shadow));
        EXPECT_GT(sx, cx + 2.0) << caster;
        EXPECT_GT(sy, cy + 1.0) << caster;
    };
    below(G::BASE, G::BASE_SHADOW);
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        below(G::GUN + d, G::GUN_SHADOW + d);
}

} // namespace
