#pragma once
// What the emplacement's and the crate's drawing share: the planes they mark, the status bars'
// rectangles and the refresh of a stored record at queue time.
#include "game/view/screen/screen.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

constexpr uint8_t EMPLACEMENT_PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
constexpr uint8_t EMPLACEMENT_PLANES_EFFECT = SCREEN_ONE_FRAME | SCREEN_RESTORE | SCREEN_PRESENT;

// Marks the status bars' rectangle (and the group digit's) at camera-relative (x, y).
void markStatusBarRects(int32_t x, int32_t y, int32_t selector, int32_t ammoRows, int32_t group,
                        uint8_t planes);

// Rebuilds the stored record with `build`; false while it is hidden. A record that has just become
// visible is marked whole with `markWhole`.
template <typename Record, typename Build, typename Mark>
bool refreshScreenRecord(Record& stored, Build build, Mark markWhole) {
    const bool wasHidden = stored.y == UNIT_RECORD_HIDDEN;
    build(stored);
    if (stored.y == UNIT_RECORD_HIDDEN)
        return false;
    if (wasHidden)
        markWhole(stored);
    return true;
}
