#pragma once
// Writes PCM WAV files (music tracks for the CD audio player and its tests): a RIFF header, a
// format chunk, optional extra chunks and the samples.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct WaveSpec {
    uint16_t channels = 1;
    uint16_t bits = 8;
    uint32_t rate = 22050;
    std::vector<uint8_t> samples;
    uint16_t formatTag = 1;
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
    appendU32(format, 16);
    appendU16(format, wave.formatTag);
    appendU16(format, wave.channels);
    appendU32(format, wave.rate);
    uint16_t blockAlign = static_cast<uint16_t>(wave.channels * wave.bits / 8);
    appendU32(format, blockAlign * wave.rate);
    appendU16(format, blockAlign);
    appendU16(format, wave.bits);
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
