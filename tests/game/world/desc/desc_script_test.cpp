/*
 * Checks how a description script turns a text file into tokenized statements, leaving out
 * comments and blank lines, following include lines in place and replacing "$" words by their
 * texts. Each test writes small files, remounts, opens a top-level file and calls readLine() until
 * it returns 0. A stack of open files sits behind these calls: depth() is -1 with nothing open, 0
 * in the top-level file and one more for each nested include. Two limits keep recursive includes
 * finite, one on files open at once and one on includes opened per top-level file. An include line
 * beyond either limit comes back as an ordinary statement.
 */
#include "engine/file/resource_stream.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_script.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <string>
#include <vector>

namespace {

class DescScriptTest : public DescTest {
  protected:
    // Every statement of a file as its words joined by '|'.
    std::vector<std::string> statements(const char* file) {
        remount();
        DescScript script;
        ResourceStream dataFiles;
        std::vector<std::string> found;
        // A file that cannot be opened gives a marker entry, so a test cannot mistake it for a
        // file without statements, which gives an empty vector.
        if (!script.open(file, dataFiles))
            return {"<not opened>"};
        Tokenizer words;
        // readLine() returns 0 only when the top-level file is used up too; the end of an included
        // file just continues with the file that named it.
        while (script.readLine(words)) {
            std::string joined;
            for (int i = 0; i < words.count; ++i)
                joined += (i ? "|" : "") + std::string(words.text[i]);
            found.push_back(joined);
        }
        return found;
    }
};

TEST_F(DescScriptTest, EmptyAndCommentOnlyFilesYieldNoStatement) {
    writer_.writeLines("empty", {});
    // A comment needs no space after the dash, and a line of blanks counts as empty.
    writer_.writeLines("comments", {"- one", "-two", "", "   ", "-"});
    EXPECT_EQ(statements("empty"), std::vector<std::string>{});
    EXPECT_EQ(statements("comments"), std::vector<std::string>{});
}

TEST_F(DescScriptTest, MissingTopLevelFileIsNotOpenedSilently) {
    remount();
    DescScript script;
    ResourceStream dataFiles;
    // A missing top-level file is told by the return value alone. The script stays closed, and
    // readLine() on it answers 0.
    EXPECT_EQ(script.open("nothing\\here", dataFiles), 0);
    EXPECT_EQ(script.depth(), -1);
    Tokenizer words;
    EXPECT_EQ(script.readLine(words), 0);
    EXPECT_TRUE(log_.linesStartingWith("KZFILE").empty());
}

TEST_F(DescScriptTest, IncludesAreReadInPlaceAndMissingOnesSkipped) {
    // Both "#" and "@" start an include. The missing one is dropped without a statement, and
    // reading goes on with "third 3".
    writer_.writeLines("main", {"first 1", "#parts\\inner", "second 2", "@missing file", "third 3"});
    writer_.writeLines("parts\\inner", {"inner a", "-comment", "@parts\\deepest"});
    writer_.writeLines("parts\\deepest", {"deepest x"});
    EXPECT_EQ(statements("main"),
              (std::vector<std::string>{"first|1", "inner|a", "deepest|x", "second|2", "third|3"}));
}

TEST_F(DescScriptTest, SelfInclusionStopsAtSixtyFourOpenFiles) {
    writer_.writeLines("loop", {"#loop", "after"});
    remount();
    DescScript script;
    ResourceStream dataFiles;
    ASSERT_EQ(script.open("loop", dataFiles), 1);
    Tokenizer words;
    char raw[DESC_LINE_SIZE];
    // A single call goes down through all the nested includes before it has a statement to return.
    // Depth counts from 0, so 64 open files give 63.
    ASSERT_EQ(script.readLine(words, raw), 1);
    // The 64th file's include line is delivered as a statement instead of being opened.
    EXPECT_EQ(script.depth(), DESC_SCRIPT_MAX_FILES - 1);
    EXPECT_STREQ(raw, "#loop");
    EXPECT_STREQ(words.text[0], "#loop");
    int afters = 0;
    while (script.readLine(words))
        afters += std::string(words.text[0]) == "after";
    // Each of the 64 open files still has its "after" line to give while the stack unwinds.
    EXPECT_EQ(afters, DESC_SCRIPT_MAX_FILES);
}

TEST_F(DescScriptTest, IncludesPastTheOpenBudgetAreDeliveredAsStatements) {
    constexpr int EXTRA = 5;
    // Five more include lines than the budget allows: each opened one gives "x", the last five
    // come back as "#part".
    std::vector<std::string> lines(DESC_SCRIPT_MAX_INCLUDE_OPENS + EXTRA, "#part");
    lines.push_back("-missing includes cost nothing");
    lines.push_back("#nowhere");
    lines.push_back("last 1");
    writer_.writeLines("many", lines);
    writer_.writeLines("part", {"x"});
    std::vector<std::string> found = statements("many");
    std::vector<std::string> expected(DESC_SCRIPT_MAX_INCLUDE_OPENS, "x");
    expected.insert(expected.end(), EXTRA, "#part");
    // With the budget spent, even the include of a missing file is delivered as a statement, where
    // it would be skipped otherwise.
    expected.insert(expected.end(), {"#nowhere", "last|1"});
    EXPECT_EQ(found, expected);

    // The budget belongs to one top-level file: reading the file again follows its includes again.
    EXPECT_EQ(statements("many"), expected);
}

TEST_F(DescScriptTest, TwoSelfIncludesEndAfterTheOpenBudget) {
    // Followed only by depth, these lines would nest into some 2^63 statements.
    writer_.writeLines("tree", {"#tree", "@tree", "after"});
    remount();
    DescScript script;
    ResourceStream dataFiles;
    ASSERT_EQ(script.open("tree", dataFiles), 1);
    Tokenizer words;
    int includeLines = 0, afters = 0;
    while (script.readLine(words)) {
        // Stops the test if the budget fails to end the recursion. With a budget of N the file
        // gives 2N + 3 statements, N + 2 include lines and N + 1 "after" lines, well below 4N.
        ASSERT_LE(includeLines + afters, 4 * DESC_SCRIPT_MAX_INCLUDE_OPENS) << "reading does not end";
        std::string key = words.text[0];
        includeLines += key == "#tree" || key == "@tree";
        afters += key == "after";
    }
    // Opening the top-level file is not counted, so the files read are one more than this number.
    EXPECT_EQ(script.includeOpens(), DESC_SCRIPT_MAX_INCLUDE_OPENS);
    // Every file that was opened, the top-level one too, is read to its end.
    EXPECT_EQ(afters, DESC_SCRIPT_MAX_INCLUDE_OPENS + 1);
    // Each opened file has two include lines, and all but the opened ones are delivered.
    EXPECT_EQ(includeLines, DESC_SCRIPT_MAX_INCLUDE_OPENS + 2);
}

TEST_F(DescScriptTest, DollarWordsTakeTheirTextsAndTheRawLineKeepsTheName) {
    writer_.writeTexts({{"TankName", "Heavy Tank Mk II"}, {"Long", std::string(70, 'x')}, {"Key", "Health"}});
    writer_.writeLines("file", {"name $TankName", "$Key 5", "other $Long", "gone $Unknown end"});
    remount();
    DescScript script;
    ResourceStream dataFiles;
    ASSERT_EQ(script.open("file", dataFiles), 1);
    Tokenizer words;
    char raw[DESC_LINE_SIZE];

    ASSERT_EQ(script.readLine(words, raw), 1);
    // A text with spaces stays one word: the line is split before the name is replaced.
    EXPECT_EQ(words.count, 2);
    EXPECT_STREQ(words.text[1], "Heavy Tank Mk II");
    EXPECT_STREQ(words.lowerText[1], "heavy tank mk ii");
    EXPECT_EQ(words.intValue[1], 0);
    EXPECT_STREQ(raw, "name $TankName");

    ASSERT_EQ(script.readLine(words, raw), 1);
    EXPECT_STREQ(words.lowerText[0], "health"); // keys are replaced too
    EXPECT_EQ(words.intValue[1], 5);

    // A text longer than a word holds is cut to 63 characters, never written past the word.
    ASSERT_EQ(script.readLine(words, raw), 1);
    EXPECT_EQ(std::string(words.text[1]), std::string(TOKENIZER_WORD_SIZE - 1, 'x'));

    // A name that "desc.lng" does not know leaves an empty word.
    ASSERT_EQ(script.readLine(words, raw), 1);
    EXPECT_EQ(words.count, 3);
    EXPECT_STREQ(words.text[1], "");
    EXPECT_STREQ(words.text[2], "end");
    EXPECT_EQ(script.readLine(words, raw), 0);
}

TEST_F(DescScriptTest, LongLinesComeInPiecesOf255Characters) {
    // "key " and 251 letters make exactly 255 characters, so the cut falls before the space and
    // the second piece holds just the c word.
    writer_.writeLines("file", {"key " + std::string(251, 'b') + " " + std::string(20, 'c')});
    std::vector<std::string> found = statements("file");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1], std::string(20, 'c')); // the second piece starts after 255 characters
}

TEST_F(DescScriptTest, ResetClosesEveryFile) {
    writer_.writeLines("outer", {"#inner", "x"});
    writer_.writeLines("inner", {"a", "b"});
    remount();
    DescScript script;
    ResourceStream dataFiles;
    ASSERT_EQ(script.open("outer", dataFiles), 1);
    Tokenizer words;
    // The first statement already comes from "inner", so two files are open when reset() is
    // called, with "b" and "x" still unread.
    ASSERT_EQ(script.readLine(words), 1);
    EXPECT_EQ(script.depth(), 1);
    script.reset();
    EXPECT_EQ(script.depth(), -1);
    EXPECT_EQ(script.readLine(words), 0);
    // The name of the top-level file outlives the reset, and it is not replaced by that of an
    // include.
    EXPECT_STREQ(script.fileName(), "outer");
}

} // namespace
