// The basic set's capture-the-flags settings read back by the game's own readers: the section gives
// the capture range, names the set's flag animation and leaves groups capturable more than once; the
// animation loads with its files in their order and preloaded; and the demo's flag colours, read from
// "user.pl" where the mode reads them, tint only the flag's cloth, one colour block per group.
#include "engine/bytes/little_endian.h"
#include "engine/file/resource_stream.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc_script.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/cgame_descriptions.h"
#include "tools/sprite/flag_animation.h"
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/user_palette_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr size_t FLAG_COLOURS_OFFSET = 256; // bytes into "user.pl"

class FlagSettingsTest : public BasicSetTest {
  protected:
    // The palettes filled here are no later test's.
    ~FlagSettingsTest() override { freePalettes(); }
};

// Near-grey as a colour palette judges a 5-6-5 colour.
bool nearGrey(uint16_t colour) {
    const int32_t r = (colour >> 11) * 8, g = ((colour >> 5) & 0x3F) * 4, b = (colour & 0x1F) * 8;
    const int32_t average = (r + g + b) / 3;
    return std::abs(r - average) <= 15 && std::abs(g - average) <= 15 && std::abs(b - average) <= 15;
}

bool closeTo(uint16_t a, uint16_t b, int32_t tolerance) {
    const uint32_t x = rgbFrom565(a), y = rgbFrom565(b);
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int32_t>(x >> shift & 0xFF) - static_cast<int32_t>(y >> shift & 0xFF)) >
            tolerance)
            return false;
    return true;
}
} // namespace

TEST_F(FlagSettingsTest, TheSectionGivesTheRangeNamesTheSetsAnimationAndAllowsRecaptures) {
    loadBasicSet();
    DescScript script;
    ResourceStream dataFiles;
    ASSERT_TRUE(script.open(CGAME_FLAGS_DESCRIPTION_FILE, dataFiles));
    Tokenizer words;
    std::map<std::string, std::string> keys;
    while (script.readLine(words)) {
        ASSERT_EQ(words.count, 2) << words.text[0];
        EXPECT_TRUE(keys.emplace(words.lowerText[0], words.text[1]).second) << words.text[0];
    }
    EXPECT_EQ(keys, (std::map<std::string, std::string>{
                        {"capturerange", "3"}, {"animat", FLAG_ANIMATION_NAME}, {"once", "0"}}));
    Desc* animation = nullptr;
    EXPECT_EQ(animatKind().find(keys["animat"].c_str(), &animation, DescNone::REFUSED), 1);
}

TEST_F(FlagSettingsTest, TheFlagAnimationLoadsWithItsFilesInOrder) {
    loadBasicSet({.animations = true});
    Desc* desc = nullptr;
    ASSERT_TRUE(findAnimat(FLAG_ANIMATION_NAME, &desc, DescNone::REFUSED));
    const auto* animation = static_cast<AnimatDesc*>(desc);
    ASSERT_EQ(animation->fileCount, FLAG_ANIMATION_FILES);
    for (int32_t i = 0; i < FLAG_ANIMATION_FILES; ++i) {
        const AniFile& file = *animation->files[i];
        EXPECT_EQ(std::string(file.name), flagAnimationFiles()[static_cast<size_t>(i)].name);
        EXPECT_EQ(file.frameCount, FLAG_ANIMATION_FRAMES) << file.name;
        EXPECT_NE(file.frames, nullptr) << file.name << " is preloaded";
        EXPECT_EQ(file.paletteBytes, 512u) << file.name << " can take colour palettes";
    }
    EXPECT_EQ(std::string(animation->files[FLAG_FILE_FLAG]->name), "flag");
    EXPECT_EQ(std::string(animation->files[FLAG_FILE_BASE]->name), "flagbase");
    EXPECT_EQ(std::string(animation->files[flagOwnOverlayFile(2)]->name), "flagown2");
    EXPECT_EQ(std::string(animation->files[flagEnemyOverlayFile(3)]->name), "flagfoe3");
}

TEST_F(FlagSettingsTest, TheDemoFlagColoursTintOnlyTheClothOneBlockPerGroup) {
    loadBasicSet({.animations = true});
    Desc* desc = nullptr;
    ASSERT_TRUE(findAnimat(FLAG_ANIMATION_NAME, &desc, DescNone::REFUSED));
    AniFile& flag = *static_cast<AnimatDesc*>(desc)->files[FLAG_FILE_FLAG];
    ASSERT_EQ(flag.paletteBytes, 512u);
    // The palettes are filled from their ".col" files, as the session does before the battle.
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    std::vector<uint16_t> own(256);
    for (size_t i = 0; i < own.size(); ++i)
        own[i] = loadU16LE(flag.palette + 2 * i);

    const std::vector<uint8_t> user = writeUserPalette(demoUserColours());
    uint16_t colours[USER_FLAG_COLOURS];
    for (size_t k = 0; k < USER_FLAG_COLOURS; ++k)
        colours[k] = loadU16LE(user.data() + FLAG_COLOURS_OFFSET + 2 * k);
    ASSERT_TRUE(flag.setColorPalette(static_cast<int32_t>(USER_FLAG_COLOURS), colours));
    const auto block = [&](size_t k, size_t i) { return loadU16LE(flag.palette + 512 * k + 2 * i); };

    // The cloth's middle shades: near-grey entries about as bright as the colours are meant.
    std::vector<size_t> cloth;
    size_t wood = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == 0)
            continue;
        const int32_t g = ((own[i] >> 5) & 0x3F) * 4;
        if (nearGrey(own[i]) && g >= 190 && g <= 215)
            cloth.push_back(i);
        if (!nearGrey(own[i])) {
            ++wood;
            for (size_t k = 0; k < USER_FLAG_COLOURS; ++k)
                EXPECT_EQ(block(k, i), own[i]) << "entry " << i << " keeps its colour in block " << k;
        }
    }
    ASSERT_GE(cloth.size(), 3u);
    EXPECT_GE(wood, 2u);
    for (size_t i : cloth) {
        EXPECT_EQ(block(0, i), own[i]) << "block 0 is the grey flag";
        for (size_t k = 1; k < USER_FLAG_COLOURS; ++k) {
            EXPECT_TRUE(closeTo(block(k, i), colours[k], 40)) << "entry " << i << " in block " << k;
            for (size_t other = 1; other < k; ++other)
                EXPECT_NE(block(k, i), block(other, i)) << k << " and " << other;
        }
    }
}
