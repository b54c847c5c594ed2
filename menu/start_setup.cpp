/*
 * Packs a map pack path and a player map into one fixed-size block and unpacks it, leaving the
 * player part to the player map's own byte functions.
 */
#include "menu/start_setup.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/palette/colour_effects.h"
#include "menu/fixed_text.h"

std::vector<uint8_t> writeStartSetup(const NetworkStartSetup& setup) {
    ByteWriter out;
    writeFieldText(out, setup.mapPackPath, START_SETUP_PATH_BYTES);
    const std::vector<uint8_t> players = writeMplayInfoBytes(setup.players);
    out.writeBytes(players.data(), players.size());
    return out.take();
}

bool readStartSetup(const std::vector<uint8_t>& bytes, NetworkStartSetup& setup) {
    // The exact size leaves 744 - 256 = 488 bytes after the path, which the iterator arithmetic
    // below relies on.
    if (bytes.size() != START_SETUP_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    NetworkStartSetup read;
    if (!readFieldText(in, START_SETUP_PATH_BYTES, read.mapPackPath))
        return false;
    const std::vector<uint8_t> players(bytes.begin() + START_SETUP_PATH_BYTES, bytes.end());
    if (!readMplayInfoBytes(players, read.players))
        return false;
    // Assigned only once both parts have decoded, so a refusal leaves the caller's setup
    // untouched.
    setup = read;
    return true;
}

uint16_t startPlayerColour(uint8_t red, uint8_t green, uint8_t blue) {
    return packColour(ColourChannels{red, green, blue});
}
