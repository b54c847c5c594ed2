#pragma once
// The clock values of the savegame being loaded, for the sections that rebase times on them.
#include <cstdint>

struct LoadedClock {
    uint32_t savedAt = 0;      // the millisecond timer when the game was saved
    uint32_t loadedAt = 0;     // the timer when the clock section was read (or restartLoadClock)
    uint32_t savedNetTick = 0; // the turn driver's tick when saved; the loading driver starts at 0
};
const LoadedClock& loadedClock();
// The network reader leaves its loading time out of the play time as well: the load clock is read
// again just before shiftStartTimeAfterLoad.
void restartLoadClock();
