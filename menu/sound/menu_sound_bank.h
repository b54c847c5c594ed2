#pragma once
// The menu's sound bank: the header "%shdr" (named records, each naming a run of consecutive samples)
// read whole, and the data "%srus" (an offset table and the sample blocks) kept open so that samples
// are read on demand. Everything the files say is checked against them where it is read: a damaged
// header or offset table leaves the bank without effects, a damaged sample is skipped; each is logged.
//
// Header: u32 record count, then per record char[64] name (zero-terminated), u32 variant count n and
// n u32 sample indices, of which only the first counts. Data: u32 sample count, u32 start offset of
// each sample with one more entry giving where the last ends, then per sample u32 rate, u32 bits per
// sample, u32 (not used) and the mono PCM data.
#include "engine/file/file_stream.h"

#include <cstdint>
#include <string>
#include <vector>

struct SoundDevice;
class SoundBuffer;

constexpr uint32_t MENU_SOUND_NAME_BYTES = 64;
constexpr uint32_t MENU_SOUND_SAMPLE_HEADER_BYTES = 12; // rate, bits, a word not used

class MenuSoundBank {
  public:
    // Reads prefix + "hdr" and opens prefix + "rus"; what is missing or damaged gives no effects.
    void open(const char* prefix);
    void close();

    // The samples of the first record with the name, made mono and not looped on the device: one per
    // variant whose block is whole inside the data file. Empty when no record has the name.
    std::vector<SoundBuffer*> loadSamples(const char* name, SoundDevice& device);

    size_t recordCount() const { return records_.size(); }
    bool dataOpen() const { return data_.isOpen() != 0; }

  private:
    struct Record {
        std::string name;
        uint32_t first = 0; // the first variant's sample; the others follow it
        uint32_t variants = 0;
    };

    [[nodiscard]] bool readHeader(const std::vector<uint8_t>& bytes, const char* fileName);
    [[nodiscard]] bool readOffsetTable(const char* fileName);
    SoundBuffer* loadSample(const Record& record, uint32_t variant, SoundDevice& device);

    std::vector<Record> records_;
    FileStream data_;
    std::string dataName_;
    uint32_t dataSize_ = 0;
    uint32_t sampleCount_ = 0; // entries of the offset table that start a sample
};
