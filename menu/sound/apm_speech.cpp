#include "menu/sound/apm_speech.h"

#include <algorithm>
#include <limits>

int16_t ApmDecoder::next(uint8_t nibble) {
    const int32_t step = APM_STEPS[stepIndex];
    int32_t delta = 0;
    if (nibble & 4)
        delta += step;
    if (nibble & 2)
        delta += step >> 1;
    if (nibble & 1)
        delta += step >> 2;
    if (nibble & 8)
        delta = -delta;
    // Wraps on 32 bits as the predictor always did, without the undefined overflow of int32_t.
    predictor = static_cast<int32_t>(static_cast<uint32_t>(predictor) + static_cast<uint32_t>(delta));
    const int32_t change = APM_INDEX_CHANGES[nibble & 7];
    if (change > 0)
        stepIndex = std::min(stepIndex + change, APM_STEP_COUNT - 1);
    else if (stepIndex > 0)
        stepIndex--;
    // A predictor past the 16-bit range is heard at the range's edge, not wrapped to the other side.
    return static_cast<int16_t>(std::clamp<int32_t>(predictor, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

std::vector<int16_t> decodeApm(const uint8_t* data, size_t bytes) {
    std::vector<int16_t> samples;
    samples.reserve(2 * bytes);
    ApmDecoder decoder;
    for (size_t i = 0; i < bytes; i++) {
        samples.push_back(decoder.next(static_cast<uint8_t>(data[i] >> 4)));
        samples.push_back(decoder.next(static_cast<uint8_t>(data[i] & 0x0F)));
    }
    return samples;
}
