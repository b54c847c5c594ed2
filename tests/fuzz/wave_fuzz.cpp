// Fuzz target of the WAV track reader of the CD audio stand-in. A track must be refused with a
// reason, or accepted as mono or stereo PCM of 8 or 16 bits whose samples came from the file.
//
// The input is the track file.
#include "tests/fuzz/fuzz_folder.h"

#include "platform/cdaudio/cdaudio_local.h"

#include <cstdlib>

namespace {
constexpr char TRACK_NAME[] = "music\\02.wav";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearFuzzFolder();
    const std::string path = writeFuzzFile(TRACK_NAME, data, size);
    if (path.empty())
        std::abort();
    WaveData wave;
    std::string error;
    if (!readWaveFile(path, wave, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const WaveFormat& format = wave.format;
    if ((format.channels != 1 && format.channels != 2) ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16) || wave.samples.size() > size)
        std::abort();
    return 0;
}
