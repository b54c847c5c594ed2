// Phrases: the text cut into messages, "mis_phrases2" read whole, missing and damaged, and the
// savegame form through disk and gzip streams, whole and damaged. Exchange files come from the
// mission writer of tools/, savegames from the phrases' own writer.
#include "game/world/mission/phrases.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "game/flow/savegame.h"
#include "game/world/mission/mission.h"
#include "game/world/mission/phrases_local.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/phrase_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Follows mission phrases from text to messages, from the exchange file into the global g_phrases,
// and from there into a savegame and back. Free helpers build phrase files and turn the results
// into values that can be compared; one fixture runs loads inside a temporary game folder, and
// another, built on it, saves and loads the table in memory. The damage tests put a good table in
// place before each load, because a refused load must also remove what was there. The table is
// global, so the fixture frees it at the end.
struct Message {
    int32_t x;
    int32_t y;
    std::string line;
    bool operator==(const Message&) const = default;
};

// The scheme "none" stands for a phrase without sound. Length fields are left as the record sets
// them, and a test changes them only to damage the file.
PhraseRecord phrase(const std::string& text, const std::string& scheme = "none") {
    PhraseRecord record;
    record.scheme = scheme;
    record.text = text;
    return record;
}

PhraseFile phraseFile(const std::vector<PhraseRecord>& phrases) {
    PhraseFile file;
    file.phrases = phrases;
    return file;
}

// Collects what addPhraseLines hands to its callback. Each line is copied into a string at once,
// so nothing depends on how long the pointer stays valid.
std::vector<Message> messagesOf(const char* text, int32_t x, int32_t y) {
    std::vector<Message> messages;
    addPhraseLines(text, x, y, [&](int32_t lineX, int32_t lineY, const char* line) {
        messages.push_back({lineX, lineY, line});
    });
    return messages;
}

// The texts of the table in order; "(null)" for a phrase without one.
std::vector<std::string> phraseTexts() {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < g_phrases.count; ++i) {
        // A null text and an empty one are different states, and the savegame must keep them
        // apart.
        const char* text = missionPhrase(i)->text;
        texts.emplace_back(text != nullptr ? text : "(null)");
    }
    return texts;
}

class PhrasesTest : public FileTest {
  protected:
    PhrasesTest() {
        makeFolder("game");
        working_ = std::make_unique<WorkingFolder>(gameFolder());
    }
    // Frees the table, which would otherwise still hold this test's phrases when the next one
    // starts.
    ~PhrasesTest() override {
        working_.reset();
        freePhrases();
    }

    std::string gameFolder() const { return root_ + "/game"; }
    void writePhrases(const PhraseFile& file, ExchangeCut cut = ExchangeCut::whole()) {
        std::string error;
        ASSERT_TRUE(writeMisPhrases(gameFolder(), file, cut, error)) << error;
    }
    std::vector<std::string> errors(const std::string& tag) const {
        std::vector<std::string> found;
        // Keeps the lines of one tag and cuts off the tag with its colon and space, hence size() +
        // 2: "MIS_PHRASE: no togame.misphrases2" becomes "no togame.misphrases2".
        for (const std::string& line : log_.linesStartingWith(tag + ": "))
            found.push_back(line.substr(tag.size() + 2));
        return found;
    }
    // A table that a failed load must not leave behind.
    void loadEarlierPhrases() {
        writePhrases(phraseFile({phrase("earlier"), phrase("table")}));
        ASSERT_TRUE(loadPhrases());
        ASSERT_EQ(g_phrases.count, 2u);
        // Drops what the good load may have logged, so that only lines of the load under test are
        // compared.
        log_.clear();
    }
    // Count, pointer and lookup are checked separately: a count of zero with a pointer left over,
    // or the reverse, would be a table half freed.
    static void expectNoTable(const std::string& what) {
        EXPECT_EQ(g_phrases.count, 0u) << what;
        EXPECT_EQ(g_phrases.phrases, nullptr) << what;
        EXPECT_EQ(missionPhrase(0), nullptr) << what;
    }

  private:
    std::unique_ptr<WorkingFolder> working_;
};

// "\r\n" is one break, while "\n" or "\r" alone is one as well, so "\n\r" makes two with an empty
// line between. A break at the very end adds no message: "A\n" gives just "A". The first line gets
// the position passed in and later ones get -1, -1, even when the first is empty. Empty or null
// text gives no message at all.
TEST(PhraseLines, EachLineIsOneMessageAndOnlyTheFirstIsPlaced) {
    const struct {
        const char* text;
        std::vector<Message> messages;
    } cases[] = {
        {"A\r\nB", {{7, 9, "A"}, {-1, -1, "B"}}},
        {"one line", {{7, 9, "one line"}}},
        {"A\nB\rC", {{7, 9, "A"}, {-1, -1, "B"}, {-1, -1, "C"}}},
        {"A\n", {{7, 9, "A"}}},
        {"A\r\n\r\nB", {{7, 9, "A"}, {-1, -1, ""}, {-1, -1, "B"}}},
        {"A\n\rB", {{7, 9, "A"}, {-1, -1, ""}, {-1, -1, "B"}}},
        {"\nB", {{7, 9, ""}, {-1, -1, "B"}}},
        {"", {}},
        {nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messagesOf(c.text, 7, 9), c.messages) << (c.text != nullptr ? c.text : "(null)");
}

TEST_F(PhrasesTest, LoadReadsEveryPhraseInOrder) {
    writePhrases(phraseFile({phrase("Advance!\r\nTake the bridge."), phrase(""), phrase("Hold.")}));
    ASSERT_TRUE(loadPhrases());
    EXPECT_EQ(phraseTexts(), (std::vector<std::string>{"Advance!\r\nTake the bridge.", "", "Hold."}));
    // With three phrases 2 is the last index, and one past it answers null.
    EXPECT_EQ(missionPhrase(3), nullptr);
    EXPECT_TRUE(errors("MIS_PHRASE").empty());
}

// A file with a count of zero is valid: the load succeeds and still removes the earlier table,
// whereas a missing file fails.
TEST_F(PhrasesTest, NoPhrasesMakesAnEmptyTable) {
    loadEarlierPhrases();
    writePhrases({});
    ASSERT_TRUE(loadPhrases());
    expectNoTable("zero phrases");
}

// An unknown scheme is treated like "none": the sound's scheme stays null, the text is kept and
// nothing is logged under SOUND.
TEST_F(PhrasesTest, UnknownSchemeKeepsItsTextWithoutSoundOrReport) {
    writePhrases(phraseFile({phrase("Radio silence.", "no_such_scheme"), phrase("Quiet.", "none")}));
    ASSERT_TRUE(loadPhrases());
    ASSERT_EQ(g_phrases.count, 2u);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(missionPhrase(i)->sound.scheme, nullptr) << i;
    EXPECT_EQ(phraseTexts(), (std::vector<std::string>{"Radio silence.", "Quiet."}));
    EXPECT_TRUE(log_.linesStartingWith("SOUND: ").empty());
}

TEST_F(PhrasesTest, MissingFileFailsTheLoadAndLeavesNoPhrase) {
    loadEarlierPhrases();
    writePhrases({}, ExchangeCut::missing());
    EXPECT_FALSE(loadPhrases());
    EXPECT_EQ(errors("MIS_PHRASE"), (std::vector<std::string>{"no togame.misphrases2"}));
    expectNoTable("missing file");
}

// The mission's load step passes the failure on, unlike the step for mission objects, which
// accepts a missing file.
TEST_F(PhrasesTest, MissionLoadStepFailsWithoutPhrasesFile) {
    writePhrases({}, ExchangeCut::missing());
    EXPECT_FALSE(readMissionPhrases());
    EXPECT_EQ(errors("MIS_PHRASE"), (std::vector<std::string>{"no togame.misphrases2"}));
}

// A text length of 2 is tried on the last phrase, where it runs one byte past the end; in an
// earlier phrase it would take a byte of the next record instead. The lengths of 0xFFFFFFFF matter
// because adding one to an offset in 32 bits wraps round.
TEST_F(PhrasesTest, DamagedCountsAndLengthsFailTheLoadWithTheirLine) {
    const auto withTwo = [](auto change) {
        PhraseFile file = phraseFile({phrase("A"), phrase("B")});
        change(file);
        return file;
    };
    // Two records of 13 bytes follow the count. Those 26 bytes could hold three records with empty
    // strings, at 8 bytes for the two lengths, but not five. So a count of 5 is refused at once,
    // while 3 gets through and fails when phrase 2 is read.
    const struct {
        const char* what;
        PhraseFile file;
        ExchangeCut cut;
        const char* line;
    } cases[] = {
        {"count larger than the file could hold", withTwo([](PhraseFile& f) { f.countOverride = 5; }),
         ExchangeCut::whole(), "too many phrases (5) in togame.misphrases2"},
        {"count one more than the records", withTwo([](PhraseFile& f) { f.countOverride = 3; }),
         ExchangeCut::whole(), "short togame.misphrases2 at phrase 2"},
        {"count 0xFFFFFFFF", withTwo([](PhraseFile& f) { f.countOverride = 0xFFFFFFFFu; }),
         ExchangeCut::whole(), "too many phrases (4294967295) in togame.misphrases2"},
        {"scheme length past the end", withTwo([](PhraseFile& f) { f.phrases[1].schemeLength = 1000; }),
         ExchangeCut::whole(), "short togame.misphrases2 at phrase 1"},
        {"scheme length 0xFFFFFFFF", withTwo([](PhraseFile& f) { f.phrases[0].schemeLength = 0xFFFFFFFFu; }),
         ExchangeCut::whole(), "short togame.misphrases2 at phrase 0"},
        {"text length past the end", withTwo([](PhraseFile& f) { f.phrases[1].textLength = 2; }),
         ExchangeCut::whole(), "short togame.misphrases2 at phrase 1"},
        {"text length 0xFFFFFFFF", withTwo([](PhraseFile& f) { f.phrases[0].textLength = 0xFFFFFFFFu; }),
         ExchangeCut::whole(), "short togame.misphrases2 at phrase 0"},
        {"empty file", withTwo([](PhraseFile&) {}), ExchangeCut::firstBytes(0),
         "short togame.misphrases2 at phrase 0"},
        {"cut inside the count", withTwo([](PhraseFile&) {}), ExchangeCut::firstBytes(2),
         "short togame.misphrases2 at phrase 0"},
        // count, then "none" and "A" (13 bytes), then the second record without its last byte
        {"cut inside the last text", withTwo([](PhraseFile&) {}), ExchangeCut::firstBytes(4 + 13 + 12),
         "short togame.misphrases2 at phrase 1"},
    };
    for (const auto& c : cases) {
        // Puts a good table back before each case and clears the log, so each refusal has
        // something to remove and its line stands alone.
        loadEarlierPhrases();
        writePhrases(c.file, c.cut);
        EXPECT_FALSE(loadPhrases()) << c.what;
        EXPECT_EQ(errors("MIS_PHRASE"), (std::vector<std::string>{c.line})) << c.what;
        expectNoTable(c.what);
    }
}

// The table in a savegame, which is put together and read back in memory.
class SavedPhrasesTest : public PhrasesTest {
  protected:
    // The table saved.
    static Bytes savedTable() {
        MemoryStream stream;
        SaveOut out(stream);
        savePhraseTable(out);
        // EXPECT, since ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(out.ok());
        return stream.take();
    }
    [[nodiscard]] static bool loadTable(const Bytes& bytes) {
        MemoryStream stream(bytes);
        SaveIn in(stream, 1);
        // Names the section that a refusal then reports, as in "refused in section map state".
        in.section("map state");
        return loadPhraseTable(in);
    }
    // Two phrases with sounds' play values and one without a text.
    void makeTable() {
        writePhrases(phraseFile({phrase("First line\r\nsecond"), phrase("Hold."), phrase("gone")}));
        ASSERT_TRUE(loadPhrases());
        // These values are set by hand after the load. 0.75 and 2.5 are exact in binary, so they
        // can be compared for equality after the round trip.
        missionPhrase(0)->sound.volume = 0.75f;
        missionPhrase(0)->sound.delay = 1500;
        missionPhrase(0)->sound.forced = 1;
        missionPhrase(1)->sound.volume = 2.5f;
        // Leaves the phrase in the table with a null text, so the count stays 3.
        missionPhrase(2)->freeText();
    }
};

TEST_F(SavedPhrasesTest, TableComesBackFromTheSavegame) {
    makeTable();
    const Bytes saved = savedTable();
    // Empties the table first; otherwise the old phrases could pass for loaded ones.
    ASSERT_TRUE(resizePhrases(0));
    ASSERT_TRUE(loadTable(saved));
    ASSERT_EQ(g_phrases.count, 3u);
    EXPECT_EQ(phraseTexts(), (std::vector<std::string>{"First line\r\nsecond", "Hold.", "(null)"}));
    const SoundRef& first = missionPhrase(0)->sound;
    EXPECT_EQ(first.scheme, nullptr);
    EXPECT_EQ(first.volume, 0.75f);
    EXPECT_EQ(first.delay, 1500u);
    EXPECT_EQ(first.forced, 1);
    EXPECT_EQ(missionPhrase(1)->sound.volume, 2.5f);
    EXPECT_EQ(missionPhrase(1)->sound.forced, 0);
    // Saving again must give the same bytes, which also covers fields not compared one by one.
    EXPECT_EQ(savedTable(), saved);
}

// The form of one phrase: the 74-byte sound reference, the text's length with its terminator, the
// text and the terminator.
TEST_F(SavedPhrasesTest, APhraseIsItsSoundReferenceThenItsTerminatedText) {
    writePhrases(phraseFile({phrase("abc")}));
    ASSERT_TRUE(loadPhrases());
    missionPhrase(0)->sound.volume = 1.5f;
    missionPhrase(0)->sound.delay = 0x01020304;
    missionPhrase(0)->sound.forced = 7;
    const Bytes saved = savedTable();
    // The count takes 4 bytes. The sound's 74 are volume 4, delay 4, forced 1, one zero byte and a
    // 64-byte name. Then come the text's length and "abc" with its terminator, 86 bytes in all. A
    // change to this layout changes what older savegames mean.
    ASSERT_EQ(saved.size(), 4u + 74u + 4u + 4u);
    EXPECT_EQ(loadU32LE(saved.data()), 1u);
    EXPECT_EQ(loadU32LE(saved.data() + 4), 0x3FC00000u); // 1.5f
    EXPECT_EQ(loadU32LE(saved.data() + 8), 0x01020304u);
    EXPECT_EQ(saved[12], 7);
    EXPECT_EQ(saved[13], 0); // phrases load their sounds when they play
    const Bytes name(saved.begin() + 14, saved.begin() + 78);
    Bytes expectedName(64, 0);
    std::memcpy(expectedName.data(), "none", 4);
    EXPECT_EQ(name, expectedName);
    // The length counts the terminator, so "abc" is stored as 4.
    EXPECT_EQ(loadU32LE(saved.data() + 78), 4u);
    EXPECT_EQ(Bytes(saved.begin() + 82, saved.end()), (Bytes{'a', 'b', 'c', 0}));
}

TEST_F(SavedPhrasesTest, ATextWithoutTerminatorGetsOne) {
    writePhrases(phraseFile({phrase("abc")}));
    ASSERT_TRUE(loadPhrases());
    Bytes saved = savedTable();
    // The length still says 4, so all four bytes are taken as text and the loader must add a
    // terminator after them.
    saved.back() = 'd'; // the terminator overwritten
    ASSERT_TRUE(loadTable(saved));
    EXPECT_STREQ(missionPhrase(0)->text, "abcd");
}

// Offsets in the saved table: the count, then the first phrase's text length after its sound.
constexpr size_t SAVED_COUNT = 0;
// Skips the count and the first phrase's sound reference, which puts the length at offset 78.
constexpr size_t SAVED_FIRST_TEXT_LENGTH = 4 + 74;

TEST_F(SavedPhrasesTest, DamagedSavedCountsAndLengthsAreRefusedAndLeaveNoPhrase) {
    // A phrase takes at least 74 + 4 = 78 bytes, and a count that can't fit is refused before any
    // phrase is read: four would need 312 bytes, more than the table has. Keeping 4 + 40 bytes
    // leaves less than one phrase, so even the true count of 3 is refused. The two cuts near the
    // end leave room for three at that minimum, so they fail later, when the bytes run out.
    const struct {
        const char* what;
        size_t offset; // where the value goes
        uint32_t value;
        ptrdiff_t keep; // bytes kept: all for 0, all but -keep when negative
        const char* line;
    } cases[] = {
        {"count larger than the savegame", SAVED_COUNT, 1000, 0, "phrase count"},
        {"count 0xFFFFFFFF", SAVED_COUNT, 0xFFFFFFFFu, 0, "phrase count"},
        {"count one more than the phrases", SAVED_COUNT, 4, 0, "phrase count"},
        {"text length past the end", SAVED_FIRST_TEXT_LENGTH, 100000, 0, "phrase text length"},
        {"text length 0xFFFFFFFF", SAVED_FIRST_TEXT_LENGTH, 0xFFFFFFFFu, 0, "phrase text length"},
        {"savegame cut inside the last phrase", SAVED_COUNT, 3, -1, "the file ends early"},
        {"savegame cut inside the last sound", SAVED_COUNT, 3, -20, "the file ends early"},
        {"savegame cut inside the first sound", SAVED_COUNT, 3, 4 + 40, "phrase count"},
    };
    makeTable();
    const Bytes saved = savedTable();
    for (const auto& c : cases) {
        // A positive keep counts from the front; zero or a negative one counts back from the end,
        // so 0 keeps everything.
        Bytes damaged(saved.begin(), c.keep > 0 ? saved.begin() + c.keep : saved.end() + c.keep);
        // The cut cases write the true count of 3 over itself, which leaves the cut as their only
        // damage.
        storeU32LE(damaged.data() + c.offset, c.value);
        // Gives the refused load a table to remove. The log is cleared after it and not before, so
        // nothing from this load is compared.
        makeTable();
        log_.clear();
        EXPECT_FALSE(loadTable(damaged)) << c.what;
        // The whole logged line is compared here, with its closing newline, which the MIS_PHRASE
        // lines don't have.
        EXPECT_EQ(log_.linesStartingWith("SAVER: savegame refused in section map state: "),
                  std::vector<std::string>{std::string("SAVER: savegame refused in section map state: ") + c.line + "\n"})
            << c.what;
        expectNoTable(c.what);
    }
}

} // namespace
