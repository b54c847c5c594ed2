#include "engine/sound/sound.h"

#include <cmath>

namespace {
constexpr float QUIETEST_FACTOR = 1.0f / 1024.0f;
constexpr int32_t PAN_LIMIT = 10000;
} // namespace

int32_t volumeToHundredths(float factor) {
    if (!(factor > QUIETEST_FACTOR)) // NaN is silence too
        return SOUND_SILENCE;
    // Factors above 1 would ask for more than full volume, which a buffer cannot give.
    if (factor >= 1.0f)
        return 0;
    return static_cast<int32_t>(1000.0 * std::log2(static_cast<double>(factor)));
}

int32_t panToUnits(float pan, bool swapped) {
    double units = static_cast<double>(pan) * (swapped ? -10000.0 : 10000.0);
    if (std::isnan(units))
        return 0;
    if (units <= -PAN_LIMIT)
        return -PAN_LIMIT;
    if (units >= PAN_LIMIT)
        return PAN_LIMIT;
    return static_cast<int32_t>(units);
}
