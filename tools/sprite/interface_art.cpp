#include "tools/sprite/interface_art.h"

#include "draw/glyph_font.h"
#include "engine/bytes/little_endian.h"
#include "engine/font/font.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/loadscr_writer.h"
#include "tools/sprite/order_symbols.h"
#include "tools/sprite/picture_shapes.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/unit_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// The interface's colours: every picture of the panel and the icons is drawn with these alone.
constexpr uint32_t INK_DARK = 0x101418;
constexpr uint32_t PANEL_BODY = 0x3A4230;
constexpr uint32_t PANEL_LIGHT = 0x6A7458;
constexpr uint32_t PANEL_SHADE = 0x22281C;
constexpr uint32_t MINIMAP_WELL = 0x181C14;
constexpr uint32_t BUTTON_FACE = 0x56603E;
constexpr uint32_t BUTTON_PRESSED = 0x3C4628;
constexpr uint32_t BUTTON_GREY = 0x4A4A4A;
constexpr uint32_t LABEL = 0xF0E8C0;
constexpr uint32_t LABEL_DIM = 0x9A9A88;
constexpr uint32_t TIP_BODY = 0x20282C;
constexpr uint32_t TIP_EDGE = 0x8090A0;
constexpr uint32_t ICON_BODY = 0x485860;
constexpr uint32_t ICON_SHAPE = 0x2C3A24;
constexpr uint32_t ICON_FRAME = 0xF0D040;
constexpr uint32_t SEAT_CREW = 0x40C040;
constexpr uint32_t SEAT_OTHER = 0xC04040;
constexpr uint32_t INTERFACE_RGB[] = {INK_DARK,    PANEL_BODY,     PANEL_LIGHT, PANEL_SHADE, MINIMAP_WELL,
                                      BUTTON_FACE, BUTTON_PRESSED, BUTTON_GREY, LABEL,       LABEL_DIM,
                                      TIP_BODY,    TIP_EDGE,       ICON_BODY,   ICON_SHAPE,  ICON_FRAME,
                                      SEAT_CREW,   SEAT_OTHER};

// Labels: 3 x 5 pixel letters and digits, rows of 3 bits with the leftmost pixel in bit 2.
struct LabelGlyph {
    char code;
    uint8_t rows[5];
};
constexpr LabelGlyph LABEL_GLYPHS[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {7, 5, 5, 5, 7}}, {'P', {6, 5, 6, 4, 4}}, {'S', {7, 4, 7, 1, 7}}, {'U', {5, 5, 5, 5, 7}},
    {'V', {5, 5, 5, 5, 2}}, {'Y', {5, 5, 2, 2, 2}},
};
constexpr int32_t LABEL_ADVANCE = 4;
// Below this size no pair of glyph widths, read as an engine font's page offset, lands in the font.
constexpr size_t FONT_PAGE_LIMIT = 65536;

int32_t labelWidth(const std::string& text) {
    return text.empty() ? 0 : static_cast<int32_t>(text.size()) * LABEL_ADVANCE - 1;
}

void label(SpritePicture& picture, int32_t left, int32_t top, const std::string& text, uint32_t rgb) {
    int32_t x = left;
    for (char c : text) {
        for (const LabelGlyph& glyph : LABEL_GLYPHS)
            if (glyph.code == c)
                for (int32_t row = 0; row < 5; ++row)
                    for (int32_t col = 0; col < 3; ++col)
                        if ((glyph.rows[row] >> (2 - col)) & 1)
                            plot(picture, x + col, top + row, rgb);
        x += LABEL_ADVANCE;
    }
}

std::vector<uint8_t> encode(const SpritePicture& picture, const SpritePalette& palette, int32_t hotX = 0,
                            int32_t hotY = 0, bool trim = false) {
    SpriteEncodeOptions options;
    options.palette = &palette;
    options.trim = trim;
    options.hotX = hotX;
    options.hotY = hotY;
    return encodeSpriteFrame(picture, options);
}

std::vector<uint8_t> rectBytes(const std::vector<PanelRect>& rects) {
    std::vector<uint8_t> bytes(rects.size() * PANEL_RECT_BYTES);
    for (size_t i = 0; i < rects.size(); ++i) {
        uint8_t* at = bytes.data() + i * PANEL_RECT_BYTES;
        storeU32LE(at, static_cast<uint32_t>(rects[i].left));
        storeU32LE(at + 4, static_cast<uint32_t>(rects[i].top));
        storeU32LE(at + 8, static_cast<uint32_t>(rects[i].right));
        storeU32LE(at + 12, static_cast<uint32_t>(rects[i].bottom));
    }
    return bytes;
}

PanelRect boxAt(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, left + width - 1, top + height - 1};
}

// Where the order buttons' columns and rows lie on the panel. The open chat line is written 45 rows
// above the screen's bottom from column 400 on, its glyphs reaching 9 rows above that: the band
// between the second and the third row stays free of buttons, so that the typed text reads on the
// panel's plain face.
constexpr int32_t SLOTS_LEFT = 300;
constexpr int32_t ROW_TOPS[3] = {4, 44, 104};
constexpr int32_t BUTTON_STEP_X = 44;
constexpr int32_t SIDE_LEFT = 480;  // plane groups, spy and hold buttons: three more columns
constexpr int32_t SMALL_LEFT = 612; // menu, save, load
constexpr int32_t SMALL_WIDTH = 28;
constexpr int32_t SMALL_HEIGHT = 24;
constexpr int32_t SMALL_STEP = 26;
// The pause button reads "PAUSE" and, pressed, "PAUSED": its two pictures are also the blinking pause
// sign over the battlefield, which so says both. It lies in the free band left of the chat line.
constexpr int32_t PAUSE_WIDTH = 80;
constexpr int32_t PAUSE_HEIGHT = 21;
constexpr int32_t PAUSE_TOP = 81;
constexpr int32_t PAUSE_LETTER_SCALE = 3;

// Which frame of its button a picture from entry 17 on is (0 raised, 1 pressed, 2 greyed), and the
// entry of the button's first frame: the order tables start two-frame buttons at the odd entries
// 17..165 and 176..182 and three-frame ones at 29, 32 and 167, 170, 173.
int32_t orderFrame(int32_t entry, int32_t& first) {
    int32_t start = 17, frames = 2;
    if (entry >= 29 && entry <= 31)
        start = 29, frames = 3;
    else if (entry >= 32 && entry <= 34)
        start = 32, frames = 3;
    else if (entry >= 35 && entry <= 166)
        start = 35;
    else if (entry >= 167 && entry <= 175)
        start = 167, frames = 3;
    else if (entry >= 176)
        start = 176;
    const int32_t frame = (entry - start) % frames;
    first = entry - frame;
    return frame;
}

SpritePicture buttonPicture(int32_t width, int32_t height, int32_t frame, const std::string& text) {
    const uint32_t face = frame == 0 ? BUTTON_FACE : frame == 1 ? BUTTON_PRESSED : BUTTON_GREY;
    SpritePicture picture(width, height, face);
    if (frame == 1)
        outline(picture, 0, 0, width, height, INK_DARK, PANEL_LIGHT);
    else
        outline(picture, 0, 0, width, height, PANEL_LIGHT, INK_DARK);
    const int32_t shift = frame == 1 ? 1 : 0;
    label(picture, (width - labelWidth(text)) / 2 + shift, (height - 5) / 2 + shift, text,
          frame == 2 ? LABEL_DIM : LABEL);
    return picture;
}

// An order button: its symbol, or its picture number where no symbol is drawn for it.
SpritePicture orderButtonPicture(int32_t first, int32_t frame) {
    if (!hasOrderSymbol(first))
        return buttonPicture(ORDER_BUTTON_WIDTH, ORDER_BUTTON_HEIGHT, frame, std::to_string(first));
    SpritePicture picture = buttonPicture(ORDER_BUTTON_WIDTH, ORDER_BUTTON_HEIGHT, frame, "");
    const int32_t shift = frame == 1 ? 1 : 0;
    drawOrderSymbol(picture, first, shift, shift, orderInk(frame, LABEL_DIM));
    return picture;
}

// The pause sign in letters three times the labels' size: raised (0) "PAUSE", what the button does
// while the battle runs, and pressed (1) "PAUSED".
SpritePicture pausePicture(int32_t frame) {
    SpritePicture picture = buttonPicture(PAUSE_WIDTH, PAUSE_HEIGHT, frame, "");
    const std::string text = frame == 1 ? "PAUSED" : "PAUSE";
    const int32_t scale = PAUSE_LETTER_SCALE;
    const int32_t width = static_cast<int32_t>(text.size()) * LABEL_ADVANCE * scale - scale;
    const int32_t shift = frame == 1 ? 1 : 0;
    SpritePicture letters(labelWidth(text), 5);
    label(letters, 0, 0, text, LABEL);
    const int32_t left = (PAUSE_WIDTH - width) / 2 + shift;
    const int32_t top = (PAUSE_HEIGHT - 5 * scale) / 2 + shift;
    for (int32_t y = 0; y < letters.height; ++y)
        for (int32_t x = 0; x < letters.width; ++x)
            if (!letters.transparentAt(x, y, SPRITE_KEY_RGB))
                fillRect(picture, left + x * scale, top + y * scale, scale, scale,
                         frame == 1 ? ICON_FRAME : LABEL);
    return picture;
}

SpritePicture panelPicture(const std::array<PanelRect, PANEL_RECT_COUNT>& layout) {
    SpritePicture picture(PANEL_WIDTH, PANEL_HEIGHT, PANEL_BODY);
    outline(picture, 0, 0, PANEL_WIDTH, PANEL_HEIGHT, PANEL_LIGHT, PANEL_SHADE);
    const PanelRect& map = layout[PANEL_RECT_MINIMAP];
    fillRect(picture, map.left, map.top, map.right - map.left + 1, map.bottom - map.top + 1, MINIMAP_WELL);
    outline(picture, map.left - 1, map.top - 1, map.right - map.left + 3, map.bottom - map.top + 3,
            PANEL_SHADE, PANEL_LIGHT);
    // Sunk wells where the buttons sit, so an empty slot still shows its place.
    for (int32_t index :
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 32, 43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54, 55}) {
        const PanelRect& r = layout[static_cast<size_t>(index)];
        outline(picture, r.left - 1, r.top - 1, r.right - r.left + 3, r.bottom - r.top + 3, PANEL_SHADE,
                PANEL_LIGHT);
        fillRect(picture, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, PANEL_SHADE);
    }
    return picture;
}

// The tooltip window: a text line over five columns, each a bar with its number below it (the game
// draws the number 10 pixels below the bar's bottom, on the glyphs' baseline). The picture's frame
// moves the window left of the panel's right end, over the bottom of the minimap's well, where it
// hides no button; both its side edges lie on 16-pixel blocks. It is low enough to leave the whole
// minimap of the demo's map uncovered (the diamond and the view frame end 38 rows above the panel's
// bottom), and a whole number of 8-row blocks high.
constexpr int32_t TIP_WIDTH = 272;
constexpr int32_t TIP_HEIGHT = 32;
constexpr int32_t TIP_RIGHT = 287;                // the window's right column on the screen
constexpr int32_t TIP_OFFSET_X = TIP_RIGHT - 639; // the game puts the right edge at column 639 + x
constexpr int32_t TIP_COLUMN_STEP = 53;
constexpr int32_t TIP_BAR_WIDTH = 43; // a drawn bar is at most 127 pixels long
constexpr int32_t TIP_BAR_TOP = 17;

SpritePicture tipPicture() {
    SpritePicture picture(TIP_WIDTH, TIP_HEIGHT, TIP_BODY);
    outline(picture, 0, 0, TIP_WIDTH, TIP_HEIGHT, TIP_EDGE, TIP_EDGE);
    for (int32_t bar = 0; bar < 5; ++bar) // the bars' empty troughs
        fillRect(picture, 7 + TIP_COLUMN_STEP * bar, TIP_BAR_TOP, TIP_BAR_WIDTH, 4, INK_DARK);
    return picture;
}

std::vector<PanelRect> tipLayout() {
    std::vector<PanelRect> rects;
    rects.push_back(boxAt(0, 0, TIP_WIDTH, TIP_HEIGHT)); // the window
    // The text box and the cells lie in separate 8-row blocks, so that a changed bar redraws no text.
    rects.push_back(boxAt(4, 2, TIP_WIDTH - 8, 14)); // 1: the text box
    rects.push_back(boxAt(TIP_WIDTH / 2, 12, 1, 1)); // 2: where the text is centred, on its baseline
    for (int32_t bar = 0; bar < 5; ++bar) {
        const int32_t left = 3 + TIP_COLUMN_STEP * bar;
        rects.push_back(boxAt(left, 16, TIP_COLUMN_STEP - 2, 16));       // 2b + 3: the cell, with the number
        rects.push_back(boxAt(left + 4, TIP_BAR_TOP, TIP_BAR_WIDTH, 4)); // 2b + 4: the bar itself
    }
    return rects;
}

// Every picture of the panel block and of the icon set, for the palette they share.
struct InterfacePictures {
    SpritePicture panel;
    SpritePicture tip;
    std::vector<SpritePicture> smallButtons; // entries 9..16
    std::vector<SpritePicture> orders;       // entries 17..184
    std::vector<SpritePicture> icons;        // icon.res
};

SpritePicture iconPicture(int32_t index) {
    if (index == 247 || index == 248) { // name backgrounds: the unit itself is three icons wide
        const int32_t width = index == 247 ? 3 * ICON_WIDTH : ICON_WIDTH;
        SpritePicture picture(width, ICON_HEIGHT, TIP_BODY);
        outline(picture, 0, 0, width, ICON_HEIGHT, TIP_EDGE, INK_DARK);
        return picture;
    }
    SpritePicture picture(ICON_WIDTH, ICON_HEIGHT);
    if (index == 249 || index == 250) { // selection frames, open inside
        outline(picture, 0, 0, ICON_WIDTH, ICON_HEIGHT, ICON_FRAME, ICON_FRAME);
        outline(picture, 1, 1, ICON_WIDTH - 2, ICON_HEIGHT - 2, ICON_FRAME, ICON_FRAME);
        return picture;
    }
    if (index == 253 || index == 254) { // seat marks in the top-right corner
        fillRect(picture, ICON_WIDTH - 8, 2, 6, 6, index == 254 ? SEAT_CREW : SEAT_OTHER);
        return picture;
    }
    if (isUnitIcon(index))
        return unitIconPicture(index, ICON_WIDTH, ICON_HEIGHT);
    fillRect(picture, 0, 0, ICON_WIDTH, ICON_HEIGHT, ICON_BODY);
    outline(picture, 0, 0, ICON_WIDTH, ICON_HEIGHT, PANEL_LIGHT, INK_DARK);
    // A vehicle's outline: hull, turret and gun.
    fillRect(picture, 6, 16, 28, 8, ICON_SHAPE);
    fillRect(picture, 14, 11, 12, 6, ICON_SHAPE);
    fillRect(picture, 26, 13, 10, 2, ICON_SHAPE);
    label(picture, 3, 3, std::to_string(index), LABEL);
    return picture;
}

InterfacePictures interfacePictures() {
    InterfacePictures pictures;
    pictures.panel = panelPicture(panelLayout());
    pictures.tip = tipPicture();
    static const char* const SMALL_LABELS[] = {"M", "S", "P", "L"}; // menu, save, pause, load
    constexpr int32_t PAUSE_PAIR = 2;
    for (int32_t entry = PANEL_ENTRY_MENU; entry < PANEL_ENTRY_FIRST_ORDER; ++entry) {
        const int32_t pair = (entry - PANEL_ENTRY_MENU) / 2;
        const int32_t frame = (entry - PANEL_ENTRY_MENU) % 2;
        pictures.smallButtons.push_back(
            pair == PAUSE_PAIR ? pausePicture(frame)
                               : buttonPicture(SMALL_WIDTH, SMALL_HEIGHT, frame, SMALL_LABELS[pair]));
    }
    for (int32_t entry = PANEL_ENTRY_FIRST_ORDER; entry <= PANEL_ENTRY_LAST_ORDER; ++entry) {
        int32_t first = entry;
        const int32_t frame = orderFrame(entry, first);
        pictures.orders.push_back(orderButtonPicture(first, frame));
    }
    for (int32_t index = 0; index < ICON_COUNT; ++index)
        pictures.icons.push_back(iconPicture(index));
    return pictures;
}

const SpritePalette& sharedPalette() {
    static const SpritePalette palette([] {
        std::vector<uint16_t> colours;
        for (uint32_t rgb : INTERFACE_RGB)
            colours.push_back(rgbTo565(rgb));
        for (uint32_t rgb : unitIconColours())
            colours.push_back(rgbTo565(rgb));
        for (uint32_t rgb : orderSymbolColours())
            colours.push_back(rgbTo565(rgb));
        return colours;
    }());
    return palette;
}

std::vector<uint8_t> paletteRecord() {
    std::vector<uint8_t> bytes(PANEL_PALETTE_BYTES, 0);
    const std::vector<uint16_t> colours = interfaceColours();
    for (size_t i = 0; i < colours.size(); ++i)
        storeU16LE(bytes.data() + 2 * i, colours[i]);
    return bytes;
}

// Animations: each file gets its own palette from its frames.
InterfaceAnimation encodeAnimation(const std::string& file, int32_t variants,
                                   const std::vector<SpritePicture>& pictures, int32_t hotX, int32_t hotY) {
    std::vector<const SpritePicture*> all;
    for (const SpritePicture& picture : pictures)
        all.push_back(&picture);
    const SpritePalette palette = buildSpritePalette(all);
    InterfaceAnimation animation;
    animation.file = file;
    animation.variants = variants;
    for (const SpritePicture& picture : pictures)
        animation.frames.push_back(encode(picture, palette, hotX, hotY, true));
    animation.col = writeCol(palette);
    return animation;
}

constexpr int32_t CURSOR_FRAMES = 4; // frames per direction of every cursor
constexpr int32_t CURSOR_SIDE = 32;
constexpr double TURN = 6.283185307179586;

uint32_t pulse(uint32_t rgb, int32_t frame) {
    // Brighter toward the middle of the cycle.
    static constexpr int32_t LIFT[CURSOR_FRAMES] = {0, 24, 48, 24};
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t channel = std::min(255, static_cast<int32_t>((rgb >> shift) & 0xFF) + LIFT[frame]);
        out |= static_cast<uint32_t>(channel) << shift;
    }
    return out;
}

// The pointing arrow, tip at (0, 0).
SpritePicture arrowPicture(uint32_t rgb) {
    SpritePicture picture(16, 24);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x <= y * 10 / 16; ++x)
            picture.at(x, y) = x == 0 || x == y * 10 / 16 ? INK_DARK : rgb;
    fillRect(picture, 0, 16, 11, 1, INK_DARK);
    for (int32_t y = 16; y < 23; ++y)
        fillRect(picture, 3 + (y - 16) / 2, y, 3, 1, y == 22 ? INK_DARK : rgb);
    return picture;
}

// An arrow from the centre toward direction d of 8 (0 east, then clockwise on the screen).
SpritePicture scrollPicture(int32_t direction, uint32_t rgb) {
    SpritePicture picture(CURSOR_SIDE, CURSOR_SIDE);
    const double angle = TURN * direction / 8;
    const double c = std::cos(angle), s = std::sin(angle);
    const int32_t mid = CURSOR_SIDE / 2;
    for (int32_t y = 0; y < CURSOR_SIDE; ++y)
        for (int32_t x = 0; x < CURSOR_SIDE; ++x) {
            const double u = (x - mid) * c + (y - mid) * s;  // along the arrow
            const double v = -(x - mid) * s + (y - mid) * c; // across it
            const bool shaft = u >= -4 && u <= 6 && std::abs(v) <= 2;
            const bool head = u > 6 && u <= 14 && std::abs(v) <= (14 - u) * 0.8;
            if (shaft || head)
                picture.at(x, y) = rgb;
        }
    return picture;
}

// A target ring with a mark of the cursor's index, centred.
SpritePicture markedRing(int32_t index, uint32_t rgb, int32_t frame) {
    SpritePicture picture(CURSOR_SIDE, CURSOR_SIDE);
    const double mid = (CURSOR_SIDE - 1) / 2.0;
    ring(picture, mid, mid, 9 + frame, 2, rgb);
    line(picture, CURSOR_SIDE / 2, 0, CURSOR_SIDE / 2, 5, rgb);
    line(picture, CURSOR_SIDE / 2, CURSOR_SIDE - 6, CURSOR_SIDE / 2, CURSOR_SIDE - 1, rgb);
    line(picture, 0, CURSOR_SIDE / 2, 5, CURSOR_SIDE / 2, rgb);
    line(picture, CURSOR_SIDE - 6, CURSOR_SIDE / 2, CURSOR_SIDE - 1, CURSOR_SIDE / 2, rgb);
    char text[4];
    std::snprintf(text, sizeof text, "%d", index);
    label(picture, CURSOR_SIDE / 2 - labelWidth(text) / 2, CURSOR_SIDE / 2 - 2, text, rgb);
    return picture;
}

// Sub-animations: 0 cannot, 1 can, 2 the other state; the field cursor's 1 own, 2 other, 3 hostile;
// the build cursor's 2 x mode + (1 when it passes) for modes 0..2.
constexpr uint32_t CURSOR_TONES[] = {0x909090, 0x40D040, 0xE0C040, 0xE04040, 0x60A0E0, 0xD070D0};

int32_t subAnimationsOf(int32_t index) {
    if (index == 2)
        return 4;
    if (index == 26)
        return 6;
    return 3;
}

std::vector<std::vector<uint8_t>> drawPanelRecords() {
    const InterfacePictures pictures = interfacePictures();
    const SpritePalette& palette = sharedPalette();
    const GlyphFontSource glyphs = interfaceGlyphs();
    const std::vector<uint8_t> font = writeInterfaceFont(glyphs, 7, 9);
    const std::array<PanelRect, PANEL_RECT_COUNT> layout = panelLayout();

    std::vector<std::vector<uint8_t>> records(PANEL_ENTRY_COUNT);
    records[PANEL_ENTRY_PALETTE] = paletteRecord();
    records[PANEL_ENTRY_RECTS] = rectBytes({layout.begin(), layout.end()});
    records[PANEL_ENTRY_PICTURE] = encode(pictures.panel, palette);
    records[PANEL_ENTRY_TIP_RECTS] = rectBytes(tipLayout());
    records[PANEL_ENTRY_TIP_PICTURE] = encode(pictures.tip, palette, -TIP_OFFSET_X, 0);
    records[PANEL_ENTRY_TIP_FONT] = font;
    records[PANEL_ENTRY_MESSAGE_FONT] = font;
    records[PANEL_ENTRY_TIP_DIGITS] = font;
    records[PANEL_ENTRY_INTERFACE_FONT] = font;
    for (size_t i = 0; i < pictures.smallButtons.size(); ++i)
        records[PANEL_ENTRY_MENU + i] = encode(pictures.smallButtons[i], palette);
    for (size_t i = 0; i < pictures.orders.size(); ++i)
        records[PANEL_ENTRY_FIRST_ORDER + i] = encode(pictures.orders[i], palette);
    return records;
}

std::vector<std::vector<uint8_t>> drawIconRecords() {
    const SpritePalette& palette = sharedPalette();
    std::vector<std::vector<uint8_t>> records;
    for (int32_t index = 0; index < ICON_COUNT; ++index)
        records.push_back(encode(iconPicture(index), palette));
    return records;
}

std::vector<uint8_t> drawZiplineFont() {
    return writeInterfaceFont(interfaceGlyphs(), 7, 9);
}

std::vector<CursorAnimation> drawCursorAnimations() {
    std::vector<CursorAnimation> cursors;
    for (int32_t index = 0; index < static_cast<int32_t>(cursorNames().size()); ++index) {
        CursorAnimation cursor;
        cursor.cursor = cursorNames()[static_cast<size_t>(index)];
        char name[16];
        std::snprintf(name, sizeof name, "mc%02d", index);
        cursor.animation = name;
        for (int32_t sub = 0; sub < subAnimationsOf(index); ++sub) {
            std::snprintf(name, sizeof name, "mc%02d_%d", index, sub);
            const uint32_t tone = CURSOR_TONES[sub];
            std::vector<SpritePicture> frames;
            int32_t variants = 1, hotX = CURSOR_SIDE / 2, hotY = CURSOR_SIDE / 2;
            if (index == 0) {
                static constexpr uint32_t ARROW[] = {0xF0F0F0, 0xF0E060, 0x60E0F0};
                for (int32_t f = 0; f < CURSOR_FRAMES; ++f)
                    frames.push_back(arrowPicture(pulse(ARROW[sub], f)));
                hotX = hotY = 0;
            } else if (index == 1) {
                variants = 8;
                for (int32_t d = 0; d < variants; ++d)
                    for (int32_t f = 0; f < CURSOR_FRAMES; ++f)
                        frames.push_back(scrollPicture(d, pulse(0xF0F0F0, f)));
            } else {
                for (int32_t f = 0; f < CURSOR_FRAMES; ++f)
                    frames.push_back(markedRing(index, pulse(tone, f), f % 2));
            }
            cursor.subAnimations.push_back(encodeAnimation(name, variants, frames, hotX, hotY));
        }
        cursors.push_back(std::move(cursor));
    }
    return cursors;
}

std::vector<InterfaceAnimation> drawMinimapMarkAnimations() {
    constexpr int32_t MARK_GROWTH = 8; // frames from the smallest ring to the largest
    static constexpr uint32_t KINDS[] = {0xF04040, 0xF0D040, 0x40A0F0};
    std::vector<InterfaceAnimation> files;
    for (int32_t kind = 0; kind < 3; ++kind) {
        std::vector<SpritePicture> frames;
        for (int32_t f = 0; f < 2 * MARK_GROWTH; ++f) {
            SpritePicture picture(15, 15);
            ring(picture, 7, 7, 1.5 + (f % MARK_GROWTH) * 5.5 / (MARK_GROWTH - 1), 1.5, KINDS[kind]);
            frames.push_back(picture);
        }
        files.push_back(encodeAnimation("mini_" + std::to_string(kind), 1, frames, 7, 7));
        files.back().speed = "0.125"; // 256 ms a frame
    }
    return files;
}

InterfaceAnimation drawOrderMarkerAnimation() {
    std::vector<SpritePicture> frames;
    for (int32_t f = 0; f < 8; ++f) {
        // A diamond on the ground closing in on the point.
        SpritePicture picture(33, 17);
        const int32_t r = 16 - 2 * f;
        line(picture, 16 - r, 8, 16, 8 - r / 2, 0x60F060);
        line(picture, 16, 8 - r / 2, 16 + r, 8, 0x60F060);
        line(picture, 16 + r, 8, 16, 8 + r / 2, 0x60F060);
        line(picture, 16, 8 + r / 2, 16 - r, 8, 0x60F060);
        frames.push_back(picture);
    }
    return encodeAnimation("mapack", 1, frames, 16, 8);
}

} // namespace

std::vector<uint8_t> rectTableRecord(const std::vector<PanelRect>& rects) {
    return rectBytes(rects);
}

std::vector<uint8_t> interfacePaletteRecord() {
    return paletteRecord();
}

std::vector<uint8_t> encodeInterfacePicture(const SpritePicture& picture) {
    return encode(picture, sharedPalette());
}

void outlineInterfaceBox(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height) {
    outline(picture, left, top, width, height, PANEL_LIGHT, INK_DARK);
}

std::array<PanelRect, PANEL_RECT_COUNT> panelLayout() {
    std::array<PanelRect, PANEL_RECT_COUNT> rects{};
    // Spare rectangles: one strip of small boxes at the panel's bottom edge, apart from the buttons.
    for (int32_t i = 0; i < PANEL_RECT_COUNT; ++i)
        rects[static_cast<size_t>(i)] = boxAt(SLOTS_LEFT + 3 * i, PANEL_HEIGHT - 4, 2, 2);
    rects[0] = boxAt(0, 0, PANEL_WIDTH, PANEL_HEIGHT);
    rects[1] = boxAt(4, 4, PANEL_WIDTH - 8, PANEL_HEIGHT - 8);
    for (int32_t slot = 0; slot < 12; ++slot)
        rects[static_cast<size_t>(slot + 2)] =
            boxAt(SLOTS_LEFT + BUTTON_STEP_X * (slot % 4), ROW_TOPS[slot / 4], ORDER_BUTTON_WIDTH,
                  ORDER_BUTTON_HEIGHT);
    rects[PANEL_RECT_MINIMAP] = boxAt(8, 4, 284, PANEL_HEIGHT - 8);
    // Three more columns: plane groups 0..2; groups 3, 4 and the spy; hold position, hold fire, switch.
    const int32_t sideRects[3][3] = {{43, 44, 45}, {46, 47, 32}, {53, 54, 55}};
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t row = 0; row < 3; ++row)
            rects[static_cast<size_t>(sideRects[column][row])] = boxAt(
                SIDE_LEFT + BUTTON_STEP_X * column, ROW_TOPS[row], ORDER_BUTTON_WIDTH, ORDER_BUTTON_HEIGHT);
    for (int32_t k = 0; k < 3; ++k) // menu, save, load
        rects[static_cast<size_t>(48 + k)] =
            boxAt(SMALL_LEFT, ROW_TOPS[0] + SMALL_STEP * k, SMALL_WIDTH, SMALL_HEIGHT);
    rects[51] = boxAt(SLOTS_LEFT, PAUSE_TOP, PAUSE_WIDTH, PAUSE_HEIGHT);
    return rects;
}

std::vector<uint16_t> interfaceColours() {
    return sharedPalette().colours();
}

GlyphFontSource interfaceGlyphs() {
    return loadScreenGlyphs();
}

std::vector<uint8_t> writeInterfaceFont(const GlyphFontSource& source, uint8_t baseline, uint8_t height) {
    // The glyph widths must not be read as a page table that lies inside the font: a pair of widths
    // whose second is not 0 makes an offset of 65536 or more, past any font this small.
    std::vector<uint8_t> font(FONT_HEADER_SIZE, 0);
    font[FONT_BASELINE_OFFSET] = baseline;
    font[FONT_HEIGHT_OFFSET] = height;
    std::vector<uint8_t> empty(SPRITE_HEADER_BYTES);
    writeSpriteFrameHeader(
        empty.data(),
        {.offsetX = 0, .offsetY = 0, .width = 0, .height = 0, .encoding = SpriteEncoding::RLE7});
    const auto emptyAt = static_cast<uint32_t>(font.size());
    font.insert(font.end(), empty.begin(), empty.end());
    uint8_t spaceWidth = source.widths[' '] != 0 ? source.widths[' '] : 4;
    for (size_t code = 0; code < source.glyphs.size(); ++code) {
        const std::vector<uint8_t>& glyph = source.glyphs[code];
        const auto c = static_cast<uint8_t>(code);
        if (glyph.empty()) {
            writeGlyphOffset(font.data(), c, emptyAt);
            writeGlyphWidth(font.data(), c, spaceWidth);
        } else {
            writeGlyphOffset(font.data(), c, static_cast<uint32_t>(font.size()));
            writeGlyphWidth(font.data(), c, source.widths[code] != 0 ? source.widths[code] : spaceWidth);
            font.insert(font.end(), glyph.begin(), glyph.end());
        }
    }
    if (font.size() >= FONT_PAGE_LIMIT)
        throw std::invalid_argument("an interface font must stay below 65536 bytes");
    return font;
}

const std::vector<std::vector<uint8_t>>& panelRecords() {
    static const std::vector<std::vector<uint8_t>> made = drawPanelRecords();
    return made;
}

const std::vector<std::vector<uint8_t>>& iconRecords() {
    static const std::vector<std::vector<uint8_t>> made = drawIconRecords();
    return made;
}

std::vector<uint8_t> iconPalette() {
    return paletteRecord();
}

const std::vector<uint8_t>& ziplineFont() {
    static const std::vector<uint8_t> made = drawZiplineFont();
    return made;
}

const std::array<const char*, 31>& cursorNames() {
    static const std::array<const char*, 31> names = {
        "interface", "scroll",      "field",        "trainmove", "move",         "cratereload", "heal",
        "reload",    "goin",        "pricep",       "pickup",    "attackunit",   "katyafire",   "gaubfire",
        "fixmost",   "fixrail",     "planemove",    "planespy",  "planedescent", "planebomb",   "planepatrol",
        "planekill", "attackpoint", "unload",       "amove",     "rotate",       "build",       "giveunits",
        "laymine",   "binocular",   "planechangeaf"};
    return names;
}

const std::vector<CursorAnimation>& cursorAnimations() {
    static const std::vector<CursorAnimation> made = drawCursorAnimations();
    return made;
}

const std::vector<InterfaceAnimation>& minimapMarkAnimations() {
    static const std::vector<InterfaceAnimation> made = drawMinimapMarkAnimations();
    return made;
}

const InterfaceAnimation& orderMarkerAnimation() {
    static const InterfaceAnimation made = drawOrderMarkerAnimation();
    return made;
}
