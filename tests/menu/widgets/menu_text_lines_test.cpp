/*
 * Checks a window of coloured text lines with a scroll bar. Adding a text wraps it to the window's
 * width, drops the oldest lines when the store is full and moves the scroll bar so that the newest
 * line is in view. Drawing then starts from the bar's first row. The tests build their windows
 * with window(), sized in glyphs so that the places of breaks and rows can be counted by hand.
 */
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_text_lines.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MenuTextLinesTest : public WidgetTest {
  protected:
    MenuTextLinesTest() {
        mount();
        openScreen(MASKS_565);
        useTestFont(FONT_PHERMES, 255, 255, 255);
        green_ = colour(0, 255, 0);
    }
    // A window `columns` glyphs wide and `rows` lines high (and a little more) at (10, 20).
    std::unique_ptr<MenuTextLines> window(int32_t columns, int32_t rows) {
        // The 5 extra pixels are less than one line, so a window of 3 rows still shows 3. The bar
        // gets the height without them and passes into the window's ownership.
        auto lines = std::make_unique<MenuTextLines>(
            90, 10, 20, columns * TEST_GLYPH_WIDTH, rows * TEST_GLYPH_HEIGHT + 5,
            std::make_unique<MenuScrollBar>(91, 10 + columns * TEST_GLYPH_WIDTH, 20,
                                            rows * TEST_GLYPH_HEIGHT),
            menuFont(FONT_PHERMES));
        lines->activate();
        return lines;
    }
    std::vector<std::string> texts(const MenuTextLines& lines) {
        std::vector<std::string> all;
        for (int32_t i = 0; i < lines.lineCount(); ++i)
            all.push_back(lines.line(i).text);
        return all;
    }
    uint16_t green_ = 0;
};

TEST_F(MenuTextLinesTest, TextsWrapAtTheLastBlankBeforeTheWidth) {
    auto lines = window(11, 4);
    lines->add(green_, "one two three four five");
    // "one two three" is 13 glyphs and breaks after "two"; "three four" is 10 and fits in 11. The
    // blank at a break belongs to neither line.
    EXPECT_EQ(texts(*lines), (std::vector<std::string>{"one two", "three four", "five"}));
    EXPECT_EQ(lines->line(1).colour, green_);
    lines->add(green_, "short");
    EXPECT_EQ(lines->lineCount(), 4);
}

TEST_F(MenuTextLinesTest, AWordLongerThanTheWindowStaysOnItsOwnLine) {
    auto lines = window(6, 4);
    lines->add(green_, "ab extraordinarily cd");
    // The 15 letters do not fit in 6 glyphs, but a word is never split; the break comes at the
    // blank on either side of it.
    EXPECT_EQ(texts(*lines), (std::vector<std::string>{"ab", "extraordinarily", "cd"}));
    lines->add(green_, "incomprehensibilities");
    // Index 3 shows that a long word at the start of a text puts no empty line before itself.
    EXPECT_EQ(lines->line(3).text, "incomprehensibilities");
}

TEST_F(MenuTextLinesTest, TheHundredAndFirstLineDropsTheTenOldest) {
    auto lines = window(20, 5);
    for (int i = 1; i <= MENU_TEXT_LINES_MAX; ++i)
        lines->add(green_, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(lines->lineCount(), 100);
    lines->add(green_, "line 101");
    ASSERT_EQ(lines->lineCount(), 91);
    EXPECT_EQ(lines->line(0).text, "line 11");
    EXPECT_EQ(lines->line(90).text, "line 101");
}

TEST_F(MenuTextLinesTest, TheWindowFollowsTheEndAndDrawsItsRowsInTheirColours) {
    auto lines = window(20, 3);
    const uint16_t colours[] = {colour(255, 0, 0), colour(0, 255, 0), colour(0, 0, 255), colour(255, 255, 0)};
    lines->add(colours[0], "a");
    EXPECT_EQ(lines->scrollBar().firstRow(), 0);
    lines->add(colours[1], "b");
    lines->add(colours[2], "c");
    lines->add(colours[3], "d");
    EXPECT_EQ(lines->scrollBar().totalRows(), 4);
    EXPECT_EQ(lines->scrollBar().visibleRows(), 3);
    // Four lines in three rows: the first row shown is 4 - 3 = 1, which hides "a".
    EXPECT_EQ(lines->scrollBar().firstRow(), 1);
    lines->draw();
    // Rows 0 to 2 show lines b, c and d; nothing is drawn below them or beside the one glyph.
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(pixel(10, 20 + row * TEST_GLYPH_HEIGHT), colours[row + 1]) << row;
    EXPECT_EQ(pixel(10 + TEST_GLYPH_WIDTH, 20), 0);
    EXPECT_EQ(pixel(10, 20 + 3 * TEST_GLYPH_HEIGHT), 0);
    // Deactivating forgets the lines.
    lines->deactivate();
    EXPECT_EQ(lines->lineCount(), 0);
}

} // namespace
