#include "tools/sprite/drop_dialog_art.h"

#include "tools/sprite/loadscr_writer.h"
#include "tools/sprite/sprite_picture.h"

#include <string>

namespace {

// Colours of the interface palette.
constexpr uint32_t BODY = 0x20282C;
constexpr uint32_t RULE = 0x3A4230;
constexpr uint32_t TITLE = 0xF0E8C0;
constexpr uint32_t NUMBER = 0x9A9A88;
constexpr uint32_t WELL = 0x181C14;
constexpr uint32_t FACE = 0x56603E;
constexpr uint32_t OTHER_MARK = 0x9A9A88;
constexpr uint32_t LOCAL_MARK = 0xF0D040;

constexpr int32_t MARGIN = 8;
constexpr int32_t TITLE_TOP = 12;
constexpr int32_t RULE_Y = 28;
constexpr int32_t NUMBERS_TOP = 34; // the columns' peer numbers
constexpr int32_t FIRST_ROW_TOP = 46;
constexpr int32_t ROW_PITCH = 20;
constexpr int32_t ROW_NUMBER_WIDTH = 16; // the row's peer number left of its name
constexpr int32_t NAME_WIDTH = 128;
constexpr int32_t FIRST_COLUMN_LEFT = MARGIN + ROW_NUMBER_WIDTH + NAME_WIDTH + MARGIN;
constexpr int32_t COLUMN_PITCH = 22;
constexpr int32_t LABEL_RECT = 1;
constexpr int32_t FIRST_BOX_RECT = 3;
constexpr int32_t GLYPH_TOP_IN_ROW = 5;

static_assert(FIRST_COLUMN_LEFT + PDROP_ART_PEERS * COLUMN_PITCH + MARGIN <= PDROP_ART_WIDTH);
static_assert(FIRST_ROW_TOP + PDROP_ART_PEERS * ROW_PITCH + MARGIN <= PDROP_ART_HEIGHT);

PanelRect boxAt(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, left + width - 1, top + height - 1};
}

int32_t rowTop(int32_t row) {
    return FIRST_ROW_TOP + ROW_PITCH * row;
}
int32_t columnLeft(int32_t column) {
    return FIRST_COLUMN_LEFT + COLUMN_PITCH * column;
}

// The panel: a raised box, the title over a rule, the columns' peer numbers above them and the rows'
// numbers left of the names, so that a column can be told by the row of the same number.
SpritePicture background() {
    SpritePicture picture(PDROP_ART_WIDTH, PDROP_ART_HEIGHT, BODY);
    outlineInterfaceBox(picture, 0, 0, PDROP_ART_WIDTH, PDROP_ART_HEIGHT);
    drawGlyphText(picture, MARGIN + 4, TITLE_TOP, PDROP_ART_TITLE, TITLE);
    for (int32_t x = MARGIN; x < PDROP_ART_WIDTH - MARGIN; ++x)
        picture.at(x, RULE_Y) = RULE;
    for (int32_t peer = 0; peer < PDROP_ART_PEERS; ++peer) {
        const std::string number = std::to_string(peer + 1);
        drawGlyphText(picture, columnLeft(peer) + (COLUMN_PITCH - glyphTextWidth(number)) / 2 + 1,
                      NUMBERS_TOP, number, NUMBER);
        drawGlyphText(picture, MARGIN, rowTop(peer) + GLYPH_TOP_IN_ROW, number, NUMBER);
    }
    return picture;
}

// A check box, opaque all over so that the whole of it takes the clicks; a cross when voted.
std::vector<uint8_t> boxFrame(uint32_t face, bool crossed, uint32_t mark) {
    SpritePicture picture(PDROP_ART_BOX_SIDE, PDROP_ART_BOX_SIDE, face);
    outlineInterfaceBox(picture, 0, 0, PDROP_ART_BOX_SIDE, PDROP_ART_BOX_SIDE);
    if (crossed)
        for (int32_t i = 4; i < PDROP_ART_BOX_SIDE - 4; ++i) {
            picture.at(i, i) = mark;
            picture.at(PDROP_ART_BOX_SIDE - 1 - i, i) = mark;
        }
    return encodeInterfacePicture(picture);
}

std::vector<std::vector<uint8_t>> drawDropDialogRecords() {
    std::vector<std::vector<uint8_t>> records(PDROP_ART_ENTRY_COUNT);
    records[0] = interfacePaletteRecord();
    records[1] = writeInterfaceFont(singleColourGlyphs(), 7, 9);
    records[2] = rectTableRecord(dropDialogRects());
    records[3] = encodeInterfacePicture(background());
    records[4] = boxFrame(WELL, false, OTHER_MARK);
    records[5] = boxFrame(WELL, true, OTHER_MARK);
    records[6] = boxFrame(FACE, false, LOCAL_MARK);
    records[7] = boxFrame(FACE, true, LOCAL_MARK);
    return records;
}

} // namespace

std::vector<PanelRect> dropDialogRects() {
    // Rectangles no control uses are a dot in the corner.
    std::vector<PanelRect> rects(static_cast<size_t>(PDROP_ART_PEERS * PDROP_ART_ROW_RECTS),
                                 boxAt(2, 2, 1, 1));
    for (int32_t row = 0; row < PDROP_ART_PEERS; ++row) {
        const int32_t first = PDROP_ART_ROW_RECTS * row;
        rects[static_cast<size_t>(first + LABEL_RECT)] =
            boxAt(MARGIN + ROW_NUMBER_WIDTH, rowTop(row), NAME_WIDTH, ROW_PITCH - 2);
        for (int32_t column = 0; column < PDROP_ART_PEERS; ++column)
            rects[static_cast<size_t>(first + FIRST_BOX_RECT + column)] =
                boxAt(columnLeft(column), rowTop(row), COLUMN_PITCH, ROW_PITCH - 2);
    }
    return rects;
}

const std::vector<std::vector<uint8_t>>& dropDialogRecords() {
    static const std::vector<std::vector<uint8_t>> made = drawDropDialogRecords();
    return made;
}
