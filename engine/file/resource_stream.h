#pragma once
// The read-only stream on a name of the file index: a disk file (unpacked on the fly when it is
// gzip-packed) or a pack member. Each stream of a disk file has its own handle; a pack member can
// be open through one stream at a time.
#include "engine/file/file_stream.h"
#include "engine/file/gz_file_stream.h"

#include <cstdint>

// The index of a name that is not in the file index.
constexpr int32_t FILE_NOT_INDEXED = -1;

// Where the bytes of an open resource stream come from.
enum class ResourceSource : uint8_t {
    NONE,   // closed
    DISK,   // a plain disk file
    GZIP,   // a gzip-packed disk file, unpacked as it is read
    MEMBER, // a member of a mounted pack, read through the file index
};

class ResourceStream final : public Stream {
  public:
    ResourceStream() = default;
    ~ResourceStream() override { ResourceStream::close(); }

    uint32_t isOpen() const override;
    // Opens a name through the file index; the mode is ignored. Logs "file opened: %s\n".
    uint32_t open(const char* name, uint32_t mode) override;
    // Closes the file; the stream keeps its index entry (size still answers).
    void close() override;
    int32_t read(void* buffer, uint32_t count) override;
    int32_t write(const void*, uint32_t) override { return 0; }
    int32_t flush() override { return 1; }
    // Pack members: from the start, the current position or the member's end; a position before
    // the start is refused, one past the end reads nothing.
    int32_t seek(int32_t offset, uint32_t whence) override;
    int32_t tell() const override;
    // Pack members: the member's size; disk files: the file's size; gzip-packed files: 0.
    int32_t size() const override;
    const FileSystem& fileSystem() const override;
    // A pack member whose bytes could not be read or inflated, or a damaged gzip-packed file.
    bool failed() const override { return failed_ || gzip_.failed(); }

    // The file index entry of the last open, FILE_NOT_INDEXED when none.
    int32_t index() const { return current() ? index_ : FILE_NOT_INDEXED; }
    // The open file is gzip-packed: its unpacked size shows only by reading it to the end.
    bool isGzipPacked() const { return current() && source_ == ResourceSource::GZIP; }

  private:
    // The index entry still belongs to this stream's mount (no unmountAll since the open).
    bool current() const;

    int32_t index_ = FILE_NOT_INDEXED;
    uint32_t generation_ = 0;
    ResourceSource source_ = ResourceSource::NONE;
    bool failed_ = false;
    FileStream disk_;
    GzFileStream gzip_;
};

// The factory of resource streams: no directory search, no folders.
class ResourceFileSystem final : public FileSystem {
  public:
    std::unique_ptr<Stream> newStream() const override;
    std::unique_ptr<DirSearch> newDirSearch() const override { return nullptr; }
    uint32_t makeDirectory(const char*) const override { return 0; }
};

extern const ResourceFileSystem resourceFileSystem;
