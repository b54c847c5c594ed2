#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_text_label.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

namespace {

class MenuTextLabelTest : public WidgetTest {
  protected:
    MenuTextLabelTest() {
        mount();
        openScreen(MASKS_565);
        useTestFont(FONT_PHERMES, 0, 0, 0);
        white_ = colour(255, 255, 255);
    }
    // Draws the label on a cleared screen: whether its ink starts at exactly (x, y).
    bool drawnAt(MenuTextLabel& label, int32_t x, int32_t y) {
        clearScreen();
        label.draw();
        return pixel(x, y) == white_ && pixel(x - 1, y) == 0 && pixel(x, y - 1) == 0;
    }
    uint16_t white_ = 0;
};

TEST_F(MenuTextLabelTest, CentringMovesNarrowTextsAndTallLinesOnly) {
    MenuTextLabel label(100, 50, 80, 20, "abc");
    EXPECT_EQ(label.colour(), white_);
    EXPECT_TRUE(drawnAt(label, 100, 50));
    label.setCentred(true);
    EXPECT_TRUE(drawnAt(label, 100 + (80 - 24) / 2, 50 + (20 - TEST_GLYPH_HEIGHT) / 2));
    // A text wider than the box starts at its left edge even when centred.
    label.setText("abcdefghijkl");
    EXPECT_TRUE(drawnAt(label, 100, 55));
    // A line taller than the box is centred on it whatever the flag.
    MenuTextLabel low(10, 10, 200, 6, "x");
    EXPECT_TRUE(drawnAt(low, 10, 10 + (6 - TEST_GLYPH_HEIGHT) / 2));
}

TEST_F(MenuTextLabelTest, NoTextOrHiddenDrawsNothing) {
    MenuTextLabel label(0, 0, 50, 20, nullptr);
    clearScreen();
    label.draw();
    label.setText("shown");
    label.setVisible(false);
    label.draw();
    EXPECT_EQ(pixel(0, 0), 0);
    label.setVisible(true);
    clearScreen();
    label.draw();
    EXPECT_EQ(pixel(0, 0), white_);
    label.setText(nullptr);
    EXPECT_EQ(label.text(), nullptr);
    clearScreen();
    label.draw();
    EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(MenuTextLabelTest, TheRegionGoesWithTheLabel) {
    {
        MenuTextLabel label(30, 40, 50, 20, "link");
        label.setRegion(77, REGION_LEFT_DOWN);
        const HotRegion* region = HotRegions::find(77);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->x, 30);
        EXPECT_EQ(region->width, 50);
        EXPECT_EQ(region->priority, MENU_REGION_PRIORITY);
    }
    EXPECT_EQ(HotRegions::find(77), nullptr);
}

} // namespace
