#pragma once
// Eight pixels or eight depth words at a time, for the run drawers whose every pixel depends on the
// depth plane. The lanes are the compiler's portable vectors (SSE2 on x86-64, NEON elsewhere); a
// comparison gives a lane of all ones where it holds. Spans are loaded and stored unaligned, as runs
// start at any column.
#include <cstdint>
#include <cstring>

using PixelLanes = uint16_t __attribute__((vector_size(16)));
constexpr int32_t LANES = 8;

inline PixelLanes loadLanes(const uint16_t* at) {
    PixelLanes lanes;
    std::memcpy(&lanes, at, sizeof(lanes));
    return lanes;
}

inline void storeLanes(uint16_t* at, PixelLanes lanes) {
    std::memcpy(at, &lanes, sizeof(lanes));
}

inline PixelLanes everyLane(uint32_t value) {
    const auto v = static_cast<uint16_t>(value);
    return PixelLanes{v, v, v, v, v, v, v, v};
}

// Ones where the comparison held, as pixel lanes.
template <typename Mask> PixelLanes laneMask(Mask mask) {
    return reinterpret_cast<PixelLanes>(mask);
}

// Where `yes` has ones, a; elsewhere b.
inline PixelLanes selectLanes(PixelLanes yes, PixelLanes a, PixelLanes b) {
    return (a & yes) | (b & ~yes);
}

// The depth test of eight pixels at once: ones for every word that lets its pixel through, which is
// (word, word before it) below (key, key) as one unsigned 32-bit number. Reads the word before the
// first, as the one-pixel test does.
inline PixelLanes depthPassLanes(const uint16_t* word, PixelLanes key) {
    const PixelLanes here = loadLanes(word);
    const PixelLanes left = loadLanes(word - 1);
    return laneMask(here < key) | (laneMask(here == key) & laneMask(left < key));
}
