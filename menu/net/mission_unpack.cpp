/*
 * Moves chunks of an open mission container into the exchange folder or into records in memory,
 * and writes the map header beside them. File copies go through one table lookup that turns a
 * chunk name into its target name, while the two info chunks are read into fixed-size zeroed
 * buffers and decoded from there.
 */
#include "menu/net/mission_unpack.h"

#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "exchange/record_file.h"
#include "menu/net/exchange_paths.h"

#include <array>
#include <cstring>
#include <string>

namespace {
constexpr const char* BRIEFING_CHUNKS[] = {
    "I-BRF1DAT", "I-BRF2DAT", "I-BRF3DAT", "I-BRF4DAT", "I-BRF1OFF", "I-BRF2OFF", "I-BRF3OFF",
    "I-BRF4OFF", "I-BRF-SND", "I-BRF1SND", "I-BRF2SND", "I-BRF3SND", "I-BRF4SND",
};

// Up to N bytes of the chunk in a zeroed buffer.
template <size_t N> std::array<uint8_t, N> readZeroed(ChunkFile& file, const char* chunk) {
    std::array<uint8_t, N> bytes{};
    // A short chunk keeps the zeros behind its last byte; a failed read clears the whole buffer,
    // so no partial data is decoded.
    if (file.read(chunk, bytes.data(), N) < 0)
        bytes.fill(0);
    return bytes;
}
} // namespace

std::vector<uint8_t> encodeMapInfoRecord(const MapInfoRecord& info) {
    ByteWriter out;
    out.writeU32(info.mapNumber);
    out.writeU32(info.originX);
    out.writeU32(info.originY);
    out.writeU32(info.width);
    out.writeU32(info.height);
    out.writeU32(info.season);
    return out.take();
}

bool writeMapInfoRecord(const MapInfoRecord& info) {
    return writeRecordFile(togamePath("map_info").c_str(), encodeMapInfoRecord(info));
}

// The parent is made first because the other two lie inside it. The substr calls drop the last
// character of each path constant, its closing separator.
void makeExchangeFolders() {
    const std::string togame = EXCHANGE_TOGAME;
    const std::string state = EXCHANGE_STATE;
    // Failures are ignored: a folder that is there already cannot be made again, and a missing one
    // shows as the files that cannot be written.
    (void)win32FileSystem.makeDirectory("XCHNG");
    (void)win32FileSystem.makeDirectory(togame.substr(0, togame.size() - 1).c_str());
    (void)win32FileSystem.makeDirectory(state.substr(0, state.size() - 1).c_str());
}

const char* togameFileOfChunk(const char* chunk) {
    // The match is exact and case-sensitive, and the first entry wins. The returned pointer
    // belongs to the table.
    for (const ContainerChunkKind& kind : CONTAINER_CHUNKS)
        if (std::strcmp(kind.name, chunk) == 0)
            return kind.exchangeFile;
    return nullptr;
}

int32_t copyChunkToTogame(ChunkFile& file, const char* chunk) {
    const char* name = togameFileOfChunk(chunk);
    // A name the table lacks answers like an absent chunk, before any file is touched.
    if (name == nullptr)
        return CHUNK_MISSING;
    return file.readToFile(chunk, togamePath(name).c_str(), FileStream(), UINT32_MAX);
}

PlanInfo readPlanChunk(ChunkFile& file) {
    const auto bytes = readZeroed<PLAN_INFO_BYTES>(file, "P-INFO");
    ByteReader in(bytes.data(), bytes.size());
    return readPlanInfo(in);
}

MissionExtraInfo readExtraInfoChunk(ChunkFile& file) {
    const auto bytes = readZeroed<MISSION_EXTRA_INFO_BYTES>(file, "I-MISXINF");
    return readMissionExtraInfo(bytes.data(), bytes.size());
}

void copyBriefingChunks(ChunkFile& file) {
    // Each result is dropped, so one absent chunk does not stop the rest.
    for (const char* chunk : BRIEFING_CHUNKS)
        (void)copyChunkToTogame(file, chunk);
}
