#pragma once
// The letter shapes every menu font and every lettered menu picture is drawn from: printable ASCII in a
// cell five pixels wide and nine high (seven above the baseline, two for descenders), scaled and
// outlined by the font writers.
#include "tools/sprite/sprite_picture.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int32_t MENU_GLYPH_COLUMNS = 5;
constexpr int32_t MENU_GLYPH_ASCENT = 7; // rows above the baseline
constexpr int32_t MENU_GLYPH_ROWS = 9;
// Units of room a blank takes.
constexpr int32_t MENU_GLYPH_BLANK = 3;

// A shape: one row of five bits each, the leftmost pixel in bit 4.
struct MenuGlyphShape {
    std::array<uint8_t, MENU_GLYPH_ROWS> rows{};
    bool present = false; // the character has a shape (a blank has one without pixels)
};

// The shape of a character; `present` is false for characters the menu cannot draw.
MenuGlyphShape menuGlyphShape(unsigned char c);
// The shape's inked columns: first and count (count 0 for a blank).
void menuGlyphColumns(const MenuGlyphShape& shape, int32_t& first, int32_t& count);
bool menuGlyphPixel(const MenuGlyphShape& shape, int32_t column, int32_t row);

// A text in the shapes scaled by `scale`, with one unit of room between letters: drawn into a picture
// with the top of its capitals at `top`, or measured.
void drawMenuGlyphText(SpritePicture& picture, int32_t left, int32_t top, const std::string& text,
                       uint32_t rgb, int32_t scale);
int32_t menuGlyphTextWidth(const std::string& text, int32_t scale);
