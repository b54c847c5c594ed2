#pragma once
// Inside engine/data: the content of a gzip-packed data file, inflated into memory so that its size is
// known. A gzip file says nothing trustworthy about its unpacked size, so the loaders inflate it first
// (the buffer grows only as real bytes come out, up to a bound the caller gives) and then check its
// counts and offsets as for any other file.
#include "engine/file/stream.h"

#include <cstdint>
#include <vector>

// How filling an InflatedFile ended.
enum class InflateResult : uint8_t {
    WHOLE,      // every byte up to the end of the source is in
    PAST_LIMIT, // the source holds more than the limit; the first `limit` bytes are in
    DAMAGED,    // the source reported damage; nothing is kept
};

// A read-only stream over bytes inflated from another stream; it cannot be opened by name.
class InflatedFile final : public Stream {
  public:
    // Reads the source from its position to its end, at most `limit` bytes, and starts at position 0.
    [[nodiscard]] InflateResult fill(Stream& source, uint32_t limit);

    uint32_t isOpen() const override { return filled_ ? 1 : 0; }
    uint32_t open(const char*, uint32_t) override { return 0; }
    void close() override;
    int32_t read(void* buffer, uint32_t count) override;
    int32_t write(const void*, uint32_t) override { return 0; }
    int32_t flush() override { return isOpen() ? 1 : -1; }
    // From the start, the position or the end; a position before the start or past 31 bits is refused,
    // one past the end reads nothing.
    int32_t seek(int32_t offset, uint32_t whence) override;
    int32_t tell() const override { return isOpen() ? static_cast<int32_t>(position_) : -1; }
    int32_t size() const override { return isOpen() ? static_cast<int32_t>(bytes_.size()) : -1; }
    const FileSystem& fileSystem() const override;

  private:
    std::vector<uint8_t> bytes_;
    uint32_t position_ = 0;
    bool filled_ = false;
};
