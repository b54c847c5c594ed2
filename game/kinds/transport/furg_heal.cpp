// The van's care of the wounded: every pass, each wounded soldier it carries gains a hit point, and the
// van learns from the work.
#include "game/kinds/transport/furg_unit.h"
#include "game/world/desc/transport_desc.h"

#include <algorithm>

namespace {
constexpr int32_t COUNTDOWN_MAX = 255; // the countdown is a byte
} // namespace

void FurgUnit::healStep() {
    const FurgDesc& d = furgDesc();
    // A negative delay: this van does not heal.
    if (d.healDelay.base < 0)
        return;
    if (healCountdown > 0) {
        --healCountdown;
        return;
    }
    healCountdown =
        static_cast<uint8_t>(std::clamp(skillValue(d.healDelay.base, d.healDelay.spread), 0, COUNTDOWN_MAX));
    const int32_t healed = container.healPassengers();
    if (healed == 0)
        return;
    const int32_t gain =
        d.expaHeal.base + static_cast<int32_t>((int64_t{d.expaHeal.spread} * experience) >> 15);
    addExperience(gain * healed);
}
