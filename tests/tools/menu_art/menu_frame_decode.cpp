/*
 * Cuts single frames out of a pack by its offset table and walks a checked frame onto a
 * MenuTestScreen. The table's first offset gives the frame count, which bounds lookups in the
 * table. walkMenuFrame picks the run decoder and the item size together; ItemDrawer then receives
 * the decoded spans and stores their raw colours or palette indices.
 */
#include "tests/tools/menu_art/menu_frame_decode.h"

#include "draw/sprite_walk.h"
#include "engine/bytes/little_endian.h"

namespace {

// Puts the walked spans' items into the screen.
template <int ItemBytes> struct ItemDrawer {
    MenuTestScreen& screen;

    // A direct item is two bytes, low byte first: 1F 00 gives 0x001F.
    uint32_t item(const uint8_t* at) const { return ItemBytes == 2 ? loadU16LE(at) : at[0]; }
    void literal(const TargetRow<uint32_t>& row, int32_t column, const uint8_t* items, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            row.pixels[column + i] = item(items + ptrdiff_t{i} * ItemBytes);
    }
    // Stored like opaque items, so drawn() counts blended pixels too.
    void blended(const TargetRow<uint32_t>& row, int32_t column, const uint8_t* items, int32_t count) {
        literal(row, column, items, count);
    }
    // `at` stays put: one stored item covers the whole span.
    void fill(const TargetRow<uint32_t>& row, int32_t column, const uint8_t* at, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            row.pixels[column + i] = item(at);
    }
};

} // namespace

size_t MenuTestScreen::drawn() const {
    size_t count = 0;
    for (uint32_t item : items)
        count += item != MENU_TEST_NOTHING ? 1 : 0;
    return count;
}

size_t menuPackFrameCount(const std::vector<uint8_t>& pack) {
    // The first frame starts right behind the table, so an offset of 12 means three 4-byte
    // entries.
    return pack.size() < 4 ? 0 : loadU32LE(pack.data()) / 4;
}

std::vector<uint8_t> menuPackFrame(const std::vector<uint8_t>& pack, size_t index) {
    const size_t count = menuPackFrameCount(pack);
    // The count rests on the first entry alone; a file cut inside its table must not be read
    // further.
    if (index >= count || pack.size() < 4 * count)
        return {};
    const size_t start = loadU32LE(pack.data() + 4 * index);
    // The last frame has no next offset and ends with the file.
    const size_t end = index + 1 < count ? loadU32LE(pack.data() + 4 * (index + 1)) : pack.size();
    if (start > end || end > pack.size())
        return {};
    return {pack.begin() + static_cast<ptrdiff_t>(start), pack.begin() + static_cast<ptrdiff_t>(end)};
}

bool walkMenuFrame(const std::vector<uint8_t>& frame, SpriteEncoding runs, int32_t x, int32_t y,
                   MenuTestScreen& screen) {
    // A frame with bytes left over behind its last row is refused too.
    if (checkSpriteFrame(frame.data(), frame.size(), runs) != frame.size())
        return false;
    const auto* sprite = reinterpret_cast<const SpriteFrame*>(frame.data());
    const ClipBox clip{0, 0, screen.width - 1, screen.height - 1};
    const PictureRows<uint32_t> rows{screen.items.data(), screen.width};
    if (runs == SpriteEncoding::DIRECT) {
        ItemDrawer<2> drawer{screen};
        sprite_walk::walkFrame<sprite_runs::Rle7DirectRuns>(sprite, x, y, clip, rows, drawer);
    } else {
        ItemDrawer<1> drawer{screen};
        sprite_walk::walkFrame<sprite_runs::Rle7PaletteRuns>(sprite, x, y, clip, rows, drawer);
    }
    return true;
}
