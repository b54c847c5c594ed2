#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_choice.h"
#include "tests/menu/widgets/graphics_stand_ins.h"
#include "tests/menu/widgets/widget_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t LINE_HEIGHT = 20;
constexpr uint32_t NORMAL_RGB = 0x2060A0;
constexpr uint32_t PRESSED_RGB = 0xA06020;
constexpr uint32_t DISABLED_RGB = 0x808080;

class MenuChoiceDrawTest : public WidgetTest {
  protected:
    MenuChoiceDrawTest() {
        openScreen(MASKS_565);
        for (int id = 0; id < MENU_FONT_COUNT; ++id)
            menuFont(static_cast<MenuFontId>(id)).setLineHeight(LINE_HEIGHT);
        drawnTexts().clear();
    }
    uint16_t pixel(int32_t x, int32_t y) const {
        return screen_->workBuffer[static_cast<size_t>(y) * (screen_->pitch / 2) + x];
    }
    // Frames 0, 1, 2 of a button at (300, 100), 120 x 40: normal, pressed, disabled.
    MemoryPack buttons_{{{300, 100, 120, 40}, {300, 100, 120, 40}, {300, 100, 120, 40}},
                        {NORMAL_RGB, PRESSED_RGB, DISABLED_RGB}};
};

TEST_F(MenuChoiceDrawTest, ATextChoiceCentresItsLabelAndMaskInTheFontOfItsState) {
    MenuChoice button(&buttons_.pack(), 0, 40, MenuChoiceStyle::SMALL);
    button.activate();
    button.setLabel("Quit", "_", 'Q');
    button.draw();
    // 4 glyphs of 8 in 120: x 300 + 44; (40 - 20) / 2 - 5 below the top.
    ASSERT_EQ(drawnTexts().size(), 2u);
    EXPECT_EQ(drawnTexts()[0].text, "Quit");
    EXPECT_EQ(drawnTexts()[0].x, 344);
    EXPECT_EQ(drawnTexts()[0].y, 105);
    EXPECT_EQ(drawnTexts()[0].font, &menuFont(FONT_PLASTILIN1_M));
    EXPECT_EQ(drawnTexts()[1].text, "_");
    EXPECT_EQ(drawnTexts()[1].x, 344);
    EXPECT_EQ(drawnTexts()[1].y, 105);
    EXPECT_EQ(pixel(305, 105), 0); // a text choice leaves its frame to the background

    mouseInput.leftButton = 1;
    InputEvents::push(40, REGION_LEFT_DOWN, 1, 1);
    runAndRead(button);
    drawnTexts().clear();
    button.draw();
    ASSERT_EQ(drawnTexts().size(), 2u);
    EXPECT_EQ(drawnTexts()[0].y, 100); // 5 pixels higher while pressed
    EXPECT_EQ(drawnTexts()[0].font, &menuFont(FONT_PLASTILIN3_M));
}

TEST_F(MenuChoiceDrawTest, APictureChoiceDrawsItsFrameByState) {
    MenuChoice button(&buttons_.pack(), 0, 41, MenuChoiceStyle::SMALL);
    button.setPictureOnly(true);
    button.activate();
    button.draw();
    EXPECT_EQ(pixel(310, 110), rgbTo565(NORMAL_RGB));
    EXPECT_EQ(pixel(299, 110), 0);
    mouseInput.leftButton = 1;
    InputEvents::push(41, REGION_LEFT_DOWN, 1, 1);
    runAndRead(button);
    button.draw();
    EXPECT_EQ(pixel(310, 110), rgbTo565(PRESSED_RGB));
    button.setEnabled(false);
    button.draw();
    EXPECT_EQ(pixel(310, 110), rgbTo565(DISABLED_RGB));
    button.setVisible(false);
    screen_->draw.fillRect(0, 0, 800, 600, 0);
    button.draw();
    EXPECT_EQ(pixel(310, 110), 0);
    EXPECT_TRUE(drawnTexts().empty());
}

} // namespace
