#include "engine/bytes/byte_reader.h"

#include <cstring>

bool ByteReader::has(size_t count) {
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
    uint16_t value = static_cast<uint16_t>(data_[position_] | data_[position_ + 1] << 8);
    position_ += 2;
    return value;
}

uint32_t ByteReader::readU32() {
    if (!has(4))
        return 0;
    const uint8_t* p = data_ + position_;
    position_ += 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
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
