#pragma once
// Copying and filling short spans of pixels of a ring. Runs are short and of every length, where a
// call to the library's memcpy costs as much as the copy: spans are moved in 16-, 8-, 4- and 2-byte
// blocks, the last ones overlapping those before, with one branch per size class.
#include <cstdint>
#include <cstring>

inline void copyPixels(uint16_t* destination, const uint8_t* source, int32_t count) {
    const size_t bytes = static_cast<size_t>(count) * 2;
    uint8_t* to = reinterpret_cast<uint8_t*>(destination);
    auto move = [&](size_t at, auto block) {
        std::memcpy(&block, source + at, sizeof(block));
        std::memcpy(to + at, &block, sizeof(block));
    };
    struct Block16 {
        uint64_t low, high;
    };
    if (bytes > 64) {
        size_t at = 0;
        for (; at + 32 < bytes; at += 32) {
            move(at, Block16{});
            move(at + 16, Block16{});
        }
        move(bytes - 32, Block16{});
        move(bytes - 16, Block16{});
    } else if (bytes > 32) {
        move(0, Block16{});
        move(16, Block16{});
        move(bytes - 32, Block16{});
        move(bytes - 16, Block16{});
    } else if (bytes >= 16) {
        move(0, Block16{});
        move(bytes - 16, Block16{});
    } else if (bytes >= 8) {
        move(0, uint64_t{});
        move(bytes - 8, uint64_t{});
    } else if (bytes >= 4) {
        move(0, uint32_t{});
        move(bytes - 4, uint32_t{});
    } else if (bytes == 2) {
        move(0, uint16_t{});
    }
}

// count pixels of one colour.
inline void fillPixels(uint16_t* destination, uint16_t colour, int32_t count) {
    const uint64_t four = uint64_t{colour} * 0x0001000100010001u; // every 2-byte lane the colour
    const size_t bytes = static_cast<size_t>(count) * 2;
    uint8_t* to = reinterpret_cast<uint8_t*>(destination);
    if (bytes >= 8) {
        size_t at = 0;
        for (; at + 8 < bytes; at += 8)
            std::memcpy(to + at, &four, 8);
        std::memcpy(to + bytes - 8, &four, 8);
    } else if (bytes >= 4) {
        std::memcpy(to, &four, 4);
        std::memcpy(to + bytes - 4, &four, 4);
    } else if (bytes == 2) {
        std::memcpy(to, &four, 2);
    }
}
