#pragma once
// The menu's nine fonts: "font_comic30", a sprite pack whose frame c is the glyph of byte c (7-bit
// palette frames in one colour, index 1, which the menu sets to the text colour), and eight bitmap fonts
// in the engine's font format (".fnt") with a 256-entry palette (".pl") whose green channel is each
// entry's shade: the menu tints a font by it, or draws the palette's own colours.
#include <cstdint>
#include <string>
#include <vector>

// A bitmap font's two files.
struct MenuBitmapFont {
    std::string name; // without extension
    std::vector<uint8_t> fnt;
    std::vector<uint8_t> pl; // 256 little-endian 5-6-5 colours
    uint8_t baseline = 0;    // rows above the baseline, which the menu takes as the line height
};

constexpr const char* MENU_SPRITE_FONT = "font_comic30";
constexpr int32_t MENU_SPRITE_FONT_HEIGHT = 30;

// The eight bitmap fonts in the order the menu names them: "font_plastilin1" (button labels), "...3"
// (pressed), "...2" (under the mouse), the three smaller "_m" fonts, "font_plastilin_s" (captions, its
// "%" is the check box's tick) and "font_phermes" (lists, fields and messages, white: the menu tints it).
const std::vector<MenuBitmapFont>& menuBitmapFonts();
// The sprite-pack font's ".pck" bytes.
const std::vector<uint8_t>& menuSpriteFont();
