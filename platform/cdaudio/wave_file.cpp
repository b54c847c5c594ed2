/*
 * Finds the numbered track files of a folder and loads one of them as PCM. readWaveFile walks the
 * chunks of the file: readFormat checks the format chunk and fills a plain PCM WaveFormat, and the
 * data chunk then supplies the samples and ends the walk. The format therefore has to come before
 * the data. Refusals come back as a reason in words, which playTrack passes to the log. Nothing
 * here touches CdState, so no lock is needed.
 */
#include "platform/cdaudio/cdaudio_local.h"

#include "engine/bytes/little_endian.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// The track number a file name gives: decimal digits, then ".wav" in any case; 0 when none.
uint32_t trackNumberOf(const std::string& name) {
    size_t dot = name.rfind('.');
    // At most nine digits may stand before the dot, so the number stays below 1,000,000,000 and
    // cannot overflow 32 bits. "02.wav" has its dot at 2 and gives 2; ".wav" has no digits and
    // gives 0.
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

// A format chunk that names its sample type by a GUID; plain PCM when that GUID is the PCM one.
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr size_t EXTENSIBLE_FORMAT_SIZE = 40; // the 16 common bytes, cbSize and its 22 bytes
constexpr uint16_t EXTENSIBLE_EXTRA_SIZE = 22;
constexpr uint8_t PCM_SUBFORMAT[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string hex4(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
    return text;
}

// Reads the format chunk's body (size bytes, at least 16) into format; an empty result when the
// samples are PCM that a buffer can hold, otherwise why they are refused.
std::string readFormat(const uint8_t* f, size_t size, WaveFormat& format) {
    format.formatTag = loadU16LE(f);
    format.channels = loadU16LE(f + 2);
    format.samplesPerSec = loadU32LE(f + 4);
    format.avgBytesPerSec = loadU32LE(f + 8);
    format.blockAlign = loadU16LE(f + 12);
    format.bitsPerSample = loadU16LE(f + 14);
    // The WaveFormat describes plain PCM without extra bytes, even when the file's chunk had some.
    format.extraSize = 0;
    if (format.formatTag == WAVE_FORMAT_EXTENSIBLE) {
        // Checked before the fields beyond the 16 common bytes are used. The || order matters: the
        // extra size at offset 16 is read only when the chunk is long enough to hold it.
        if (size < EXTENSIBLE_FORMAT_SIZE || loadU16LE(f + 16) < EXTENSIBLE_EXTRA_SIZE)
            return "extensible format chunk of " + std::to_string(size) + " bytes is too short";
        uint16_t validBits = loadU16LE(f + 18);
        if (std::memcmp(f + 24, PCM_SUBFORMAT, sizeof PCM_SUBFORMAT) != 0)
            return "extensible format whose sub-format is not PCM";
        // The valid bits only say how many of each sample's bits carry sound; the rest are zero.
        if (validBits == 0 || validBits > format.bitsPerSample)
            return std::to_string(validBits) + " valid bits in " + std::to_string(format.bitsPerSample) +
                   "-bit samples";
        // Rewritten so that the checks below and the sound buffer see ordinary PCM.
        format.formatTag = WAVE_FORMAT_PCM;
    }
    if (format.formatTag != WAVE_FORMAT_PCM)
        return "format tag " + hex4(format.formatTag) + " is not PCM";
    if (format.channels != 1 && format.channels != 2)
        return std::to_string(format.channels) + " channels, not mono or stereo";
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return std::to_string(format.bitsPerSample) + " bits per sample, not 8 or 16";
    if (format.samplesPerSec < DSBFREQUENCY_MIN || format.samplesPerSec > DSBFREQUENCY_MAX)
        return std::to_string(format.samplesPerSec) + " samples per second, outside " +
               std::to_string(DSBFREQUENCY_MIN) + " to " + std::to_string(DSBFREQUENCY_MAX);
    // A 16-bit stereo frame is 2 * 16 / 8 = 4 bytes. A file with another block align is refused,
    // because readWaveFile cuts the samples to whole frames by it.
    uint32_t frameBytes = format.channels * format.bitsPerSample / 8u;
    if (format.blockAlign != frameBytes)
        return "block align " + std::to_string(format.blockAlign) + " for frames of " +
               std::to_string(frameBytes) + " bytes";
    // Computed anew instead of keeping the file's figure, because playTrack divides by it to get
    // the track's length: 4 * 44,100 = 176,400.
    format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
    return {};
}
} // namespace

// On failure error holds the reason and wave.samples is left as it was, but wave.format may
// already have been changed.
bool readWaveFile(const std::string& path, WaveData& wave, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the file";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The header is 12 bytes: "RIFF", a size, "WAVE". The size is not consulted; the real length
    // of the file sets the limits.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    // A chunk header takes 8 bytes, a name and a size, so fewer remaining bytes end the walk.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = loadU32LE(chunk + 4);
        size_t body = at + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "format chunk of " + std::to_string(size) + " bytes is too short";
                return false;
            }
            // Unlike the samples, a format chunk must be complete, since readFormat reads from it
            // by the size it is given.
            if (size > available) {
                error = "format chunk runs past the end of the file";
                return false;
            }
            error = readFormat(bytes.data() + body, size, wave.format);
            if (!error.empty())
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without a format blockAlign would not be set, and the remainder below divides by it.
            if (!haveFormat) {
                error = "samples before the format";
                return false;
            }
            // A data chunk cut short by the end of the file keeps what is there.
            size_t count = std::min<size_t>({size, available, DSBSIZE_MAX});
            // Drops an incomplete last frame: 10 bytes of 4-byte frames become 8.
            count -= count % wave.format.blockAlign;
            if (count < DSBSIZE_MIN) {
                error = "no samples";
                return false;
            }
            wave.samples.assign(bytes.begin() + static_cast<ptrdiff_t>(body),
                                bytes.begin() + static_cast<ptrdiff_t>(body + count));
            return true;
        }
        // Tested before moving on, so a size that points past the end stops the walk instead of
        // being added to the position.
        if (size > available)
            break;
        // A chunk at 12 with 5 bytes has its body at 20, and the next chunk starts at 20 + 5 + 1 =
        // 26.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = "no samples";
    return false;
}

// Uses the error-code forms of the directory calls, so a missing folder gives an empty list
// instead of an exception, and a failure midway ends the search with the tracks found so far.
std::vector<TrackFile> findTracks(const std::string& folder) {
    std::vector<TrackFile> tracks;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        uint32_t number = trackNumberOf(it->path().filename().string());
        // Number 0 means the name is not a track's, so "0.wav" is skipped too, as is a folder
        // named like a track.
        if (number != 0 && it->is_regular_file(failed))
            tracks.push_back({number, it->path().string()});
    }
    // Directory order is unspecified; status takes the last entry as the highest track number, so
    // the list must be sorted.
    std::sort(tracks.begin(), tracks.end(),
              [](const TrackFile& a, const TrackFile& b) { return a.number < b.number; });
    return tracks;
}

// An existing but empty folder counts as a disc, one with 0 tracks. An error while looking counts
// as no disc.
bool discPresent(const std::string& folder) {
    std::error_code failed;
    return std::filesystem::is_directory(folder, failed);
}
