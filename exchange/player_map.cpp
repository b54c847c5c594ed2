#include "exchange/player_map.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "exchange/record_file.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t> writePlayerMap(const PlayerMap& map) {
    ByteWriter out;
    out.writeI32(map.localIndex);
    out.writeU32(map.unused);
    for (const PlayerMapEntry& entry : map.entries) {
        char field[PLAYER_MAP_NAME_BYTES] = {};
        std::memcpy(field, entry.name.data(), std::min<size_t>(entry.name.size(), PLAYER_MAP_NAME_BYTES - 1));
        out.writeBytes(field, sizeof field);
        out.writeU32(entry.id);
        out.writeU8(entry.nation);
        out.writeU8(entry.team);
        out.writeU16(entry.colour);
    }
    return out.take();
}

bool readPlayerMap(const std::vector<uint8_t>& bytes, PlayerMap& map) {
    if (bytes.size() != PLAYER_MAP_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    PlayerMap read;
    read.localIndex = in.readI32();
    read.unused = in.readU32();
    for (PlayerMapEntry& entry : read.entries) {
        char field[PLAYER_MAP_NAME_BYTES + 1] = {};
        in.readBytes(field, PLAYER_MAP_NAME_BYTES);
        entry.name = field;
        entry.id = in.readU32();
        entry.nation = in.readU8();
        entry.team = in.readU8();
        entry.colour = in.readU16();
    }
    if (!in.ok())
        return false;
    map = read;
    return true;
}

bool writePlayerMapFile(const PlayerMap& map) {
    return writeRecordFile(PLAYER_MAP_PATH, writePlayerMap(map));
}

bool readPlayerMapFile(PlayerMap& map) {
    std::vector<uint8_t> bytes;
    return readRecordFile(PLAYER_MAP_PATH, PLAYER_MAP_BYTES, bytes) && readPlayerMap(bytes, map);
}
