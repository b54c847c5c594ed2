/*
 * Converts the mission's extra record between its fixed byte layout and a struct with ordinary
 * strings. Reading first copies the chunk into a zeroed record of full size, then takes the fields
 * in order; writing puts them out in the same order and pads each text to its width.
 */
#include "menu/net/mission_extra_info.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// The text of a fixed field: up to its first zero, and never its last byte.
std::string readFieldText(ByteReader& in, size_t width) {
    // The buffer has the size of the widest field, the title, so no width above 256 may be passed.
    std::array<char, MISSION_TITLE_BYTES> field{};
    // The full width is consumed however short the text is, which keeps the reader at the start of
    // the next field.
    in.readBytes(field.data(), width);
    const size_t length = strnlen(field.data(), width - 1);
    return std::string(field.data(), length);
}

void writeFieldText(ByteWriter& out, const std::string& text, size_t width) {
    // A key of 70 characters in a field of 64 is cut to 63, and the loop adds the one closing
    // zero.
    const size_t length = std::min(text.size(), width - 1);
    out.writeBytes(text.data(), length);
    for (size_t at = length; at < width; ++at)
        out.writeU8(0);
}
} // namespace

MissionExtraInfo readMissionExtraInfo(const uint8_t* data, size_t size) {
    std::array<uint8_t, MISSION_EXTRA_INFO_BYTES> record{};
    // Null data skips the copy and reads as an all-zero record; bytes beyond 392 are ignored.
    if (data != nullptr)
        std::memcpy(record.data(), data, std::min(size, record.size()));
    ByteReader in(record.data(), record.size());
    MissionExtraInfo info;
    info.season = in.readU32();
    info.textKey = readFieldText(in, MISSION_TEXT_KEY_BYTES);
    info.title = readFieldText(in, MISSION_TITLE_BYTES);
    info.hasLanguageFile = in.readU32();
    info.languageFile = readFieldText(in, MISSION_LANGUAGE_FILE_BYTES);
    return info;
}

void writeMissionExtraInfo(ByteWriter& out, const MissionExtraInfo& info) {
    out.writeU32(info.season);
    writeFieldText(out, info.textKey, MISSION_TEXT_KEY_BYTES);
    writeFieldText(out, info.title, MISSION_TITLE_BYTES);
    out.writeU32(info.hasLanguageFile);
    writeFieldText(out, info.languageFile, MISSION_LANGUAGE_FILE_BYTES);
}
