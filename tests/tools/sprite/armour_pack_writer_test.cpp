// The armoured vehicles' drawn packs and point tables, and their muzzle flashes, decoded back into
// pixels: every block of frames has the encoding its drawer reads, every direction is drawn turned,
// the living vehicle's turquoise stays off the wrecks, and the muzzles, flashes and deck places sit on
// the pictures where the tables put them.
#include "draw/sprite_frame.h"
#include "tools/sprite/armour_pack_writer.h"
#include "tools/sprite/muzzle_flash_writer.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;

// A decoded frame: palette index (1 for a shadow pixel) by screen offset from the hot point.
using Pixels = std::map<std::pair<int32_t, int32_t>, uint8_t>;

struct Collect {
    Pixels& pixels;
    int32_t x;
    int32_t y;
    bool shadow;

    bool put(const uint8_t* items, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            pixels[{x + i, y}] = shadow ? 1 : items[i];
        x += count;
        return true;
    }
    bool skip(int32_t count) {
        x += count;
        return true;
    }
    bool literal(const uint8_t* items, int32_t count, bool) { return put(items, count); }
    bool blended(const uint8_t* items, int32_t count, bool) { return put(items, count); }
    bool fill(const uint8_t* item, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            pixels[{x + i, y}] = *item;
        x += count;
        return true;
    }
    bool cut() { return false; }
};

template <typename Runs> Pixels decodeWith(const std::vector<uint8_t>& frame, bool shadow) {
    Pixels pixels;
    const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
    size_t at = SPRITE_HEADER_BYTES;
    for (int32_t row = 0; row < header.height; ++row) {
        const uint16_t length = spriteRowBytes(frame.data() + at);
        at += SPRITE_ROW_COUNT_BYTES;
        const uint8_t* run = frame.data() + at;
        const uint8_t* end = run + length;
        Collect collect{pixels, header.offsetX, header.offsetY + row, shadow};
        while (run < end && Runs::next(run, end, collect)) {
        }
        at += length;
    }
    return pixels;
}

Pixels decode(const std::vector<uint8_t>& frame) {
    switch (readSpriteFrameHeader(frame.data()).encoding) {
    case SpriteEncoding::RLE6:
        return decodeWith<sprite_runs::Rle6Runs>(frame, false);
    case SpriteEncoding::SHADOW:
        return decodeWith<sprite_runs::ShadowRuns>(frame, true);
    default:
        return decodeWith<sprite_runs::Rle7PaletteRuns>(frame, false);
    }
}

bool opaqueNear(const Pixels& pixels, UnitPoint point, int32_t reach) {
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if (pixels.count({point.x + dx, point.y + dy}) != 0)
                return true;
    return false;
}

struct Drawn {
    ArmourArt art;
    SpritePalette palette;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<UnitPointTable> tables;
};

Drawn draw(ArmourShape shape, bool hullGun, uint32_t crew, uint32_t riders, int32_t extra) {
    Drawn drawn;
    drawn.art = {
        .shape = shape, .hullGun = hullGun, .crewPlaces = crew, .riderPlaces = riders, .extraTables = extra};
    drawn.frames = drawArmourFrames(drawn.art, drawn.palette);
    drawn.tables = armourHotTables(drawn.art);
    return drawn;
}

// Whether a frame shows the living vehicle's turquoise.
bool showsLivingColour(const Drawn& drawn, int32_t frame) {
    const uint16_t colours[] = {rgbTo565(ARMOUR_DECK_RGB), rgbTo565(ARMOUR_SIDE_RGB),
                                rgbTo565(ARMOUR_TURRET_RGB)};
    for (const auto& [at, index] : decode(drawn.frames[static_cast<size_t>(frame)]))
        for (uint16_t colour : colours)
            if (drawn.palette.colours().size() > index && drawn.palette.colours()[index] == colour)
                return true;
    return false;
}

TEST(ArmourPackWriter, EveryBlockHasTheEncodingItsDrawerReadsAndIsWhole) {
    struct Row {
        ArmourShape shape;
        size_t frames;
    };
    for (const Row& row :
         {Row{ArmourShape::TURRET, ARMOUR_TURRET_FRAMES}, Row{ArmourShape::FLAK, ARMOUR_TURRET_FRAMES},
          Row{ArmourShape::HULL, ARMOUR_HULL_FRAMES}}) {
        const Drawn drawn = draw(row.shape, false, 1, 0, 0);
        ASSERT_EQ(drawn.frames.size(), row.frames);
        for (size_t i = 0; i < drawn.frames.size(); ++i) {
            const std::vector<uint8_t>& frame = drawn.frames[i];
            const bool shadow = (i >= 160 && i < 192) || i >= 256;
            const SpriteEncoding encoding = shadow ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6;
            EXPECT_EQ(readSpriteFrameHeader(frame.data()).encoding, encoding) << i;
            EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), encoding), frame.size()) << i;
            EXPECT_FALSE(decode(frame).empty()) << i;
        }
    }
}

TEST(ArmourPackWriter, EveryDirectionOfABlockIsDrawnTurned) {
    const Drawn drawn = draw(ArmourShape::TURRET, true, 1, 2, 0);
    for (size_t block = 0; block < drawn.frames.size() / DIRECTIONS; ++block) {
        std::set<Pixels> seen;
        for (size_t d = 0; d < DIRECTIONS; ++d)
            seen.insert(decode(drawn.frames[block * DIRECTIONS + d]));
        EXPECT_EQ(seen.size(), size_t{DIRECTIONS}) << "block " << block;
    }
}

// Hull frames of direction 0 lie along the map's x: on screen to the lower right, about 38 by 20.
TEST(ArmourPackWriter, TheHullIsABoxOfAboutThirtySixByTwentyPixels) {
    const Drawn drawn = draw(ArmourShape::TURRET, false, 1, 0, 0);
    for (int32_t d : {0, 8, 16, 24}) {
        const Pixels hull = decode(drawn.frames[static_cast<size_t>(32 + d)]);
        int32_t left = 1000, right = -1000, top = 1000, bottom = -1000;
        for (const auto& [at, index] : hull) {
            left = std::min(left, at.first);
            right = std::max(right, at.first);
            top = std::min(top, at.second);
            bottom = std::max(bottom, at.second);
        }
        EXPECT_NEAR(right - left + 1, 38, 4) << d;
        EXPECT_NEAR(bottom - top + 1, 24, 5) << d;
    }
}

TEST(ArmourPackWriter, OnlyTheLivingVehicleShowsTheTurquoise) {
    const Drawn turret = draw(ArmourShape::TURRET, true, 1, 2, 0);
    for (int32_t d = 0; d < DIRECTIONS; d += 5) {
        EXPECT_TRUE(showsLivingColour(turret, 32 + d)) << d;  // intact hull
        EXPECT_TRUE(showsLivingColour(turret, 64 + d)) << d;  // disabled hull
        EXPECT_TRUE(showsLivingColour(turret, 192 + d)) << d; // turret
        EXPECT_FALSE(showsLivingColour(turret, d)) << d;      // tracks
        EXPECT_FALSE(showsLivingColour(turret, 96 + d)) << d; // wreck
        EXPECT_FALSE(showsLivingColour(turret, 128 + d)) << d;
        EXPECT_FALSE(showsLivingColour(turret, 224 + d)) << d; // wreck turret
        EXPECT_NE(decode(turret.frames[static_cast<size_t>(64 + d)]),
                  decode(turret.frames[static_cast<size_t>(32 + d)]));
    }
    // Both barrel sets of the flak tank belong to the living vehicle.
    const Drawn flak = draw(ArmourShape::FLAK, false, 1, 1, 6);
    EXPECT_TRUE(showsLivingColour(flak, 224));
}

TEST(ArmourPackWriter, MuzzlesLieAtTheEndsOfTheBarrelsTheyBelongTo) {
    const Drawn tank = draw(ArmourShape::TURRET, true, 1, 2, 0);
    ASSERT_GE(tank.tables.size(), 3u);
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        // Muzzle 1 from the pivot, on the turret frame drawn at the pivot, 8 pixels above the ground.
        const UnitPoint muzzle = tank.tables[1][static_cast<size_t>(d)];
        EXPECT_TRUE(opaqueNear(decode(tank.frames[static_cast<size_t>(192 + d)]), muzzle, 1)) << d;
        EXPECT_GT(std::hypot(muzzle.x, muzzle.y + 8), 11.0)
            << d; // beyond the turret, below the barrel's height
        // Along the direction: map direction d is screen angle d + 45 degrees, the height halved.
        const double angle = TURN * d / DIRECTIONS;
        const double sx = std::cos(angle) - std::sin(angle);
        const double sy = (std::cos(angle) + std::sin(angle)) / 2.0;
        EXPECT_GT(muzzle.x * sx + (muzzle.y + 8) * sy, 0.0) << d;
        // The hull gun's muzzle on the hull frame.
        EXPECT_TRUE(opaqueNear(decode(tank.frames[static_cast<size_t>(32 + d)]),
                               tank.tables[2][static_cast<size_t>(d)], 1))
            << d;
    }
    // Without a hull gun the second muzzle is absent.
    const Drawn plain = draw(ArmourShape::TURRET, false, 1, 2, 0);
    EXPECT_EQ(plain.tables[2][5].x, ARMOUR_NO_POINT);

    // The assault gun's muzzles turn with the hull.
    const Drawn samo = draw(ArmourShape::HULL, true, 1, 0, 0);
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        const Pixels hull = decode(samo.frames[static_cast<size_t>(32 + d)]);
        EXPECT_TRUE(opaqueNear(hull, samo.tables[0][static_cast<size_t>(d)], 1)) << d;
        EXPECT_TRUE(opaqueNear(hull, samo.tables[1][static_cast<size_t>(d)], 1)) << d;
    }

    // The flak tank's eight barrels from byte 256 on: set s, barrel b at table 1 + 4s + b.
    const Drawn flak = draw(ArmourShape::FLAK, false, 1, 1, 6);
    ASSERT_GE(flak.tables.size(), 9u);
    for (int32_t set = 0; set < 2; ++set)
        for (int32_t b = 0; b < 4; ++b)
            for (int32_t t = 0; t < DIRECTIONS; t += 3) {
                const Pixels turret = decode(flak.frames[static_cast<size_t>(192 + 32 * set + t)]);
                EXPECT_TRUE(opaqueNear(
                    turret, flak.tables[static_cast<size_t>(1 + 4 * set + b)][static_cast<size_t>(t)], 1))
                    << set << " " << b << " " << t;
            }
    // Raised barrels end higher than lowered ones.
    EXPECT_LT(flak.tables[5][8].y, flak.tables[1][8].y);
}

TEST(ArmourPackWriter, HullPlacesStandOnTheDeckAndTheCarriersHitchBehindIt) {
    const Drawn tank = draw(ArmourShape::TURRET, false, 1, 2, 0);
    ASSERT_EQ(tank.tables.size(), 6u);
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        const Pixels hull = decode(tank.frames[static_cast<size_t>(32 + d)]);
        const UnitPoint pivot = tank.tables[0][static_cast<size_t>(d)];
        std::set<std::pair<int32_t, int32_t>> places;
        for (size_t k = 3; k < 6; ++k) {
            const UnitPoint place = tank.tables[k][static_cast<size_t>(d)];
            const UnitPoint feet{pivot.x + place.x, pivot.y + place.y};
            EXPECT_TRUE(opaqueNear(hull, feet, 0)) << d << " place " << k - 3;
            places.insert({feet.x, feet.y});
        }
        EXPECT_EQ(places.size(), 3u) << d;
    }
    // A carrier's hitch lies behind the hull on the ground: as a map offset, straight back from the
    // middle and past the hull's end.
    const Drawn apc = draw(ArmourShape::TURRET, true, 0, 2, 1);
    for (int32_t d = 0; d < DIRECTIONS; ++d) {
        const UnitPoint hitch = apc.tables[3][static_cast<size_t>(d)];
        const double mx = hitch.y + hitch.x / 2.0;
        const double my = hitch.y - hitch.x / 2.0;
        const double angle = TURN * d / DIRECTIONS;
        EXPECT_LT(mx * std::cos(angle) + my * std::sin(angle), -13.0) << d;
        EXPECT_NEAR(-mx * std::sin(angle) + my * std::cos(angle), 0.0, 1.5) << d;
    }
}

// The frames are kept once drawn: a look drawn again is the same, whatever was drawn between and
// whatever the caller did to what it got before; another look is drawn on its own.
TEST(ArmourPackWriter, ALookDrawnAgainIsTheSameAndAnotherLookIsItsOwn) {
    const ArmourArt tankArt{.shape = ArmourShape::TURRET, .crewPlaces = 1};
    const ArmourArt flakArt{.shape = ArmourShape::FLAK, .crewPlaces = 1};
    SpritePalette firstPalette;
    std::vector<std::vector<uint8_t>> first = drawArmourFrames(tankArt, firstPalette);
    const std::vector<std::vector<uint8_t>> firstCopy = first;
    first.front().front() ^= 0xFF;
    first.pop_back();

    SpritePalette flakPalette;
    const std::vector<std::vector<uint8_t>> flak = drawArmourFrames(flakArt, flakPalette);
    SpritePalette againPalette;
    const std::vector<std::vector<uint8_t>> again = drawArmourFrames(tankArt, againPalette);

    EXPECT_EQ(again, firstCopy);
    EXPECT_EQ(againPalette.colours(), firstPalette.colours());
    EXPECT_FALSE(againPalette.colours().empty());
    EXPECT_NE(flak, firstCopy);
}

TEST(MuzzleFlashWriter, FiveFramesPerDirectionFlareAndDieAwayAlongTheDirection) {
    for (const MuzzleFlash& flash : muzzleFlashes()) {
        const EncodedMuzzleFlash encoded = encodeMuzzleFlash(flash);
        ASSERT_EQ(encoded.frames.size(), size_t{MUZZLE_FLASH_DIRECTIONS * MUZZLE_FLASH_FRAMES}) << flash.name;
        EXPECT_EQ(encoded.col.size(), 512u);
        for (int32_t d = 0; d < MUZZLE_FLASH_DIRECTIONS; ++d) {
            std::vector<size_t> sizes;
            double cx = 0;
            double cy = 0;
            for (int32_t f = 0; f < MUZZLE_FLASH_FRAMES; ++f) {
                const std::vector<uint8_t>& frame =
                    encoded.frames[static_cast<size_t>(d * MUZZLE_FLASH_FRAMES + f)];
                EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::RLE7), frame.size());
                const Pixels pixels = decode(frame);
                sizes.push_back(pixels.size());
                if (f == 1)
                    for (const auto& [at, index] : pixels) {
                        cx += at.first;
                        cy += at.second;
                    }
                if (f == 1 && !pixels.empty()) {
                    cx /= static_cast<double>(pixels.size());
                    cy /= static_cast<double>(pixels.size());
                }
            }
            EXPECT_GT(sizes[1], sizes[0]) << flash.name << " " << d;
            EXPECT_GT(sizes[1], sizes[4]) << flash.name << " " << d;
            EXPECT_GT(sizes[4], 0u) << flash.name << " " << d;
            // The flame leaves the muzzle along the direction's screen angle.
            const double angle = TURN * d / MUZZLE_FLASH_DIRECTIONS;
            const double sx = std::cos(angle) - std::sin(angle);
            const double sy = (std::cos(angle) + std::sin(angle)) / 2.0;
            EXPECT_GT(cx * sx + cy * sy, 1.0) << flash.name << " " << d;
        }
    }
    // The cannon's flame is the larger.
    const EncodedMuzzleFlash gun = encodeMuzzleFlash(muzzleFlashes()[0]);
    const EncodedMuzzleFlash mg = encodeMuzzleFlash(muzzleFlashes()[1]);
    EXPECT_GT(decode(gun.frames[1]).size(), decode(mg.frames[1]).size());
}

TEST(MuzzleFlashWriter, ARiflesWindowFireIsTheSmallestFlash) {
    const std::vector<MuzzleFlash>& flashes = muzzleFlashes();
    const auto window = std::find_if(flashes.begin(), flashes.end(),
                                     [](const MuzzleFlash& flash) { return flash.name == "windowfire"; });
    ASSERT_NE(window, flashes.end());
    const EncodedMuzzleFlash fire = encodeMuzzleFlash(*window);
    for (const MuzzleFlash& flash : flashes) {
        if (flash.name == window->name)
            continue;
        SCOPED_TRACE(flash.name);
        const EncodedMuzzleFlash other = encodeMuzzleFlash(flash);
        EXPECT_LT(decode(fire.frames[1]).size(), decode(other.frames[1]).size());
    }
}
} // namespace

// The enemy's paint turns every turquoise of the living vehicle red and leaves the rest (tracks,
// barrels, wrecks) alone, entry by entry, so that the same frames read in either palette.
TEST(ArmourPack, TheEnemysPaintTurnsTheTurquoiseRedAndKeepsTheRest) {
    SpritePalette own;
    (void)drawArmourFrames(ArmourArt{}, own);
    const SpritePalette enemy = enemyArmourPalette(own);
    ASSERT_EQ(enemy.colours().size(), own.colours().size());
    int32_t turned = 0;
    for (size_t i = 0; i < own.colours().size(); ++i) {
        const uint32_t before = rgbFrom565(own.colours()[i]);
        const uint32_t after = rgbFrom565(enemy.colours()[i]);
        const int32_t r = (before >> 16) & 0xFF, g = (before >> 8) & 0xFF, b = before & 0xFF;
        if (g > r + 40 && b > r + 40) {
            ++turned;
            const int32_t red = (after >> 16) & 0xFF, green = (after >> 8) & 0xFF, blue = after & 0xFF;
            EXPECT_GT(red, 2 * green) << i;
            EXPECT_GT(red, 2 * blue) << i;
        } else {
            EXPECT_EQ(enemy.colours()[i], own.colours()[i]) << i;
        }
    }
    EXPECT_GE(turned, 3) << "deck, sides and turret";
}
