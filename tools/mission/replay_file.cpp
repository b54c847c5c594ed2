/*
 * Builds a replay in memory and then saves it in one write. The constructor may lay down a zeroed
 * head, each camera or pack call appends one tagged record, and the order of the calls is the
 * order in the file.
 */
#include "tools/mission/replay_file.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

ReplayWriter::ReplayWriter(bool withHead) {
    if (withHead)
        out_.writeBytes(std::vector<uint8_t>(REPLAY_HEAD_BYTES, 0).data(), REPLAY_HEAD_BYTES);
}

ReplayWriter& ReplayWriter::camera(int32_t x, int32_t y, uint32_t tick) {
    out_.writeBytes("SOP>", 4);
    out_.writeI32(x);
    out_.writeI32(y);
    out_.writeU32(tick);
    return *this;
}

ReplayWriter& ReplayWriter::pack(uint32_t pause, uint8_t peer, const std::vector<uint8_t>& bytes) {
    out_.writeBytes("TKP>", 4);
    out_.writeU32(pause);
    out_.writeU8(peer);
    out_.writeU16(static_cast<uint16_t>(bytes.size()));
    out_.writeBytes(bytes.data(), bytes.size());
    return *this;
}

bool writeReplayFile(const std::string& gameFolder, const std::vector<uint8_t>& bytes, std::string& error) {
    const fs::path path = fs::path(gameFolder) / REPLAY_FILE_PATH;
    // A folder that cannot be made is not reported here: the open below then fails, and the good()
    // check turns that into the error.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
