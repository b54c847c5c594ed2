/*
 * Paints the pictures of the menu's packs and keeps them both as encoded frames and as finished
 * pack bytes. Small painters fill a SpritePicture, and encodeMenuFrame stores it with its place on
 * the screen or relative to an origin. drawFrames collects the frame lists under their file names;
 * drawPacks then takes them in the order of MENU_PACK_NAMES and writes each pack. menuPacks runs
 * all this on its first call and hands out the same list afterwards. Users pick frames by index,
 * so the order within a list has to stay as it is.
 */
#include "tools/menu_art/menu_packs.h"

#include "tools/menu_art/menu_glyphs.h"
#include "tools/menu_art/menu_layout.h"
#include "tools/menu_art/menu_pack_writer.h"
#include "tools/sprite/picture_shapes.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

// The menu's colours: dark olive plates with a brass edge.
constexpr uint32_t PLATE = 0x2E2A1C;
constexpr uint32_t PLATE_PRESSED = 0x1E1B12;
constexpr uint32_t PLATE_GREY = 0x3A3A3A;
constexpr uint32_t BRASS_LIGHT = 0xE8C870;
constexpr uint32_t BRASS = 0xB08A3C;
constexpr uint32_t BRASS_DARK = 0x5A4418;
constexpr uint32_t INK_DARK = 0x100C06;
constexpr uint32_t GREY_LIGHT = 0x9A9A9A;
constexpr uint32_t GREY_DARK = 0x4A4A4A;

// The player colours by colour index.
constexpr uint32_t PLAYER_RGB[12] = {0xC40E0E, 0x1818A1, 0xF7F70F, 0x13660F, 0x7F0000, 0xE36CF5,
                                     0x2BC62A, 0x757505, 0xE2880D, 0x730ABC, 0x08A7AB, 0x0A71EE};

enum class Face { NORMAL, PRESSED, GREYED };

// A button's plate: raised when normal, sunk when pressed, grey when it cannot be used.
SpritePicture plate(int32_t w, int32_t h, Face face) {
    const uint32_t fill = face == Face::PRESSED ? PLATE_PRESSED : face == Face::GREYED ? PLATE_GREY : PLATE;
    SpritePicture picture(w, h, fill);
    const uint32_t light = face == Face::GREYED ? GREY_LIGHT : BRASS_LIGHT;
    const uint32_t dark = face == Face::GREYED ? GREY_DARK : BRASS_DARK;
    // Swapping the two edge colours turns raised into sunk. The size does not change, so a
    // button's normal and pressed frames cover the same click rectangle.
    if (face == Face::PRESSED)
        outline(picture, 0, 0, w, h, dark, light);
    else
        outline(picture, 0, 0, w, h, light, dark);
    outline(picture, 1, 1, w - 2, h - 2, face == Face::GREYED ? GREY_DARK : BRASS, INK_DARK);
    return picture;
}

std::vector<uint8_t> plateAt(const MenuRect& r, Face face) {
    return encodeMenuFrame(plate(r.w, r.h, face), r.x, r.y);
}

// A knob with a down arrow: the scroll thumb and the spin boxes' arrow.
SpritePicture knob(bool pressed) {
    SpritePicture picture = plate(20, 20, pressed ? Face::PRESSED : Face::NORMAL);
    // The rows narrow from 10 pixels at x 5 to 2 pixels at x 9, centred on the 20-pixel plate; row
    // 5 has no width left. Pressed, the arrow moves down one pixel with the plate.
    for (int32_t row = 0; row < 6; ++row)
        fillRect(picture, 5 + row, 7 + row + (pressed ? 1 : 0), 10 - 2 * row, 1, BRASS_LIGHT);
    return picture;
}

// An arrow button of the scroll bar, pointing up or down.
SpritePicture scrollArrow(bool up, bool pressed) {
    SpritePicture picture = plate(20, 15, pressed ? Face::PRESSED : Face::NORMAL);
    for (int32_t row = 0; row < 5; ++row) {
        // Row 0 is the tip, 2 pixels wide, and row 4 the base, 10 pixels wide. Pointing up they
        // lie at y 4 and y 8, pointing down at y 10 and y 6, a mirror image within the 15 rows.
        const int32_t y = up ? 4 + row : 10 - row;
        fillRect(picture, 10 - row - 1, y, 2 * row + 2, 1, BRASS_LIGHT);
    }
    return picture;
}

// Makes one frame per rectangle, in the layout's order, since the frame index is the button's
// number. These packs hold the normal face only.
Frames buttonColumn(const MenuButtonColumn& column) {
    Frames frames;
    for (const MenuRect& rect : column.buttons)
        frames.push_back(plateAt(rect, Face::NORMAL));
    return frames;
}

// The briefing's buttons: text buttons of two frames, then the numbered part medallions of three.
Frames briefingButtons() {
    Frames frames;
    for (const MenuRect& rect : briefingTextButtons()) {
        frames.push_back(plateAt(rect, Face::NORMAL));
        frames.push_back(plateAt(rect, Face::PRESSED));
    }
    int32_t part = 1;
    for (const MenuRect& rect : briefingPartButtons()) {
        // The order of the faces fixes the frame numbers. The text buttons fill frames 0 to 7, so
        // part n starts at 8 + 3 (n - 1): part 2 has its normal face at 11, pressed at 12 and
        // greyed at 13.
        for (Face face : {Face::NORMAL, Face::PRESSED, Face::GREYED}) {
            SpritePicture picture(rect.w, rect.h);
            // For a 40-pixel button this is 19.5, between pixels 19 and 20, which keeps the disc
            // even on both sides. It serves for x and y alike, so the part rectangles must be
            // square.
            const double mid = (rect.w - 1) / 2.0;
            const bool grey = face == Face::GREYED;
            disc(picture, mid, mid, mid, grey ? GREY_DARK : BRASS_DARK);
            // The smaller disc covers the first one except for a rim 2 pixels wide.
            disc(picture, mid, mid, mid - 2,
                 grey                    ? PLATE_GREY
                 : face == Face::PRESSED ? PLATE_PRESSED
                                         : PLATE);
            ring(picture, mid, mid, mid - 2, 2, grey ? GREY_LIGHT : BRASS);
            const std::string number = std::to_string(part);
            const int32_t shift = face == Face::PRESSED ? 1 : 0;
            // At scale 3 a digit is 21 pixels high, so a top of 9 leaves 9 rows above it and 10
            // below in a 40-pixel button. A pressed number moves one pixel right and down.
            drawMenuGlyphText(picture, rect.w / 2 - menuGlyphTextWidth(number, 3) / 2 + shift, 9 + shift,
                              number, grey ? GREY_LIGHT : BRASS_LIGHT, 3);
            frames.push_back(encodeMenuFrame(picture, rect.x, rect.y));
        }
        ++part;
    }
    return frames;
}

Frames messageBoxButtonFrames() {
    Frames frames;
    for (const MenuRect& rect : messageBoxButtons()) {
        frames.push_back(plateAt(rect, Face::NORMAL));
        frames.push_back(plateAt(rect, Face::PRESSED));
    }
    return frames;
}

// The frame pieces, each placed by its own offset: a 5-pixel brass band; a frame draws corners and
// edges so that the right and bottom pieces end 10 pixels past the limits it computes.
Frames framePieces() {
    // Paints one piece from the sides it is asked for. The vertical sides come last, so they run
    // over the horizontal ones in a corner. Each band has its light line at the upper or left and
    // its dark line at the lower or right, whichever side of the frame it is on.
    auto band = [](int32_t w, int32_t h, bool top, bool left, bool bottom, bool right) {
        SpritePicture picture(w, h);
        if (top) {
            fillRect(picture, 0, 0, w, 5, BRASS);
            fillRect(picture, 0, 0, w, 1, BRASS_LIGHT);
            fillRect(picture, 0, 4, w, 1, BRASS_DARK);
        }
        if (bottom) {
            fillRect(picture, 0, h - 5, w, 5, BRASS);
            fillRect(picture, 0, h - 5, w, 1, BRASS_LIGHT);
            fillRect(picture, 0, h - 1, w, 1, BRASS_DARK);
        }
        if (left) {
            fillRect(picture, 0, 0, 5, h, BRASS);
            fillRect(picture, 0, 0, 1, h, BRASS_LIGHT);
            fillRect(picture, 4, 0, 1, h, BRASS_DARK);
        }
        if (right) {
            fillRect(picture, w - 5, 0, 5, h, BRASS);
            fillRect(picture, w - 5, 0, 1, h, BRASS_LIGHT);
            fillRect(picture, w - 1, 0, 1, h, BRASS_DARK);
        }
        return picture;
    };
    // The offsets line up pieces of different sizes: a 10-pixel corner at 5 and a 5-pixel edge at
    // 10 both end at 15. A change to a piece's size needs its offset changed too.
    return {encodeMenuFrame(band(10, 10, true, true, false, false), 0, 0),  // top left
            encodeMenuFrame(band(5, 5, true, false, false, false), 0, 0),   // top edge
            encodeMenuFrame(band(10, 10, true, false, false, true), 5, 0),  // top right
            encodeMenuFrame(band(5, 5, false, true, false, false), 0, 0),   // left edge
            encodeMenuFrame(band(5, 5, false, false, false, true), 10, 0),  // right edge
            encodeMenuFrame(band(10, 10, false, true, true, false), 0, 5),  // bottom left
            encodeMenuFrame(band(5, 5, false, false, true, false), 0, 10),  // bottom edge
            encodeMenuFrame(band(10, 10, false, false, true, true), 5, 5)}; // bottom right
}

// Scroll bar buttons, placed from the bar's top: up arrow, down arrow (36 below the bar's bottom
// anchor), thumb (15 below the top), each with its pressed face.
Frames scrollButtons() {
    // The thumb's offset of 15 is the height of the up arrow, so it starts right below it. Both
    // faces of a button share one offset, or it would jump when pressed.
    return {encodeMenuFrame(scrollArrow(true, false), 0, 0),
            encodeMenuFrame(scrollArrow(true, true), 0, 0),
            encodeMenuFrame(scrollArrow(false, false), 0, 36),
            encodeMenuFrame(scrollArrow(false, true), 0, 36),
            encodeMenuFrame(knob(false), 0, 15),
            encodeMenuFrame(knob(true), 0, 15)};
}

// The scroll bar's groove: top, a 10-pixel piece repeated, bottom.
Frames scrollGroove() {
    // The side lines and the slot in the middle are the same in every piece, so the middle piece
    // repeats without a seam. Only the first piece is closed at the top and only the last at the
    // bottom.
    auto piece = [](bool top, bool bottom) {
        SpritePicture picture(20, 10, 0x151309);
        fillRect(picture, 0, 0, 1, 10, BRASS_DARK);
        fillRect(picture, 19, 0, 1, 10, BRASS_DARK);
        fillRect(picture, 9, 0, 2, 10, 0x2A2618);
        if (top)
            fillRect(picture, 0, 0, 20, 1, BRASS_DARK);
        if (bottom)
            fillRect(picture, 0, 9, 20, 1, BRASS_DARK);
        return picture;
    };
    return {encodeMenuFrame(piece(true, false), 0, 0), encodeMenuFrame(piece(false, false), 0, 0),
            encodeMenuFrame(piece(false, true), 0, 0)};
}

// The border around the mission preview's picture (the game room draws it shifted).
Frames previewBorder() {
    SpritePicture picture(160, 80);
    // Four nested outlines, each one pixel further in, make a band 4 pixels thick and leave 152 by
    // 72 pixels inside unpainted.
    for (int32_t i = 0; i < 4; ++i)
        outline(picture, i, i, 160 - 2 * i, 80 - 2 * i, i == 0 ? BRASS_LIGHT : BRASS,
                i == 3 ? BRASS_LIGHT : BRASS_DARK);
    return {encodeMenuFrame(picture, 520, 384)};
}

// The briefing map's border: a brass rectangle around the map and a line along the map's diamond.
Frames briefingBorder() {
    constexpr int32_t LEFT = 6, TOP = 178, WIDTH = 788, HEIGHT = 396;
    SpritePicture picture(WIDTH, HEIGHT);
    for (int32_t i = 0; i < 4; ++i)
        outline(picture, i, i, WIDTH - 2 * i, HEIGHT - 2 * i, i == 0 ? BRASS_LIGHT : BRASS, BRASS_DARK);
    // The map lies at (12, 184), 768 by 384; its diamond's edge is |c - 384| + 2 |r - 192| = 385.
    for (int32_t r = 0; r < 384; ++r) {
        // Half the diamond's width in this row, from the edge's equation. Row 0 gives 1, columns
        // 383 and 385; row 192 gives 385, columns -1 and 769, just outside the map's columns 0 to
        // 767.
        const int32_t half = 385 - 2 * std::abs(r - 192);
        for (int32_t side : {-1, 1})
            for (int32_t t = 0; t < 2; ++t) {
                // Step 0 lies on the edge and step 1 one pixel further out, in the darker colour.
                const int32_t c = 384 + side * (half + t);
                // From map to screen, then to this picture, whose corner is at (LEFT, TOP). With
                // these constants x stays within 4 to 776 and y within 6 to 389; the test below
                // keeps the write inside the picture if they are changed.
                const int32_t x = 12 + c - LEFT, y = 184 + r - TOP;
                if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT)
                    picture.at(x, y) = t == 0 ? BRASS : BRASS_DARK;
            }
    }
    return {encodeMenuFrame(picture, LEFT, TOP)};
}

// A panel: dark fill, brass double edge.
SpritePicture panel(int32_t w, int32_t h) {
    SpritePicture picture(w, h, 0x22201A);
    outline(picture, 0, 0, w, h, BRASS_LIGHT, BRASS_DARK);
    // The second outline has its colours the other way round, so it reads as a groove within the
    // raised edge. A panel must be more than 6 pixels wide and high to have room for it.
    outline(picture, 3, 3, w - 6, h - 6, BRASS_DARK, BRASS);
    return picture;
}

// The column headings of the detail views: name, then the unit classes 2, 0, 4, 3, 6, 1, 5, 7.
Frames statHeadings() {
    static const char* const HEADINGS[9] = {"Name", "Foot", "Tanks", "Cars", "Air",
                                            "AA",   "Guns", "Huge",  "Misc"};
    Frames frames;
    for (int32_t column = 0; column < 9; ++column) {
        SpritePicture picture(80, 20);
        const std::string text = HEADINGS[column];
        // Centres the word in the 80-pixel picture.
        const int32_t left = 40 - menuGlyphTextWidth(text, 2) / 2;
        drawMenuGlyphText(picture, left + 1, 2, text, INK_DARK, 2); // shadow, then the letters
        drawMenuGlyphText(picture, left, 1, text, BRASS_LIGHT, 2);
        // The columns' centres are 88 pixels apart, starting at 48, and each picture reaches 40 to
        // either side: "Name" starts at x 8, and the last heading spans 712 to 792.
        frames.push_back(encodeMenuFrame(picture, 48 + 88 * column - 40, 182));
    }
    return frames;
}

// A victory flag: the rising sun, or the red banner with its star.
Frames victoryFlag(bool japan) {
    constexpr int32_t W = 240, H = 150;
    SpritePicture picture(W, H, japan ? 0xF4F0E8 : 0xC01818);
    if (japan) {
        disc(picture, W / 2.0, H / 2.0, 44, 0xC0101C);
    } else {
        // A five-pointed star at the upper left.
        const double cx = 48, cy = 44, outer = 24, inner = 10;
        for (int32_t y = 0; y < 90; ++y)
            for (int32_t x = 0; x < 100; ++x) {
                // The quarter turn puts angle 0 straight up, so that one tip of the star points
                // upwards.
                const double a = std::atan2(y - cy, x - cx) + 3.14159265358979 / 2;
                // The angle can be negative here, and fmod would keep the sign; the added full
                // turn makes the result run from 0 to 72 degrees in each of the five sectors.
                const double sector = std::fmod(a + 2 * 3.14159265358979, 2 * 3.14159265358979 / 5);
                // Falls from 1 at a sector's borders to 0 in its middle. Straight up t is 1 and
                // the star reaches 24 pixels, a tip; 36 degrees on t is 0 and it reaches 10, a
                // notch; halfway between it reaches 17.
                const double t = std::abs(sector - 3.14159265358979 / 5) / (3.14159265358979 / 5);
                if (std::hypot(x - cx, y - cy) <= inner + (outer - inner) * t)
                    picture.at(x, y) = 0xF8D030;
            }
    }
    outline(picture, 0, 0, W, H, BRASS_LIGHT, BRASS_DARK);
    // An x of 280 centres the 240-pixel flag on the 800-pixel screen.
    return {encodeMenuFrame(picture, 280, 100)};
}

// Player colours in a row, 21 pixels apart: each normal, under the mouse, and chosen or taken.
Frames colourStrip() {
    Frames frames;
    for (int32_t index = 0; index < 12; ++index) {
        // A colour's frames start at 3 times its index: colour 2 has frames 6, 7 and 8, all at x
        // 42. The 19-pixel squares leave a gap of 2 pixels.
        for (int32_t state = 0; state < 3; ++state) {
            SpritePicture picture(19, 19, PLAYER_RGB[index]);
            outline(picture, 0, 0, 19, 19, state == 1 ? 0xFFFFFF : INK_DARK, INK_DARK);
            // A white ring with a dark one inside it, so the mark shows on light and dark player
            // colours alike.
            if (state == 2) {
                outline(picture, 1, 1, 17, 17, 0xFFFFFF, 0xFFFFFF);
                outline(picture, 2, 2, 15, 15, INK_DARK, INK_DARK);
            }
            frames.push_back(encodeMenuFrame(picture, 21 * index, 0));
        }
    }
    return frames;
}

// The slot controls of the room's rows: open or closed slot, ban or banning.
Frames slotControls() {
    // An 11-pixel box with its middle at pixel 5: a 3-pixel dot for an open slot, a cross for a
    // closed one.
    auto box = [](bool crossed, uint32_t mark) {
        SpritePicture picture(11, 11, PLATE);
        outline(picture, 0, 0, 11, 11, BRASS_LIGHT, BRASS_DARK);
        if (crossed) {
            line(picture, 2, 2, 8, 8, mark);
            line(picture, 8, 2, 2, 8, mark);
        } else {
            fillRect(picture, 4, 4, 3, 3, mark);
        }
        return picture;
    };
    auto ban = [](uint32_t mark) {
        SpritePicture picture(11, 11);
        ring(picture, 5, 5, 5.5, 1.6, mark);
        line(picture, 2, 2, 8, 8, mark);
        return picture;
    };
    // The order is open, closed, ban, banning. Every offset is 0, 0, so the place in a row has to
    // come from the origin the frame is drawn at.
    return {encodeMenuFrame(box(false, 0x40C040), 0, 0), encodeMenuFrame(box(true, 0xE04030), 0, 0),
            encodeMenuFrame(ban(GREY_LIGHT), 0, 0), encodeMenuFrame(ban(0xE04030), 0, 0)};
}

// The speed bar's groove and its knob, placed from the bar's origin.
Frames speedTrack() {
    SpritePicture picture(130, 8, 0x151309);
    outline(picture, 0, 0, 130, 8, BRASS_DARK, BRASS_LIGHT);
    // Eleven ticks, 12 pixels apart, from x 5 to x 125.
    for (int32_t tick = 0; tick <= 10; ++tick)
        fillRect(picture, 5 + tick * 12, 3, 1, 2, BRASS);
    // The 8-pixel groove is lowered by 5 so that it runs through the middle of the 18-pixel knob,
    // which has no offset of its own: 5 rows of the knob show above it and 5 below.
    return {encodeMenuFrame(picture, 0, 5)};
}
Frames speedKnob() {
    Frames frames;
    for (bool pressed : {false, true}) {
        SpritePicture picture = plate(14, 18, pressed ? Face::PRESSED : Face::NORMAL);
        fillRect(picture, 6, 4, 2, 10, BRASS_LIGHT);
        frames.push_back(encodeMenuFrame(picture, 0, 0));
    }
    return frames;
}

// The download marks: a diamond that fills from the bottom, six steps.
Frames progressMarks() {
    Frames frames;
    for (int32_t step = 0; step < 6; ++step) {
        SpritePicture picture(10, 10);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                // The centre lies between pixels, so d takes whole values: 5 is the rim and 4 or
                // less the inside.
                const double d = std::abs(x - 4.5) + std::abs(y - 4.5);
                // The rim is tested first and keeps its colour at every step. Inside, each step
                // lights two more rows from the bottom: step 2 lights rows 6 and down, step 0 none
                // and step 5 all.
                if (d <= 5.0)
                    picture.at(x, y) = d > 4.0 ? BRASS_DARK : (9 - y) < step * 2 ? 0x60E060 : 0x203018;
            }
        frames.push_back(encodeMenuFrame(picture, 0, 0));
    }
    return frames;
}

// Uses the same rule as the flag's star, with the radius running between a tip and a notch by
// angle. Size 24 gives a centre of 11.5, tips at 12 and notches at 4.8. The outermost 1.2 pixels
// along each ray take the edge colour.
SpritePicture star(int32_t size, uint32_t fill, uint32_t edge) {
    SpritePicture picture(size, size);
    const double c = (size - 1) / 2.0, outer = size / 2.0, inner = size / 5.0;
    constexpr double PI = 3.14159265358979;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double a = std::atan2(y - c, x - c) + PI / 2;
            const double sector = std::fmod(a + 2 * PI, 2 * PI / 5);
            const double t = std::abs(sector - PI / 5) / (PI / 5);
            const double r = std::hypot(x - c, y - c), limit = inner + (outer - inner) * t;
            if (r <= limit)
                picture.at(x, y) = r > limit - 1.2 ? edge : fill;
        }
    return picture;
}

std::vector<uint8_t> placed(const SpritePicture& picture, int32_t x, int32_t y) {
    return encodeMenuFrame(picture, x, y);
}

// The title plaque of the main menu's art.
Frames titlePlaque() {
    SpritePicture picture = panel(312, 68);
    const std::string title = "ZQ";
    // The shadow goes first, 2 pixels right and down, so the letters cover it. 156 is half the
    // panel's width, which centres the title.
    drawMenuGlyphText(picture, 156 - menuGlyphTextWidth(title, 6) / 2 + 2, 10, title, INK_DARK, 6);
    drawMenuGlyphText(picture, 156 - menuGlyphTextWidth(title, 6) / 2, 8, title, BRASS_LIGHT, 6);
    return {placed(picture, 24, 16)};
}

// Collects the frames by file name, so the order of the assignments does not matter, but a name
// assigned twice keeps only the later frames. A new pack also needs its name in MENU_PACK_NAMES,
// or drawPacks passes over it.
std::map<std::string, Frames> drawFrames() {
    std::map<std::string, Frames> frames;
    for (const MenuButtonColumn& column : menuButtonColumns())
        frames[column.pack] = buttonColumn(column);
    frames["main_bk.pck"] = titlePlaque();
    frames["ramka.pck"] = framePieces();
    frames["sp3_rb.pck"] = previewBorder();
    frames["scrollbar_bt.pck"] = scrollButtons();
    frames["scrollbar_sp.pck"] = scrollGroove();
    frames["stat_pic.pck"] = statHeadings();
    frames["win_jap.pck"] = victoryFlag(true);
    frames["win_rus.pck"] = victoryFlag(false);
    frames["msgbox_bt.pck"] = messageBoxButtonFrames();
    frames["colors_bt.pck"] = colourStrip();
    frames["bunclose_bt.pck"] = slotControls();
    frames["speedbar.pck"] = speedTrack();
    frames["speed_bt.pck"] = speedKnob();
    frames["nbramka_bk.pck"] = briefingBorder();
    frames["nbrif_bt.pck"] = briefingButtons();
    frames["nbrif_bk.pck"] = {placed(panel(730, 140), 30, 20)};
    // Index 0 is Yes, 1 is No and 2 the single button. The packs below hold one face each, so
    // normal and pressed are separate files here. They share their rectangles with
    // "msgbox_bt.pck", and a change in the layout moves both.
    const std::span<const MenuRect> box = messageBoxButtons();
    frames["msg1_bt0.pck"] = {plateAt(box[2], Face::NORMAL)};
    frames["msg1_bt1.pck"] = {plateAt(box[2], Face::PRESSED)};
    frames["msg1c_bt0.pck"] = {plateAt(box[2], Face::NORMAL)};
    frames["msg1c_bt1.pck"] = {plateAt(box[2], Face::PRESSED)};
    frames["msg2_bt10.pck"] = {plateAt(box[0], Face::NORMAL)};
    frames["msg2_bt11.pck"] = {plateAt(box[0], Face::PRESSED)};
    frames["msg2_bt20.pck"] = {plateAt(box[1], Face::NORMAL)};
    frames["msg2_bt21.pck"] = {plateAt(box[1], Face::PRESSED)};
    frames["rombik.pck"] = progressMarks();
    // Must match the panel the layout sets the message box buttons in, (200, 170) to (600, 310).
    frames["msgbox.pck"] = {placed(panel(400, 140), 200, 170)};
    frames["zvezdy.pck"] = {placed(star(24, 0xB87333, 0x5A3010), 0, 0),
                            placed(star(24, 0xC8C8D0, 0x606068), 0, 0),
                            placed(star(24, 0xF8D040, 0x806010), 0, 0)};
    frames["zv_m.pck"] = {placed(star(12, 0xC8C8D0, 0x606068), 0, 0)};
    frames["zv_gold.pck"] = {placed(star(32, 0xF8D040, 0x806010), 0, 0)};
    return frames;
}

std::vector<MenuPackFile> drawPacks() {
    std::map<std::string, Frames> frames = drawFrames();
    std::vector<MenuPackFile> packs;
    for (const char* name : MENU_PACK_NAMES) {
        auto found = frames.find(name);
        // A listed name without pictures stops the whole set. The exception leaves through
        // menuPacks, whose list then stays unmade, so the next call draws again.
        if (found == frames.end())
            throw std::logic_error(std::string("no pictures for ") + name);
        // The frames are moved out of the map, so a name may stand in MENU_PACK_NAMES only once; a
        // second entry would find an empty list.
        MenuPackFile pack{name, std::move(found->second), {}};
        // Reads the pack's own frames, since the map's list is empty after the move.
        pack.bytes = writeMenuPack(pack.frames);
        packs.push_back(std::move(pack));
    }
    return packs;
}

} // namespace

// The list lives until the program ends, so references into it can be kept. A thread that calls
// while another is still drawing waits for the finished list.
const std::vector<MenuPackFile>& menuPacks() {
    static const std::vector<MenuPackFile> made = drawPacks();
    return made;
}
