#pragma once
// Little-endian field writer into a growing byte buffer, the counterpart of ByteReader: every record
// is encoded field by field with the width written out.
#include <cstddef>
#include <cstdint>
#include <vector>

class ByteWriter {
  public:
    void writeU8(uint8_t value) { bytes_.push_back(value); }
    void writeU16(uint16_t value);
    void writeU32(uint32_t value);
    void writeI32(int32_t value) { writeU32(static_cast<uint32_t>(value)); }
    void writeBytes(const void* data, size_t count);
    // Overwrites the u32 at an offset already written (a field whose value is known only later);
    // false when the four bytes are not all inside what was written.
    bool patchU32(size_t offset, uint32_t value);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};
