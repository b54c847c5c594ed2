#include "menu/net/chunk_file.h"

#include "engine/file/file_system.h"
#include "engine/file/stream_fields.h"

#include <algorithm>
#include <cstring>

namespace {
// The index starts with room for this many chunks: the loaders' containers hold a few dozen. Beyond
// that it grows as vectors do, so a file of countless empty chunks costs linear time to index.
constexpr size_t INDEX_START = 100;
// Stream positions are signed 32-bit: nothing at or beyond this lies in a file the streams can read.
constexpr uint64_t POSITION_LIMIT = 0x7FFFFFFF;

// Moves from a chunk's data to the next header; false when that lies where no stream position reaches.
bool skipData(Stream& stream, const ChunkIndexEntry& entry) {
    const uint64_t next = uint64_t{entry.offset} + entry.size;
    if (next > POSITION_LIMIT)
        return false;
    return stream.seek(static_cast<int32_t>(next), STREAM_SEEK_START) == static_cast<int32_t>(next);
}
} // namespace

ChunkFile::ChunkFile(const Stream& prototype) : stream_(prototype.fileSystem().newStream()) {}

bool ChunkFile::open(const char* name, uint32_t base, bool withIndex) {
    close();
    base_ = base;
    if (name == nullptr || stream_->open(name, OPEN_READ) == 0)
        return false;
    if (!withIndex)
        return true;
    buildIndex();
    return !index_.empty();
}

void ChunkFile::close() {
    stream_->close();
    index_.clear();
    index_.shrink_to_fit();
    indexed_ = false;
}

bool ChunkFile::readNextHeader(ChunkIndexEntry& entry) {
    uint8_t bytes[CHUNK_HEADER_BYTES];
    const int32_t at = stream_->tell();
    if (at < 0 || stream_->readUpTo(bytes, sizeof bytes) != sizeof bytes || stream_->failed())
        return false;
    ByteReader in(bytes, sizeof bytes);
    const ChunkHeader header = readChunkHeader(in);
    entry.name = header.name;
    entry.size = header.size;
    entry.offset = static_cast<uint32_t>(at) + CHUNK_HEADER_BYTES;
    return entry.offset <= POSITION_LIMIT;
}

void ChunkFile::buildIndex() {
    index_.clear();
    index_.reserve(INDEX_START);
    indexed_ = true;
    if (stream_->seek(static_cast<int32_t>(base_), STREAM_SEEK_START) != static_cast<int32_t>(base_))
        return;
    for (ChunkIndexEntry entry; readNextHeader(entry);) {
        index_.push_back(entry);
        if (!skipData(*stream_, entry))
            break;
    }
    index_.shrink_to_fit();
}

bool ChunkFile::scanFor(const ChunkName& name, ChunkIndexEntry& found) {
    if (stream_->seek(static_cast<int32_t>(base_), STREAM_SEEK_START) != static_cast<int32_t>(base_))
        return false;
    for (ChunkIndexEntry entry; readNextHeader(entry);) {
        if (entry.name == name) {
            found = entry;
            return true;
        }
        if (!skipData(*stream_, entry))
            return false;
    }
    return false;
}

bool ChunkFile::find(const char* name, uint32_t* dataOffset, uint32_t* size) {
    ChunkName wanted;
    if (!isOpen() || name == nullptr || !makeChunkName(name, wanted))
        return false;
    ChunkIndexEntry found;
    if (indexed_) {
        const auto at = std::find_if(index_.begin(), index_.end(),
                                     [&](const ChunkIndexEntry& entry) { return entry.name == wanted; });
        if (at == index_.end())
            return false;
        found = *at;
    } else if (!scanFor(wanted, found)) {
        return false;
    }
    if (dataOffset != nullptr)
        *dataOffset = found.offset;
    if (size != nullptr)
        *size = found.size;
    return true;
}

bool ChunkFile::seekData(uint32_t offset) {
    const auto position = static_cast<int32_t>(offset);
    return stream_->seek(position, STREAM_SEEK_START) == position;
}

int32_t ChunkFile::seekTo(const char* name) {
    uint32_t offset = 0;
    if (!find(name, &offset, nullptr) || !seekData(offset))
        return -1;
    return static_cast<int32_t>(offset);
}

int32_t ChunkFile::read(const char* name, void* buffer, uint32_t maximum) {
    uint32_t offset = 0, size = 0;
    if (buffer == nullptr || !find(name, &offset, &size) || !seekData(offset))
        return CHUNK_MISSING;
    const uint32_t count = std::min({maximum, size, STREAM_MAX_TRANSFER});
    if (stream_->readUpTo(buffer, count) != count || stream_->failed())
        return CHUNK_MISSING;
    return static_cast<int32_t>(count);
}

bool ChunkFile::readWhole(const char* name, std::vector<uint8_t>& data) {
    data.clear();
    uint32_t offset = 0, size = 0;
    if (!find(name, &offset, &size) || size > STREAM_MAX_TRANSFER || !seekData(offset))
        return false;
    // Checks the size against the rest of the file before allocating when the stream knows its size,
    // and reads in pieces otherwise, so a damaged size never costs more than the file holds.
    return readStreamBytes(*stream_, size, data);
}

int32_t ChunkFile::readAlloc(const char* name, std::vector<uint8_t>& block) {
    if (!readWhole(name, block) || block.empty()) {
        block.clear();
        return CHUNK_MISSING;
    }
    return static_cast<int32_t>(block.size());
}

int32_t ChunkFile::readText(const char* name, std::string& text) {
    std::vector<uint8_t> block;
    text.clear();
    if (readAlloc(name, block) < 0)
        return CHUNK_MISSING;
    text.assign(block.begin(), block.end());
    return static_cast<int32_t>(block.size());
}

int32_t ChunkFile::readToFile(const char* name, const char* fileName, const Stream& filePrototype,
                              uint32_t maximum) {
    // The whole chunk is read first, so that a damaged one leaves the target file as it was.
    std::vector<uint8_t> data;
    if (!readWhole(name, data))
        return CHUNK_MISSING;
    data.resize(std::min<size_t>(maximum, data.size()));
    const std::unique_ptr<Stream> file = filePrototype.fileSystem().newStream();
    if (fileName == nullptr || file->open(fileName, OPEN_CREATE) == 0)
        return CHUNK_FILE_FAILED;
    const bool written = writeStreamBytes(*file, data);
    file->close();
    return written ? static_cast<int32_t>(data.size()) : CHUNK_FILE_FAILED;
}
