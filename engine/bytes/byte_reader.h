#pragma once
// Little-endian field reader over a byte buffer. Every file and network record is decoded through it
// field by field with the width written out.
//
// Overflow policy: a read that would pass the end reads nothing, returns 0 and marks the reader
// failed; the mark sticks, so a whole record can be read and checked once with `ok()`.
#include <cstddef>
#include <cstdint>

class ByteReader {
  public:
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    int32_t readI32() { return static_cast<int32_t>(readU32()); }
    // Copies count bytes; on overflow copies nothing and leaves the destination untouched.
    bool readBytes(void* destination, size_t count);
    // Moves over count bytes.
    bool skip(size_t count);

    bool ok() const { return !failed_; }
    size_t position() const { return position_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - position_; }

  private:
    // True when count more bytes are there; marks the reader failed otherwise.
    bool has(size_t count);

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};
