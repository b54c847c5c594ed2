#include "engine/text/tokenizer.h"
#include "game/view/sound_ref.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
