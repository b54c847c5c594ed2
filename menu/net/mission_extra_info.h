#pragma once
// MissionExtraInfo, the "I-MISXINF" chunk (392 bytes): the map's season, the mission's text key and
// title, and its language file.
//
//   0    u32       season, 0 .. 3
//   4    char[64]  text key ("%s_DESC", "%s_TXT%d" in the language file)
//   68   char[256] title shown in the lists (empty: none)
//   324  u32       non-zero when the mission has a language file
//   328  char[64]  the language file's name
//
// A chunk shorter than the record reads as zeros beyond its end. A text field need not hold a
// terminator: each text is cut at its first zero and at most one byte short of its field, so every
// text read fits its field with its terminator.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t MISSION_EXTRA_INFO_BYTES = 392;
constexpr size_t MISSION_TEXT_KEY_BYTES = 64;
constexpr size_t MISSION_TITLE_BYTES = 256;
constexpr size_t MISSION_LANGUAGE_FILE_BYTES = 64;

struct MissionExtraInfo {
    uint32_t season = 0;
    std::string textKey;
    std::string title;
    uint32_t hasLanguageFile = 0;
    std::string languageFile;
};

// Reads the record from the first bytes of a chunk (size may be anything; missing bytes are zeros).
MissionExtraInfo readMissionExtraInfo(const uint8_t* data, size_t size);
// Writes the 392 bytes; a text longer than its field allows is cut to leave room for its terminator.
void writeMissionExtraInfo(ByteWriter& out, const MissionExtraInfo& info);
