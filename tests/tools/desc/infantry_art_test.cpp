// The infantry's drawn graphics as the game's own loaders read them from a folder the tools wrote:
// every soldier's ".rs2" loads whole, the other side's soldiers wear the first side's pictures in a
// camouflage of their own, the colour schemes of "sold.pl" give the two sides' uniforms different
// colours, the paratrooper's canopy opens and folds with its shadows behind it, and the misc file
// holds the soldiers' computer-player waits.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/palette/palette.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/desc/static_descriptions.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t PALETTE_BYTES = 512;
constexpr int32_t CANOPY_FULL_FRAME = 7; // the jumper's "paraanicenter"

class InfantryArtTest : public BasicSetTest {
  protected:
    static Desc* unit(const std::string& name) { return findUnit<Desc>(name); }
    static SoldierDesc* soldier(const std::string& name) { return findUnit<SoldierDesc>(name); }
    static int32_t width(const SpriteFrame* frame) { return readSpriteFrameHeader(frame->header).width; }
};

TEST_F(InfantryArtTest, EverySoldierLoadsAndTheOtherSideWearsTheSamePicturesInItsCamouflage) {
    loadBasicSet();
    int32_t own = 0;
    int32_t enemy = 0;
    for (const InfantryKind& kind : infantryKinds()) {
        const std::string& name = kind.entry.name;
        SCOPED_TRACE(name);
        SoldierDesc* desc = soldier(name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadSprites());
        for (int32_t k = 0; k < SOLDIER_BLOCK_COUNT; ++k)
            ASSERT_GT(desc->graphics.counts[k], 0) << k;
        if (name.rfind(INFANTRY_ENEMY_PREFIX, 0) != 0) {
            EXPECT_EQ(desc->camouflage, NATION_GERMAN);
            ++own;
            continue;
        }
        ++enemy;
        EXPECT_EQ(desc->camouflage, NATION_RUSSIAN);
        const SoldierDesc* first = soldier(name.substr(std::string(INFANTRY_ENEMY_PREFIX).size()));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(desc->graphics.sprites[0], first->graphics.sprites[0]);
        EXPECT_EQ(desc->graphics.sprites[SOLDIER_BLOCK_COUNT - 1],
                  first->graphics.sprites[SOLDIER_BLOCK_COUNT - 1]);
        EXPECT_EQ(desc->hasFlag(UDF_MEDIC), first->hasFlag(UDF_MEDIC));
        EXPECT_EQ(desc->officerRadius.base, first->officerRadius.base);
    }
    EXPECT_EQ(own, 5);   // rifleman, officer, medic, sapper and the gun crew
    EXPECT_EQ(enemy, 4); // all but the gun crew
    ASSERT_NE(soldier("officer"), nullptr);
    EXPECT_GT(soldier("officer")->officerRadius.base, 0);
}

TEST_F(InfantryArtTest, TheTwoSidesUniformsTakeDifferentColoursFromTheirSchemes) {
    loadBasicSet();
    // The game's colour effects with the misc file's tints.
    setPaletteSources({.weatherTint = nullptr,
                       .soldierColours = miscTables.settings.soldierColour,
                       .playerVariantCount = nullptr,
                       .playerColour = nullptr,
                       .loadMiniMap = nullptr});
    ASSERT_TRUE(soldier("rifleman")->loadSprites());
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    const uint8_t* block = soldierColourBlock();
    ASSERT_NE(block, nullptr);
    const SpritePalette& palette = soldierPalette();
    const uint8_t uniform = palette.indexOf(SOLDIER_UNIFORM_RGB);
    const auto colourOf = [&](int32_t scheme) {
        return loadU16LE(block + (2 * scheme) * PALETTE_BYTES + 2 * uniform);
    };
    const auto red = [](uint16_t c) { return (c >> 11) << 3; };
    const auto green = [](uint16_t c) { return ((c >> 5) & 0x3F) << 2; };
    const auto blue = [](uint16_t c) { return (c & 0x1F) << 3; };
    const uint16_t first = colourOf(NATION_GERMAN);
    const uint16_t second = colourOf(NATION_RUSSIAN);
    EXPECT_NE(first, second);
    EXPECT_GT(blue(first), red(first) + 40) << std::hex << first;
    EXPECT_GT(red(second), blue(second) + 40) << std::hex << second;
    EXPECT_GT(green(second), blue(second)) << std::hex << second;
    // The skin is no grey: every scheme keeps it.
    const uint8_t skin = palette.indexOf(0xE0B090);
    EXPECT_EQ(loadU16LE(block + 2 * NATION_GERMAN * PALETTE_BYTES + 2 * skin),
              loadU16LE(block + 2 * NATION_RUSSIAN * PALETTE_BYTES + 2 * skin));
    setPaletteSources({});
}

TEST_F(InfantryArtTest, TheCanopyOpensToItsFullFrameAndFoldsWithItsShadowsBehindIt) {
    loadBasicSet();
    auto* jumper = dynamic_cast<ParaDesc*>(unit("jumper"));
    ASSERT_NE(jumper, nullptr);
    ASSERT_TRUE(jumper->loadSprites());
    const int32_t n = jumper->frameCount;
    ASSERT_EQ(n, STATIC_PARA_FRAMES);
    EXPECT_EQ(jumper->aniCenter, CANOPY_FULL_FRAME);
    // The canopy is drawn by the figure drawers, which read 6-bit runs.
    EXPECT_EQ(readSpriteFrameHeader(jumper->sprites[0]->header).encoding, SpriteEncoding::RLE6);
    for (int32_t f = 1; f < n; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(readSpriteFrameHeader(jumper->sprites[f]->header).encoding, SpriteEncoding::RLE6);
        const int32_t before = width(jumper->sprites[f - 1]);
        const int32_t now = width(jumper->sprites[f]);
        if (f <= CANOPY_FULL_FRAME) {
            EXPECT_GT(now, before) << "opening";
        }
        // Each shadow, n frames on, is drawn as a shadow.
        const SpriteFrameHeader shadow = readSpriteFrameHeader(jumper->sprites[n + f]->header);
        EXPECT_EQ(shadow.encoding, SpriteEncoding::SHADOW);
    }
    // Folding: the dome narrows on the ground.
    EXPECT_LT(width(jumper->sprites[n - 1]), width(jumper->sprites[CANOPY_FULL_FRAME]));
    EXPECT_LT(width(jumper->sprites[2 * n - 1]), width(jumper->sprites[n + CANOPY_FULL_FRAME]));
}

TEST_F(InfantryArtTest, TheMiscFileHoldsTheSoldiersComputerPlayerWaits) {
    loadBasicSet();
    struct Row {
        AiWaitPair pair;
        int32_t base;
        int32_t spread;
    };
    for (const Row& row : {Row{AI_SOLD_WAIT_START_ATTACK, 3, 5}, Row{AI_SOLD_WAIT_GOIN, 5, 4},
                           Row{AI_SOLD_WAIT_AGOIN, 2, 2}, Row{AI_SOLD_WAIT_NZ_GOIN, 5, 7},
                           Row{AI_SOLD_WAIT_RND_MOVE, 150, 150}, Row{AI_SOLD_WAIT_TO_ZONE_MOVE, 5, 4}}) {
        SCOPED_TRACE(row.pair);
        EXPECT_EQ(miscTables.settings.aiWaitPairs[row.pair].base, row.base);
        EXPECT_EQ(miscTables.settings.aiWaitPairs[row.pair].spread, row.spread);
    }
}

} // namespace
