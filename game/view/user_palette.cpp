/*
 * Keeps a 16-bit colour table in two forms: the colours as read from disk, and the table handed to
 * the palette registry. Loading fills the first, then installs the generator before registering
 * the second. The generator reads the stored colours and the players' colours afresh on each call,
 * so a reload or a changed player colour shows only after it runs again.
 */
#include "game/view/user_palette.h"

#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/palette/palette.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"

#include <cstring>

namespace {
uint16_t g_stored[USER_PALETTE_COLOURS] = {};
uint16_t g_table[USER_PALETTE_COLOURS] = {};
// Past the table's end, the generator's loop would never reach the last players.
static_assert(PLAYER_COUNT + USER_PALETTE_PLAYER_FIRST <= USER_PALETTE_COLOURS);

// A negative count is refused before the cast could turn it into a huge one.
bool readAll(Stream& stream, uint8_t* buffer, int32_t count) {
    return count >= 0 &&
           stream.readUpTo(buffer, static_cast<uint32_t>(count)) == static_cast<uint32_t>(count);
}
} // namespace

int32_t generateUserPalette(const char*, void* destination, int32_t byteCount) {
    if (destination == nullptr || byteCount < USER_PALETTE_BYTES)
        return 0;
    auto* out = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < USER_PALETTE_COLOURS; ++i) {
        uint16_t colour = g_stored[i];
        // Entry 64 takes players[0]; g_stored keeps the file's own colour there.
        if (i >= USER_PALETTE_PLAYER_FIRST && i < USER_PALETTE_PLAYER_FIRST + PLAYER_COUNT)
            colour = players[i - USER_PALETTE_PLAYER_FIRST].colour;
        storeU16LE(out + 2 * i, colour);
    }
    return USER_PALETTE_BYTES;
}

// A file shorter than the table counts as missing: nothing changes.
bool loadUserPalette() {
    // Filled completely before g_stored is touched, so a failed read keeps the earlier colours.
    uint8_t bytes[USER_PALETTE_BYTES];
    {
        ResourceStream stream;
        if (KZ_file_open(USER_PALETTE_FILE, stream, FILE_OPEN_QUIET) == 0)
            return false;
        if (!readAll(stream, bytes, USER_PALETTE_BYTES))
            return false;
    }
    for (int32_t i = 0; i < USER_PALETTE_COLOURS; ++i)
        g_stored[i] = loadU16LE(bytes + 2 * i);
    // The registry calls the generator by its loader number whenever it rebuilds the table.
    setPaletteLoader(PALETTE_LOADER_USER, generateUserPalette);
    return registerPalette(PALETTE_KIND_PICTURE, USER_PALETTE_NAME, g_table);
}

void resetUserPalette() {
    std::memset(g_stored, 0, sizeof g_stored);
    std::memset(g_table, 0, sizeof g_table);
}

uint16_t userPaletteStored(int32_t entry) {
    return entry >= 0 && entry < USER_PALETTE_COLOURS ? g_stored[entry] : 0;
}

const uint16_t* userPalette(int32_t entry) {
    if (entry < 0 || entry >= USER_PALETTE_COLOURS)
        return nullptr;
    // Points into the table itself, so later changes to it show through the pointer.
    return &g_table[entry];
}
