/*
 * Converts the table of seated players between its struct and its fixed byte layout, and moves it
 * to and from its file. All twelve entries are written, empty ones too, so entry i begins at byte
 * 8 + 40 x i, entry 3 at byte 128.
 */
#include "exchange/player_map.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "exchange/record_file.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t> writeMplayInfoBytes(const MplayInfo& info) {
    ByteWriter out;
    out.writeI32(info.localIndex);
    out.writeU32(info.unused);
    for (const StartPlayer& player : info.players) {
        // Zero padding fills the rest of the field, and the limit of 31 copied characters leaves
        // its last byte as the terminator.
        char field[START_PLAYER_NAME_BYTES] = {};
        std::memcpy(field, player.name.data(),
                    std::min<size_t>(player.name.size(), START_PLAYER_NAME_BYTES - 1));
        out.writeBytes(field, sizeof field);
        out.writeU32(player.id);
        out.writeU8(player.nation);
        out.writeU8(player.team);
        out.writeU16(player.colour);
    }
    return out.take();
}

bool readMplayInfoBytes(const std::vector<uint8_t>& bytes, MplayInfo& info) {
    if (bytes.size() != MPLAY_INFO_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    // Filled first and copied to the caller only after every read succeeded, so a refused map
    // changes nothing.
    MplayInfo read;
    read.localIndex = in.readI32();
    read.unused = in.readU32();
    for (StartPlayer& player : read.players) {
        // One byte more than the field, so a name without a terminator inside its 32 bytes still
        // ends.
        char field[START_PLAYER_NAME_BYTES + 1] = {};
        in.readBytes(field, START_PLAYER_NAME_BYTES);
        player.name = field;
        player.id = in.readU32();
        player.nation = in.readU8();
        player.team = in.readU8();
        player.colour = in.readU16();
    }
    if (!in.ok())
        return false;
    info = read;
    return true;
}

bool writeMplayInfoFile(const MplayInfo& info) {
    return writeRecordFile(MPLAY_INFO_PATH, writeMplayInfoBytes(info));
}

bool readMplayInfoFile(MplayInfo& info) {
    std::vector<uint8_t> bytes;
    return readRecordFile(MPLAY_INFO_PATH, MPLAY_INFO_BYTES, bytes) && readMplayInfoBytes(bytes, info);
}
