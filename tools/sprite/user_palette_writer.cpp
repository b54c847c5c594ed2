/*
 * Fills a table of 256 interface colours and turns such a table into file bytes. Colours are given
 * as 24-bit RGB and packed to 16 bits before they enter the table.
 */
#include "tools/sprite/user_palette_writer.h"

#include "engine/bytes/little_endian.h"

#include <cstddef>

namespace {
// Keeps the top 5, 6 and 5 bits of red, green and blue: 0xF0C040 gives 0x1E, 0x30 and 0x08, packed
// as 0xF608. The lower bits are lost, so close colours can become equal.
constexpr uint16_t rgb565(uint32_t rgb) {
    return static_cast<uint16_t>((((rgb >> 19) & 0x1F) << 11) | (((rgb >> 10) & 0x3F) << 5) |
                                 ((rgb >> 3) & 0x1F));
}
} // namespace

std::vector<uint8_t> writeUserPalette(const UserColours& colours) {
    std::vector<uint8_t> bytes(2 * colours.size());
    // Two bytes per entry, so entry i starts at byte 2 x i.
    for (size_t i = 0; i < colours.size(); ++i)
        storeU16LE(bytes.data() + 2 * i, colours[i]);
    return bytes;
}

UserColours demoUserColours() {
    UserColours colours{};
    // Must come first, as it would overwrite the entries set below.
    colours.fill(rgb565(0x808080));
    colours[1] = rgb565(0x202020);
    colours[2] = rgb565(0x30C030);
    colours[3] = rgb565(0xE0D030);
    colours[4] = rgb565(0xD03020);
    // The other rows of a selected unit's status bars: ammunition, the side's health, skill over
    // experience, and morale from panic (9) to the steadiest (13), bright enough to read on grass.
    colours[5] = rgb565(0xF0C040);
    colours[6] = rgb565(0xF04040);
    colours[7] = rgb565(0x50A0F0);
    colours[8] = rgb565(0xB0E0FF);
    colours[9] = rgb565(0xE03030);
    colours[10] = rgb565(0xF08030);
    colours[11] = rgb565(0xF0E040);
    colours[12] = rgb565(0xA0E060);
    colours[13] = rgb565(0x40E0A0);
    colours[31] = rgb565(0x283040);
    colours[52] = rgb565(0xFFFFFF);
    colours[62] = rgb565(0xF0F0E0);
    colours[63] = rgb565(0xE0E0E0);
    colours[96] = rgb565(0x40FF40);
    static constexpr uint32_t FLAG_COLOURS[USER_FLAG_COLOURS] = {0xC8C8C8, // no longer to be captured
                                                                 0xE02828, 0x2858F0, 0xF0E020, 0x20B030,
                                                                 0xF07818, 0x9838D8, 0x18C8D8, 0xF038B0,
                                                                 0x8C5020, 0xA8E838, 0xF8A0B8, 0x183C90};
    // The list's place decides the entry: the pale grey goes to 128, group 0 to 129 and group 11
    // to 140.
    for (size_t i = 0; i < USER_FLAG_COLOURS; ++i)
        colours[USER_FLAG_COLOURS_FIRST + i] = rgb565(FLAG_COLOURS[i]);
    return colours;
}
