#pragma once
// Writes "loadscr.dat", the pictures of the loading screen and of the save-progress window: the
// pictures' palette, the layout record, a player row's frame, bar and finished mark, the save window
// and its bar, the names' font with its brightness ramp, and three backgrounds with their palettes.
#include "tools/sprite/glyph_font_writer.h"
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the parts of a player row lie, relative to the row (the numbers of the layout record): the
// name above the bar, the finished mark right of it. The record is also the save window's rectangle
// table, whose rectangle 4 (the row's bar numbers) the window reads as its bar's left, top + 26, width
// and height: the numbers suit both.
struct LoadScreenLayoutSource {
    int32_t nameLeft = 8, nameY = 20, nameRight = 535;
    int32_t barLeft = 16, barTop = 28, barRight = 512, barBottom = 41;
    int32_t markX = 520, markY = 27;
};

// The row frame's size (the row block of the screen is 544 pixels wide) and the save window's.
constexpr int32_t LOADSCR_FRAME_WIDTH = 544;
constexpr int32_t LOADSCR_FRAME_HEIGHT = 48;
constexpr int32_t LOADSCR_SAVE_WIDTH = 544;
constexpr int32_t LOADSCR_SAVE_HEIGHT = 24;
constexpr int32_t LOADSCR_SAVE_BAR_HEIGHT = 12;

// The glyphs of the names' font: capitals, digits and every printable sign of ASCII, 5 x 7 pixels with one
// column of spacing; small letters use the capitals. Glyph pixels are colour 31 of the brightness ramp.
GlyphFontSource loadScreenGlyphs();
// The same glyphs in one colour: their pixels are entry 0 of the colour table they are drawn with,
// for texts that take their colour from where a table starts (a player's entry of the user colours).
GlyphFontSource singleColourGlyphs();
// Draws a text of these glyphs into a picture, the top of its letters at `top`: small letters as
// capitals, codes without a glyph as a blank.
void drawGlyphText(SpritePicture& picture, int32_t left, int32_t top, const std::string& text, uint32_t rgb);
// The width such a text takes, in pixels.
int32_t glyphTextWidth(const std::string& text);
// The glyphs laid out as the text drawer reads a font: the 256 glyph offsets, no page or plane
// tables, the baseline and line height, then the frames.
std::vector<uint8_t> writeTextFont(const GlyphFontSource& source, uint8_t baseline, uint8_t height);

// The records of the pack, in record order (records 2 and 5 are empty); the pictures are sized from
// the layout.
std::vector<std::vector<uint8_t>> loadScreenRecords(const LoadScreenLayoutSource& layout = {});
// The layout record (record 1) alone, for a pack whose numbers do not match its pictures.
std::vector<uint8_t> loadScreenLayoutRecord(const LoadScreenLayoutSource& layout);
// False when the file cannot be written.
[[nodiscard]] bool writeLoadScreenFile(const std::string& path);
