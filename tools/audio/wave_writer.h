#pragma once
// Writes PCM WAV files (music tracks for the CD audio player and its tests): a RIFF header, a
// format chunk (plain, or extensible with the format as a sub-format GUID), optional extra chunks
// and the samples.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct WaveSpec {
    uint16_t channels = 1;
    uint16_t bits = 8;
    uint32_t rate = 22050;
    std::vector<uint8_t> samples;
    uint16_t formatTag = 1;  // extensible: the code of the sub-format GUID
    bool extensible = false; // a 40-byte format chunk tagged 0xFFFE, the format as its sub-format
    uint16_t validBits = 0;  // extensible: bits that carry sound in each sample, 0 = all of them
    bool extraChunk = false; // an odd-sized "LIST" chunk before the samples
    bool dataFirst = false;  // samples before the format
};

inline void appendU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void appendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void appendTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

inline std::vector<uint8_t> waveBytes(const WaveSpec& wave) {
    std::vector<uint8_t> format;
    appendTag(format, "fmt ");
    appendU32(format, wave.extensible ? 40 : 16);
    appendU16(format, wave.extensible ? 0xFFFE : wave.formatTag);
    appendU16(format, wave.channels);
    appendU32(format, wave.rate);
    uint16_t blockAlign = static_cast<uint16_t>(wave.channels * wave.bits / 8);
    appendU32(format, blockAlign * wave.rate);
    appendU16(format, blockAlign);
    appendU16(format, wave.bits);
    if (wave.extensible) {
        appendU16(format, 22);
        appendU16(format, wave.validBits != 0 ? wave.validBits : wave.bits);
        appendU32(format, wave.channels == 2 ? 3 : 4); // front left and right, or front centre
        // {code-0000-0010-8000-00AA00389B71}
        appendU32(format, wave.formatTag);
        format.insert(format.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    std::vector<uint8_t> data;
    appendTag(data, "data");
    appendU32(data, static_cast<uint32_t>(wave.samples.size()));
    data.insert(data.end(), wave.samples.begin(), wave.samples.end());
    std::vector<uint8_t> body;
    appendTag(body, "WAVE");
    if (wave.dataFirst)
        body.insert(body.end(), data.begin(), data.end());
    body.insert(body.end(), format.begin(), format.end());
    if (wave.extraChunk) {
        appendTag(body, "LIST");
        appendU32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0}); // padded to an even size
    }
    if (!wave.dataFirst)
        body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file;
    appendTag(file, "RIFF");
    appendU32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One second of 8-bit mono at 22050 samples per second, all at value.
inline WaveSpec oneSecond(uint8_t value) {
    WaveSpec wave;
    wave.samples.assign(22050, value);
    return wave;
}
