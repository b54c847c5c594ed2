#pragma once
// The briefing's compressed speech (".apm"): u16 (not used), u32 byte count m, then m bytes of 4-bit
// ADPCM, two samples a byte with the high nibble first, decoding to 2 m samples of 16-bit mono PCM at
// 22050 Hz.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t APM_HEADER_BYTES = 6;
constexpr uint32_t APM_RATE = 22050;
constexpr int32_t APM_STEP_COUNT = 49;

// The step sizes of the Dialogic (OKI) ADPCM, by step index.
inline constexpr int16_t APM_STEPS[APM_STEP_COUNT] = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
// How a nibble's low three bits move the step index.
inline constexpr int8_t APM_INDEX_CHANGES[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The decoder's state between nibbles: the predictor runs on 32 bits and is never clamped, so a long
// climb goes on climbing; only the samples it gives are held inside 16 bits.
struct ApmDecoder {
    int32_t predictor = 0;
    int32_t stepIndex = 0;

    // The next output sample for one nibble (0..15).
    int16_t next(uint8_t nibble);
};

// The 2 m samples of m data bytes, from a fresh decoder.
std::vector<int16_t> decodeApm(const uint8_t* data, size_t bytes);
