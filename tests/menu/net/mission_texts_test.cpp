// A mission's language file over its description and phrases: texts replaced where the file has
// them, keys and the phrases it lacks kept, nothing changed without a file, and a damaged phrases
// file refused as it stands.
#include "engine/file/file.h"
#include "menu/net/mission_texts.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tools/mission/phrase_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Leaves the other fields at their defaults, so the encoder works out the lengths unless a test
// overrides them.
PhraseRecord phrase(const std::string& scheme, const std::string& text) {
    PhraseRecord record;
    record.scheme = scheme;
    record.text = text;
    return record;
}

// Built by a lambda called on the spot, so the shared phrases can be const. Their positions 0 to 2
// are the numbers in the keys "_TXT0" to "_TXT2".
const PhraseFile PHRASES = [] {
    PhraseFile file;
    file.phrases = {phrase("none", "Forward!"), phrase("radio", "Hold the line."),
                    phrase("none", "Fall back.")};
    return file;
}();

// Replaces texts from the front and keeps the rest, so {"Vorwaerts!"} changes phrase 0 only. The
// list must not be longer than the three phrases, as the index is not checked.
PhraseFile withTexts(std::vector<std::string> texts) {
    PhraseFile file = PHRASES;
    for (size_t i = 0; i < texts.size(); ++i)
        file.phrases[i].text = texts[i];
    return file;
}

// The flag is a parameter of its own, so a test can give a file name and still have the flag
// clear.
MissionExtraInfo languageInfo(const std::string& file, uint32_t flag = 1) {
    return {.season = 0, .textKey = "MIS_FORD", .title = {}, .hasLanguageFile = flag, .languageFile = file};
}

class MissionTextsTest : public ExchangeLoaderTest {
  protected:
    // Each test starts from the same description and phrases, which it then expects to find
    // replaced or unchanged.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeMisPhrases(root_, PHRASES, ExchangeCut::whole(), error)) << error;
        writeFile("XCHNG/TOGAME/mis_desc", "Hold the ford.");
        mountData();
    }
    // A file of the data folder, found once the folder is mounted anew.
    void writeDataFile(const std::string& name, const std::string& text) {
        writeFile("data/" + name, text);
        unmountAll();
        mountData();
    }
    // Loads a language file written into the game folder.
    TextTable table(const std::string& text) {
        // This file lies outside the data folder and is opened by its full path, so rewrite() can
        // be tested without mounting anything anew.
        writeFile("texts.lng", text);
        TextTable loaded;
        EXPECT_NE(loaded.load(path("texts.lng").c_str(), FileStream()), 0u);
        return loaded;
    }
    // Answers 1 when the phrases file was taken and written back, even with the same content, and
    // 0 when it was refused or is missing.
    int rewrite(const TextTable& texts) {
        return rewritePhrases(texts, "MIS_FORD", path("XCHNG/TOGAME/mis_phrases2").c_str(), FileStream());
    }
};

TEST_F(MissionTextsTest, PhrasesTakeTheTextsTheTableHoldsAndKeepTheOthers) {
    // Text 1 is left out and must keep its old wording; text 3 has no phrase and must not add one.
    // Comparing the encoded file also covers keys, count and order.
    const TextTable texts = table("MIS_FORD_TXT0 Vorwaerts!\nMIS_FORD_TXT2 Zurueck.\nMIS_FORD_TXT3 none\n");
    ASSERT_EQ(rewrite(texts), 1);
    EXPECT_EQ(togameFile("mis_phrases2"),
              encodeMisPhrases(withTexts({"Vorwaerts!", "Hold the line.", "Zurueck."})));
}

TEST_F(MissionTextsTest, PhrasesOfAnotherTextKeyStayAsTheyAre) {
    const TextTable texts = table("MIS_BRIDGE_TXT0 Vorwaerts!\n");
    // Finding no text under the key is no failure: the file is written back with the same bytes
    // and the answer is still 1.
    ASSERT_EQ(rewrite(texts), 1);
    EXPECT_EQ(togameFile("mis_phrases2"), encodeMisPhrases(PHRASES));
}

TEST_F(MissionTextsTest, EmptyPhrasesFileStaysACountOfZero) {
    std::string error;
    ASSERT_TRUE(writeMisPhrases(root_, PhraseFile{}, ExchangeCut::whole(), error)) << error;
    ASSERT_EQ(rewrite(table("MIS_FORD_TXT0 Vorwaerts!\n")), 1);
    // Four zero bytes are the count alone; the table's text 0 has no phrase to go to.
    EXPECT_EQ(togameFile("mis_phrases2"), (Bytes{0, 0, 0, 0}));
}

TEST_F(MissionTextsTest, DamagedPhrasesAreRefusedAndLeftAsTheyWere) {
    // Changes a copy of PHRASES and encodes it. The override fields put a false count or length
    // into the file while the phrases themselves stay whole.
    auto damaged = [](auto change) {
        PhraseFile file = PHRASES;
        change(file);
        return encodeMisPhrases(file);
    };
    // The cuts are taken from the sound file. Keeping six bytes leaves the four of the count and
    // two of the length that follows.
    const Bytes whole = encodeMisPhrases(PHRASES);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"count beyond the entries", damaged([](PhraseFile& f) { f.countOverride = 4; })},
        {"count of four billion", damaged([](PhraseFile& f) { f.countOverride = 0xFFFFFFFFu; })},
        {"key length past the end", damaged([](PhraseFile& f) { f.phrases[2].schemeLength = 1000; })},
        {"text length past the end", damaged([](PhraseFile& f) { f.phrases[2].textLength = 0x7FFFFFFFu; })},
        {"huge first key length", damaged([](PhraseFile& f) { f.phrases[0].schemeLength = 0xFFFFFFF0u; })},
        {"cut inside the last text", Bytes(whole.begin(), whole.end() - 1)},
        {"cut inside a length", Bytes(whole.begin(), whole.begin() + 6)},
        {"count cut short", Bytes{3, 0}},
        {"empty file", Bytes{}},
    };
    // Holds a text for each of the three phrases. Damage in the last one must be found before the
    // first two are replaced in the file, or the bytes would differ.
    const TextTable texts = table("MIS_FORD_TXT0 Vorwaerts!\nMIS_FORD_TXT1 Halt.\nMIS_FORD_TXT2 Zurueck.\n");
    for (const auto& c : cases) {
        writeFile("XCHNG/TOGAME/mis_phrases2", c.bytes);
        EXPECT_EQ(rewrite(texts), 0) << c.name;
        EXPECT_EQ(togameFile("mis_phrases2"), c.bytes) << c.name;
    }
}

TEST_F(MissionTextsTest, MissingPhrasesFileIsNotMade) {
    // SetUp wrote this file, so it has to go first; the rewrite must not create a new one from the
    // table.
    std::filesystem::remove(path("XCHNG/TOGAME/mis_phrases2"));
    EXPECT_EQ(rewrite(table("MIS_FORD_TXT0 Vorwaerts!\n")), 0);
    EXPECT_FALSE(togameExists("mis_phrases2"));
}

TEST_F(MissionTextsTest, LanguageFileReplacesDescriptionWithoutTerminatorAndPhrases) {
    writeDataFile("ford.lng", "MIS_FORD_DESC Halten Sie die Furt.\nMIS_FORD_TXT1 Halt.\n");
    applyMissionTexts(languageInfo("ford.lng"));
    // The file ends with the last letter: no zero byte and no line break from the language file.
    EXPECT_EQ(togameFile("mis_desc"), bytesOf("Halten Sie die Furt."));
    EXPECT_EQ(togameFile("mis_phrases2"), encodeMisPhrases(withTexts({"Forward!", "Halt.", "Fall back."})));
}

// Description and phrases are replaced independently, so a missing "_DESC" must not end the work
// early.
TEST_F(MissionTextsTest, LanguageFileWithoutDescriptionStillReplacesPhrases) {
    writeDataFile("ford.lng", "MIS_FORD_TXT0 Vorwaerts!\n");
    applyMissionTexts(languageInfo("ford.lng"));
    EXPECT_EQ(togameFile("mis_desc"), bytesOf("Hold the ford."));
    EXPECT_EQ(togameFile("mis_phrases2"), encodeMisPhrases(withTexts({"Vorwaerts!"})));
}

TEST_F(MissionTextsTest, MissingLanguageFileKeepsDescriptionAndPhrases) {
    applyMissionTexts(languageInfo("absent.lng"));
    EXPECT_EQ(togameFile("mis_desc"), bytesOf("Hold the ford."));
    EXPECT_EQ(togameFile("mis_phrases2"), encodeMisPhrases(PHRASES));
}

TEST_F(MissionTextsTest, LanguageFileIsReadOnlyWhenTheFlagIsSet) {
    // The file exists and holds both kinds of text, so only the cleared flag can keep them from
    // being used.
    writeDataFile("ford.lng", "MIS_FORD_DESC Halten Sie die Furt.\nMIS_FORD_TXT0 Vorwaerts!\n");
    applyMissionTexts(languageInfo("ford.lng", 0));
    EXPECT_EQ(togameFile("mis_desc"), bytesOf("Hold the ford."));
    EXPECT_EQ(togameFile("mis_phrases2"), encodeMisPhrases(PHRASES));
}

TEST_F(MissionTextsTest, LanguageFileNameThatIsNoPlainNameIsNotOpened) {
    writeDataFile("sub/ford.lng", "MIS_FORD_DESC From another folder.\nMIS_FORD_TXT0 Vorwaerts!\n");
    ResourceStream probe; // the file is there for a name that is let through
    // Proves that the path can be opened through the mounted folder. The unchanged files below
    // then mean that the name was turned down, not that nothing was found.
    ASSERT_NE(probe.open("sub\\ford.lng", OPEN_READ), 0u);
    probe.close();
    // Covers both kinds of slash, a way up through the parent folder and a drive prefix.
    for (const char* name : {"sub\\ford.lng", "sub/ford.lng", "..\\data\\sub\\ford.lng", "c:ford.lng"}) {
        applyMissionTexts(languageInfo(name));
        EXPECT_EQ(togameFile("mis_desc"), bytesOf("Hold the ford.")) << name;
        EXPECT_EQ(togameFile("mis_phrases2"), encodeMisPhrases(PHRASES)) << name;
    }
}

} // namespace
