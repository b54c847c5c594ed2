#pragma once
// The auto-repeat of a held button: the first repeat after MENU_REPEAT_FIRST_MS, the next ones every
// MENU_REPEAT_NEXT_MS, counted from the last press or repeat on the system tick count.
#include <cstdint>

// The first repeat after this long held, the next ones after the shorter wait (ms).
constexpr uint32_t MENU_REPEAT_FIRST_MS = 500;
constexpr uint32_t MENU_REPEAT_NEXT_MS = 100;

struct MenuRepeat {
    uint32_t last = 0;
    int32_t count = 0;

    // Holding starts the clock afresh and forgets the repeats.
    void restart();
    // True, and the clock moves on, when the next repeat is due.
    bool due();
};
