#include "engine/data/data.h"
#include "engine/data/data_local.h"
#include "engine/data/inflated_file.h"
#include "engine/data/record_pack.h"
#include "engine/data/sprite_pack.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"

#include "engine/file/resource_stream.h"
#include "engine/file/stream_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr const char* KZFILE = "KZFILE";
constexpr const char* FILE_NOT_FOUND = "File not found %s\n";
constexpr const char* DAMAGED_FILE = "Damaged file %s\n";

// A data file opened for a loader: the resource stream itself, or for a gzip-packed file its content
// inflated into memory, so that every loader knows the size and checks against it the same way.
class DataFile {
  public:
    // Opens the name, inflating at most `limit` bytes of a gzip-packed file; false, after the error
    // box, when the file is missing or damaged.
    [[nodiscard]] bool open(const char* name, uint32_t limit) {
        if (KZ_file_open(name, resource_, FILE_OPEN_SHOW_ERROR) == 0)
            return false;
        if (!resource_.isGzipPacked())
            return true;
        const InflateResult result = inflated_.fill(resource_, limit);
        resource_.close();
        if (result == InflateResult::DAMAGED) {
            reportDamagedFile(name);
            return false;
        }
        inflatedUsed_ = true;
        complete_ = result == InflateResult::WHOLE;
        return true;
    }
    Stream& stream() { return inflatedUsed_ ? static_cast<Stream&>(inflated_) : resource_; }
    // False when the limit of the open cut the file: its size and its end are not known.
    bool complete() const { return complete_; }

  private:
    ResourceStream resource_;
    InflatedFile inflated_;
    bool inflatedUsed_ = false;
    bool complete_ = true;
};

bool seekTo(Stream& stream, int32_t offset) {
    return offset == FILE_OFFSET_CURRENT || stream.seek(offset, STREAM_SEEK_START) == offset;
}

// Reads exactly count bytes; false when the file ends first or its bytes cannot be read, the latter
// reported as damage.
bool readExactly(Stream& stream, void* buffer, uint32_t count, const char* name) {
    if (count == 0 || stream.read(buffer, count) == static_cast<int32_t>(count))
        return true;
    if (stream.failed())
        reportDamagedFile(name);
    return false;
}

// The bytes from the current position to the end; false when the position is past it.
bool restOfFile(Stream& stream, int32_t& rest) {
    const int32_t size = stream.size();
    const int32_t position = stream.tell();
    if (size < 0 || position < 0 || position > size)
        return false;
    rest = size - position;
    return true;
}

// The most bytes a load of `count` bytes from `offset` needs to see of a gzip-packed file, when the
// whole of it may hold no more than `capacity` past the offset.
uint32_t inflateLimit(int32_t offset, int32_t count, uint32_t capacity) {
    const uint64_t start = offset > 0 ? static_cast<uint64_t>(offset) : 0;
    const uint64_t need = start + (count == FILE_COUNT_REST ? capacity : static_cast<uint32_t>(count));
    return static_cast<uint32_t>(std::min<uint64_t>(need, STREAM_MAX_TRANSFER));
}

// Reads n little-endian words from the stream.
bool readWords(Stream& stream, uint32_t* words, uint32_t n) {
    std::vector<uint8_t> bytes(size_t{n} * 4);
    if (n > 0 &&
        stream.read(bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    for (uint32_t i = 0; i < n; ++i)
        words[i] = reader.readU32();
    return reader.ok();
}

// Offsets of a pack: the first where the table ends, none going back, the last inside the file.
bool offsetsValid(const uint32_t* offsets, uint32_t n, uint32_t tableEnd, int64_t fileSize) {
    if (offsets[0] != tableEnd)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        if (offsets[i + 1] < offsets[i])
            return false;
    return offsets[n] <= fileSize;
}
} // namespace

uint32_t KZ_file_open(const char* name, Stream& stream, uint32_t quiet) {
    if (stream.open(name, OPEN_READ))
        return 1;
    if (!quiet)
        showError(KZFILE, FILE_NOT_FOUND, name);
    return 0;
}

uint32_t KZ_file_read(const char* name, int32_t offset, void* buffer, int32_t capacity, int32_t count) {
    if (capacity < 0 || count < FILE_COUNT_REST)
        return 0;
    DataFile file;
    if (!file.open(name, inflateLimit(offset, count, static_cast<uint32_t>(capacity))))
        return 0;
    Stream& stream = file.stream();
    if (!seekTo(stream, offset))
        return 0;
    if (count == FILE_COUNT_REST) {
        int32_t rest = 0;
        if (!file.complete() || !restOfFile(stream, rest))
            return 0;
        count = rest;
    }
    if (count > capacity)
        return 0;
    return readExactly(stream, buffer, static_cast<uint32_t>(count), name) ? 1 : 0;
}

void* KZ_file_load(const char* name, int32_t offset, int32_t count, uint32_t* loadedSize) {
    char tag[MEM_TAG_SIZE + 1];
    std::snprintf(tag, sizeof tag, "fl %s", name);
    return loadFileBlock(name, offset, count, loadedSize, tag);
}

void* loadFileBlock(const char* name, int32_t offset, int32_t count, uint32_t* loadedSize, const char* tag) {
    if (loadedSize)
        *loadedSize = 0;
    if (count == 0 || count < FILE_COUNT_REST)
        return nullptr;
    DataFile file;
    if (!file.open(name, inflateLimit(offset, count, STREAM_MAX_TRANSFER)))
        return nullptr;
    Stream& stream = file.stream();
    if (!seekTo(stream, offset))
        return nullptr;
    if (count == FILE_COUNT_REST) {
        int32_t rest = 0;
        if (!file.complete() || !restOfFile(stream, rest) || rest == 0)
            return nullptr;
        count = rest;
    }
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(static_cast<uint32_t>(count), "%s", tag));
    if (block == nullptr)
        return nullptr;
    if (!readExactly(stream, block, static_cast<uint32_t>(count), name)) {
        KZ_mem_free(block);
        return nullptr;
    }
    if (loadedSize)
        *loadedSize = static_cast<uint32_t>(count);
    return block;
}

void* KZ_pck_load(const char* name, const uint8_t** items, int32_t n) {
    DataFile file;
    if (!file.open(name, STREAM_MAX_TRANSFER))
        return nullptr;
    Stream& stream = file.stream();
    if (n < 0 || static_cast<uint32_t>(n) > SPRITE_PACK_MAX_COUNT || !file.complete()) {
        reportDamagedFile(name);
        return nullptr;
    }
    const uint32_t count = static_cast<uint32_t>(n);
    const uint32_t tableEnd = spritePackDataStart(count);
    // The count comes from a description: the table it implies must fit the file before it is read.
    if (int64_t{tableEnd} > stream.size()) {
        reportDamagedFile(name);
        return nullptr;
    }
    std::vector<uint32_t> offsets(count + 1);
    if (!readWords(stream, offsets.data(), count + 1) ||
        !offsetsValid(offsets.data(), count, tableEnd, stream.size())) {
        reportDamagedFile(name);
        return nullptr;
    }
    uint32_t dataSize = offsets[count] - tableEnd;
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(dataSize, "pck %s", name));
    if (block == nullptr) {
        if (dataSize > 0)
            showErrorById(KZFILE, STR_OUT_OF_MEMORY);
        return nullptr;
    }
    if (stream.read(block, dataSize) != static_cast<int32_t>(dataSize)) {
        KZ_mem_free(block);
        reportDamagedFile(name);
        return nullptr;
    }
    // The pack knows only where items lie; whether an item is a sprite frame is for the sprite table
    // that takes it (makeSpriteTable).
    for (uint32_t i = 0; i < count; ++i)
        items[i] = offsets[i + 1] > offsets[i] ? block + (offsets[i] - tableEnd) : nullptr;
    return block;
}

uint8_t** KZ_rs2_load(const char* name, uint32_t* countOut) {
    DataFile file;
    if (!file.open(name, STREAM_MAX_TRANSFER))
        return nullptr;
    Stream& stream = file.stream();
    uint32_t count = 0;
    const int64_t fileSize = stream.size();
    if (!file.complete() || !readWords(stream, &count, 1) || count > RECORD_PACK_MAX_COUNT ||
        recordPackDataStart(count) > fileSize) {
        reportDamagedFile(name);
        return nullptr;
    }
    std::vector<uint32_t> offsets(size_t{count} + 1);
    const uint32_t tableEnd = recordPackDataStart(count);
    if (!readWords(stream, offsets.data(), count + 1) ||
        !offsetsValid(offsets.data(), count, tableEnd, fileSize)) {
        reportDamagedFile(name);
        return nullptr;
    }
    // The record pointers sit in front of the data in the same block.
    const uint32_t dataSize = offsets[count] - tableEnd;
    const uint64_t pointerBytes = (uint64_t{count} + 1) * sizeof(uint8_t*);
    if (pointerBytes + dataSize > UINT32_MAX - 64) {
        reportDamagedFile(name);
        return nullptr;
    }
    auto** block =
        static_cast<uint8_t**>(KZ_mem_alloc(static_cast<uint32_t>(pointerBytes + dataSize), "rs2 %s", name));
    if (block == nullptr)
        return nullptr;
    uint8_t* data = reinterpret_cast<uint8_t*>(block) + pointerBytes;
    if (dataSize > 0 && stream.read(data, dataSize) != static_cast<int32_t>(dataSize)) {
        KZ_mem_free(block);
        reportDamagedFile(name);
        return nullptr;
    }
    for (uint32_t i = 0; i <= count; ++i)
        block[i] = data + (offsets[i] - tableEnd);
    if (countOut)
        *countOut = count;
    return block;
}

namespace {
// Offsets of record `index` of an open record pack whose size is known: the record lies in
// [begin, end).
bool recordRange(Stream& stream, int32_t index, uint32_t& begin, uint32_t& end) {
    uint32_t count = 0;
    if (index < 0 || stream.seek(0, STREAM_SEEK_START) != 0 || !readWords(stream, &count, 1) ||
        static_cast<uint32_t>(index) >= count || count > RECORD_PACK_MAX_COUNT)
        return false;
    uint32_t pair[2];
    const auto at = static_cast<int32_t>(recordPackOffsetPosition(static_cast<uint32_t>(index)));
    if (stream.seek(at, STREAM_SEEK_START) != at || !readWords(stream, pair, 2))
        return false;
    begin = pair[0];
    end = pair[1];
    return begin >= recordPackDataStart(count) && begin <= end && int64_t{end} <= stream.size();
}
} // namespace

int32_t KZ_rs2_readRecord(const char* name, int32_t index, void* buffer, int32_t capacity) {
    DataFile file;
    if (!file.open(name, STREAM_MAX_TRANSFER))
        return 0;
    Stream& stream = file.stream();
    uint32_t begin = 0, end = 0;
    if (!file.complete() || !recordRange(stream, index, begin, end)) {
        reportDamagedFile(name);
        return 0;
    }
    if (begin == end || capacity <= 0)
        return 0;
    uint32_t want =
        end - begin < static_cast<uint32_t>(capacity) ? end - begin : static_cast<uint32_t>(capacity);
    if (stream.seek(static_cast<int32_t>(begin), STREAM_SEEK_START) != static_cast<int32_t>(begin) ||
        !readExactly(stream, buffer, want, name))
        return 0;
    return static_cast<int32_t>(want);
}

uint32_t KZ_rs2_loadRecords(Stream& packStream, uint8_t** records, const uint8_t* wanted, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        records[i] = nullptr;
    // A stream that cannot tell its size (gzip) is inflated first, so that no record can claim more
    // bytes than the pack really holds.
    InflatedFile inflated;
    Stream* source = &packStream;
    if (packStream.size() <= 0) {
        if (packStream.seek(0, STREAM_SEEK_START) != 0 ||
            inflated.fill(packStream, STREAM_MAX_TRANSFER) != InflateResult::WHOLE)
            return 0;
        source = &inflated;
    }
    Stream& stream = *source;
    uint32_t intact = 1;
    for (int32_t i = 0; i < count; ++i) {
        if (!wanted[i])
            continue;
        uint32_t begin = 0, end = 0;
        if (!recordRange(stream, i, begin, end)) {
            intact = 0;
            continue;
        }
        if (begin == end)
            continue;
        auto* record = static_cast<uint8_t*>(KZ_mem_alloc(end - begin, "rec#%i", i));
        if (record == nullptr)
            continue;
        if (stream.seek(static_cast<int32_t>(begin), STREAM_SEEK_START) != static_cast<int32_t>(begin) ||
            stream.read(record, end - begin) != static_cast<int32_t>(end - begin)) {
            KZ_mem_free(record);
            intact = 0;
            continue;
        }
        records[i] = record;
    }
    return intact;
}

void reportDamagedFile(const char* name) {
    showError(KZFILE, DAMAGED_FILE, name);
}

int32_t readFileBytes(const char* name, int32_t offset, void* buffer, int32_t count) {
    if (count < 0)
        return -1; // the caller's buffer size is not known: a whole-file read has no place here
    FileStream stream;
    return readNamedFile(stream, name, offset, buffer, count, count);
}

bool readWholeFile(const char* fileName, std::vector<uint8_t>& bytes) {
    ResourceStream stream;
    if (KZ_file_open(fileName, stream, FILE_OPEN_SHOW_ERROR) == 0)
        return false;
    // A gzip-packed file tells no size: it is read to its end.
    if (!readStreamToEnd(stream, bytes)) {
        reportDamagedFile(fileName);
        return false;
    }
    return true;
}
