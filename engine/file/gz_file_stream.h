#pragma once
// Gzip files through zlib's gzip file functions: savegames, and gzip-packed files of the data
// folders. A gzip stream opens for reading (OPEN_READ) or writing (OPEN_CREATE) only; its size is
// not known in advance and reports 0 while open. A damaged file fails the read that meets the
// damage (0) and every read after it, and the stream says so through failed().
#include "engine/file/file_system.h"
#include "engine/file/stream.h"

struct gzFile_s;

class GzFileStream : public Stream {
  public:
    GzFileStream() = default;
    ~GzFileStream() override { GzFileStream::close(); }

    uint32_t isOpen() const override { return file_ != nullptr; }
    uint32_t open(const char* name, uint32_t mode) override;
    void close() override;
    // Closes and answers whether everything written reached the file: zlib writes the last compressed
    // block and the trailer only at the close, so a full disk may show only here.
    [[nodiscard]] bool closeChecked();
    int32_t read(void* buffer, uint32_t count) override;
    int32_t write(const void* buffer, uint32_t count) override;
    // 1 when zlib flushed, 0 when it did not, -1 when closed.
    int32_t flush() override;
    // From the start or the current position; zlib refuses the end.
    int32_t seek(int32_t offset, uint32_t whence) override;
    int32_t tell() const override;
    int32_t size() const override { return isOpen() ? 0 : -1; }
    const FileSystem& fileSystem() const override;
    // A file cut short, or whose data, check value or length is wrong, as zlib reports it.
    bool failed() const override { return failed_; }

  private:
    gzFile_s* file_ = nullptr;
    bool failed_ = false;
};

// The factory of gzip streams; it cannot list folders.
class GzFileSystem final : public FileSystem {
  public:
    std::unique_ptr<Stream> newStream() const override;
    std::unique_ptr<DirSearch> newDirSearch() const override { return nullptr; }
    uint32_t makeDirectory(const char* name) const override;
};

extern const GzFileSystem gzFileSystem;
