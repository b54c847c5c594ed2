/*
 * Every read goes through has() and moves position_ only after it succeeds, so a refused read
 * leaves the position unchanged.
 */
#include "engine/bytes/byte_reader.h"

#include "engine/bytes/little_endian.h"

#include <cstring>

bool ByteReader::has(size_t count) {
    // Subtracting avoids the wrap that position_ + count could hit; position_ never passes size_.
    // With size_ 10 and position_ 8, a count of 3 fails because 3 > 2.
    if (failed_ || count > size_ - position_) {
        failed_ = true;
        return false;
    }
    return true;
}

uint8_t ByteReader::readU8() {
    if (!has(1))
        return 0;
    return data_[position_++];
}

uint16_t ByteReader::readU16() {
    if (!has(2))
        return 0;
    const uint16_t value = loadU16LE(data_ + position_);
    position_ += 2;
    return value;
}

uint32_t ByteReader::readU32() {
    if (!has(4))
        return 0;
    const uint32_t value = loadU32LE(data_ + position_);
    position_ += 4;
    return value;
}

bool ByteReader::readBytes(void* destination, size_t count) {
    if (!has(count))
        return false;
    if (count > 0)
        std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return true;
}

bool ByteReader::skip(size_t count) {
    if (!has(count))
        return false;
    position_ += count;
    return true;
}
