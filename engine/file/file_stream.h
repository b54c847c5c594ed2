#pragma once
// The disk file kind: the name goes to the platform's file layer unchanged (Windows-style names).
#include "engine/file/file_system.h"
#include "engine/file/stream.h"
#include "platform/win32/files.h"

class FileStream : public Stream {
  public:
    FileStream() = default;
    ~FileStream() override { FileStream::close(); }

    uint32_t isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    uint32_t open(const char* name, uint32_t mode) override;
    void close() override;
    int32_t read(void* buffer, uint32_t count) override;
    int32_t write(const void* buffer, uint32_t count) override;
    int32_t flush() override;
    int32_t seek(int32_t offset, uint32_t whence) override;
    int32_t tell() const override;
    int32_t size() const override;
    const FileSystem& fileSystem() const override;

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The factory of disk streams; folders are made with the name unchanged.
class Win32FileSystem final : public FileSystem {
  public:
    std::unique_ptr<Stream> newStream() const override;
    std::unique_ptr<DirSearch> newDirSearch() const override;
    uint32_t makeDirectory(const char* name) const override;
};

extern const Win32FileSystem win32FileSystem;
