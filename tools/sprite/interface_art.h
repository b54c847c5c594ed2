#pragma once
// The battle interface's pictures, drawn from simple shapes and labels: "panel.dat" (palette,
// layout rectangles, panel picture, tooltip window, fonts, the panel's own buttons with the "PAUSE"
// and "PAUSED" sign, and a button with a drawn symbol for every order picture), "icon.res" with "icon.pl",
// the zipline font "txtzl.pck", and the animations of the 31 mouse cursors, the minimap's alert marks and the
// order marker. The records, fonts and animations are drawn on the first call and kept for the rest of the
// process: every folder written after that gets the same bytes without drawing them again.
#include "tools/sprite/glyph_font_writer.h"
#include "tools/sprite/sprite_picture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Entries of "panel.dat".
constexpr int32_t PANEL_ENTRY_PALETTE = 0;
constexpr int32_t PANEL_ENTRY_RECTS = 1;
constexpr int32_t PANEL_ENTRY_PICTURE = 2;
constexpr int32_t PANEL_ENTRY_TIP_RECTS = 3;
constexpr int32_t PANEL_ENTRY_TIP_PICTURE = 4;
constexpr int32_t PANEL_ENTRY_TIP_FONT = 5;
constexpr int32_t PANEL_ENTRY_MESSAGE_FONT = 6;
constexpr int32_t PANEL_ENTRY_TIP_DIGITS = 7;
constexpr int32_t PANEL_ENTRY_INTERFACE_FONT = 8;
constexpr int32_t PANEL_ENTRY_MENU = 9; // 9 and 10; save 11, 12; pause 13, 14; load 15, 16
constexpr int32_t PANEL_ENTRY_FIRST_ORDER = 17;
// The last picture the order tables name is 182 with its second frame 183; one spare follows.
constexpr int32_t PANEL_ENTRY_LAST_ORDER = 184;
constexpr int32_t PANEL_ENTRY_COUNT = PANEL_ENTRY_LAST_ORDER + 1;

constexpr size_t PANEL_PALETTE_BYTES = 512;
constexpr size_t PANEL_RECT_BYTES = 16;
// The panel's layout rectangles run to index 55 (the switch button).
constexpr int32_t PANEL_RECT_COUNT = 56;
constexpr int32_t PANEL_WIDTH = 640;
constexpr int32_t PANEL_HEIGHT = 144;
constexpr int32_t PANEL_RECT_MINIMAP = 31;
// Order buttons: every picture from entry 17 on has this size, as have the rectangles they go in.
constexpr int32_t ORDER_BUTTON_WIDTH = 40;
constexpr int32_t ORDER_BUTTON_HEIGHT = 36;
// The tooltip window's rectangle table: box, text offset, then a cell and a bar for each of 5 bars.
constexpr int32_t TIP_RECT_COUNT = 13;

constexpr int32_t ICON_COUNT = 256;
// Icon 0's size is the zipline strip's unit: whole screen blocks, so that the strip's windows meet
// edge to edge.
constexpr int32_t ICON_WIDTH = 48;
constexpr int32_t ICON_HEIGHT = 40;

// A layout rectangle, inclusive corners in window coordinates.
struct PanelRect {
    int32_t left, top, right, bottom;
};

// The panel's layout: the whole panel (0), the twelve order slots (2..13), the minimap's area (31),
// the spy button (32), the plane groups (43..47), menu, save, load and pause (48..51) and the hold
// and switch buttons (53..55). Rectangles no control uses lie in a spare strip, apart from the rest.
std::array<PanelRect, PANEL_RECT_COUNT> panelLayout();

// The interface palette's 256 colours (5-6-5), shared by the panel pictures and the icons.
std::vector<uint16_t> interfaceColours();
// A font laid out so that both readers take it: the glyph tables of the back-end's text slots
// (offsets, then widths from byte 1028) and the engine's font block (the same glyph offsets; page
// tables that lead nowhere; baseline and height at bytes 2168 and 2169); every code has a width.
// Throws std::invalid_argument when the font would reach 65536 bytes, where that stops holding.
std::vector<uint8_t> writeInterfaceFont(const GlyphFontSource& source, uint8_t baseline, uint8_t height);
// The letters, digits and signs of the interface fonts.
GlyphFontSource interfaceGlyphs();

// What the other writers of interface blocks share with the panel's: a rectangle table record (16
// bytes a rectangle), the 512-byte palette record of the interface colours, a picture encoded through
// that palette (each colour becomes the nearest interface colour), and a box's raised outline.
std::vector<uint8_t> rectTableRecord(const std::vector<PanelRect>& rects);
std::vector<uint8_t> interfacePaletteRecord();
std::vector<uint8_t> encodeInterfacePicture(const SpritePicture& picture);
void outlineInterfaceBox(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height);

// The records of "panel.dat" and of "icon.res", in record order.
const std::vector<std::vector<uint8_t>>& panelRecords();
const std::vector<std::vector<uint8_t>>& iconRecords();
// "icon.pl": the 256 colours of the icons.
std::vector<uint8_t> iconPalette();
// "txtzl.pck".
const std::vector<uint8_t>& ziplineFont();

// One animation file: its frames, variant after variant, encoded for the plain palette format, its
// palette (".col") and the description line's numbers.
struct InterfaceAnimation {
    std::string file; // base name, at most 15 characters
    int32_t variants = 1;
    std::string speed = "1"; // frames per tick, as the description writes it
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> col;
};

// A cursor: its name in "misc\mouse", its animation description and that description's files, one
// per sub-animation.
struct CursorAnimation {
    std::string cursor;
    std::string animation;
    std::vector<InterfaceAnimation> subAnimations;
};

// The 31 cursors' names in index order.
const std::array<const char*, 31>& cursorNames();
// The largest side of a cursor frame, which the save-under keeps.
constexpr int32_t CURSOR_MAX_SIDE = 64;
const std::vector<CursorAnimation>& cursorAnimations();
// "miniani": one file per mark kind 0..2, a ring that grows twice, slow enough to be seen (a mark's
// frame is its age in milliseconds times the speed, over 32768); "mapack": the order marker.
const std::vector<InterfaceAnimation>& minimapMarkAnimations();
const InterfaceAnimation& orderMarkerAnimation();
