#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "engine/text/tokenizer.h"
#include "game/flow/savegame.h"
#include "game/view/sound/sound_system.h"
#include "game/view/sound_ref.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A reference read from a statement whose word 1 is the scheme name.
struct Parsed {
    int next;
    SoundRef ref;
};
Parsed parseLine(const std::string& line, float volume = 0.5f, uint32_t delay = 0) {
    Tokenizer words;
    words.split(line.c_str());
    Parsed parsed{};
    parsed.ref.clear();
    parsed.next = parsed.ref.parse(1, words, volume, 1, 0, delay);
    return parsed;
}

TEST(SoundRef, OptionalWordsOverrideTheDefaults) {
    struct Case {
        const char* line;
        int next;
        float volume;
        uint32_t delay;
        int forced;
    };
    const Case cases[] = {
        {"key boom", 2, 0.5f, 250, 0},
        {"key boom 0.8", 3, 0.8f, 250, 0},
        {"key boom 0.8 load 1.25 7", 6, 0.8f, 1250, 7},
        {"key boom 0.8 perm 0.5 1 extra", 6, 0.8f, 500, 1},
        {"key boom ; 0.9 load", 3, 0.5f, 250, 0}, // ';' ends the reference
        {"key boom 0.3 ;comment 9", 4, 0.3f, 250, 0},
    };
    for (const Case& c : cases) {
        Parsed p = parseLine(c.line, 0.5f, 250);
        EXPECT_EQ(p.next, c.next) << c.line;
        EXPECT_FLOAT_EQ(p.ref.volume, c.volume) << c.line;
        EXPECT_EQ(p.ref.delay, c.delay) << c.line;
        EXPECT_EQ(p.ref.forced, c.forced) << c.line;
        EXPECT_EQ(p.ref.scheme, nullptr) << c.line; // the sound system is off
    }
}

TEST(SoundRef, AMissingNameOrAWrongKeepWordFails) {
    MemoryLog log;
    EXPECT_EQ(parseLine("key").next, -1);
    Parsed p = parseLine("key boom 0.8 always");
    EXPECT_EQ(p.next, -1);
    EXPECT_FLOAT_EQ(p.ref.volume, 0.0f); // nothing is kept from a failed reference
    ASSERT_EQ(log.linesStartingWith("SOUND: ").size(), 1u);
    EXPECT_EQ(log.linesStartingWith("SOUND: ")[0], "SOUND: unknown permanent name \nalways\n");
}

TEST(SoundRef, ClearEmptiesEveryField) {
    SoundRef ref{reinterpret_cast<SoundScheme*>(&ref), 1.0f, 5, 1};
    ref.clear();
    EXPECT_EQ(ref.scheme, nullptr);
    EXPECT_EQ(ref.volume, 0.0f);
    EXPECT_EQ(ref.delay, 0u);
    EXPECT_EQ(ref.forced, 0);
}

// The savegame form: 74 bytes, the values, the load-now flag and the scheme's name in a 64-byte field
// that always holds its terminator.
std::vector<uint8_t> savedRef(const SoundRef& ref, uint8_t loadNow) {
    MemoryStream stream;
    SaveOut out(stream);
    ref.save(out, loadNow);
    EXPECT_TRUE(out.ok());
    return stream.take();
}

TEST(SoundRefSave, ValuesFlagAndNameInSeventyFourBytes) {
    SoundScheme scheme;
    std::strcpy(scheme.name, "boom");
    const struct {
        const char* what;
        SoundScheme* scheme;
        uint8_t loadNow;
        const char* name;
    } cases[] = {{"no scheme", nullptr, 0, "none"}, {"a scheme to load now", &scheme, 1, "boom"}};
    for (const auto& c : cases) {
        SoundRef ref{.scheme = c.scheme, .volume = 0.75f, .delay = 1500, .forced = 2};
        const std::vector<uint8_t> bytes = savedRef(ref, c.loadNow);
        ASSERT_EQ(bytes.size(), 74u) << c.what;
        EXPECT_EQ(loadU32LE(bytes.data()), 0x3F400000u) << c.what; // 0.75f
        EXPECT_EQ(loadU32LE(bytes.data() + 4), 1500u) << c.what;
        EXPECT_EQ(bytes[8], 2) << c.what;
        EXPECT_EQ(bytes[9], c.loadNow) << c.what;
        std::vector<uint8_t> name(64, 0);
        std::memcpy(name.data(), c.name, std::strlen(c.name));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()), name) << c.what;
    }
}

// A name that fills its whole field has no terminator in the scheme: the savegame keeps 63 characters
// and a terminator, and a damaged field without one is read only up to its last byte.
TEST(SoundRefSave, ANameWithoutTerminatorEndsAtTheFieldsLastByte) {
    SoundScheme scheme;
    std::memset(scheme.name, 'x', sizeof scheme.name);
    const SoundRef ref{.scheme = &scheme, .volume = 1.0f, .delay = 0, .forced = 0};
    std::vector<uint8_t> bytes = savedRef(ref, 0);
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(bytes[10 + 62], 'x');
    EXPECT_EQ(bytes[10 + 63], 0);
    bytes[10 + 63] = 'y'; // damaged: no terminator
    bytes.push_back(0xAB);
    MemoryStream stream(bytes);
    SaveIn in(stream, 1);
    SoundRef loaded{};
    ASSERT_TRUE(loaded.load(in));
    EXPECT_EQ(stream.tell(), 74); // the record's bytes and no more
    EXPECT_EQ(loaded.volume, 1.0f);
}

// While the sound system is off, a loaded reference keeps its scheme; values come from the savegame;
// a savegame that ends inside the record refuses the load.
TEST(SoundRefSave, LoadTakesTheValuesAndRefusesAShortRecord) {
    SoundScheme kept;
    SoundRef saved{.scheme = nullptr, .volume = 2.5f, .delay = 40, .forced = 1};
    const std::vector<uint8_t> bytes = savedRef(saved, 0);
    MemoryStream whole(bytes);
    SaveIn in(whole, 1);
    SoundRef loaded{.scheme = &kept, .volume = 0.0f, .delay = 0, .forced = 0};
    ASSERT_TRUE(loaded.load(in));
    EXPECT_EQ(loaded.scheme, &kept);
    EXPECT_EQ(loaded.volume, 2.5f);
    EXPECT_EQ(loaded.delay, 40u);
    EXPECT_EQ(loaded.forced, 1);

    MemoryLog log;
    MemoryStream cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    SaveIn shortIn(cut, 1);
    shortIn.section("map state");
    EXPECT_FALSE(loaded.load(shortIn));
    EXPECT_EQ(log.linesStartingWith("SAVER: "),
              std::vector<std::string>{"SAVER: savegame refused in section map state: the file ends early\n"});
}

} // namespace
