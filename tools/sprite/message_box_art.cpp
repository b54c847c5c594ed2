#include "tools/sprite/message_box_art.h"

#include "engine/bytes/little_endian.h"
#include "tools/sprite/interface_art.h"
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

namespace {

constexpr uint32_t BOX_BODY = 0x20282C;
constexpr uint32_t TEXT_COLOUR = 0xF0E8C0;
constexpr uint32_t BUTTON_NORMAL = 0x9A9A88;
constexpr uint32_t BUTTON_ACTIVE = 0xF0D040;
constexpr uint32_t BUTTON_WELL = 0x3A4230; // the line between the question and the buttons
constexpr int32_t COLOUR_ENTRIES = 256;

PanelRect boxAt(int32_t left, int32_t top, int32_t width, int32_t height) {
    return {left, top, left + width - 1, top + height - 1};
}

std::vector<PanelRect> layout() {
    return {
        boxAt(0, 0, MSGB_WIDTH, MSGB_HEIGHT), // the box
        boxAt(4, 4, MSGB_WIDTH - 8, MSGB_HEIGHT - 8),
        boxAt(16, 12, MSGB_WIDTH - 32, 60), // the question
        boxAt(110, 84, 100, 24),            // the one button
        boxAt(40, 84, 100, 24),             // the first of two
        boxAt(180, 84, 100, 24),            // the second of two
    };
}

// The box's body with a raised edge and a sunk inner frame; the buttons are only their captions, so
// the same picture serves boxes of one and of two buttons.
SpritePicture background() {
    SpritePicture picture(MSGB_WIDTH, MSGB_HEIGHT, BOX_BODY);
    outlineInterfaceBox(picture, 0, 0, MSGB_WIDTH, MSGB_HEIGHT);
    for (int32_t x = 6; x < MSGB_WIDTH - 6; ++x)
        picture.at(x, 76) = BUTTON_WELL;
    return picture;
}

std::vector<std::vector<uint8_t>> drawMessageBoxRecords() {
    const std::vector<uint8_t> font = writeInterfaceFont(interfaceGlyphs(), 7, 9);
    std::vector<std::vector<uint8_t>> records(MSGB_ENTRY_COUNT);
    records[0] = interfacePaletteRecord();
    records[1] = rectTableRecord(layout());
    records[2] = encodeInterfacePicture(background());
    records[3] = font;
    records[4] = textColourRecord(TEXT_COLOUR);
    records[5] = font;
    records[6] = textColourRecord(BUTTON_ACTIVE);
    records[7] = textColourRecord(BUTTON_NORMAL);
    return records;
}
} // namespace

std::vector<uint8_t> textColourRecord(uint32_t rgb) {
    std::vector<uint8_t> bytes(2 * COLOUR_ENTRIES);
    const uint16_t colour = rgbTo565(rgb);
    for (int32_t i = 0; i < COLOUR_ENTRIES; ++i)
        storeU16LE(bytes.data() + 2 * i, colour);
    return bytes;
}

const std::vector<std::vector<uint8_t>>& messageBoxRecords() {
    static const std::vector<std::vector<uint8_t>> made = drawMessageBoxRecords();
    return made;
}
