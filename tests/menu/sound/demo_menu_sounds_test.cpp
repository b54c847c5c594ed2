// The demo's menu sounds: the bank that writeDemoMenuSounds leaves in its folder gives every effect the
// menu names and keeps the game's schemes as they were (the game reads the same bank setting); the four
// music files are short raw stereo loops that the menu finds through the data search path.
#include "engine/file/file.h"
#include "tests/menu/sound/menu_sound_fixture.h"
#include "tools/menu_sound/demo_menu_sounds.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

class DemoMenuSoundsTest : public MenuSoundTest {
  protected:
    DemoMenuSoundsTest() {
        std::string error;
        written_ = writeDemoMenuSounds(root_, path("data"), error);
        EXPECT_TRUE(written_) << error;
        std::string ini = "[debug]\nuseinifile=1\n[Paths]\nMenuSoundBank=";
        ini.append(DEMO_MENU_SOUND_BANK).append("\n");
        writeFile("zqhost.ini", ini);
        (void)mountSearchPath("data\\");
        sound_.init(&device_);
    }
    // The loudest of the next frames.
    int32_t peak(uint32_t frames) {
        int32_t loudest = 0;
        for (int16_t sample : render(frames))
            loudest = std::max(loudest, std::abs(static_cast<int32_t>(sample)));
        return loudest;
    }

    bool written_ = false;
};

TEST_F(DemoMenuSoundsTest, EveryEffectTheMenuNamesIsHeard) {
    ASSERT_TRUE(written_);
    for (const char* name : DEMO_MENU_EFFECTS) {
        for (int round = 0; round < 6; round++) { // over the variants
            sound_.playSound(name);
            EXPECT_EQ(busyVoices(), 1) << name;
            EXPECT_GT(peak(4000), 1000) << name;
            device_.stopAll();
        }
    }
    EXPECT_EQ(sound_.groupCount(), 7);
}

TEST_F(DemoMenuSoundsTest, TheBankKeepsTheGameSchemesAndRunsEachEffectsVariantsTogether) {
    const SoundSet game = demoSoundSet();
    const SoundSet bank = demoMenuSoundBank();
    std::map<std::string, std::vector<uint32_t>> records;
    for (const SoundSchemeRecord& record : bank.table.schemes)
        records[record.name] = record.samples;
    for (const SoundSchemeRecord& scheme : game.table.schemes)
        EXPECT_EQ(records[scheme.name], scheme.samples) << scheme.name;
    size_t mostVariants = 0;
    for (const char* name : DEMO_MENU_EFFECTS) {
        const std::vector<uint32_t>& samples = records[name];
        ASSERT_FALSE(samples.empty()) << name;
        for (size_t j = 0; j < samples.size(); j++)
            EXPECT_EQ(samples[j], samples[0] + j) << name;
        EXPECT_GE(samples[0], game.pack.samples.size()) << name << " lies after the game's samples";
        for (uint32_t sample : samples)
            EXPECT_EQ(bank.pack.samples[sample].flags, 0u) << name;
        mostVariants = std::max(mostVariants, samples.size());
    }
    EXPECT_EQ(mostVariants, 3u);
    // The bank's folder is the game folder itself.
    EXPECT_EQ(readFile(std::string(DEMO_MENU_SOUND_BANK) + "hdr"), encodeSoundTable(bank.table));
    EXPECT_EQ(readFile(std::string(DEMO_MENU_SOUND_BANK) + "rus"), encodeSoundPack(bank.pack));
}

TEST_F(DemoMenuSoundsTest, TheMusicIsAShortRawStereoLoopFoundByItsName) {
    ASSERT_TRUE(written_);
    for (const char* name : DEMO_MENU_MUSIC) {
        SCOPED_TRACE(name);
        const Bytes bytes = readFile(std::string("data/") + name);
        ASSERT_EQ(bytes.size() % 4, 0u) << "whole 16-bit stereo frames";
        const size_t frames = bytes.size() / 4;
        EXPECT_GE(frames, 22050u * 3 / 2);
        EXPECT_LE(frames, 22050u * 4);
        auto at = [&](size_t frame, int side) {
            const size_t i = 4 * frame + 2 * side;
            return static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
        };
        // Silence at both ends: the loop comes round without a click.
        for (int side = 0; side < 2; side++) {
            EXPECT_LT(std::abs(at(0, side)), 50);
            EXPECT_LT(std::abs(at(frames - 1, side)), 50);
        }
        sound_.loadMusic(name);
        ASSERT_TRUE(sound_.hasMusic());
        sound_.resume(true);
        EXPECT_GT(peak(11025), 3000) << "heard through the mixer";
        sound_.pause(true);
    }
}

} // namespace
