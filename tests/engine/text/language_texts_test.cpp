/*
 * Checks the loading of language data: texts by name from game.lng, texts by number from the
 * defines in game_texts.h or the records of game_texts.dat, and key bindings from key.map. Each
 * test writes small files into a temporary data folder, mounts it, loads, and looks at the global
 * textTable, gameTexts and keyBindings. Some tests call textTable.load alone; those that call
 * loadLanguageTexts also need a key.map, even an empty one, because the load fails without it.
 */
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "engine/text/text.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/pack/fzfs_pack_writer.h"
#include "tools/pack/record_pack_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// A data folder with language files, mounted, and a working folder without a key map of its own.
class LanguageTextsTest : public FileTest {
  protected:
    // The text table, the texts and the key bindings are globals, so what an earlier test left
    // behind is cleared first. The empty working folder matters because a key.map found there
    // would win over the mounted one.
    LanguageTextsTest() {
        textTable.clear();
        freeLanguageTexts();
        for (KeyBinding& binding : keyBindings)
            binding = KeyBinding{};
        makeFolder("work");
        inWork_.emplace(path("work"));
    }
    // Cleans up in the destructor body, so the mounts and texts are gone before the destructor of
    // FileTest runs.
    ~LanguageTextsTest() override {
        inWork_.reset();
        unmountAll();
        freeLanguageTexts();
        textTable.clear();
    }
    void data(const std::string& name, const std::string& text) { writeFile("data/" + name, text); }
    void data(const std::string& name, const Bytes& bytes) { writeFile("data/" + name, bytes); }
    // Tests write their files first and mount afterwards; one that adds files later unmounts and
    // mounts again.
    void mount() { mountDirectory((root_ + "/data/").c_str(), ""); }
    std::string text(const char* name) {
        const char* found = textTable.find(name);
        return found ? found : "<none>";
    }
    std::optional<WorkingFolder> inWork_;
};

// An indented line continues the text with one blank in between, a backslash at the line's end
// joins with nothing, and an empty line adds a line feed. In entry E, \x41 is A, \x4g takes the
// single digit 4 and keeps the g, a doubled backslash gives one, \q is just q, \3 is the character
// 3 and \t a tab.
TEST_F(LanguageTextsTest, ContinuationLinesAndEscapes) {
    data("game.lng", "A one\n  two\nB one\\\ntwo\nC one\n\n two\nE \\x41\\x4g\\\\\\q\\3\\t.\nEMPTY\n");
    mount();
    ResourceStream prototype;
    ASSERT_EQ(textTable.load("game.lng", prototype), 1u);
    EXPECT_EQ(text("A"), "one two");
    EXPECT_EQ(text("B"), "onetwo");
    EXPECT_EQ(text("C"), "one \n two");
    EXPECT_EQ(text("E"), std::string("A\x04g\\q\x03\t."));
    EXPECT_EQ(text("EMPTY"), "");
    EXPECT_EQ(text("D"), "<none>");
}

// The second X is ignored and adds no text, so the last text added is still Y's and the indented
// line goes there.
TEST_F(LanguageTextsTest, FirstEntryWinsAndItsFollowersExtendTheLastTextAdded) {
    data("game.lng", "X first\nY other\nX second\n  more\n");
    mount();
    ResourceStream prototype;
    textTable.load("game.lng", prototype);
    EXPECT_EQ(text("X"), "first");
    EXPECT_EQ(text("Y"), "other more");
    EXPECT_EQ(textTable.count(), 2u);
}

TEST_F(LanguageTextsTest, NamesWithTheSameHashKeepTheirOwnTexts) {
    // Makes sure the two names really collide; otherwise the test would pass without a lookup that
    // compares names.
    ASSERT_EQ(textNameHash("bad"), textNameHash("acc"));
    data("game.lng", "bad worse\nacc account\n");
    mount();
    ResourceStream prototype;
    textTable.load("game.lng", prototype);
    EXPECT_EQ(text("bad"), "worse");
    EXPECT_EQ(text("acc"), "account");
}

TEST_F(LanguageTextsTest, ManyNamesGrowTheSlotsAndTooMuchTextStopsAtTheBuffer) {
    std::string lng;
    for (int i = 0; i < 5000; ++i)
        lng += "N" + std::to_string(i) + " " + std::to_string(i) + "\n";
    data("game.lng", lng);
    mount();
    ResourceStream prototype;
    textTable.load("game.lng", prototype);
    EXPECT_EQ(textTable.count(), 5000u);
    // The slots must have grown past the number of names, and the last name must still be found
    // after the growth.
    EXPECT_GE(textTable.slotCount(), 8192u);
    EXPECT_EQ(text("N4999"), "4999");

    textTable.clear();
    std::string huge;
    // 200 texts of 1000 characters are more than the buffer takes. Those loaded before it is full
    // stay usable, and the log says that the table is full.
    for (int i = 0; i < 200; ++i)
        huge += "T" + std::to_string(i) + " " + std::string(1000, 'x') + "\n";
    data("big.lng", huge);
    unmountAll();
    mount();
    textTable.load("big.lng", prototype);
    EXPECT_LT(textTable.count(), 200u);
    EXPECT_EQ(text("T0"), std::string(1000, 'x'));
    EXPECT_FALSE(log_.linesStartingWith("text table full").empty());
}

TEST_F(LanguageTextsTest, DefinesNumberTheTextsAndTheirIndexedFollowers) {
    // WEAPON is 10, so WEAPON[1] and WEAPON[2] land at 11 and 12 without defines of their own.
    // HUGE and NEG have no text and numbers unfit for an index; the load must succeed all the
    // same.
    data("game.lng", "WEAPON gun\nWEAPON[1] rifle\nWEAPON[2] mortar\nHELLO hi\n");
    data("game_texts.h",
         "// texts\n#define WEAPON 10\n#define HELLO 2\n#define HUGE 2000000000\n#define NEG -4\n");
    data("key.map", "");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    ASSERT_GE(gameTextCount, 13u);
    EXPECT_STREQ(gameTexts[10], "gun");
    EXPECT_STREQ(gameTexts[11], "rifle");
    EXPECT_STREQ(gameTexts[12], "mortar");
    EXPECT_STREQ(gameTexts[2], "hi");
    // A number between the defined ones has no text and stays null.
    EXPECT_EQ(gameTexts[3], nullptr);
    // Compares 16 characters of the tag, the padding blanks included.
    EXPECT_EQ(std::string(KZ_mem_tag(gameTexts), 16), "lng-rs2         ");
}

TEST_F(LanguageTextsTest, WithoutDefinesTheTextsComeByNumberFromTheRecordPack) {
    data("game_texts.dat",
         writeRecordPack({bytesOf(std::string("zero\0", 5)), bytesOf(std::string("one\0", 4))}));
    data("key.map", "");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    EXPECT_EQ(gameTextCount, 2u);
    EXPECT_STREQ(gameTexts[1], "one");
}

TEST_F(LanguageTextsTest, TextsByNumberOfEmptyOrUnterminatedRecordsAreNull) {
    // Only a record that ends in its terminator is a text; the others would lead the reader into the
    // next record or past the block.
    data("game_texts.dat", writeRecordPack({bytesOf(std::string("zero\0", 5)),
                                            {},
                                            bytesOf("open"),
                                            bytesOf(std::string("\0", 1)),
                                            bytesOf(std::string("four\0", 5)),
                                            bytesOf("last")}));
    data("key.map", "");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    // Null entries still count, so the texts behind them keep their numbers: "four" stays at 4.
    ASSERT_EQ(gameTextCount, 6u);
    EXPECT_STREQ(gameTexts[0], "zero");
    EXPECT_EQ(gameTexts[1], nullptr); // empty
    EXPECT_EQ(gameTexts[2], nullptr); // unterminated, followed by another record
    EXPECT_STREQ(gameTexts[3], "");   // an empty text is still a text
    EXPECT_STREQ(gameTexts[4], "four");
    EXPECT_EQ(gameTexts[5], nullptr); // unterminated at the end of the block
}

// With the empty record last there is no data behind it at all, yet it still counts and gives a
// null text.
TEST_F(LanguageTextsTest, EmptyLastRecordGivesANullText) {
    data("game_texts.dat", writeRecordPack({bytesOf(std::string("one\0", 4)), {}}));
    data("key.map", "");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    ASSERT_EQ(gameTextCount, 2u);
    EXPECT_STREQ(gameTexts[0], "one");
    EXPECT_EQ(gameTexts[1], nullptr);
}

// The three bytes of the mark would otherwise become part of the first name or directive of each
// file, so FIRST, its define and key_pause would not be recognised.
TEST_F(LanguageTextsTest, ByteOrderMarkDoesNotHideTheFirstEntryOfAnyLanguageFile) {
    const std::string bom = "\xEF\xBB\xBF";
    data("game.lng", bom + "FIRST one\nSECOND two\n");
    data("game_texts.h", bom + "#define FIRST 0\n#define SECOND 1\n");
    // A quote gives the key as a character, so 'P is the code of P; without one the code is
    // hexadecimal, so 1b is 27.
    data("key.map", bom + "key_pause 'P Pause\nkey_menu 1b Esc\n");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    EXPECT_EQ(text("FIRST"), "one");
    ASSERT_EQ(gameTextCount, 2u);
    EXPECT_STREQ(gameTexts[0], "one");
    EXPECT_STREQ(gameTexts[1], "two");
    EXPECT_EQ(keyBindings[22].keyCode, static_cast<uint32_t>('P'));
    EXPECT_STREQ(keyBindings[22].label, "Pause");
    EXPECT_EQ(keyBindings[42].keyCode, 27u);
}

TEST_F(LanguageTextsTest, ByteOrderMarkIsSkippedOnlyAtTheStartOfTheFile) {
    // Further down it is part of a text, as any other bytes are.
    data("game.lng", "A one\n  \xEF\xBB\xBFtwo\n");
    mount();
    ResourceStream prototype;
    ASSERT_EQ(textTable.load("game.lng", prototype), 1u);
    // The line's indentation has become one blank, and the three bytes of the mark follow it
    // unchanged.
    EXPECT_EQ(text("A"), "one \xEF\xBB\xBFtwo");
}

// Two separate failures: first a key map without texts, then texts without a key map.
TEST_F(LanguageTextsTest, MissingTextsOrKeyMapFailTheLoad) {
    data("key.map", "");
    mount();
    EXPECT_FALSE(loadLanguageTexts()); // neither game_texts.h nor game_texts.dat
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: File not found game_texts.dat").empty());

    unmountAll();
    std::filesystem::remove(path("data/key.map"));
    // A pack without records is enough as a source of texts, so only the missing key map can fail
    // the second load.
    data("game_texts.dat", writeRecordPack({}));
    mount();
    EXPECT_FALSE(loadLanguageTexts());
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: File not found key.map").empty());
}

TEST_F(LanguageTextsTest, KeyMapBindsFunctionsByNameWithCodesAndLabels) {
    data("game_texts.dat", writeRecordPack({}));
    // The lines cover a name in other letter case, two names that bind nothing here, a function
    // without a key and a label that is too long. None of them may fail the load.
    data("key.map", "key_pause 'P Pause\nkey_MENU 1b Esc\nkey_unknown 41 X\nnot_a_key 42 Y\nkey_tmap\n"
                    "key_g0 'q ThisLabelIsMuchTooLong\n");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    // Ties index 22 to its name, since the bindings are looked up by number.
    EXPECT_STREQ(KEY_FUNCTION_NAMES[22], "pause");
    EXPECT_EQ(keyBindings[22].keyCode, static_cast<uint32_t>('P'));
    EXPECT_STREQ(keyBindings[22].label, "Pause");
    EXPECT_EQ(keyBindings[42].keyCode, 27u); // menu
    EXPECT_STREQ(keyBindings[42].label, "Esc");
    EXPECT_EQ(keyBindings[60].keyCode, 0u); // tmap without a key
    EXPECT_EQ(keyBindings[24].keyCode, static_cast<uint32_t>('q'));
    // A label is cut to its first 15 characters.
    EXPECT_STREQ(keyBindings[24].label, "ThisLabelIsMuch");
    // A later line for the same function replaces its binding: P becomes 27.
    parseKeyMapLine("key_pause 1b Esc");
    EXPECT_EQ(keyBindings[22].keyCode, 27u);
}

TEST_F(LanguageTextsTest, KeyMapInTheWorkingFolderComesFirst) {
    data("game_texts.dat", writeRecordPack({}));
    data("key.map", "key_pause 'P Pause\n");
    // The code is hexadecimal, so 13 is 0x13. The constructor made "work" the current folder, and
    // its file wins over the mounted one.
    writeFile("work/key.map", "key_pause 13 Break\n");
    mount();
    ASSERT_TRUE(loadLanguageTexts());
    EXPECT_EQ(keyBindings[22].keyCode, 0x13u);
    EXPECT_STREQ(keyBindings[22].label, "Break");
}

TEST_F(LanguageTextsTest, DamagedKeyMapFailsTheLoadAsAMissingOneDoes) {
    // The key map as a chunked member of "data.pak" whose second chunk does not inflate: the lines
    // of the first chunk would otherwise pass for the whole map.
    std::string keys;
    // A line has 19 characters, so 158 lines make 3002 bytes, which chunks of 1000 bytes split
    // into four.
    while (keys.size() < 3000)
        keys += "key_pause 'P Pause\n";
    FzfsPackWriter writer;
    writer.addChunked("key.map", bytesOf(keys), 1000);
    FzfsPackLayout layout = writer.layout();
    // For a chunked member the offset is an index into chunkTable, and neighbouring entries there
    // bound one chunk: first + 1 to first + 2 is the second.
    const uint32_t first = layout.members[0].offset;
    // The table counts from the start of the file but layout.data begins after the header, hence
    // the subtraction. Flipping bits in place keeps the chunk's length, so the table still fits.
    for (uint32_t at = layout.chunkTable[first + 1]; at < layout.chunkTable[first + 2]; ++at)
        layout.data[at - FZFS_HEADER_SIZE] ^= 0x55;
    writeFile("data.pak", encodePack(layout));
    data("game_texts.dat", writeRecordPack({}));
    ASSERT_TRUE(mountPack(path("data.pak").c_str(), ""));
    mount();
    EXPECT_FALSE(loadLanguageTexts());
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: Damaged file key.map").empty());

    // The same for a gzip-packed key map cut short.
    unmountAll();
    // Without this the message from the damaged pack would satisfy the last check.
    log_.clear();
    data("key.map", keys);
    // gzip replaces key.map with key.map.gz. Its bytes are written back under the plain name, so
    // the loader meets packed content in a file called key.map.
    ASSERT_EQ(std::system(("gzip -f '" + path("data/key.map") + "' > /dev/null 2>&1").c_str()), 0);
    Bytes packed = readFile("data/key.map.gz");
    std::filesystem::remove(path("data/key.map.gz"));
    // A gzip file ends in 8 bytes of checksum and length. Cutting 6 leaves the packed lines whole
    // but the ending incomplete, and that alone has to count as damage.
    data("key.map", Bytes(packed.begin(), packed.end() - 6));
    mount();
    EXPECT_FALSE(loadLanguageTexts());
    EXPECT_FALSE(log_.linesStartingWith("KZFILE: Damaged file key.map").empty());
}

} // namespace
