#include "platform/cdaudio/cdaudio_local.h"

#include "engine/bytes/little_endian.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// The track number a file name gives: decimal digits, then ".wav" in any case; 0 when none.
uint32_t trackNumberOf(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot > 9)
        return 0;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".wav")
        return 0;
    uint32_t number = 0;
    for (size_t i = 0; i < dot; i++) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        number = number * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    return number;
}
} // namespace

bool readWaveFile(const std::string& path, WaveData& wave, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = loadU32LE(chunk + 4);
        size_t body = at + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                error = "bad format chunk";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            wave.format.formatTag = loadU16LE(f);
            wave.format.channels = loadU16LE(f + 2);
            wave.format.samplesPerSec = loadU32LE(f + 4);
            wave.format.avgBytesPerSec = loadU32LE(f + 8);
            wave.format.blockAlign = loadU16LE(f + 12);
            wave.format.bitsPerSample = loadU16LE(f + 14);
            wave.format.extraSize = 0;
            const WaveFormat& w = wave.format;
            if (w.formatTag != WAVE_FORMAT_PCM || (w.channels != 1 && w.channels != 2) ||
                (w.bitsPerSample != 8 && w.bitsPerSample != 16) || w.samplesPerSec < DSBFREQUENCY_MIN ||
                w.samplesPerSec > DSBFREQUENCY_MAX || w.blockAlign != w.channels * w.bitsPerSample / 8) {
                error = "not mono or stereo 8 or 16-bit PCM";
                return false;
            }
            wave.format.avgBytesPerSec = w.blockAlign * w.samplesPerSec;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "samples before the format";
                return false;
            }
            // A data chunk cut short by the end of the file keeps what is there.
            size_t count = std::min<size_t>({size, available, DSBSIZE_MAX});
            count -= count % wave.format.blockAlign;
            if (count < DSBSIZE_MIN) {
                error = "no samples";
                return false;
            }
            wave.samples.assign(bytes.begin() + static_cast<ptrdiff_t>(body),
                                bytes.begin() + static_cast<ptrdiff_t>(body + count));
            return true;
        }
        if (size > available)
            break;
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = "no samples";
    return false;
}

std::vector<TrackFile> findTracks(const std::string& folder) {
    std::vector<TrackFile> tracks;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        uint32_t number = trackNumberOf(it->path().filename().string());
        if (number != 0 && it->is_regular_file(failed))
            tracks.push_back({number, it->path().string()});
    }
    std::sort(tracks.begin(), tracks.end(),
              [](const TrackFile& a, const TrackFile& b) { return a.number < b.number; });
    return tracks;
}

bool discPresent(const std::string& folder) {
    std::error_code failed;
    return std::filesystem::is_directory(folder, failed);
}
