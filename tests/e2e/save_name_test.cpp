// zqhost runs the demo battle headless: the save key opens the save page, and letters typed at once
// appear in its name field.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/menu_art.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The save page's table and its name rectangle.
constexpr int32_t SAVEGAME_TABLE = 31;
constexpr size_t NAME_RECT = 10;
constexpr const char* OPEN_SAVE_PAGE = "5 keydown F5\n6 keyup F5\n";

// The name field's light text (the list's selected colours) on its dark well.
bool isNameText(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > 180 && c.g > 160 && c.b < 150;
}

class SaveNameShot : public DemoScreenshotTest {};

TEST_F(SaveNameShot, LettersTypedOnTheSavePageAppearInTheNameField) {
    // The menu window is centred as a message box: on whole 16-column and 8-row steps.
    const int32_t windowLeft = ((DEMO_SHOT_WIDTH - MENU_ART_WIDTH) / 2) & ~15;
    const int32_t windowTop = ((DEMO_SHOT_HEIGHT - MENU_ART_HEIGHT) / 2) & ~7;
    const PanelRect name = menuPageRects(SAVEGAME_TABLE).at(NAME_RECT);
    const auto letters = [&](const RgbImage& shot) {
        int32_t count = 0;
        for (int32_t y = windowTop + name.top; y <= windowTop + name.bottom; ++y)
            for (int32_t x = windowLeft + name.left; x <= windowLeft + name.right; ++x)
                count += isNameText(shot.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) ? 1 : 0;
        return count;
    };
    const RgbImage page = shoot("page", OPEN_SAVE_PAGE, 20);
    const RgbImage typed = shoot("typed", std::string(OPEN_SAVE_PAGE) + "12 text BATTLE\n", 20);
    ASSERT_FALSE(page.rgb.empty());
    ASSERT_FALSE(typed.rgb.empty());
    // The empty field shows at most the caret; six letters add a few dozen pixels each.
    EXPECT_LT(letters(page), 20);
    EXPECT_GT(letters(typed), letters(page) + 80);
}

} // namespace
