// The emplacement's and the supply crate's graphics and values as the game's own loaders read them from
// a folder the tools wrote: the emplacement's 66 frames in their groups and its two point tables as
// drawn, its gunner kneeling in the crew soldier's gunner animation, a gun that can fight and fetch
// from a crate, and the crate drawn with a looping animation of its own picture description in
// colours that no camouflage scheme tints, with stocks to hand out.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/palette/palette.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/sprite/crate_art_writer.h"
#include "tools/sprite/machine_pack_writer.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t FACINGS = 8;
constexpr int32_t PALETTE_BYTES = 512;
constexpr int32_t PHASES = 256;

class EmplacementArtTest : public BasicSetTest {
  protected:
    static SpriteEncoding encodingOf(const SpriteFrame* frame) {
        return readSpriteFrameHeader(frame->header).encoding;
    }
    MachineDesc* nest() {
        auto* desc = findUnit<MachineDesc>("mgnest");
        EXPECT_NE(desc, nullptr);
        return desc;
    }
    CrateDesc* crate() {
        auto* desc = findUnit<CrateDesc>("supply");
        EXPECT_NE(desc, nullptr);
        return desc;
    }
};

TEST_F(EmplacementArtTest, TheEmplacementLoadsItsFramesInTheirGroupsAndItsPointsAsDrawn) {
    loadBasicSet();
    MachineDesc* desc = nest();
    ASSERT_NE(desc, nullptr);
    ASSERT_TRUE(desc->loadInfo());
    ASSERT_TRUE(desc->loadSprites());
    ASSERT_EQ(desc->graphics.spriteCount, MACHINE_SPRITE_COUNT);
    for (int32_t i = 0; i < MACHINE_SPRITE_COUNT; ++i) {
        ASSERT_NE(desc->graphics.sprites[i], nullptr) << i;
        EXPECT_EQ(encodingOf(desc->graphics.sprites[i]),
                  isMachineShadowFrame(i) ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6)
            << i;
    }
    // The ".hot" file holds exactly the two tables.
    std::ifstream hot(path("game/mgnest.hot"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(hot)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), size_t{MACHINE_HOT_BYTES});
    // The muzzles as drawn, in screen pixels; the gunner's places turned to map offsets.
    const std::vector<UnitPointTable> tables = machineHotTables();
    for (int32_t d = 0; d < UNIT_DIRECTIONS; ++d) {
        SCOPED_TRACE(d);
        const UnitPoint muzzle = tables[0][static_cast<size_t>(d)];
        EXPECT_EQ(desc->weaponPoints[d].x, muzzle.x);
        EXPECT_EQ(desc->weaponPoints[d].y, muzzle.y);
        const UnitPoint gunner = tables[1][static_cast<size_t>(d)];
        EXPECT_EQ(desc->weaponMapPoints[d].x, gunner.y + (gunner.x >> 1));
        EXPECT_EQ(desc->weaponMapPoints[d].y, gunner.y - (gunner.x >> 1));
    }
}

TEST_F(EmplacementArtTest, TheGunnerIsTheCrewSoldierKneelingInHisGunnerAnimationInEveryFacing) {
    loadBasicSet();
    MachineDesc* desc = nest();
    ASSERT_NE(desc, nullptr);
    auto* art = dynamic_cast<SoldierDesc*>(desc->gunner);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(desc->gunner, findUnit<SoldierDesc>("art"));
    EXPECT_TRUE(art->hasFlag(UDF_ART));
    EXPECT_EQ(desc->aniNum, SOLDIER_GUNNER_FIRE);
    ASSERT_TRUE(art->loadSprites());
    for (int32_t facing = 0; facing < FACINGS; ++facing) {
        SCOPED_TRACE(facing);
        // The list facing + 8 x "aninum".
        const int32_t list = facing + FACINGS * desc->aniNum;
        ASSERT_LT(list, SOLDIER_BLOCK_COUNT);
        const int32_t n = art->graphics.counts[list];
        ASSERT_EQ(n, SOLDIER_GUNNER_FRAMES);
        for (int32_t f = 0; f < n; ++f) {
            ASSERT_NE(art->graphics.sprites[list][f], nullptr) << f;
            EXPECT_EQ(encodingOf(art->graphics.sprites[list][f]), SpriteEncoding::RLE6) << f;
        }
        // A burst's firing phase runs through every frame: ((n x phase) >> 8) AND 31.
        std::set<int32_t> shown;
        for (int32_t phase = 1; phase < PHASES; phase += 8)
            shown.insert(((n * phase) >> 8) & 31);
        EXPECT_EQ(shown.size(), size_t(n));
    }
}

TEST_F(EmplacementArtTest, TheEmplacementIsAFightingGunThatFetchesFromTheCrateAndRidesInAVan) {
    loadBasicSet();
    MachineDesc* desc = nest();
    CrateDesc* supply = crate();
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(supply, nullptr);
    const UnitDescShot& gun = desc->weapon;
    EXPECT_NE(gun.shot, nullptr);
    EXPECT_NE(gun.animation, nullptr); // the muzzle flash
    // A range window of several cells beyond a dead zone of about one.
    EXPECT_GE(gun.deadzone.base, 16);
    EXPECT_GT(gun.range.base, gun.deadzone.base + gun.deadzone.spread + 4 * 32);
    EXPECT_GE(gun.range.spread, 0);
    EXPECT_GT(gun.damage.base, 0);
    EXPECT_GT(desc->ammo1, 0);
    EXPECT_EQ(desc->canAttackPoint, 1);
    EXPECT_GT(desc->gunTurnDelay, 0);
    EXPECT_GT(desc->health, 0);
    EXPECT_GT(desc->radius, 0);
    EXPECT_LT(desc->radius, 32);
    // Its morale gives up firing before it panics, both below the neutral 0.
    EXPECT_LT(desc->moraleRndMove, desc->moraleNoAttack);
    EXPECT_LT(desc->moraleNoAttack, 0);
    // A crate's stock covers many of its fetches, and each fetch takes time.
    EXPECT_GE(desc->reload1Cost, 1);
    EXPECT_GE(supply->ammo1, 10 * desc->reload1Cost);
    EXPECT_GT(desc->reload1Time, 0);
    // Vans carry emplacements and crates; the lorry serves crates but carries none.
    const auto* van = findUnit<UnitDesc>("van");
    const auto* lorry = findUnit<UnitDesc>("lorry");
    ASSERT_NE(van, nullptr);
    ASSERT_NE(lorry, nullptr);
    EXPECT_TRUE(desc->canEnter(*van));
    EXPECT_TRUE(supply->canEnter(*van));
    EXPECT_TRUE(van->acceptsPassenger(*desc));
    EXPECT_TRUE(van->acceptsPassenger(*supply));
    EXPECT_FALSE(desc->canEnter(*lorry));
    EXPECT_FALSE(supply->canEnter(*lorry));
}

TEST_F(EmplacementArtTest, TheCrateIsDrawnWithALoopingAnimationOfItsPictureDescription) {
    loadBasicSet();
    CrateDesc* supply = crate();
    ASSERT_NE(supply, nullptr);
    auto* picture = dynamic_cast<SoldierDesc*>(supply->picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->hasFlag(UDF_ART));
    EXPECT_EQ(supply->pictureNumber, CRATE_ART_ANIMATION);
    // The crate loads its picture description's sprites as its own.
    ASSERT_TRUE(supply->loadSprites());
    EXPECT_EQ(picture->spritesLoaded, 1u);
    // The counter advances by the picture's frame step of "paraani" every tick and wraps as a byte.
    const int32_t pair = supply->paraAni;
    ASSERT_GE(pair, 0);
    ASSERT_LT(pair, SOLDIER_ANIMATION_COUNT * SOLDIER_POSTURES);
    const int32_t step = picture->aniSpeed[pair / SOLDIER_POSTURES][pair % SOLDIER_POSTURES].base;
    EXPECT_GT(step, 0);
    for (int32_t facing = 0; facing < FACINGS; ++facing) {
        SCOPED_TRACE(facing);
        const int32_t list = facing + FACINGS * supply->pictureNumber;
        const int32_t n = picture->graphics.counts[list];
        ASSERT_EQ(n, CRATE_ART_FRAMES);
        for (int32_t f = 0; f < n; ++f) {
            ASSERT_NE(picture->graphics.sprites[list][f], nullptr) << f;
            EXPECT_EQ(encodingOf(picture->graphics.sprites[list][f]), SpriteEncoding::RLE6) << f;
        }
        // One turn of the counter shows every frame, each for several ticks: k = ((n x counter) >> 8)
        // AND 127.
        std::vector<int32_t> ticksShown(static_cast<size_t>(n), 0);
        uint8_t counter = 0;
        for (int32_t tick = 0; tick < PHASES; ++tick) {
            counter = static_cast<uint8_t>(counter + step);
            const int32_t k = ((n * counter) >> 8) & 127;
            ASSERT_LT(k, n);
            ++ticksShown[static_cast<size_t>(k)];
        }
        for (int32_t f = 0; f < n; ++f)
            EXPECT_GE(ticksShown[static_cast<size_t>(f)], 8) << f;
    }
}

TEST_F(EmplacementArtTest, TheCrateHasStocksToHandOutAndColoursNoSchemeTints) {
    loadBasicSet();
    CrateDesc* supply = crate();
    ASSERT_NE(supply, nullptr);
    EXPECT_GT(supply->ammo1, 0);
    EXPECT_GT(supply->ammo2, 0);
    EXPECT_GT(supply->reload1Time, 0);
    EXPECT_GT(supply->reload2Time, 0);
    EXPECT_GT(supply->health, 0);
    ASSERT_GE(supply->camouflage, 0);
    ASSERT_LT(supply->camouflage, SOLDIER_COLOUR_SCHEMES);

    // The game's colour effects with the misc file's tints.
    setPaletteSources({.weatherTint = nullptr,
                       .soldierColours = miscTables.settings.soldierColour,
                       .playerVariantCount = nullptr,
                       .playerColour = nullptr,
                       .loadMiniMap = nullptr});
    ASSERT_TRUE(supply->loadSprites());
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    const uint8_t* block = soldierColourBlock();
    ASSERT_NE(block, nullptr);
    const SpritePalette& palette = soldierPalette();
    for (uint32_t rgb : {SOLDIER_CRATE_WOOD_RGB, SOLDIER_CRATE_WOOD_LIGHT_RGB, SOLDIER_CRATE_STRAP_RGB,
                         SOLDIER_CANOPY_RGB, SOLDIER_CANOPY_SHADE_RGB, SOLDIER_CORD_RGB}) {
        const uint8_t index = palette.indexOf(rgb);
        EXPECT_EQ(palette.colours()[index], rgbTo565(rgb)) << std::hex << rgb;
        const uint16_t own = loadU16LE(block + 2 * supply->camouflage * PALETTE_BYTES + 2 * index);
        for (int32_t scheme = 0; scheme < SOLDIER_COLOUR_SCHEMES; ++scheme)
            EXPECT_EQ(loadU16LE(block + 2 * scheme * PALETTE_BYTES + 2 * index), own)
                << std::hex << rgb << " scheme " << scheme;
    }
    // The uniform's grey is tinted: the schemes do differ.
    const uint8_t uniform = palette.indexOf(SOLDIER_UNIFORM_RGB);
    EXPECT_NE(loadU16LE(block + 2 * NATION_GERMAN * PALETTE_BYTES + 2 * uniform),
              loadU16LE(block + 2 * NATION_RUSSIAN * PALETTE_BYTES + 2 * uniform));
    setPaletteSources({});
}

} // namespace
