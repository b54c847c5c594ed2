/*
 * Fills the player map from raw bytes, reading field by field in stored order, so the struct's own
 * padding never matters.
 */
#include "game/flow/mplay_info.h"

#include "engine/bytes/byte_reader.h"

bool readMplayInfo(const uint8_t* bytes, uint32_t length, MplayInfo& info) {
    if (bytes == nullptr || length < MPLAY_INFO_BYTES)
        return false;
    // The reads below use 8 bytes, then 12 entries of 40 (32 + 4 + 1 + 1 + 2): exactly 488.
    ByteReader in(bytes, MPLAY_INFO_BYTES);
    info.localIndex = in.readI32();
    info.reserved = in.readU32();
    for (StartPlayer& player : info.players) {
        in.readBytes(player.name, START_PLAYER_NAME_BYTES);
        // A name may fill all 32 bytes without a terminator; the extra 33rd byte supplies it.
        player.name[START_PLAYER_NAME_BYTES] = '\0';
        player.id = in.readU32();
        player.nation = in.readU8();
        player.team = in.readU8();
        player.colour = in.readU16();
    }
    return in.ok();
}
