// The turrets' drawn packs and barrel tables decoded back into pixels: 128 frames in their four groups
// with the encodings their drawers read, a barrel table per barrel whose muzzles sit on the drawn
// barrels' ends and turn with the direction, wrecks that look burnt, and shadows that fall to the lower
// right of the ring.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/turret_pack_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {
using G = TurretPackGroups;
constexpr int32_t DIRECTIONS = TURRET_PACK_DIRECTIONS;

std::vector<TurretArt> everyTurret() {
    return {{TurretShape::FIELD_GUN, 24}, {TurretShape::TWIN_FLAK, 24}, {TurretShape::TWIN_GUN, 10}};
}

struct Drawn {
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> frames;
};

Drawn drawnOf(const TurretArt& art) {
    Drawn d;
    d.frames = drawTurretFrames(art, d.palette);
    return d;
}

bool opaqueNear(const PixelSet& pixels, UnitPoint at, int32_t reach) {
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if (pixels.count({at.x + dx, at.y + dy}) != 0)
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

TEST(TurretPackWriterTest, TheFourGroupsHaveTheEncodingsTheirDrawersRead) {
    for (const TurretArt& art : everyTurret()) {
        SCOPED_TRACE(static_cast<int>(art.shape));
        const Drawn d = drawnOf(art);
        ASSERT_EQ(d.frames.size(), size_t{TURRET_PACK_FRAMES});
        EXPECT_LE(d.palette.colours().size(), size_t{64});
        for (int32_t i = 0; i < TURRET_PACK_FRAMES; ++i) {
            const bool shadow = (i >= G::SHADOW && i < G::DESTROYED_BODY) || i >= G::DESTROYED_SHADOW;
            EXPECT_EQ(readSpriteFrameHeader(d.frames[static_cast<size_t>(i)].data()).encoding,
                      shadow ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6)
                << i;
            EXPECT_FALSE(pixelsOf(d.frames[static_cast<size_t>(i)]).empty()) << i;
        }
    }
}

TEST(TurretPackWriterTest, EveryBarrelsMuzzleSitsOnItsDrawnEndAndTurnsWithTheTurret) {
    for (const TurretArt& art : everyTurret()) {
        SCOPED_TRACE(static_cast<int>(art.shape));
        const Drawn d = drawnOf(art);
        const std::vector<UnitPointTable> tables = turretBarrelTables(art);
        ASSERT_EQ(tables.size(), static_cast<size_t>(turretBarrelCount(art.shape)));
        for (const UnitPointTable& table : tables) {
            ASSERT_EQ(table.size(), size_t{DIRECTIONS});
            for (int32_t dir = 0; dir < DIRECTIONS; ++dir) {
                SCOPED_TRACE(dir);
                const UnitPoint muzzle = table[static_cast<size_t>(dir)];
                EXPECT_TRUE(opaqueNear(pixelsOf(d.frames[static_cast<size_t>(G::BODY + dir)]), muzzle, 2));
                // Seen from the ring's pivot above the ground point, the muzzle lies the turret's way;
                // the anti-aircraft barrels climb too steeply for that to hold.
                if (art.shape == TurretShape::TWIN_FLAK)
                    continue;
                const auto [ux, uy] = screenDirection(dir);
                const double mx = muzzle.x;
                const double my = muzzle.y + art.raise;
                EXPECT_GT((mx * ux + my * uy) / std::hypot(mx, my), 0.8);
            }
        }
        // Twin barrels sit side by side.
        if (tables.size() == 2) {
            for (int32_t dir = 0; dir < DIRECTIONS; ++dir) {
                const UnitPoint a = tables[0][static_cast<size_t>(dir)];
                const UnitPoint b = tables[1][static_cast<size_t>(dir)];
                EXPECT_TRUE(a.x != b.x || a.y != b.y) << dir;
            }
        }
    }
}

TEST(TurretPackWriterTest, WrecksLookBurntAndShadowsFallToTheLowerRight) {
    for (const TurretArt& art : everyTurret()) {
        SCOPED_TRACE(static_cast<int>(art.shape));
        const Drawn d = drawnOf(art);
        for (int32_t dir = 0; dir < DIRECTIONS; ++dir) {
            SCOPED_TRACE(dir);
            // No colour of the living body survives in the wreck.
            std::set<uint16_t> living;
            for (const FramePixel& p : decodeVehicleFrame(d.frames[static_cast<size_t>(G::BODY + dir)]))
                living.insert(d.palette.colours()[p.item]);
            for (const FramePixel& p : decodeVehicleFrame(d.frames[static_cast<size_t>(G::DESTROYED_BODY + dir)]))
                EXPECT_EQ(living.count(d.palette.colours()[p.item]), 0u);
            for (int32_t group : {G::SHADOW, G::DESTROYED_SHADOW}) {
                const PixelSet shadow = pixelsOf(d.frames[static_cast<size_t>(group + dir)]);
                double sx = 0;
                double sy = 0;
                for (const auto& [x, y] : shadow) {
                    sx += x;
                    sy += y;
                }
                EXPECT_GT(sy / static_cast<double>(shadow.size()), 0.0) << group;
                EXPECT_GT(sx / static_cast<double>(shadow.size()), -4.0) << group;
            }
        }
    }
}
} // namespace
