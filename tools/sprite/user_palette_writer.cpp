#include "tools/sprite/user_palette_writer.h"

#include "engine/bytes/little_endian.h"

#include <cstddef>

namespace {
constexpr uint16_t rgb565(uint32_t rgb) {
    return static_cast<uint16_t>((((rgb >> 19) & 0x1F) << 11) | (((rgb >> 10) & 0x3F) << 5) |
                                 ((rgb >> 3) & 0x1F));
}
} // namespace

std::vector<uint8_t> writeUserPalette(const UserColours& colours) {
    std::vector<uint8_t> bytes(2 * colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        storeU16LE(bytes.data() + 2 * i, colours[i]);
    return bytes;
}

UserColours demoUserColours() {
    UserColours colours{};
    colours.fill(rgb565(0x808080));
    colours[1] = rgb565(0x202020);
    colours[2] = rgb565(0x30C030);
    colours[3] = rgb565(0xE0D030);
    colours[4] = rgb565(0xD03020);
    colours[31] = rgb565(0x283040);
    colours[52] = rgb565(0xFFFFFF);
    colours[62] = rgb565(0xF0F0E0);
    colours[63] = rgb565(0xE0E0E0);
    colours[96] = rgb565(0x40FF40);
    return colours;
}
