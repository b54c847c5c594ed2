/*
 * Checks the demo's sounds both as built in memory and as written to a demo folder. The tests on
 * the set in memory look at its limits and at which schemes loop. The folder tests write a whole
 * demo folder, then compare its files with freshly encoded data, parse them field by field, or
 * scan the descriptions for scheme names and look these up in the set. Each test builds its own
 * set, so they can run in any order.
 */
#include "tools/audio/demo_sounds.h"

#include "engine/bytes/byte_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/demo_sound_names.h"
#include "tools/audio/sound_synth.h"
#include "tools/demo/demo_folder.h"
#include "tools/menu_sound/demo_menu_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, not an error; the comparisons and size
// checks of the callers then fail.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result points into the set, so it is valid only as long as the set lives and its scheme list
// is unchanged. Null means that no scheme has the name.
const SoundSchemeRecord* findScheme(const SoundSet& set, const std::string& name) {
    for (const SoundSchemeRecord& scheme : set.table.schemes)
        if (scheme.name == name)
            return &scheme;
    return nullptr;
}

// One looping sample is enough to make a scheme loop. The sample numbers index the pack unchecked,
// so they must be in range, which the first test below verifies.
bool loops(const SoundSet& set, const SoundSchemeRecord& scheme) {
    return std::any_of(scheme.samples.begin(), scheme.samples.end(), [&](uint32_t sample) {
        return (set.pack.samples[sample].flags & SOUND_SAMPLE_LOOPS) != 0;
    });
}

TEST(DemoSounds, EverySchemeIsUniqueNamedAndPlaysSamplesOfThePack) {
    const SoundSet set = demoSoundSet();
    std::set<std::string> names;
    for (const SoundSchemeRecord& scheme : set.table.schemes) {
        SCOPED_TRACE(scheme.name);
        // The second part of the insert result is false when the name is already there, so a
        // duplicate fails here.
        EXPECT_TRUE(names.insert(scheme.name).second);
        // At most 63 characters, which leaves room for the terminator in a 64-byte name field like
        // the one of the mission's woofers.
        EXPECT_LT(scheme.name.size(), 64u);
        EXPECT_GE(scheme.samples.size(), 1u);
        EXPECT_LE(scheme.samples.size(), 16u);
        for (uint32_t sample : scheme.samples)
            EXPECT_LT(sample, set.pack.samples.size());
    }
    for (const SoundSampleRecord& sample : set.pack.samples) {
        EXPECT_EQ(sample.rate, SYNTH_RATE);
        EXPECT_EQ(sample.bits, 16u);
        EXPECT_GT(sample.pcm.size(), 0u);
        // A 16-bit sample takes two bytes, so an odd length would end in half a sample.
        EXPECT_EQ(sample.pcm.size() % 2, 0u);
    }
}

TEST(DemoSounds, EnginesLoopAndRunDownThroughTheirFinishSchemeAndWorkLoopsWithout) {
    const SoundSet set = demoSoundSet();
    for (const char* engine : {DEMO_SOUND_ENGINE_IDLE, DEMO_SOUND_ENGINE_MOVE}) {
        SCOPED_TRACE(engine);
        const SoundSchemeRecord* loop = findScheme(set, engine);
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loops(set, *loop));
        const SoundSchemeRecord* finish = findScheme(set, std::string(engine) + DEMO_SOUND_FINISH_SUFFIX);
        ASSERT_NE(finish, nullptr);
        // The run-down has to end by itself; a looping one would keep the engine sounding after it
        // stopped.
        EXPECT_FALSE(loops(set, *finish));
    }
    // The lorry's work loops too, and simply stops: it has no run-down.
    for (const char* work : {DEMO_SOUND_WORK_RELOAD, DEMO_SOUND_WORK_OBSTACLE, DEMO_SOUND_WORK_BRIDGE,
                             DEMO_SOUND_WORK_PONTOON}) {
        SCOPED_TRACE(work);
        const SoundSchemeRecord* loop = findScheme(set, work);
        ASSERT_NE(loop, nullptr);
        EXPECT_TRUE(loops(set, *loop));
        EXPECT_EQ(findScheme(set, std::string(work) + DEMO_SOUND_FINISH_SUFFIX), nullptr);
    }
    // The planes' drone loops as long as a plane flies and has no run-down either; their fall does not loop.
    const SoundSchemeRecord* drone = findScheme(set, DEMO_SOUND_PLANE_DRONE);
    ASSERT_NE(drone, nullptr);
    EXPECT_TRUE(loops(set, *drone));
    EXPECT_EQ(findScheme(set, std::string(DEMO_SOUND_PLANE_DRONE) + DEMO_SOUND_FINISH_SUFFIX), nullptr);
    const SoundSchemeRecord* fall = findScheme(set, DEMO_SOUND_PLANE_FALL);
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(loops(set, *fall));
    // Nothing else loops: one-shots and ambient sources end by themselves.
    int32_t looping = 0;
    for (const SoundSchemeRecord& scheme : set.table.schemes)
        looping += loops(set, scheme) ? 1 : 0;
    // Two engines, four kinds of work and the drone make 7. As these were checked one by one
    // above, the exact count rules out any other looping scheme. A new looping sound must be added
    // to both.
    EXPECT_EQ(looping, 7);
}

// The scheme names a description line refers to, by the keys that hold sound references: the word
// after a unit's, weapon's or explosion's sound key, and the speaker tables' words of "misc\sounds".
std::vector<std::string> referencedSchemes(const std::string& line) {
    // Reading by words drops blanks, tabs and a trailing carriage return, so the positions below
    // count words, not columns.
    std::istringstream in(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(in),
                                   std::istream_iterator<std::string>()};
    if (words.empty())
        return {};
    const std::string& key = words[0];
    // Key bindings ("key_mn_sound") name keys, not sounds.
    if (key.starts_with("key_"))
        return {};
    // Position of the scheme name among the words. 0 means that the line refers to no sound, which
    // is free for this use because word 0 is the key itself.
    size_t at = 0;
    // The exact keys must be tested before the general pattern at the end: "diesound" and
    // "cracksound" also end in "sound" and would otherwise take word 1 instead of word 3.
    if (key == "sayselect")
        at = 4;
    else if (key == "sayack")
        at = 5;
    else if (key == "diesound")
        at = 3;
    else if (key == "scream")
        at = 6;
    else if (key == "cracksound")
        at = 3;
    else if (key.rfind("idlesnd_", 0) == 0 || key.ends_with("sound") ||
             key.find("_sound") != std::string::npos)
        at = 1;
    // A line too short to hold the name is passed over too: "sayack" needs at least six words,
    // since its name is word 5.
    if (at == 0 || at >= words.size())
        return {};
    // For example "cracksound x y a ; b" has a as word 3 and ";" as word 4, so the loop adds word
    // 5 and the result is a and b. The ";" must stand as a word of its own, and one at the end of
    // the line adds nothing.
    std::vector<std::string> names = {words[at]};
    // Lists of references separated by ';' (the stages of a bridge).
    for (size_t i = at + 1; i + 1 < words.size(); ++i)
        if (words[i] == ";")
            names.push_back(words[i + 1]);
    return names;
}

class DemoFolderSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // complete folder.
        ASSERT_TRUE(writeDemoFolder(folder_.path(), error)) << error;
    }
    fs::path root() const { return folder_.path(); }

    TempFolder folder_;
};

TEST_F(DemoFolderSounds, TheGameFolderHoldsThePackAndTheTable) {
    // The game's sounds with the menu's effects after them: the menu reads the same bank.
    const SoundSet set = demoMenuSoundBank();
    EXPECT_EQ(readFile(root() / "rus"), encodeSoundPack(set.pack));
    EXPECT_EQ(readFile(root() / "hdr"), encodeSoundTable(set.table));
}

TEST_F(DemoFolderSounds, EverySchemeTheDescriptionsNameIsInTheTable) {
    // The game's set without the menu's effects: a description that names a scheme found only in
    // the menu bank fails.
    const SoundSet set = demoSoundSet();
    // Collects what the scan found, for the check at the end. Without it the test would pass even
    // if the scan recognised no sound key at all.
    std::set<std::string> named;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root() / "data")) {
        if (!entry.is_regular_file())
            continue;
        const std::vector<uint8_t> bytes = readFile(entry.path());
        // A zero byte marks a file as binary; split into words, it could yield names that no
        // description contains.
        if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
            continue; // pictures and packs
        std::istringstream text(std::string(bytes.begin(), bytes.end()));
        for (std::string line; std::getline(text, line);)
            for (const std::string& name : referencedSchemes(line))
                if (name != "none") {
                    EXPECT_NE(findScheme(set, name), nullptr) << name << " in " << entry.path();
                    named.insert(name);
                }
    }
    // The armour's engines and guns, the explosions, the speech and the bombs are all heard.
    for (const char* name : {DEMO_SOUND_ENGINE_IDLE, DEMO_SOUND_ENGINE_MOVE, DEMO_SOUND_GUN,
                             DEMO_SOUND_MACHINE_GUN, DEMO_SOUND_RIFLE, DEMO_SOUND_EXPLOSION,
                             DEMO_SOUND_BIG_EXPLOSION, DEMO_SOUND_TANK_DIE, DEMO_SOUND_SOLDIER_SELECT,
                             DEMO_SOUND_TANKER_SELECT, DEMO_SOUND_TANKER_MOVE, DEMO_SOUND_BOMB_WHISTLE})
        EXPECT_TRUE(named.contains(name)) << name;
}

TEST_F(DemoFolderSounds, TheMissionHasTwoWoofersOfKnownSchemes) {
    const SoundSet set = demoSoundSet();
    const std::vector<uint8_t> bytes = readFile(root() / "XCHNG" / "TOGAME" / "mis_woofers");
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(in.readU32(), 2u);
    // A record takes 78 bytes: the name 64, a skipped field 4, the radius 2, another skipped field
    // 4 and the two delays 2 each. The reads in the loop must add up to the same.
    ASSERT_EQ(in.remaining(), 2u * 78u);
    for (int32_t i = 0; i < 2; ++i) {
        char name[64];
        ASSERT_TRUE(in.readBytes(name, sizeof name));
        // The name needs a terminator inside its 64 bytes, because the lookup below turns it into
        // a string and would read past the array without one.
        ASSERT_NE(std::find(name, name + 64, '\0'), name + 64);
        const SoundSchemeRecord* scheme = findScheme(set, name);
        ASSERT_NE(scheme, nullptr) << name;
        EXPECT_FALSE(loops(set, *scheme)); // repeated by their delays
        EXPECT_TRUE(in.skip(4));
        // Read as unsigned and cast to signed, so a value above 32767 turns negative and fails.
        EXPECT_GT(static_cast<int16_t>(in.readU16()), 0); // radius
        EXPECT_TRUE(in.skip(4));
        const auto minDelay = static_cast<int16_t>(in.readU16());
        const auto maxDelay = static_cast<int16_t>(in.readU16());
        EXPECT_GT(minDelay, 0);
        // Strictly greater, so that the delay has a range to vary in.
        EXPECT_GT(maxDelay, minDelay);
    }
}

TEST_F(DemoFolderSounds, MusicTracksAreSecondsOf16BitMonoWave) {
    for (int32_t track : DEMO_MUSIC_TRACKS) {
        SCOPED_TRACE(track);
        const std::vector<uint8_t> bytes = readFile(root() / "music" / (std::to_string(track) + ".wav"));
        EXPECT_EQ(bytes, demoMusicTrack(track));
        // The reads below take 44 bytes up to the first sample, so a shorter file stops the test
        // here.
        ASSERT_GE(bytes.size(), 44u);
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(in.readU32(), 0x46464952u); // "RIFF"
        // The RIFF size leaves out the 8 bytes of the tag and of the size itself.
        EXPECT_EQ(in.readU32(), bytes.size() - 8);
        EXPECT_EQ(in.readU32(), 0x45564157u); // "WAVE"
        EXPECT_TRUE(in.skip(8));              // "fmt " and its size
        EXPECT_EQ(in.readU16(), 1u);          // PCM
        EXPECT_EQ(in.readU16(), 1u);          // mono
        EXPECT_EQ(in.readU32(), SYNTH_RATE);
        // Passes over the byte rate, 4 bytes, and the block alignment, 2 bytes.
        EXPECT_TRUE(in.skip(6));
        EXPECT_EQ(in.readU16(), 16u);
        EXPECT_TRUE(in.skip(4)); // "data"
        const uint32_t length = in.readU32();
        // Nothing may follow the samples: the data length has to reach exactly to the end of the
        // file.
        EXPECT_EQ(length, in.remaining());
        // Two bytes per sample and one channel, so a second takes 2 * SYNTH_RATE bytes and the
        // shortest track allowed has 6 * SYNTH_RATE.
        const double seconds = static_cast<double>(length) / (2.0 * SYNTH_RATE);
        EXPECT_GE(seconds, 3.0);
        EXPECT_LE(seconds, 10.0);
    }
    // A number that is not among the demo's tracks gives no bytes at all.
    EXPECT_TRUE(demoMusicTrack(1).empty());
}
} // namespace
