/*
 * Checks that a loaded text file is split into lines, which are copied one at a time into the
 * caller's buffer.
 */
#include "menu/widgets/menu_text_file.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

namespace {

using MenuTextFileTest = WidgetTest;

TEST_F(MenuTextFileTest, LinesEndAtLineFeedsAndCarriageReturnsAndTabsBecomeBlanks) {
    data("credits.txt", "first\tline\r\nsecond\n\nfourth");
    mount();
    MenuTextFile file;
    ASSERT_TRUE(file.load("credits.txt"));
    EXPECT_EQ(file.lineCount(), 4);
    // The size counts the file's bytes as stored, with the carriage return and all line feeds: 12
    // + 7 + 1 + 6.
    EXPECT_EQ(file.size(), 26u);
    char line[64];
    const char* expected[] = {"first line", "second", "", "fourth"};
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(file.line(i, line, sizeof line));
        EXPECT_STREQ(line, expected[i]);
    }
    EXPECT_FALSE(file.line(4, line, sizeof line));
    EXPECT_STREQ(line, "");
    EXPECT_FALSE(file.line(-1, line, sizeof line));
}

TEST_F(MenuTextFileTest, ALineIsCutToTheBuffer) {
    data("long.txt", "abcdefghij\nxy");
    mount();
    MenuTextFile file;
    ASSERT_TRUE(file.load("long.txt"));
    // Room for four characters and the closing zero; a cut line still counts as read.
    char line[5];
    ASSERT_TRUE(file.line(0, line, sizeof line));
    EXPECT_STREQ(line, "abcd");
}

TEST_F(MenuTextFileTest, ALoadReplacesTheOldTextAndNullOrAMissingFileClearsIt) {
    data("a.txt", "one\ntwo\n");
    mount();
    MenuTextFile file;
    ASSERT_TRUE(file.load("a.txt"));
    // The last line feed opens a third, empty line.
    EXPECT_EQ(file.lineCount(), 3);
    EXPECT_FALSE(file.load("absent.txt"));
    EXPECT_EQ(file.lineCount(), 0);
    ASSERT_TRUE(file.load("a.txt"));
    // Null is a request to clear and succeeds, while an absent file clears too but reports
    // failure.
    ASSERT_TRUE(file.load(nullptr));
    EXPECT_EQ(file.lineCount(), 0);
    EXPECT_EQ(file.size(), 0u);
}

} // namespace
