#pragma once
// The display's vertical blanks as a regular beat: SDL reports the refresh rate of a window's
// display but offers no wait for its blank, so the host waits for the next beat of that rate.
#include <cstdint>

class VerticalBlankClock {
  public:
    static constexpr int32_t DEFAULT_REFRESH_HZ = 60; // when the display does not say

    // Blanks at every multiple of the refresh period counted from time 0.
    explicit VerticalBlankClock(int32_t refreshHz);
    int32_t refreshHz() const { return refreshHz_; }
    // Microseconds from now to the next blank after now; a whole period when now is on a blank.
    uint64_t microsToNextBlank(uint64_t nowMicros) const;

  private:
    int32_t refreshHz_;
};
