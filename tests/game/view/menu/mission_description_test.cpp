// The mission description of the menu's description page: what of the text is shown, how it wraps
// into rows, and where it comes from (a phrase's text once, else the exchange folder's file).
#include "game/view/menu/mission_description.h"
#include "game/view/view.h"
#include "tests/game/view/menu/menu_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/mission_description_file.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// One unit of width per byte: a row of width 10 holds 9 characters.
int32_t byteWidth(const std::string& fragment) {
    return static_cast<int32_t>(fragment.size());
}

// The cases fix the order of the steps. Tildes go before the heading is looked for, so
// "~$HEAD\nBody" becomes "$HEAD\nBody" and then "Body". A heading takes its line and all the
// breaks after it along; without any break it takes the whole text. A dollar sign further on is
// ordinary text.
TEST(MissionDescriptionText, ShowsWhatLiesBeforeHashWithoutTildesAndAfterADollarHeading) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "Hold the bridge.", "Hold the bridge."},
        {"notes after hash", "Hold it.\r\n#notes\r\nmore", "Hold it.\r\n"},
        {"tildes dropped", "~Hold~ it~", "Hold it"},
        {"dollar heading", "$HEADING\r\n\r\nBody\r\nline", "Body\r\nline"},
        {"dollar heading after tilde filter", "~$HEAD\nBody", "Body"},
        {"dollar without a break", "$ONLY", ""},
        {"dollar later is kept", "A $B\nC", "A $B\nC"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterMissionDescription(c.text), c.shown) << c.name;
}

// A row's width must stay below the limit, so "aaaa bbbb" with 9 bytes fits into a width of 10.
// The blanks at a wrap belong to neither row, and a 16-letter word is cut into 9 and 7. A break
// ends a row, so two in a row give an empty one, while a break at the very end starts nothing new.
TEST(MissionDescriptionText, WrapsAtBreaksAtBlanksAndCutsWordsWiderThanARow) {
    struct Case {
        const char* name;
        std::string text;
        Lines rows;
    };
    const Case cases[] = {
        {"short", "one two", {"one two"}},
        {"breaks CR, LF and CR LF", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"empty line between breaks", "a\n\nb", {"a", "", "b"}},
        {"wrap at the last blank run", "aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
        {"blanks after the break are skipped", "aaaa   bbbbbbb", {"aaaa", "bbbbbbb"}},
        {"word wider than a row is cut", "abcdefghijklmnop", {"abcdefghi", "jklmnop"}},
        {"trailing break adds no row", "abc\n", {"abc"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapMissionDescription(c.text, 10, byteWidth), c.rows) << c.name;
}

// Each row takes at least one character even if it is too wide; otherwise the wrapping would make
// no progress on such text.
TEST(MissionDescriptionText, ACharacterWiderThanARowGetsARowOfItsOwn) {
    const auto wide = [](const std::string& fragment) { return static_cast<int32_t>(fragment.size()) * 50; };
    EXPECT_EQ(wrapMissionDescription("abc", 10, wide), (Lines{"a", "b", "c"}));
    // A multi-byte character is never split.
    EXPECT_EQ(wrapMissionDescription("\xC3\xA9\xC3\xA9", 10, wide), (Lines{"\xC3\xA9", "\xC3\xA9"}));
}

class MissionDescriptionPageTest : public MenuTest {
  protected:
    // Gives null both without a menu and when control 7 is no description list.
    static MN_BRIEFING* description() {
        return menu() != nullptr ? dynamic_cast<MN_BRIEFING*>(menu()->findControl(7)) : nullptr;
    }
    // Copies the rows of the open page. Without a list the result is empty as well, so a case that
    // expects no rows has to check description() first.
    static Lines rows() {
        Lines lines;
        MN_BRIEFING* list = description();
        for (int32_t i = 0; list != nullptr && i < list->strings.count(); ++i)
            lines.emplace_back(list->strings.at(i));
        return lines;
    }

    // The exchange folder lies under the game folder, the working directory.
    WorkingFolder working_{root_};
};

// The phrase's text is used up by the first opening, and the second falls back to the file. The
// file's text passes through the same filter: the title line goes and everything from the hash on
// is cut, which leaves "FROM THE FILE".
TEST_F(MissionDescriptionPageTest, PhraseTextIsShownOnceThenTheFileAgain) {
    std::string error;
    ASSERT_TRUE(writeMissionDescription(root_, "$TITLE\r\nFROM THE FILE#HIDDEN", ExchangeCut::whole(), error))
        << error;
    setMissionDescriptionText("FROM A PHRASE");
    open(MENU_PAGE_BRIEF);
    EXPECT_EQ(rows(), (Lines{"FROM A PHRASE"}));
    closeMenuWindow();
    open(MENU_PAGE_BRIEF);
    EXPECT_EQ(rows(), (Lines{"FROM THE FILE"}));
}

TEST_F(MissionDescriptionPageTest, MissingFileShowsAnEmptyList) {
    open(MENU_PAGE_BRIEF);
    // Tells an empty list from a missing one, which rows() alone cannot.
    ASSERT_NE(description(), nullptr);
    EXPECT_TRUE(rows().empty());
}

TEST_F(MissionDescriptionPageTest, LongTextWrapsIntoRowsThatTheScrollBarPages) {
    std::string text;
    for (int32_t i = 0; i < 120; ++i)
        text += (i != 0 ? " WORD" : "WORD") + std::to_string(i);
    setMissionDescriptionText(text.c_str());
    open(MENU_PAGE_BRIEF);
    const Lines lines = rows();
    // The list shows 9 rows at a time, so fewer would leave the scroll bar nothing to do.
    ASSERT_GT(lines.size(), 9u);
    std::string joined;
    // Each wrap drops exactly the one blank between two words, so joining the rows with blanks has
    // to give the text back with no word lost or doubled.
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, text);
    // Control 4 is the scroll bar, 4 + 2 the event of its down arrow, and 8 the first visible row.
    MN_SCROLLER* scroller = dynamic_cast<MN_SCROLLER*>(menu()->findControl(4));
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->total, static_cast<int32_t>(lines.size()));
    EXPECT_EQ(scroller->visible, 9);
    // The down arrow scrolls the rows; a click on a row selects nothing.
    menu()->postEvent(4 + 2, 0, 0);
    settle();
    EXPECT_EQ(scroller->position, 1);
    auto* firstRow = dynamic_cast<MN_LISTITEM*>(menu()->findControl(8));
    ASSERT_NE(firstRow, nullptr);
    // At position 1 the first visible row holds the second line, so the scroll reached the rows
    // and not just the bar.
    EXPECT_EQ(std::string(firstRow->text), lines[1]);
    menu()->postEvent(8, 0, 0);
    settle();
    EXPECT_EQ(description()->selection, LIST_NO_SELECTION);
}

} // namespace
