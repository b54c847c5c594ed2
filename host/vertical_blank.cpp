#include "host/vertical_blank.h"

namespace {
constexpr uint64_t MICROS_PER_SECOND = 1000000;
} // namespace

VerticalBlankClock::VerticalBlankClock(int32_t refreshHz)
    : refreshHz_(refreshHz > 0 ? refreshHz : DEFAULT_REFRESH_HZ) {}

uint64_t VerticalBlankClock::microsToNextBlank(uint64_t nowMicros) const {
    // Blank k lies at ceil(k * 1e6 / rate) microseconds: counted in whole blanks, the beat never
    // drifts however long the program runs.
    const auto rate = static_cast<uint64_t>(refreshHz_);
    const uint64_t next = nowMicros * rate / MICROS_PER_SECOND + 1;
    const uint64_t at = (next * MICROS_PER_SECOND + rate - 1) / rate;
    return at - nowMicros;
}
