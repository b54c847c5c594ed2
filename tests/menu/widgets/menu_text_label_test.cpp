#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_text_label.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/graphics_stand_ins.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t LINE_HEIGHT = 12;

class MenuTextLabelTest : public WidgetTest {
  protected:
    MenuTextLabelTest() {
        openScreen(MASKS_565);
        menuFont(FONT_PHERMES).setLineHeight(LINE_HEIGHT);
        drawnTexts().clear();
    }
    const DrawnText& drawnOnce(MenuTextLabel& label) {
        drawnTexts().clear();
        label.draw();
        EXPECT_EQ(drawnTexts().size(), 1u);
        return drawnTexts().front();
    }
};

TEST_F(MenuTextLabelTest, CentringMovesNarrowTextsAndTallLinesOnly) {
    MenuTextLabel label(100, 50, 80, 20, "abc");
    EXPECT_EQ(label.colour(), 0xFFFF); // white
    const DrawnText& left = drawnOnce(label);
    EXPECT_EQ(left.x, 100);
    EXPECT_EQ(left.y, 50);
    EXPECT_EQ(left.font, &menuFont(FONT_PHERMES));
    label.setCentred(true);
    const DrawnText& centred = drawnOnce(label);
    EXPECT_EQ(centred.x, 100 + (80 - 24) / 2);
    EXPECT_EQ(centred.y, 50 + (20 - LINE_HEIGHT) / 2);
    // A text wider than the box starts at its left edge even when centred.
    label.setText("abcdefghijkl");
    EXPECT_EQ(drawnOnce(label).x, 100);
    // A line taller than the box is centred on it whatever the flag.
    MenuTextLabel low(10, 10, 200, 6, "x");
    EXPECT_EQ(drawnOnce(low).y, 10 + (6 - LINE_HEIGHT) / 2);
}

TEST_F(MenuTextLabelTest, NoTextOrHiddenDrawsNothing) {
    MenuTextLabel label(0, 0, 50, 20, nullptr);
    label.draw();
    label.setText("shown");
    label.setVisible(false);
    label.draw();
    EXPECT_TRUE(drawnTexts().empty());
    label.setVisible(true);
    EXPECT_EQ(drawnOnce(label).text, "shown");
    label.setText(nullptr);
    EXPECT_EQ(label.text(), nullptr);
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
