#pragma once
// Writes the menu's compressed speech (".apm"): u16 0, u32 byte count m, then m bytes of 4-bit ADPCM
// (high nibble first) that the menu's decoder turns back into the samples, or as near as its steps
// allow. Damaged files for tests say another byte count than they hold.
#include "tools/audio/sound_synth.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The ADPCM bytes of 16-bit mono samples: each nibble is the one whose decoded sample comes nearest;
// an odd count is padded with one sample holding the last value.
std::vector<uint8_t> encodeApmData(const Pcm16& samples);

struct ApmFileContent {
    std::vector<uint8_t> data;                            // the ADPCM bytes
    std::optional<uint32_t> countOverride = std::nullopt; // written in place of the byte count
};

// The bytes of an ".apm" file.
std::vector<uint8_t> apmFileBytes(const ApmFileContent& file);
// Encodes the samples and writes them to path as an ".apm" file, making its folder; false, with a
// reason, on failure.
[[nodiscard]] bool writeApmFile(const std::string& path, const Pcm16& samples, std::string& error);
