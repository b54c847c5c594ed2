/*
 * Converts the network game's start record between its struct and its fixed byte layout, and moves
 * it to and from its file through the record file helpers. Writer and reader must go through the
 * fields in the same order, because the bytes carry no tags or version.
 */
#include "exchange/menu_sav.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "exchange/record_file.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t> writeMenuSav(const MenuSav& record) {
    ByteWriter out;
    out.writeU32(record.speed);
    for (uint32_t word : record.options)
        out.writeU32(word);
    out.writeU32(record.seed);
    out.writeU32(record.latencyMs);
    out.writeU8(record.localSlot);
    out.writeU8(record.nation);
    out.writeU8(record.colour);
    out.writeU8(record.team);
    for (const std::string& name : record.names) {
        // The zeroed field pads short names and ends long ones: a name of 40 characters copies 31
        // and the last byte stays zero.
        char field[MENU_SAV_NAME_BYTES] = {};
        std::memcpy(field, name.data(), std::min<size_t>(name.size(), MENU_SAV_NAME_BYTES - 1));
        out.writeBytes(field, sizeof field);
    }
    out.writeU32(record.scrambled);
    return out.take();
}

bool readMenuSav(const std::vector<uint8_t>& bytes, MenuSav& record) {
    if (bytes.size() != MENU_SAV_BYTES)
        return false;
    ByteReader in(bytes.data(), bytes.size());
    // Decoding into a local leaves the caller's record unchanged on failure.
    MenuSav read;
    read.speed = in.readU32();
    for (uint32_t& word : read.options)
        word = in.readU32();
    read.seed = in.readU32();
    read.latencyMs = in.readU32();
    read.localSlot = in.readU8();
    read.nation = in.readU8();
    read.colour = in.readU8();
    read.team = in.readU8();
    for (std::string& name : read.names) {
        // The extra zero byte ends a name that fills all 32 bytes of its field.
        char field[MENU_SAV_NAME_BYTES + 1] = {};
        in.readBytes(field, MENU_SAV_NAME_BYTES);
        name = field;
    }
    read.scrambled = in.readU32();
    if (!in.ok() || read.speed > MENU_SAV_SPEED_MAX)
        return false;
    record = read;
    return true;
}

bool writeMenuSavFile(const MenuSav& record) {
    return writeRecordFile(MENU_SAV_PATH, writeMenuSav(record));
}

bool readMenuSavFile(MenuSav& record) {
    // The file helper refuses a longer file, readMenuSav() a shorter one.
    std::vector<uint8_t> bytes;
    return readRecordFile(MENU_SAV_PATH, MENU_SAV_BYTES, bytes) && readMenuSav(bytes, record);
}
