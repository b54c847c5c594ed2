#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_choice.h"
#include "tests/menu/widgets/widget_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t NORMAL_RGB = 0x2060A0;
constexpr uint32_t PRESSED_RGB = 0xA06020;
constexpr uint32_t DISABLED_RGB = 0x808080;

// Each font of a text choice in a colour of its own, so the screen tells which one drew.
class MenuChoiceDrawTest : public WidgetTest {
  protected:
    MenuChoiceDrawTest() {
        mount();
        openScreen(MASKS_565);
        useTestFont(FONT_PLASTILIN1_M, 255, 0, 0);
        useTestFont(FONT_PLASTILIN2_M, 0, 255, 0);
        useTestFont(FONT_PLASTILIN3_M, 0, 0, 255);
        plain_ = colour(255, 0, 0);
        pressed_ = colour(0, 0, 255);
    }
    void press(uint32_t id) {
        mouseInput.leftButton = 1;
        InputEvents::push(id, REGION_LEFT_DOWN, 1, 1);
    }
    // Frames 0, 1, 2 of a button at (300, 100), 120 x 40: normal, pressed, disabled.
    MemoryPack buttons_{{{300, 100, 120, 40}, {300, 100, 120, 40}, {300, 100, 120, 40}},
                        {NORMAL_RGB, PRESSED_RGB, DISABLED_RGB}};
    uint16_t plain_ = 0;
    uint16_t pressed_ = 0;
};

TEST_F(MenuChoiceDrawTest, ATextChoiceCentresItsLabelInTheFontOfItsState) {
    MenuChoice button(&buttons_.pack(), 0, 40, MenuChoiceStyle::SMALL);
    button.activate();
    button.setLabel("Quit", "_", 'Q');
    button.draw();
    // 4 glyphs of 8 in 120: from x 300 + 44; (40 - 10) / 2 - 5 below the top: y 110.
    EXPECT_EQ(pixel(344, 110), plain_);
    EXPECT_EQ(pixel(375, 119), plain_);
    EXPECT_EQ(pixel(343, 110), 0);
    EXPECT_EQ(pixel(376, 110), 0);
    EXPECT_EQ(pixel(344, 109), 0);
    EXPECT_EQ(pixel(305, 105), 0); // a text choice leaves its frame to the background
    press(40);
    runAndRead(button);
    clearScreen();
    button.draw();
    // 5 pixels higher while pressed.
    EXPECT_EQ(pixel(344, 105), pressed_);
    EXPECT_EQ(pixel(344, 104), 0);
    EXPECT_EQ(pixel(344, 115), 0);
    EXPECT_EQ(screen_->clipRight, 799);
}

TEST_F(MenuChoiceDrawTest, APictureChoiceDrawsItsFrameByState) {
    MenuChoice button(&buttons_.pack(), 0, 41, MenuChoiceStyle::SMALL);
    button.setPictureOnly(true);
    button.activate();
    button.draw();
    EXPECT_EQ(pixel(310, 110), rgbTo565(NORMAL_RGB));
    EXPECT_EQ(pixel(299, 110), 0);
    press(41);
    runAndRead(button);
    button.draw();
    EXPECT_EQ(pixel(310, 110), rgbTo565(PRESSED_RGB));
    button.setEnabled(false);
    button.draw();
    EXPECT_EQ(pixel(310, 110), rgbTo565(DISABLED_RGB));
    button.setVisible(false);
    clearScreen();
    button.draw();
    EXPECT_EQ(pixel(310, 110), 0);
}

} // namespace
