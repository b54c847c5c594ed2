/*
 * Builds container files from named chunks. Chunk lists come either from a map in memory or from
 * the files of an exchange folder, both following the order of the CONTAINER_CHUNKS table.
 * Encoding puts the container header first, then each chunk's header and data; writing checks the
 * names, makes the folder and stores the bytes plain or compressed.
 */
#include "tools/mission/container_file.h"

#include "engine/bytes/byte_writer.h"
#include "menu/net/header_chunks.h"
#include "tools/pack/fzfs_pack_writer.h"
#include "tools/save/savegame_image.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Only writeContainer asks this; encodeContainer called directly cuts a long name to the field
// instead.
bool nameFits(const ContainerFile& file, std::string& error) {
    for (const ContainerChunk& chunk : file.chunks)
        if (chunk.name.size() > CHUNK_NAME_BYTES) {
            error = "chunk name longer than 12 characters: " + chunk.name;
            return false;
        }
    return true;
}

// The field is filled before the name is copied over it, so "P-INFO" is followed by six zeros or
// spaces and a name of 12 characters has no terminator. An override changes the stated size, not
// the data written.
ChunkHeader headerOf(const ContainerChunk& chunk) {
    ChunkHeader header;
    header.name.fill(chunk.padding == ContainerChunk::Padding::ZEROS ? '\0' : ' ');
    std::memcpy(header.name.data(), chunk.name.data(), std::min(chunk.name.size(), CHUNK_NAME_BYTES));
    header.size = chunk.sizeOverride.value_or(static_cast<uint32_t>(chunk.data.size()));
    return header;
}

bool isMapLayerFile(const char* file) {
    for (const std::string& name : mapFileNames())
        if (name == file)
            return true;
    return false;
}
} // namespace

ContainerChunk makeContainerChunk(const std::string& name, std::vector<uint8_t> data) {
    ContainerChunk chunk;
    chunk.name = name;
    chunk.data = std::move(data);
    return chunk;
}

std::vector<uint8_t> encodeContainer(const ContainerFile& file) {
    ByteWriter out;
    writeContainerHeader(out, {.magic = file.magic, .version = file.version});
    for (const ContainerChunk& chunk : file.chunks) {
        ByteWriter header;
        writeChunkHeader(header, headerOf(chunk));
        // A cut header ends the container: its data and all later chunks are left out. The limit
        // keeps at least one header byte missing, however large the cut.
        if (chunk.headerCut.has_value()) {
            out.writeBytes(header.bytes().data(), std::min(*chunk.headerCut, CHUNK_HEADER_BYTES - 1));
            break;
        }
        out.writeBytes(header.bytes().data(), header.size());
        out.writeBytes(chunk.data.data(), chunk.data.size());
    }
    return out.take();
}

bool writeContainer(const std::string& path, const ContainerFile& file, ContainerCompression compression,
                    std::string& error) {
    if (!nameFits(file, error))
        return false;
    // The code is not looked at: if the folder cannot be made, the write below fails and reports
    // it.
    std::error_code ec;
    if (fs::path(path).has_parent_path())
        fs::create_directories(fs::path(path).parent_path(), ec);
    const std::vector<uint8_t> bytes = encodeContainer(file);
    const bool written =
        compression == ContainerCompression::GZIP ? writeSavegameImage(path, bytes) : writeBytesToFile(path, bytes);
    if (!written)
        error = "cannot write " + path;
    return written;
}

// The plan comes first, built from the map's own numbers, so "map_info" is passed over in the
// table. The null test has to precede strcmp, which needs a real string.
std::vector<ContainerChunk> mapChunks(const MapFiles& map) {
    std::vector<ContainerChunk> chunks;
    ByteWriter plan;
    writePlanInfo(plan, {.mapNumber = map.mapNumber,
                         .width = static_cast<uint32_t>(map.width),
                         .height = static_cast<uint32_t>(map.height)});
    chunks.push_back(makeContainerChunk("P-INFO", plan.take()));
    for (const ContainerChunkKind& kind : CONTAINER_CHUNKS) {
        if (kind.exchangeFile == nullptr || std::strcmp(kind.exchangeFile, "map_info") == 0 ||
            !isMapLayerFile(kind.exchangeFile))
            continue;
        chunks.push_back(makeContainerChunk(kind.name, encodeMapFile(map, kind.exchangeFile)));
    }
    return chunks;
}

std::vector<ContainerChunk> exchangeFolderChunks(const std::string& gameFolder) {
    std::vector<ContainerChunk> chunks;
    for (const ContainerChunkKind& kind : CONTAINER_CHUNKS) {
        // "I-JPG1024" holds a JPEG that the loaders decode into "mis_mini1024"; the file itself is the
        // stored form of "I-MIS1024".
        if (kind.exchangeFile == nullptr || std::strcmp(kind.exchangeFile, "map_info") == 0 ||
            std::strcmp(kind.name, "I-JPG1024") == 0)
            continue;
        // With an error code the test does not throw, and an absent file merely leaves out its
        // chunk.
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(gameFolder) / TOGAME_FOLDER / kind.exchangeFile, ec))
            continue;
        chunks.push_back(
            makeContainerChunk(kind.name, readExchangeFile(gameFolder, TOGAME_FOLDER, kind.exchangeFile)));
    }
    return chunks;
}
