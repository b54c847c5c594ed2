#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_typewriter.h"
#include "platform/win32/string_table.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t LINE_HEIGHT = TEST_GLYPH_HEIGHT;

// Settings from an ini file of the test's host, whose string table names the typewriter's settings.
class MenuTypewriterTest : public WidgetTest {
  protected:
    MenuTypewriterTest() {
        strings_.parse("45 = Game\n58 = TypeDelay\n59 = TypePause\n60 = TypeEndPause\n");
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        writeFile("zqhost.ini", "[Game]\n");
        std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", path("zqhost.ini").c_str());
        hostContext = &context_;
        useIniFile = 1;
        mount();
        openScreen(MASKS_565);
        useTestFont(FONT_PHERMES, 0, 0, 0);
    }
    ~MenuTypewriterTest() override {
        hostContext = nullptr;
        useIniFile = 0;
    }
    // The bytes revealed at each change from `from` until `until`.
    std::vector<std::pair<uint32_t, size_t>> reveals(MenuTypewriter& writer, uint32_t until) {
        std::vector<std::pair<uint32_t, size_t>> seen;
        size_t last = writer.revealed();
        for (; now() < until; win32AdvanceFrameClock()) {
            writer.run();
            if (writer.revealed() != last) {
                last = writer.revealed();
                seen.emplace_back(now(), last);
            }
        }
        return seen;
    }

    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
    MenuFont& font_ = menuFont(FONT_PHERMES);
};

using Reveals = std::vector<std::pair<uint32_t, size_t>>;

TEST_F(MenuTypewriterTest, TimesComeFromTheSettingsOrTheirDefaults) {
    MenuTypewriter plain(0, 0, 200, 100, font_, 0, 0);
    EXPECT_EQ(plain.characterDelay(), 50);
    EXPECT_EQ(plain.pauseDelay(), 250);
    EXPECT_EQ(plain.endDelay(), 5000);
    writeFile("zqhost.ini", "[Game]\nTypeDelay=20\nTypePause=70\nTypeEndPause=900\n");
    MenuTypewriter set(0, 0, 200, 100, font_, 0, 0);
    EXPECT_EQ(set.characterDelay(), 20);
    EXPECT_EQ(set.pauseDelay(), 70);
    EXPECT_EQ(set.endDelay(), 900);
}

TEST_F(MenuTypewriterTest, ATildePausesThenTheEndRestsAndTheTextStartsAgain) {
    MenuTypewriter writer(0, 0, 200, 100, font_, 0, 0);
    writer.setText("a~");
    writer.activate();
    // 'a' after 50 ms; "~" 50 ms later, which is also the end: 250 + 5000 ms more, then 50 ms and a
    // fresh start, whose first character follows 50 ms after.
    EXPECT_EQ(reveals(writer, 6000), (Reveals{{50, 1}, {100, 2}, {5400, 0}, {5450, 1}, {5500, 2}}));
}

TEST_F(MenuTypewriterTest, ATildeInsideTheTextHoldsTheNextCharacter) {
    MenuTypewriter writer(0, 0, 200, 100, font_, 0, 0);
    writer.setText("a~b");
    writer.activate();
    EXPECT_EQ(reveals(writer, 500), (Reveals{{50, 1}, {100, 2}, {400, 3}}));
}

TEST_F(MenuTypewriterTest, PausingStopsTheClockAndResumingShiftsIt) {
    MenuTypewriter writer(0, 0, 200, 100, font_, 0, 0);
    writer.setText("abc");
    writer.activate();
    advanceTo(30);
    writer.togglePause();
    EXPECT_TRUE(writer.paused());
    EXPECT_TRUE(reveals(writer, 1000).empty());
    writer.togglePause();
    EXPECT_EQ(reveals(writer, 1100), (Reveals{{1020, 1}, {1070, 2}}));
}

TEST_F(MenuTypewriterTest, WordsWrapWholeAndTheTextScrollsUpWhenItFillsTheBox) {
    // Room for 5 glyphs a line (margin 8 of 48) and two lines of 10 pixels (box 25 high).
    MenuTypewriter writer(100, 50, 48, 25, font_, 8, 0);
    writer.setText("abc de~fgh ij\nk");
    writer.activate();
    // Everything revealed (15 characters and a pause take about a second) and the end's rest not over.
    for (; now() < 3000; win32AdvanceFrameClock())
        writer.run();
    ASSERT_EQ(writer.revealed(), writer.text().size());
    // Four lines in a box of two: it scrolled until the last one fits above its bottom. The lines
    // "abc", "defgh", "ij" and "k" lie 10 pixels apart from y 50 - 16 = 34; the box cuts off what lies
    // above y 50.
    EXPECT_EQ(writer.scrollOffset(), -16);
    clearScreen();
    writer.draw();
    const uint16_t white = colour(255, 255, 255);
    const auto inkAt = [&](int32_t column, int32_t y) { return pixel(108 + column * 8, y) == white; };
    EXPECT_FALSE(inkAt(0, 49));                // "abc" and the top of "defgh", above the box
    EXPECT_TRUE(inkAt(0, 50) && inkAt(4, 53)); // "defgh": the word moved to the next line whole
    EXPECT_FALSE(inkAt(5, 50));
    EXPECT_TRUE(inkAt(0, 54) && inkAt(1, 63)); // "ij"
    EXPECT_FALSE(inkAt(2, 54));
    EXPECT_TRUE(inkAt(0, 64) && inkAt(0, 73)); // "k" after the line feed
    EXPECT_FALSE(inkAt(1, 64));
    EXPECT_FALSE(inkAt(0, 74));
    EXPECT_EQ(pixel(107, 64), 0); // the left margin
}

TEST_F(MenuTypewriterTest, NextPageRevealsTheFollowingLinesAtOnceAndStartsAgainPastTheEnd) {
    // Two lines a page; the lines are "abc", "defgh", "ij", "k lmn" and "op".
    MenuTypewriter writer(100, 50, 48, 25, font_, 8, 0);
    const std::string text = "abc de~fgh ij\nk lmn\nop";
    writer.setText(text.c_str());
    writer.activate();
    writer.nextPage();
    // Lines 2 and 3 come to the top, revealed whole; the line feed that opens line 4 waits.
    EXPECT_EQ(writer.scrollOffset(), -2 * LINE_HEIGHT);
    EXPECT_EQ(writer.revealed(), text.find("\nop"));
    writer.nextPage();
    EXPECT_EQ(writer.scrollOffset(), -4 * LINE_HEIGHT);
    EXPECT_EQ(writer.revealed(), text.size());
    // Nothing lies past this page: the text starts again.
    writer.nextPage();
    EXPECT_EQ(writer.scrollOffset(), 0);
    EXPECT_EQ(writer.revealed(), 0u);
}

} // namespace
