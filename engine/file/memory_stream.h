#pragma once
// A stream over bytes in memory: a savegame is put together in memory and written to its file in one
// go, and read back whole before its sections are parsed, so that the section code reads and writes
// fields through the ordinary stream interface while the file is touched only at the ends.
//
// A memory stream is open from construction: over given bytes for reading, or empty for writing
// (writes append or overwrite at the position, growing the bytes). It has no name and cannot be
// opened by one.
#include "engine/file/file_system.h"
#include "engine/file/stream.h"

#include <cstdint>
#include <vector>

class MemoryStream final : public Stream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    uint32_t isOpen() const override { return open_ ? 1 : 0; }
    // Memory streams have no names: always 0.
    uint32_t open(const char* name, uint32_t mode) override;
    void close() override { open_ = false; }
    int32_t read(void* buffer, uint32_t count) override;
    int32_t write(const void* buffer, uint32_t count) override;
    int32_t flush() override { return open_ ? 1 : -1; }
    int32_t seek(int32_t offset, uint32_t whence) override;
    int32_t tell() const override;
    int32_t size() const override;
    const FileSystem& fileSystem() const override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    bool open_ = true;
};

// The factory of memory streams: new ones are empty and open for writing; no folders.
class MemoryFileSystem final : public FileSystem {
  public:
    std::unique_ptr<Stream> newStream() const override;
    std::unique_ptr<DirSearch> newDirSearch() const override { return nullptr; }
    uint32_t makeDirectory(const char*) const override { return 0; }
};

extern const MemoryFileSystem memoryFileSystem;
