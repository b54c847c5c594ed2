#pragma once
// What the widget tests see of the graphics stand-ins: the text the fonts drew, and a fixed glyph size.
#include "menu/graphics/menu_graphics.h"

#include <cstdint>
#include <string>
#include <vector>

// Every glyph of the stand-in fonts is this wide; their line height is what the test sets.
constexpr int32_t STAND_IN_GLYPH_WIDTH = 8;

struct DrawnText {
    const MenuFont* font;
    int32_t x, y;
    std::string text;
};
// What the fonts drew since the last clear (drawChar adds one character at a time).
std::vector<DrawnText>& drawnTexts();
