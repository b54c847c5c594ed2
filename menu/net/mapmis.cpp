// The campaign position record of the exchange folder: which campaign, mission and campaign set run.
#include "menu/net/mapmis.h"

#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file_stream.h"
#include "exchange/record_file.h"

namespace {
// The word count sizes the read buffer, so an index given to mapmisWord must stay below 3.
constexpr uint32_t MAPMIS_WORDS = 3;
constexpr uint32_t WORD_BYTES = 4;
constexpr uint32_t MISSION_WORD = 1;

// The word at the index, or MAPMIS_NONE when the file is missing or ends before it.
int32_t mapmisWord(uint32_t index) {
    // The file is opened afresh on every call, so a reader sees what the last writer left and
    // nothing is cached.
    FileStream file;
    if (file.open(MAPMIS_FILE, OPEN_READ) == 0)
        return MAPMIS_NONE;
    uint8_t bytes[MAPMIS_WORDS * WORD_BYTES];
    const uint32_t read = file.readUpTo(bytes, sizeof bytes);
    file.close();
    // The file must reach the end of the wanted word. In an 8-byte record index 1 needs 8 bytes
    // and is read, while index 2 needs 12 and gives MAPMIS_NONE.
    if (read < (index + 1) * WORD_BYTES)
        return MAPMIS_NONE;
    return loadI32LE(bytes + index * WORD_BYTES);
}
} // namespace

int32_t mapmisCampaign() {
    return mapmisWord(0);
}

int32_t mapmisMission() {
    return mapmisWord(MISSION_WORD);
}

int32_t mapmisThird() {
    return mapmisWord(2);
}

bool writeNoCampaignMapmis() {
    ByteWriter out;
    out.writeI32(MAPMIS_NONE);
    out.writeI32(MAPMIS_NONE);
    return writeRecordFile(MAPMIS_FILE, out.bytes());
}

bool writeCampaignMapmis(int32_t campaign, int32_t mission, int32_t set) {
    ByteWriter out;
    out.writeI32(campaign);
    out.writeI32(mission);
    out.writeI32(set);
    return writeRecordFile(MAPMIS_FILE, out.bytes());
}

bool setMapmisMission(int32_t mission) {
    FileStream file;
    if (file.open(MAPMIS_FILE, OPEN_WRITE) == 0)
        return false;
    uint8_t word[WORD_BYTES];
    storeU32LE(word, static_cast<uint32_t>(mission));
    const auto at = static_cast<int32_t>(MISSION_WORD * WORD_BYTES);
    // The word goes to byte 4, between campaign and set, which stay as they are. The seek is
    // tested first, so a failed one writes nothing at a wrong place.
    const bool written = file.seek(at, STREAM_SEEK_START) == at && file.write(word, WORD_BYTES) == WORD_BYTES;
    file.close();
    return written;
}
