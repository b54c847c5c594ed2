/*
 * Checks how a block of menu texts and buttons is read from the lines of "menufile". A "str" line
 * gives a text, a "btn" line gives a label, its underline mask and a hotkey, and a word starting
 * with "$" is looked up in the language table. Tests write their files with write(), which also
 * mounts them, and then call load() with the number of lines to skip; it returns that number or
 * MENU_BLOCK_NOT_LOADED. The last test calls the copying function directly, without a file.
 */
#include "engine/file/file.h"
#include "engine/text/text.h"
#include "menu/widgets/menu_text_block.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MenuTextBlockTest : public WidgetTest {
  protected:
    // textTable outlives the fixture, so it is emptied on both sides of a test to keep one test's
    // language texts out of the next.
    MenuTextBlockTest() { textTable.clear(); }
    ~MenuTextBlockTest() override { textTable.clear(); }

    // Writes "menufile" (and "menu.lng" when given), mounts them and loads the texts.
    void write(const std::string& menufile, const std::string& language = "") {
        data("menufile", menufile);
        if (!language.empty())
            data("menu.lng", language);
        mount();
        if (!language.empty()) {
            ResourceStream prototype;
            // The 1 is not a count of keys, since a language file with two keys gives it as well.
            // A failure here leaves only this helper, and the test itself goes on.
            ASSERT_EQ(textTable.load("menu.lng", prototype), 1u);
        }
    }
    MenuTextBlock block_;
};

TEST_F(MenuTextBlockTest, LabelsMasksAndHotkeys) {
    struct Case {
        const char* line;
        const char* label;
        // The mask is the label up to the marked letter, then "_": "Lo&ad" gives "Lo_". Without a
        // mark it is the whole label, and a mark at the very end puts "_" after the last letter.
        const char* mask;
        // The key comes from the word after the label, in upper case, and not from the marked
        // letter. "Last&" has no such word and gets 0.
        uint8_t hotkey;
    } cases[] = {
        {"btn \"&Load game\" l", "Load game", "_", 'L'},
        {"btn \"Lo&ad\" a", "Load", "Lo_", 'A'},
        {"btn Plain p", "Plain", "Plain", 'P'},
        {"btn Back esc", "Back", "Back", MENU_KEY_ESCAPE},
        {"btn Start enter", "Start", "Start", MENU_KEY_ENTER},
        {"btn \"Two && signs\" 7", "Two & signs", "Two _", '7'},
        {"btn Last&", "Last", "Last_", 0},
        {"btn $MNTXT_OPTIONS o", "Options", "_", 'O'},
    };
    std::string file = "header line\n";
    for (const Case& c : cases)
        file += std::string(c.line) + "\n";
    // A language text marks its letter the same way.
    write(file, "MNTXT_OPTIONS &Options\n");
    ASSERT_EQ(block_.load(1), 1);
    ASSERT_EQ(block_.buttonCount(), static_cast<int32_t>(std::size(cases)));
    for (int32_t i = 0; i < block_.buttonCount(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.line);
        EXPECT_STREQ(block_.label(i), c.label);
        EXPECT_STREQ(block_.underlineMask(i), c.mask);
        EXPECT_EQ(block_.hotkey(i), c.hotkey);
    }
}

TEST_F(MenuTextBlockTest, StrAfterBtnEndsTheBlockAndOtherLinesAreIgnored) {
    write("str \"Main menu\"\n"
          "# a comment\n"
          "str Second\n"
          "btn One o\n"
          "junk words here\n"
          "btn Two t\n"
          "str \"Next screen\"\n"
          "btn Three h\n");
    ASSERT_EQ(block_.load(0), 0);
    EXPECT_EQ(block_.textCount(), 2);
    EXPECT_STREQ(block_.text(0), "Main menu");
    EXPECT_STREQ(block_.text(1), "Second");
    EXPECT_STREQ(block_.text(2), "");
    EXPECT_EQ(block_.buttonCount(), 2);
    EXPECT_STREQ(block_.label(1), "Two");
    // An index equal to the count is allowed and gives an empty label and key 0, never a null
    // pointer.
    EXPECT_STREQ(block_.label(2), "");
    EXPECT_EQ(block_.hotkey(2), 0);
    // The next block starts at its "str".
    ASSERT_EQ(block_.load(6), 6);
    EXPECT_STREQ(block_.text(0), "Next screen");
    EXPECT_STREQ(block_.label(0), "Three");
}

TEST_F(MenuTextBlockTest, LanguageKeysGiveTheirTextsAndAbsentKeysNothing) {
    write("str $MNTXT_TITLE\nstr $MNTXT_MISSING\nstr $\nbtn $MNTXT_QUIT q\n",
          "MNTXT_TITLE The Front\nMNTXT_QUIT &Quit now\n");
    ASSERT_EQ(block_.load(0), 0);
    EXPECT_STREQ(block_.text(0), "The Front");
    EXPECT_STREQ(block_.text(1), "");
    EXPECT_STREQ(block_.text(2), "");
    // A missing key and a bare "$" still take up their places, so the texts after them keep their
    // indexes.
    EXPECT_EQ(block_.textCount(), 3);
    EXPECT_STREQ(block_.label(0), "Quit now");
    EXPECT_STREQ(block_.underlineMask(0), "_");
}

TEST_F(MenuTextBlockTest, MissingFileOrTooFewLinesLeavesTheBlockEmpty) {
    mount();
    EXPECT_EQ(block_.load(0), MENU_BLOCK_NOT_LOADED);
    write("str One\nbtn Two t\n");
    EXPECT_EQ(block_.load(2), 2); // the file ends right after the skipped lines: an empty block
    EXPECT_EQ(block_.buttonCount(), 0);
    // Fills the block again, so that the failed load below has texts and buttons to clear.
    ASSERT_EQ(block_.load(0), 0);
    EXPECT_EQ(block_.load(3), MENU_BLOCK_NOT_LOADED);
    EXPECT_EQ(block_.firstLine(), MENU_BLOCK_NOT_LOADED);
    EXPECT_EQ(block_.textCount(), 0);
    EXPECT_EQ(block_.buttonCount(), 0);
    EXPECT_STREQ(block_.text(0), "");
    EXPECT_STREQ(block_.label(0), "");
}

TEST_F(MenuTextBlockTest, TextsPastTheThirtyFifthAndButtonsPastTheFifteenthAreIgnored) {
    std::string file;
    // Three more than fit, so "t35" to "t37" are dropped. Reading goes on past them, or the
    // buttons that follow would be lost.
    for (int i = 0; i < MENU_BLOCK_TEXTS + 3; ++i)
        file += "str t" + std::to_string(i) + "\n";
    for (int i = 0; i < MENU_BLOCK_BUTTONS + 3; ++i)
        file += "btn b" + std::to_string(i) + " x\n";
    file += "str following\n";
    write(file);
    ASSERT_EQ(block_.load(0), 0);
    EXPECT_EQ(block_.textCount(), MENU_BLOCK_TEXTS);
    EXPECT_STREQ(block_.text(MENU_BLOCK_TEXTS - 1), "t34");
    EXPECT_STREQ(block_.text(MENU_BLOCK_TEXTS), "");
    EXPECT_EQ(block_.buttonCount(), MENU_BLOCK_BUTTONS);
    EXPECT_STREQ(block_.label(MENU_BLOCK_BUTTONS - 1), "b14");
    EXPECT_STREQ(block_.label(MENU_BLOCK_BUTTONS), "");
}

// n copies of a character followed by a tail.
std::string run(size_t n, char c, const char* tail) {
    std::string text(n, c);
    text.append(tail);
    return text;
}

TEST_F(MenuTextBlockTest, LongTextsAreCutOnACharacterBoundary) {
    // 62 ASCII bytes then a two-byte letter: byte 63 would split it.
    const std::string split = run(62, 'a', "\xC3\xA9tail");
    // 60 bytes then two three-byte characters: the first ends at byte 63, the second is left out.
    const std::string whole = run(60, 'b', "\xE2\x82\xAC\xE2\x82\xAC");
    std::string language = "LONG_SPLIT ";
    language.append(split).append("\nLONG_WHOLE ").append(whole).append("\n");
    write("str $LONG_SPLIT\nstr $LONG_WHOLE\nbtn $LONG_SPLIT s\n", language);
    ASSERT_EQ(block_.load(0), 0);
    // The letter would need bytes 63 and 64, and a text holds at most 63 bytes, so it is dropped
    // whole and 62 remain.
    EXPECT_EQ(std::string(block_.text(0)), run(62, 'a', ""));
    // 60 + 3 = 63 bytes just fit; the second character would need 66.
    EXPECT_EQ(std::string(block_.text(1)), run(60, 'b', "\xE2\x82\xAC"));
    EXPECT_EQ(std::string(block_.label(0)), run(62, 'a', ""));
}

TEST(MenuTextCopy, ACharacterTheTextAlreadyCutShortIsLeftOut) {
    char out[MENU_TEXT_SIZE];
    // Four bytes are far below the limit, yet the last character has only two of its three bytes.
    // The check must therefore look at how the text ends, not just at its length.
    copyMenuText(out, "ok\xE2\x82");
    EXPECT_STREQ(out, "ok");
    copyMenuText(out, "ok\xE2\x82\xAC");
    EXPECT_STREQ(out, "ok\xE2\x82\xAC");
    copyMenuText(out, "");
    EXPECT_STREQ(out, "");
}

} // namespace
