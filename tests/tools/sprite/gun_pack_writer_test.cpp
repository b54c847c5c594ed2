// The towed guns' drawn packs and point tables decoded back into pixels: every group of frames has the
// encoding its drawer reads, the barrel turns on its own and runs back in recoil, the howitzer's barrel
// is raised and thicker than the anti-tank gun's, the anti-aircraft gun's raised barrel climbs high,
// the muzzle tables sit on the drawn barrel tips, the tow points lie behind the gun, and the gun crew's
// figures have their work at the gun in every facing.
#include "draw/sprite_frame.h"
#include "tests/draw/sprite_reference.h"
#include "tests/tools/sprite/vehicle_frames.h"
#include "tools/sprite/gun_pack_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t FACINGS = 8;

struct Drawn {
    GunLook look;
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<UnitPointTable> tables;
};

const Drawn& drawn(GunLook look) {
    static const std::vector<Drawn> all = [] {
        std::vector<Drawn> made;
        for (GunLook l : {GunLook::ANTI_TANK, GunLook::HOWITZER, GunLook::ANTI_AIRCRAFT}) {
            Drawn d{l, {}, {}, {}};
            d.frames = drawGunFrames(l, d.palette);
            d.tables = gunHotTables(l);
            made.push_back(std::move(d));
        }
        return made;
    }();
    return all[static_cast<size_t>(look)];
}

PixelSet frame(GunLook look, int32_t i) {
    return pixelsOf(drawn(look).frames.at(static_cast<size_t>(i)));
}

int32_t topOf(const PixelSet& pixels) {
    int32_t top = 1000;
    for (const auto& [x, y] : pixels)
        top = std::min(top, y);
    return top;
}

bool opaqueNear(const PixelSet& pixels, UnitPoint point, int32_t reach) {
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if (pixels.count({point.x + dx, point.y + dy}) != 0)
                return true;
    return false;
}

// The first frames of the shadow groups of each look, 32 frames each.
std::vector<int32_t> shadowGroups(GunLook look) {
    if (look == GunLook::ANTI_AIRCRAFT)
        return {64, 96, 256, 288, 320, 352, 416};
    return {96, 128, 224, 256, 320};
}

bool inShadowGroup(GunLook look, int32_t i) {
    for (int32_t first : shadowGroups(look))
        if (i >= first && i < first + DIRECTIONS)
            return true;
    return false;
}

TEST(GunPackWriter, EveryFrameHasTheEncodingItsDrawerReadsAndIsWhole) {
    struct Row {
        GunLook look;
        size_t frames;
    };
    for (const Row& row :
         {Row{GunLook::ANTI_TANK, 352}, Row{GunLook::HOWITZER, 352}, Row{GunLook::ANTI_AIRCRAFT, 448}}) {
        SCOPED_TRACE(static_cast<int>(row.look));
        const Drawn& gun = drawn(row.look);
        ASSERT_EQ(gun.frames.size(), row.frames);
        EXPECT_LE(gun.palette.colours().size(), 64u); // the 6-bit drawers' reach
        for (size_t i = 0; i < gun.frames.size(); ++i) {
            const std::vector<uint8_t>& f = gun.frames[i];
            const bool shadow = inShadowGroup(row.look, static_cast<int32_t>(i));
            EXPECT_EQ(isGunShadowFrame(row.look, static_cast<int32_t>(i)), shadow) << i;
            const SpriteEncoding encoding = shadow ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6;
            EXPECT_EQ(readSpriteFrameHeader(f.data()).encoding, encoding) << i;
            EXPECT_EQ(checkSpriteFrame(f.data(), f.size(), encoding), f.size()) << i;
            EXPECT_FALSE(pixelsOf(f).empty()) << i;
        }
        EXPECT_FALSE(isGunShadowFrame(row.look, -1));
        EXPECT_FALSE(isGunShadowFrame(row.look, static_cast<int32_t>(row.frames)));
    }
}

TEST(GunPackWriter, EveryGroupIsDrawnTurnedAndTheBarrelsTurnThroughAllDirections) {
    for (GunLook look : {GunLook::ANTI_TANK, GunLook::HOWITZER, GunLook::ANTI_AIRCRAFT}) {
        const Drawn& gun = drawn(look);
        for (size_t group = 0; group < gun.frames.size() / DIRECTIONS; ++group) {
            std::set<PixelSet> seen;
            for (size_t d = 0; d < DIRECTIONS; ++d)
                seen.insert(pixelsOf(gun.frames[group * DIRECTIONS + d]));
            // A long barrel differs in every direction; a shape that looks alike half a turn apart
            // (the limber's wheel pairs) or a short raised barrel shows at least half as many.
            const bool longBarrel =
                look == GunLook::ANTI_AIRCRAFT ? group == 4 || group == 6 : group == 5 || group == 6;
            EXPECT_GE(seen.size(), longBarrel ? size_t{DIRECTIONS} : size_t{DIRECTIONS / 2})
                << static_cast<int>(look) << " group " << group;
        }
    }
}

// The map direction d seen on the screen, the height halved.
std::pair<double, double> screenDirection(int32_t d) {
    const double angle = 2.0 * 3.14159265358979323846 * d / DIRECTIONS;
    return {std::cos(angle) - std::sin(angle), (std::cos(angle) + std::sin(angle)) / 2.0};
}

TEST(GunPackWriter, MuzzlesSitOnTheDrawnBarrelTipsAndRecoilRunsTheBarrelBack) {
    struct Row {
        GunLook look;
        int32_t frameFirst; // the barrel set's first frame
        size_t table;
        bool raised;
    };
    const Row rows[] = {{GunLook::ANTI_TANK, 160, 1, false},     {GunLook::ANTI_TANK, 192, 2, false},
                        {GunLook::HOWITZER, 160, 1, false},      {GunLook::HOWITZER, 192, 2, false},
                        {GunLook::ANTI_AIRCRAFT, 128, 2, false}, {GunLook::ANTI_AIRCRAFT, 160, 1, true},
                        {GunLook::ANTI_AIRCRAFT, 192, 4, false}, {GunLook::ANTI_AIRCRAFT, 224, 3, true}};
    for (const Row& row : rows) {
        const Drawn& gun = drawn(row.look);
        ASSERT_GT(gun.tables.size(), row.table);
        for (int32_t d = 0; d < DIRECTIONS; ++d) {
            const UnitPoint muzzle = gun.tables[row.table][static_cast<size_t>(d)];
            EXPECT_TRUE(opaqueNear(frame(row.look, row.frameFirst + d), muzzle, 1))
                << static_cast<int>(row.look) << " frame " << row.frameFirst + d;
            if (!row.raised) {
                // Along the barrel's direction, out beyond the carriage.
                const auto [sx, sy] = screenDirection(d);
                EXPECT_GT(muzzle.x * sx + (muzzle.y + 8) * sy, 4.0) << row.frameFirst + d;
            }
        }
    }
    // The barrel in recoil is another picture whose muzzle lies 2 to 7 screen pixels nearer the breech.
    const struct {
        GunLook look;
        int32_t normal, recoil;
        size_t normalTable, recoilTable;
    } pairs[] = {{GunLook::ANTI_TANK, 160, 192, 1, 2},
                 {GunLook::HOWITZER, 160, 192, 1, 2},
                 {GunLook::ANTI_AIRCRAFT, 128, 192, 2, 4},
                 {GunLook::ANTI_AIRCRAFT, 160, 224, 1, 3}};
    for (const auto& pair : pairs)
        for (int32_t d = 0; d < DIRECTIONS; ++d) {
            const Drawn& gun = drawn(pair.look);
            EXPECT_NE(frame(pair.look, pair.normal + d), frame(pair.look, pair.recoil + d)) << d;
            const UnitPoint a = gun.tables[pair.normalTable][static_cast<size_t>(d)];
            const UnitPoint b = gun.tables[pair.recoilTable][static_cast<size_t>(d)];
            const double back = std::hypot(a.x - b.x, a.y - b.y);
            EXPECT_GE(back, 1.0) << static_cast<int>(pair.look) << " " << d;
            EXPECT_LE(back, 7.0) << static_cast<int>(pair.look) << " " << d;
        }
}

// The pixels of a colour in a colour frame.
int32_t countColour(GunLook look, int32_t i, uint32_t rgb) {
    const Drawn& gun = drawn(look);
    int32_t count = 0;
    for (const FramePixel& p : decodeFrame(gun.frames[static_cast<size_t>(i)], Runs::RLE6))
        count +=
            p.item < gun.palette.colours().size() && gun.palette.colours()[p.item] == rgbTo565(rgb) ? 1 : 0;
    return count;
}

TEST(GunPackWriter, TheHowitzersBarrelIsRaisedAndThickerAndTheAntiTankGunHasAShield) {
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        const UnitPoint tank = drawn(GunLook::ANTI_TANK).tables[1][static_cast<size_t>(d)];
        const UnitPoint howitzer = drawn(GunLook::HOWITZER).tables[1][static_cast<size_t>(d)];
        // The howitzer's muzzle stands higher above the ground than the anti-tank gun's.
        EXPECT_LT(howitzer.y - screenDirection(d).second * 19.0, tank.y - screenDirection(d).second * 16.0)
            << d;
        EXPECT_GT(frame(GunLook::HOWITZER, 160 + d).size(), frame(GunLook::ANTI_TANK, 160 + d).size()) << d;
        // Only the anti-tank gun's carriage carries a shield.
        EXPECT_GT(countColour(GunLook::ANTI_TANK, 32 + d, GUN_SHIELD_RGB), 0) << d;
        EXPECT_EQ(countColour(GunLook::HOWITZER, 32 + d, GUN_SHIELD_RGB), 0) << d;
        // Standing and moving carriages differ, and so do their shadows.
        for (GunLook look : {GunLook::ANTI_TANK, GunLook::HOWITZER}) {
            EXPECT_NE(drawn(look).frames[static_cast<size_t>(32 + d)],
                      drawn(look).frames[static_cast<size_t>(64 + d)])
                << d;
            EXPECT_NE(frame(look, 96 + d), frame(look, 128 + d)) << d;
        }
    }
}

TEST(GunPackWriter, TheAntiAircraftGunsRaisedBarrelClimbsHighOverASmallPlan) {
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        for (int32_t recoil = 0; recoil < 2; ++recoil) {
            const PixelSet lowered = frame(GunLook::ANTI_AIRCRAFT, 128 + 64 * recoil + d);
            const PixelSet raised = frame(GunLook::ANTI_AIRCRAFT, 160 + 64 * recoil + d);
            EXPECT_LT(topOf(raised), topOf(lowered) - 8) << d;
            int32_t lowLeft = 1000, lowRight = -1000, highLeft = 1000, highRight = -1000;
            for (const auto& [x, y] : lowered) {
                lowLeft = std::min(lowLeft, x);
                lowRight = std::max(lowRight, x);
            }
            for (const auto& [x, y] : raised) {
                highLeft = std::min(highLeft, x);
                highRight = std::max(highRight, x);
            }
            EXPECT_LE(highRight - highLeft, lowRight - lowLeft) << d;
        }
        // The raised barrel's muzzle table (set 0 + 2 x recoil) lies above the lowered one's.
        const std::vector<UnitPointTable>& tables = drawn(GunLook::ANTI_AIRCRAFT).tables;
        EXPECT_LT(tables[1][static_cast<size_t>(d)].y, tables[2][static_cast<size_t>(d)].y - 8) << d;
        EXPECT_LT(tables[3][static_cast<size_t>(d)].y, tables[4][static_cast<size_t>(d)].y - 8) << d;
        // Every barrel shadow set is its own picture.
        std::set<PixelSet> shadows;
        for (int32_t set = 0; set < 4; ++set)
            shadows.insert(frame(GunLook::ANTI_AIRCRAFT, 256 + 32 * set + d));
        EXPECT_EQ(shadows.size(), 4u) << d;
    }
}

TEST(GunPackWriter, OnlyTheLivingGunWearsItsPaintAndNoFrameTakesTheArmoursTurquoise) {
    for (GunLook look : {GunLook::ANTI_TANK, GunLook::HOWITZER, GunLook::ANTI_AIRCRAFT}) {
        const int32_t remains = look == GunLook::ANTI_AIRCRAFT ? 384 : 288;
        const auto paint = [&](int32_t i) {
            return countColour(look, i, GUN_PAINT_RGB) + countColour(look, i, GUN_PAINT_DARK_RGB) +
                   countColour(look, i, GUN_SHIELD_RGB);
        };
        for (int32_t d = 0; d < DIRECTIONS; ++d) {
            EXPECT_GT(paint(32 + d), 0) << static_cast<int>(look) << " " << d;
            EXPECT_EQ(paint(remains + d), 0) << static_cast<int>(look) << " " << d;
        }
        for (uint16_t colour : drawn(look).palette.colours()) {
            const uint32_t rgb = rgbFrom565(colour);
            const int32_t r = static_cast<int32_t>(rgb >> 16), g = static_cast<int32_t>((rgb >> 8) & 0xFF),
                          b = static_cast<int32_t>(rgb & 0xFF);
            EXPECT_FALSE(r < 90 && g > 130 && b > 120) << std::hex << rgb;
        }
    }
}

// The gun's trail ends behind it: the tractor hooks on there, opposite the barrel's direction.
TEST(GunPackWriter, TheTowPointsLieBehindTheGunAndEveryKindHasItsMuzzleTables) {
    struct Row {
        GunLook look;
        size_t tables;
    };
    for (const Row& row :
         {Row{GunLook::ANTI_TANK, 3}, Row{GunLook::HOWITZER, 3}, Row{GunLook::ANTI_AIRCRAFT, 5}}) {
        const std::vector<UnitPointTable>& tables = drawn(row.look).tables;
        ASSERT_EQ(tables.size(), row.tables);
        for (const UnitPointTable& table : tables)
            EXPECT_EQ(table.size(), size_t{DIRECTIONS});
        EXPECT_EQ(writeUnitHot(tables).size(), row.tables * DIRECTIONS * 8);
        for (int32_t d = 0; d < DIRECTIONS; ++d) {
            const UnitPoint tow = tables[0][static_cast<size_t>(d)];
            const auto [sx, sy] = screenDirection(d);
            EXPECT_LT(tow.x * sx + tow.y * sy, -5.0) << d;
            // The map offset of the screen point is about the hitch distance behind the middle.
            const double u = tow.y + tow.x / 2.0;
            const double v = tow.y - tow.x / 2.0;
            EXPECT_NEAR(std::hypot(u, v), GUN_HITCH_BACK, 1.5) << d;
        }
    }
}

// The crew figures at a gun: standing, fetching and ramming shells and pushing, in every facing.
class GunCrewPictures : public ::testing::Test {
  protected:
    static std::vector<FramePixel> pixels(const std::vector<SoldierSpriteBlock>& blocks, int32_t animation,
                                          int32_t facing, int32_t frame) {
        const SoldierSpriteBlock& block = blocks.at(static_cast<size_t>(animation * 2 * FACINGS + facing));
        return decodeFrame(block.at(static_cast<size_t>(frame)), Runs::RLE6);
    }
    // Block `pair` (two per animation: standing, then crouched) of a facing.
    static const SoldierSpriteBlock& blockOf(const std::vector<SoldierSpriteBlock>& blocks, int32_t pair,
                                             int32_t facing) {
        return blocks.at(static_cast<size_t>(pair * FACINGS + facing));
    }
    // The figure's highest row.
    static int32_t top(const std::vector<FramePixel>& pixels) {
        int32_t row = 1000;
        for (const FramePixel& p : pixels)
            row = std::min(row, p.y);
        return row;
    }
    static bool has(const std::vector<FramePixel>& pixels, uint32_t rgb) {
        const std::vector<uint16_t>& colours = soldierPalette().colours();
        return std::any_of(pixels.begin(), pixels.end(), [&](const FramePixel& p) {
            return p.item < colours.size() && colours[p.item] == rgbTo565(rgb);
        });
    }
};

TEST_F(GunCrewPictures, TheCrewStandsLoadsAndPushesInEveryFacing) {
    const std::vector<SoldierSpriteBlock> crew = drawGunCrewBlocks(SOLDIER_BADGE_CREW);
    const std::vector<SoldierSpriteBlock> soldier = drawSoldierBlocks(SOLDIER_BADGE_CREW);
    ASSERT_EQ(crew.size(), static_cast<size_t>(SOLDIER_FILE_BLOCKS));
    EXPECT_NO_THROW(writeSoldierSprites(crew));
    for (int32_t facing = 0; facing < FACINGS; ++facing) {
        SCOPED_TRACE(facing);
        // Standing is the soldier's own.
        EXPECT_EQ(crew[static_cast<size_t>(SOLDIER_CREW_STAND * 2 * FACINGS + facing)],
                  soldier[static_cast<size_t>(SOLDIER_CREW_STAND * 2 * FACINGS + facing)]);
        for (int32_t animation : {SOLDIER_CREW_FETCH, SOLDIER_CREW_RAM, SOLDIER_CREW_PUSH}) {
            const SoldierSpriteBlock& block = crew[static_cast<size_t>(animation * 2 * FACINGS + facing)];
            ASSERT_EQ(block.size(), 4u) << animation;
            EXPECT_NE(block, soldier[static_cast<size_t>(animation * 2 * FACINGS + facing)]) << animation;
            std::set<std::vector<uint8_t>> frames(block.begin(), block.end());
            EXPECT_EQ(frames.size(), block.size()) << animation; // every frame moves
            for (int32_t f = 0; f < 4; ++f)
                EXPECT_TRUE(has(pixels(crew, animation, facing, f), SOLDIER_UNIFORM_RGB)) << animation;
        }
        // The loaders handle shells; the pushers carry none.
        EXPECT_TRUE(has(pixels(crew, SOLDIER_CREW_FETCH, facing, 0), SOLDIER_SHELL_RGB));
        EXPECT_TRUE(has(pixels(crew, SOLDIER_CREW_RAM, facing, 2), SOLDIER_SHELL_RGB));
        for (int32_t f = 0; f < 4; ++f)
            EXPECT_FALSE(has(pixels(crew, SOLDIER_CREW_PUSH, facing, f), SOLDIER_SHELL_RGB));
    }
}

TEST_F(GunCrewPictures, APusherLeansIntoTheFacingAndAFetcherBendsDown) {
    const std::vector<SoldierSpriteBlock> crew = drawGunCrewBlocks(SOLDIER_BADGE_CREW);
    const auto meanX = [](const std::vector<FramePixel>& pixels) {
        double sum = 0;
        for (const FramePixel& p : pixels)
            sum += p.x;
        return sum / static_cast<double>(pixels.size());
    };
    // Facing 0 is to the lower right on the screen, facing 4 to the upper left.
    EXPECT_GT(meanX(pixels(crew, SOLDIER_CREW_PUSH, 0, 1)),
              meanX(pixels(crew, SOLDIER_CREW_STAND, 0, 0)) + 1.0);
    EXPECT_LT(meanX(pixels(crew, SOLDIER_CREW_PUSH, 4, 1)),
              meanX(pixels(crew, SOLDIER_CREW_STAND, 4, 0)) - 1.0);
    for (int32_t facing = 0; facing < FACINGS; ++facing)
        EXPECT_GT(top(pixels(crew, SOLDIER_CREW_FETCH, facing, 0)),
                  top(pixels(crew, SOLDIER_CREW_STAND, facing, 0)))
            << facing;
}

// The same crew soldier works beside the lorry: its work animations fill crouched blocks that no crew
// figure plays.
TEST_F(GunCrewPictures, TheCrewSoldierCarriesDigsAndHammersBesideTheLorryInEveryFacing) {
    const std::vector<SoldierSpriteBlock> crew = drawGunCrewBlocks(SOLDIER_BADGE_CREW);
    const std::vector<SoldierSpriteBlock> soldier = drawSoldierBlocks(SOLDIER_BADGE_CREW);
    const auto figure = [&](int32_t pair, int32_t facing, int32_t frame) {
        return decodeFrame(blockOf(crew, pair, facing).at(static_cast<size_t>(frame)), Runs::RLE6);
    };
    for (int32_t facing = 0; facing < FACINGS; ++facing) {
        SCOPED_TRACE(facing);
        for (int32_t pair : {SOLDIER_WORKER_CARRY, SOLDIER_WORKER_DIG, SOLDIER_WORKER_HAMMER}) {
            EXPECT_EQ(pair % 2, 1) << "a crouched block";
            const SoldierSpriteBlock& block = blockOf(crew, pair, facing);
            ASSERT_EQ(block.size(), 4u) << pair;
            EXPECT_NE(block, blockOf(soldier, pair, facing)) << pair;
            EXPECT_EQ(std::set<std::vector<uint8_t>>(block.begin(), block.end()).size(), 4u) << pair;
            for (int32_t f = 0; f < 4; ++f) {
                EXPECT_TRUE(has(figure(pair, facing, f), SOLDIER_UNIFORM_RGB)) << pair;
                EXPECT_FALSE(has(figure(pair, facing, f), SOLDIER_SHELL_RGB)) << pair;
            }
        }
        // The soldier's blocks the crew does not change stay the soldier's.
        for (int32_t pair : {0, 2, 3})
            EXPECT_EQ(blockOf(crew, pair, facing), blockOf(soldier, pair, facing)) << pair;
        // The hammering worker kneels: its head is lower than the carrying one's.
        EXPECT_GT(top(figure(SOLDIER_WORKER_HAMMER, facing, 1)),
                  top(figure(SOLDIER_WORKER_CARRY, facing, 1)));
    }
}

// The same crew soldier mans the emplacements: his gunner's animation fills the last crouched block,
// kneeling with his hands forward on the gun in every facing.
TEST_F(GunCrewPictures, TheCrewSoldierKneelsBehindAnEmplacementsGunInEveryFacing) {
    const std::vector<SoldierSpriteBlock> crew = drawGunCrewBlocks(SOLDIER_BADGE_CREW);
    const std::vector<SoldierSpriteBlock> soldier = drawSoldierBlocks(SOLDIER_BADGE_CREW);
    const auto figure = [&](int32_t pair, int32_t facing, int32_t frame) {
        return decodeFrame(blockOf(crew, pair, facing).at(static_cast<size_t>(frame)), Runs::RLE6);
    };
    // How far the figure reaches sideways toward its facing (facings 1 and 5 look down and up the
    // screen and have no side).
    const auto reach = [](const std::vector<FramePixel>& pixels, int32_t facing) {
        const double angle = 2.0 * 3.14159265358979323846 * facing / FACINGS;
        const double sx = std::cos(angle) - std::sin(angle);
        double furthest = -1000;
        for (const FramePixel& p : pixels)
            furthest = std::max(furthest, p.x * sx);
        return furthest;
    };
    EXPECT_EQ(SOLDIER_GUNNER_FIRE % 2, 1) << "a crouched block";
    for (int32_t pair : {SOLDIER_WORKER_CARRY, SOLDIER_WORKER_DIG, SOLDIER_WORKER_HAMMER, SOLDIER_CREW_STAND,
                         SOLDIER_CREW_FETCH * 2, SOLDIER_CREW_RAM * 2, SOLDIER_CREW_PUSH * 2})
        EXPECT_NE(pair, SOLDIER_GUNNER_FIRE) << pair;
    for (int32_t facing = 0; facing < FACINGS; ++facing) {
        SCOPED_TRACE(facing);
        const SoldierSpriteBlock& block = blockOf(crew, SOLDIER_GUNNER_FIRE, facing);
        ASSERT_EQ(block.size(), size_t{SOLDIER_GUNNER_FRAMES});
        EXPECT_NE(block, blockOf(soldier, SOLDIER_GUNNER_FIRE, facing));
        EXPECT_EQ(std::set<std::vector<uint8_t>>(block.begin(), block.end()).size(), block.size());
        for (int32_t f = 0; f < SOLDIER_GUNNER_FRAMES; ++f) {
            EXPECT_TRUE(has(figure(SOLDIER_GUNNER_FIRE, facing, f), SOLDIER_UNIFORM_RGB)) << f;
            // Kneeling: his head is lower than a standing crew member's.
            EXPECT_GT(top(figure(SOLDIER_GUNNER_FIRE, facing, f)),
                      top(figure(SOLDIER_CREW_STAND * 2, facing, 0)))
                << f;
        }
        // His hands reach forward further than a standing man's, and the bursts shake him back.
        if (facing % 4 == 1)
            continue;
        EXPECT_GT(reach(figure(SOLDIER_GUNNER_FIRE, facing, 0), facing),
                  reach(figure(SOLDIER_CREW_STAND * 2, facing, 0), facing));
        EXPECT_GT(reach(figure(SOLDIER_GUNNER_FIRE, facing, 0), facing),
                  reach(figure(SOLDIER_GUNNER_FIRE, facing, 1), facing));
    }
}

} // namespace
