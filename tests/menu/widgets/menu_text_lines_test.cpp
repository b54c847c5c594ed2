#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_text_lines.h"
#include "tests/menu/widgets/graphics_stand_ins.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t LINE_HEIGHT = 10;
constexpr uint16_t GREEN = 0x07E0;

class MenuTextLinesTest : public WidgetTest {
  protected:
    MenuTextLinesTest() {
        font_.setLineHeight(LINE_HEIGHT);
        drawnTexts().clear();
    }
    // A window `columns` glyphs wide and `rows` lines high.
    std::unique_ptr<MenuTextLines> window(int32_t columns, int32_t rows) {
        auto lines = std::make_unique<MenuTextLines>(
            90, 10, 20, columns * STAND_IN_GLYPH_WIDTH, rows * LINE_HEIGHT + 5,
            std::make_unique<MenuScrollBar>(91, 10 + columns * STAND_IN_GLYPH_WIDTH, 20, rows * LINE_HEIGHT),
            font_);
        lines->activate();
        return lines;
    }
    std::vector<std::string> texts(const MenuTextLines& lines) {
        std::vector<std::string> all;
        for (int32_t i = 0; i < lines.lineCount(); ++i)
            all.push_back(lines.line(i).text);
        return all;
    }
    MenuFont& font_ = menuFont(FONT_PHERMES);
};

TEST_F(MenuTextLinesTest, TextsWrapAtTheLastBlankBeforeTheWidth) {
    auto lines = window(11, 4);
    lines->add(GREEN, "one two three four five");
    EXPECT_EQ(texts(*lines), (std::vector<std::string>{"one two", "three four", "five"}));
    EXPECT_EQ(lines->line(1).colour, GREEN);
    lines->add(GREEN, "short");
    EXPECT_EQ(lines->lineCount(), 4);
}

TEST_F(MenuTextLinesTest, AWordLongerThanTheWindowStaysOnItsOwnLine) {
    auto lines = window(6, 4);
    lines->add(GREEN, "ab extraordinarily cd");
    EXPECT_EQ(texts(*lines), (std::vector<std::string>{"ab", "extraordinarily", "cd"}));
    lines->add(GREEN, "incomprehensibilities");
    EXPECT_EQ(lines->line(3).text, "incomprehensibilities");
}

TEST_F(MenuTextLinesTest, TheHundredAndFirstLineDropsTheTenOldest) {
    auto lines = window(20, 5);
    for (int i = 1; i <= MENU_TEXT_LINES_MAX; ++i)
        lines->add(GREEN, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(lines->lineCount(), 100);
    lines->add(GREEN, "line 101");
    ASSERT_EQ(lines->lineCount(), 91);
    EXPECT_EQ(lines->line(0).text, "line 11");
    EXPECT_EQ(lines->line(90).text, "line 101");
}

TEST_F(MenuTextLinesTest, TheWindowFollowsTheEndAndDrawsItsRows) {
    auto lines = window(20, 3);
    lines->add(GREEN, "a");
    EXPECT_EQ(lines->scrollBar().firstRow(), 0);
    lines->add(GREEN, "b");
    lines->add(GREEN, "c");
    lines->add(GREEN, "d");
    EXPECT_EQ(lines->scrollBar().totalRows(), 4);
    EXPECT_EQ(lines->scrollBar().visibleRows(), 3);
    EXPECT_EQ(lines->scrollBar().firstRow(), 1);
    lines->draw();
    ASSERT_EQ(drawnTexts().size(), 3u);
    EXPECT_EQ(drawnTexts()[0].text, "b");
    EXPECT_EQ(drawnTexts()[0].y, 20);
    EXPECT_EQ(drawnTexts()[2].text, "d");
    EXPECT_EQ(drawnTexts()[2].y, 20 + 2 * LINE_HEIGHT);
    EXPECT_EQ(drawnTexts()[2].x, 10);
    // Deactivating forgets the lines.
    lines->deactivate();
    EXPECT_EQ(lines->lineCount(), 0);
}

} // namespace
