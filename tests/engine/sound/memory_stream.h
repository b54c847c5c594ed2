/*
 * Serves reads from a byte vector it owns, moving one position forward and never back, and notes
 * how much each read asked for. Opening, writing and seeking are refused or do nothing, so a test
 * needs a new stream to read the bytes again.
 */
#pragma once
// A read-only stream over bytes in memory, for feeding samples to the buffer layer.
#include "engine/file/file_stream.h"
#include "engine/file/stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

class MemoryStream final : public Stream {
  public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint32_t isOpen() const override { return 1; }
    uint32_t open(const char*, uint32_t) override { return 0; }
    void close() override {}
    int32_t read(void* buffer, uint32_t count) override {
        // at_ never passes the size, so the subtraction can't wrap. A read past the end gives what
        // is left, then 0.
        size_t n = std::min<size_t>(count, bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        // Records the count asked for, not the count delivered, so a short read still shows the
        // caller's request.
        reads.push_back(count);
        return static_cast<int32_t>(n);
    }
    int32_t write(const void*, uint32_t) override { return 0; }
    int32_t flush() override { return 0; }
    int32_t seek(int32_t, uint32_t) override { return -1; }
    int32_t tell() const override { return static_cast<int32_t>(at_); }
    int32_t size() const override { return static_cast<int32_t>(bytes_.size()); }
    const FileSystem& fileSystem() const override { return win32FileSystem; }

    std::vector<uint32_t> reads; // the count of every read asked for

  private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};
