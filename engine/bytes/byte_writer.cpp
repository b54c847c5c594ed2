/*
 * Multi-byte values are laid out in a small local array by the little-endian stores, then appended
 * to bytes_.
 */
#include "engine/bytes/byte_writer.h"

#include "engine/bytes/little_endian.h"

void ByteWriter::writeU16(uint16_t value) {
    uint8_t bytes[2];
    storeU16LE(bytes, value);
    bytes_.insert(bytes_.end(), bytes, bytes + 2);
}

void ByteWriter::writeU32(uint32_t value) {
    uint8_t bytes[4];
    storeU32LE(bytes, value);
    bytes_.insert(bytes_.end(), bytes, bytes + 4);
}

void ByteWriter::writeBytes(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

bool ByteWriter::patchU32(size_t offset, uint32_t value) {
    // Testing the offset first keeps the subtraction from wrapping. With 10 bytes written, offset
    // 6 passes and 7 fails.
    if (offset > bytes_.size() || bytes_.size() - offset < 4)
        return false;
    storeU32LE(bytes_.data() + offset, value);
    return true;
}
