#pragma once
// ChunkFile: one open mission container, read chunk by chunk by name (see container_format.h).
//
// Trust: the chunk list is walked from offset 8 until a header no longer comes whole; the first chunk
// of a name wins. A chunk's size is believed only as far as the file bears it out: the readers that
// take a whole chunk (readAlloc, readText, readToFile) refuse one whose data runs past the end of the
// file, before they allocate or create anything where the stream tells its size, and by reading in
// pieces where it does not (gzip). `read` refuses when fewer than the bytes it was asked for are there.
// Nothing is logged: the screens and loaders that call decide what a failure means.
#include "engine/file/stream.h"
#include "menu/net/container_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Results of the chunk readers besides a byte count.
constexpr int32_t CHUNK_MISSING = -1;     // no such chunk, or its data is not all in the file
constexpr int32_t CHUNK_FILE_FAILED = -2; // the target file could not be created or written

// One chunk as the index holds it.
struct ChunkIndexEntry {
    ChunkName name{};
    uint32_t size = 0;
    uint32_t offset = 0; // of the data in the file
};

class ChunkFile {
  public:
    // Reads containers through new streams of the prototype's kind (disk, data search path, gzip).
    explicit ChunkFile(const Stream& prototype);

    // Closes what was open and opens the named container; base is where the first chunk header lies
    // (CONTAINER_CHUNK_BASE). With the index asked for, every header is read once now and the result is
    // whether at least one chunk was found; without, each look-up walks the file.
    [[nodiscard]] bool open(const char* name, uint32_t base, bool withIndex);
    void close();
    bool isOpen() const { return stream_->isOpen() != 0; }

    // Where the named chunk's data starts and how big it says it is; either output may be null.
    [[nodiscard]] bool find(const char* name, uint32_t* dataOffset, uint32_t* size);
    // Positions the stream at the chunk's data: that position, or -1.
    int32_t seekTo(const char* name);
    // Reads min(maximum, size) bytes of the chunk into the buffer: the bytes read, or CHUNK_MISSING.
    int32_t read(const char* name, void* buffer, uint32_t maximum);
    // The whole chunk into block: its size, or CHUNK_MISSING (also for a chunk of size 0).
    int32_t readAlloc(const char* name, std::vector<uint8_t>& block);
    // As readAlloc, into a text that ends after the chunk's bytes.
    int32_t readText(const char* name, std::string& text);
    // Creates (truncates) the named file on a new stream of the prototype's kind and copies
    // min(maximum, size) bytes of the chunk into it: the bytes copied, CHUNK_MISSING when the chunk is
    // missing or damaged (no file is touched then), CHUNK_FILE_FAILED when the file cannot be created
    // or written. A chunk of size 0 makes an empty file.
    int32_t readToFile(const char* name, const char* fileName, const Stream& filePrototype, uint32_t maximum);

    // The stream the container is read through (the header check reads it).
    Stream& stream() { return *stream_; }
    bool hasIndex() const { return indexed_; }
    int32_t indexCount() const { return static_cast<int32_t>(index_.size()); }
    const std::vector<ChunkIndexEntry>& index() const { return index_; }

  private:
    void buildIndex();
    bool scanFor(const ChunkName& name, ChunkIndexEntry& found);
    // Positions the stream at a data offset that find reported.
    bool seekData(uint32_t offset);
    // Reads the next header at the stream's position into entry; false when it does not come whole.
    bool readNextHeader(ChunkIndexEntry& entry);
    // The whole data of the chunk; false when it is missing or its data is not all in the file.
    bool readWhole(const char* name, std::vector<uint8_t>& data);

    std::unique_ptr<Stream> stream_;
    uint32_t base_ = CONTAINER_CHUNK_BASE;
    bool indexed_ = false;
    std::vector<ChunkIndexEntry> index_;
};
