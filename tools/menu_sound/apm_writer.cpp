/*
 * Encodes speech by running the menu's own decoder: for each sample it tries every nibble on a
 * copy of the decoder state and keeps the state that came closest, so the encoder predicts from
 * what the reader will have decoded. The bytes are then framed with the header and written to
 * disk.
 */
#include "tools/menu_sound/apm_writer.h"

#include "engine/bytes/byte_writer.h"
#include "menu/sound/apm_speech.h"
#include "tools/audio/sound_data_files.h"

#include <cstdlib>

namespace {
constexpr uint8_t NIBBLES = 16;

// The nibble that brings the decoder nearest to the target, applied to the decoder.
uint8_t nearestNibble(ApmDecoder& decoder, int16_t target) {
    uint8_t best = 0;
    // -1 means nothing was tried yet; on equal errors the lower nibble stays.
    int32_t bestError = -1;
    ApmDecoder bestState;
    for (uint8_t nibble = 0; nibble < NIBBLES; nibble++) {
        ApmDecoder trial = decoder;
        const int32_t error = std::abs(static_cast<int32_t>(trial.next(nibble)) - target);
        if (bestError < 0 || error < bestError) {
            best = nibble;
            bestError = error;
            bestState = trial;
        }
    }
    decoder = bestState;
    return best;
}
} // namespace

std::vector<uint8_t> encodeApmData(const Pcm16& samples) {
    std::vector<uint8_t> data;
    data.reserve((samples.size() + 1) / 2);
    ApmDecoder decoder;
    for (size_t i = 0; i < samples.size(); i += 2) {
        const uint8_t high = nearestNibble(decoder, samples[i]);
        const int16_t second = i + 1 < samples.size() ? samples[i + 1] : samples[i];
        const uint8_t low = nearestNibble(decoder, second);
        // High nibble 0xA and low 0x3 give 0xA3; high is encoded first because low continues from
        // its decoder state.
        data.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return data;
}

std::vector<uint8_t> apmFileBytes(const ApmFileContent& file) {
    ByteWriter out;
    out.writeU16(0);
    out.writeU32(file.countOverride.value_or(static_cast<uint32_t>(file.data.size())));
    out.writeBytes(file.data.data(), file.data.size());
    return out.take();
}

bool writeApmFile(const std::string& path, const Pcm16& samples, std::string& error) {
    return writeSoundFile(path, apmFileBytes({.data = encodeApmData(samples)}), ExchangeCut::whole(), error);
}
