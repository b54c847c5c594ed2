#pragma once
// Writes the game's sound data: the sample pack "rus" (the PCM samples) and the scheme table "hdr"
// (named schemes, each a list of sample indices), whole, cut short, or with counts, offsets, lengths
// and indices that say something other than the records hold (damaged files for tests).
#include "tools/mission/exchange_file.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

constexpr const char* SOUND_PACK_FILE = "rus";
constexpr const char* SOUND_TABLE_FILE = "hdr";
constexpr uint32_t SOUND_SAMPLE_LOOPS = 1; // flags bit 0: the sample plays on until it is stopped
constexpr size_t SOUND_SCHEME_NAME_BYTES = 64;

// One sample: its rate, bits per sample and flags, then its mono PCM data as the pack holds it.
struct SoundSampleRecord {
    uint32_t rate = 22050;
    uint32_t bits = 16;
    uint32_t flags = 0;
    std::vector<uint8_t> pcm;
};

// The samples of a pack. countOverride is written in place of the number of samples; an entry of
// offsetOverrides (index into the offset table, 0..N) is written in place of that offset. The blocks
// are written where the true offsets put them.
struct SoundPackFile {
    std::vector<SoundSampleRecord> samples;
    std::optional<uint32_t> countOverride = std::nullopt;
    std::map<uint32_t, uint32_t> offsetOverrides = {};
};

// One scheme: its name (a name of 64 bytes or more is written as its first 64 bytes, without a
// terminator) and its variants' sample indices, written as they are; variantCountOverride is written
// in place of their number.
struct SoundSchemeRecord {
    std::string name;
    std::vector<uint32_t> samples;
    std::optional<uint32_t> variantCountOverride = std::nullopt;
};

// The schemes of a table; countOverride is written in place of their number.
struct SoundTableFile {
    std::vector<SoundSchemeRecord> schemes;
    std::optional<uint32_t> countOverride = std::nullopt;
};

// The offset of sample i's block in a pack of n samples written whole: the blocks follow the offset
// table in order.
uint32_t soundBlockOffset(const SoundPackFile& pack, size_t index);

// The bytes of "rus": u32 N, N + 1 u32 block offsets (the last marks the end of the last block), then
// per sample u32 rate, u32 bits, u32 flags and the PCM data.
std::vector<uint8_t> encodeSoundPack(const SoundPackFile& pack);
// The bytes of "hdr": u32 count, then per scheme char[64] name, u32 n and n u32 sample indices.
std::vector<uint8_t> encodeSoundTable(const SoundTableFile& table);

// Writes bytes (or the part the cut keeps) to path, making its folder; a MISSING cut removes the file.
// False, with a reason, on failure.
[[nodiscard]] bool writeSoundFile(const std::string& path, const std::vector<uint8_t>& bytes, ExchangeCut cut,
                                  std::string& error);
// Writes "rus" and "hdr" whole under gameFolder with the sound path prefix before their names (empty:
// the game folder itself; backslashes in the prefix are folder separators).
[[nodiscard]] bool writeSoundData(const std::string& gameFolder, const std::string& prefix,
                                  const SoundPackFile& pack, const SoundTableFile& table, std::string& error);
