#pragma once
// Little-endian loads and stores at a raw byte address: the one place where the program spells out
// byte order. Header-only, so that draw/, platform/ and tools/ use it without linking the engine.
//
// No bounds are checked here: the caller has already checked that the bytes lie inside its buffer
// (ByteReader and ByteWriter do that for whole records, the sprite and font checks for frames).
#include <cstdint>

inline uint16_t loadU16LE(const uint8_t* at) {
    return static_cast<uint16_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8);
}

inline int16_t loadI16LE(const uint8_t* at) {
    return static_cast<int16_t>(loadU16LE(at));
}

inline uint32_t loadU32LE(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

inline int32_t loadI32LE(const uint8_t* at) {
    return static_cast<int32_t>(loadU32LE(at));
}

inline void storeU16LE(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void storeU32LE(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}
