/*
 * Builds the in-game menu's art as a list of byte records: a palette, encoded pictures, one font
 * stored in several places, text colours and a rectangle table for each menu page. The table
 * functions lay out the pages from shared coordinates, and menuPageRects picks one by its record
 * number. drawMenuRecords paints the pictures, encodes them and adds the encoded tables. Pictures
 * and rectangles depend on the same constants, so a changed size has to reach both. menuRecords
 * runs all this once and hands out the stored result.
 */
#include "tools/sprite/menu_art.h"

#include "tools/sprite/message_box_art.h"
#include "tools/sprite/sprite_picture.h"

namespace {

constexpr uint32_t PAGE_BODY = 0x2A3020;
constexpr uint32_t PAGE_LEAF = 0x3A4230;
constexpr uint32_t FRAME_WOOD = 0x5A4A30;
constexpr uint32_t WELL = 0x181C14;
constexpr uint32_t KNOB = 0xC8B070;
constexpr uint32_t TEXT_NORMAL = 0xC8C0A0;
constexpr uint32_t TEXT_ACTIVE = 0xF0D040;
constexpr uint32_t LABEL = 0xE8E0C8;
constexpr uint32_t LIST_NORMAL = 0xA8A890;
constexpr uint32_t LIST_SELECTED = 0xF0E060;
constexpr int32_t FRAME_BORDER_X = 8;
constexpr int32_t FRAME_BORDER_Y = 10;
// The pages' common places: the fold (rectangle 2), the column of buttons and the content box.
constexpr int32_t CONTENT_LEFT = 60;
// Inclusive, like the right edge of a PanelRect: the content box is 499 - 60 + 1 = 440 pixels
// wide.
constexpr int32_t CONTENT_RIGHT = 499;
constexpr int32_t BUTTON_LEFT = 180;
constexpr int32_t BUTTON_WIDTH = 200;
constexpr int32_t BUTTON_HEIGHT = 28;
constexpr int32_t BOTTOM_BUTTON_TOP = 340;
constexpr int32_t SLIDER_HEIGHT = 24;
// Sets both the step between list rows and the height of the list wells, in the tables and in
// records 23 and 25.
constexpr int32_t ROW_HEIGHT = 22;

// Turns a size into inclusive corners, hence the - 1: boxAt(180, 340, 200, 28) gives 180, 340,
// 379, 367.
PanelRect boxAt(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, left + width - 1, top + height - 1};
}

// A table of `count` rectangles, the whole window first and the fold third; unused ones are a dot
// in the corner.
std::vector<PanelRect> baseTable(int32_t count) {
    // The count must be at least 3, since the three common rectangles are written without a check.
    // It also fixes the table's length, so it has to exceed the highest index a page fills in.
    std::vector<PanelRect> rects(static_cast<size_t>(count), boxAt(2, 2, 1, 1));
    rects[0] = boxAt(0, 0, MENU_ART_WIDTH, MENU_ART_HEIGHT);
    rects[1] = boxAt(16, 16, MENU_ART_WIDTH - 32, MENU_ART_HEIGHT - 32);
    rects[2] = boxAt(40, 20, MENU_ART_WIDTH - 80, MENU_ART_HEIGHT - 40);
    return rects;
}

// Rows step by 36 with buttons 28 high, which leaves 8 pixels between them. Row 7, the last one
// used, covers 292 to 319 and so ends above the bottom button at 340.
PanelRect buttonRow(int32_t row) {
    return boxAt(BUTTON_LEFT, 40 + 36 * row, BUTTON_WIDTH, BUTTON_HEIGHT);
}
PanelRect okButton() {
    return boxAt(BUTTON_LEFT, BOTTOM_BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
}
PanelRect contentRow(int32_t top, int32_t height) {
    return boxAt(CONTENT_LEFT, top, CONTENT_RIGHT - CONTENT_LEFT + 1, height);
}

// Three pairs of a caption and a slider, 90 pixels apart. The first caption covers 50 to 75 and
// its slider 80 to 103; the last slider ends at 283, above the OK button. Captions sit at 32 to 34
// and sliders at 64 to 66, so the table needs 67 entries.
std::vector<PanelRect> speedTable() { // entry 26
    std::vector<PanelRect> rects = baseTable(67);
    rects[3] = okButton();
    for (int32_t i = 0; i < 3; ++i) {
        rects[static_cast<size_t>(32 + i)] = contentRow(50 + 90 * i, 26);
        rects[static_cast<size_t>(64 + i)] = contentRow(80 + 90 * i, SLIDER_HEIGHT);
    }
    return rects;
}

std::vector<PanelRect> soundTable() { // entry 27
    std::vector<PanelRect> rects = baseTable(21);
    rects[3] = okButton();
    rects[18] = contentRow(50, 26);
    rects[6] = contentRow(80, SLIDER_HEIGHT);
    rects[20] = contentRow(140, 26);
    rects[8] = contentRow(170, SLIDER_HEIGHT);
    // A square of 32 pixels with its wide neighbour starting 44 to the right, which leaves a gap
    // of 12.
    rects[5] = boxAt(CONTENT_LEFT, 230, 32, 32);
    rects[11] = boxAt(CONTENT_LEFT + 44, 230, 300, 32);
    return rects;
}

std::vector<PanelRect> graphicsTable() { // entry 28
    std::vector<PanelRect> rects = baseTable(10);
    rects[3] = okButton();
    // Captions take the even indices and sliders the odd ones: 4 and 5, 6 and 7, 8 and 9.
    for (int32_t i = 0; i < 3; ++i) {
        rects[static_cast<size_t>(4 + 2 * i)] = contentRow(50 + 90 * i, 26);
        rects[static_cast<size_t>(5 + 2 * i)] = contentRow(80 + 90 * i, SLIDER_HEIGHT);
    }
    return rects;
}

std::vector<PanelRect> mainTable() { // entry 29
    std::vector<PanelRect> rects = baseTable(11);
    // Save, load, sound, graphics, speed, objectives, quit, cancel from the top.
    constexpr int32_t ORDER[] = {3, 10, 4, 5, 6, 7, 8, 9};
    // ORDER maps a row on the screen to its rectangle index, so row 1 fills rectangle 10. It holds
    // 3 to 10 once each, which leaves no button as a corner dot.
    for (int32_t row = 0; row < 8; ++row)
        rects[static_cast<size_t>(ORDER[row])] = buttonRow(row);
    return rects;
}

std::vector<PanelRect> quitTable() { // entry 30
    std::vector<PanelRect> rects = baseTable(7);
    // Starts at button row 1, so the four buttons have their tops at 76, 112, 148 and 184.
    for (int32_t row = 0; row < 4; ++row)
        rects[static_cast<size_t>(3 + row)] = buttonRow(1 + row);
    return rects;
}

std::vector<PanelRect> savegameTable() { // entry 31
    std::vector<PanelRect> rects = baseTable(19);
    rects[3] = boxAt(CONTENT_RIGHT - 120, BOTTOM_BUTTON_TOP, 120, BUTTON_HEIGHT); // save or load
    rects[4] = boxAt(CONTENT_RIGHT - 120, 300, 120, BUTTON_HEIGHT);               // delete
    rects[5] = boxAt(CONTENT_LEFT, BOTTOM_BUTTON_TOP, 120, BUTTON_HEIGHT);        // cancel
    rects[9] = contentRow(40, 30);                                                // the name's well
    rects[10] = boxAt(CONTENT_LEFT + 8, 44, 200, 22);                             // the name
    // The list's well covers 60 to 475, 4 pixels short of the bar's column at 480 to 499. Its
    // height is seven rows plus 4 pixels above and below: 7 * 22 + 8 = 162.
    rects[11] = boxAt(CONTENT_LEFT, 84, CONTENT_RIGHT - CONTENT_LEFT - 23, 7 * ROW_HEIGHT + 8);
    // The bar fills what the two square buttons at its ends leave free: 162 - 40 = 122 pixels,
    // from 104 to 225.
    rects[6] = boxAt(CONTENT_RIGHT - 19, 84 + 20, 20, 7 * ROW_HEIGHT + 8 - 40); // the bar
    rects[7] = boxAt(CONTENT_RIGHT - 19, 84, 20, 20);
    rects[8] = boxAt(CONTENT_RIGHT - 19, 84 + 7 * ROW_HEIGHT + 8 - 20, 20, 20);
    for (int32_t row = 0; row < 7; ++row)
        rects[static_cast<size_t>(12 + row)] =
            boxAt(CONTENT_LEFT + 6, 88 + ROW_HEIGHT * row, 380, ROW_HEIGHT);
    return rects;
}

std::vector<PanelRect> descriptionTable() { // entry 32
    std::vector<PanelRect> rects = baseTable(17);
    rects[3] = okButton();
    const int32_t listHeight = 9 * ROW_HEIGHT + 8;
    // Same arrangement as the savegame list, but with nine rows: 9 * 22 + 8 = 206 pixels high,
    // from 40 to 245.
    rects[7] = boxAt(CONTENT_LEFT, 40, CONTENT_RIGHT - CONTENT_LEFT - 23, listHeight);
    rects[4] = boxAt(CONTENT_RIGHT - 19, 40 + 20, 20, listHeight - 40);
    rects[5] = boxAt(CONTENT_RIGHT - 19, 40, 20, 20);
    rects[6] = boxAt(CONTENT_RIGHT - 19, 40 + listHeight - 20, 20, 20);
    for (int32_t row = 0; row < 9; ++row)
        rects[static_cast<size_t>(8 + row)] = boxAt(CONTENT_LEFT + 6, 44 + ROW_HEIGHT * row, 400, ROW_HEIGHT);
    return rects;
}

std::vector<uint8_t> box(int32_t width, int32_t height, uint32_t colour) {
    SpritePicture picture(width, height, colour);
    outlineInterfaceBox(picture, 0, 0, width, height);
    return encodeInterfacePicture(picture);
}

SpritePicture background() {
    SpritePicture picture(MENU_ART_WIDTH, MENU_ART_HEIGHT, PAGE_BODY);
    outlineInterfaceBox(picture, 0, 0, MENU_ART_WIDTH, MENU_ART_HEIGHT);
    // The book's fold down the middle.
    for (int32_t y = 8; y < MENU_ART_HEIGHT - 8; ++y)
        picture.at(MENU_ART_WIDTH / 2, y) = WELL;
    return picture;
}

// A wooden ring around the window; its inside is transparent, so the window shows through.
SpritePicture frame() {
    const int32_t w = MENU_ART_WIDTH + 2 * FRAME_BORDER_X;
    const int32_t h = MENU_ART_HEIGHT + 2 * FRAME_BORDER_Y;
    SpritePicture picture(w, h, FRAME_WOOD);
    // Only the inside is overwritten with the key colour, leaving wood 8 pixels wide at the sides
    // and 10 at top and bottom.
    for (int32_t y = FRAME_BORDER_Y; y < h - FRAME_BORDER_Y; ++y)
        for (int32_t x = FRAME_BORDER_X; x < w - FRAME_BORDER_X; ++x)
            picture.at(x, y) = SPRITE_KEY_RGB;
    return picture;
}

// The leaf of the page being shown, drawn over the background from (29, 25).
SpritePicture overlay() {
    // The size takes off twice the drawing offset, 2 * 29 and 2 * 25, so the leaf sits centred
    // with equal margins on opposite sides.
    SpritePicture picture(MENU_ART_WIDTH - 58, MENU_ART_HEIGHT - 50, PAGE_LEAF);
    outlineInterfaceBox(picture, 0, 0, picture.width, picture.height);
    return picture;
}

// Four check frames: disabled clear and checked, enabled clear and checked.
std::vector<uint8_t> checkFrame(bool enabled, bool checked) {
    SpritePicture picture(24, 24, enabled ? PAGE_LEAF : WELL);
    outlineInterfaceBox(picture, 0, 0, 24, 24);
    if (checked)
        for (int32_t i = 5; i < 19; ++i) {
            // The two diagonals form a cross. With i from 5 to 18, 23 - i runs from 18 down to 5,
            // so both strokes stay within the same square.
            picture.at(i, i) = enabled ? KNOB : LIST_NORMAL;
            picture.at(23 - i, i) = enabled ? KNOB : LIST_NORMAL;
        }
    return encodeInterfacePicture(picture);
}

std::vector<std::vector<uint8_t>> drawMenuRecords() {
    const std::vector<uint8_t> font = writeInterfaceFont(interfaceGlyphs(), 7, 9);
    // Records start out empty, and those not assigned below stay so; no assignment here names
    // record 22. The count must cover index 35, the highest one written.
    std::vector<std::vector<uint8_t>> records(MENU_ART_ENTRY_COUNT);
    records[0] = interfacePaletteRecord();
    records[1] = encodeInterfacePicture(background());
    records[2] = encodeInterfacePicture(frame());
    records[3] = encodeInterfacePicture(overlay());
    records[4] = font;
    records[5] = textColourRecord(TEXT_ACTIVE);
    records[6] = textColourRecord(TEXT_NORMAL);
    records[7] = font;
    records[8] = textColourRecord(LABEL);
    records[9] = checkFrame(false, false);
    records[10] = checkFrame(false, true);
    records[11] = checkFrame(true, false);
    records[12] = checkFrame(true, true);
    records[13] = box(6, 12, WELL);
    records[14] = box(6, 12, WELL);
    records[15] = encodeInterfacePicture(SpritePicture(CONTENT_RIGHT - CONTENT_LEFT + 1, 12, WELL));
    records[16] = box(10, 20, KNOB);
    records[17] = box(20, 20, PAGE_LEAF);
    records[18] = box(20, 20, KNOB);
    records[19] = box(20, 20, PAGE_LEAF);
    records[20] = box(20, 20, KNOB);
    records[21] = box(20, 24, KNOB);
    // Sized by the same expressions as rectangle 11 of the savegame table; change the two
    // together. Record 24 likewise matches rectangle 9, and record 25 matches rectangle 7 of the
    // description table.
    records[23] = box(CONTENT_RIGHT - CONTENT_LEFT - 23, 7 * ROW_HEIGHT + 8, WELL);
    records[24] = box(CONTENT_RIGHT - CONTENT_LEFT + 1, 30, WELL);
    records[25] = box(CONTENT_RIGHT - CONTENT_LEFT - 23, 9 * ROW_HEIGHT + 8, WELL);
    // The record number doubles as the page number given to menuPageRects, so the tables land at
    // the indices its cases name.
    for (int32_t entry = MENU_ART_FIRST_TABLE; entry <= MENU_ART_DESCRIPTION_TABLE; ++entry)
        records[static_cast<size_t>(entry)] = rectTableRecord(menuPageRects(entry));
    records[33] = font;
    records[34] = textColourRecord(LIST_SELECTED);
    records[35] = textColourRecord(LIST_NORMAL);
    return records;
}
} // namespace

// A number that is not a page's table gives an empty list, so callers must check before indexing.
std::vector<PanelRect> menuPageRects(int32_t entry) {
    switch (entry) {
    case 26:
        return speedTable();
    case 27:
        return soundTable();
    case 28:
        return graphicsTable();
    case 29:
        return mainTable();
    case 30:
        return quitTable();
    case 31:
        return savegameTable();
    case 32:
        return descriptionTable();
    default:
        return {};
    }
}

const std::vector<std::vector<uint8_t>>& menuRecords() {
    // Made on the first call and kept until the process ends, so the returned reference stays
    // valid. The language makes this initialisation safe when several threads call at once.
    static const std::vector<std::vector<uint8_t>> made = drawMenuRecords();
    return made;
}
