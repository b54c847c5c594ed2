/*
 * Neutral defaults for a screen area: the handlers do nothing and the queries answer 0, so a
 * derived class overrides just what it needs. The code with an effect follows the mouse capture:
 * gaining it raises the region's priority, and losing it restores the priority and ends held
 * buttons, cursor clip and the screen's clip count together.
 */
#include "game/view/screen/area.h"

#include "game/view/screen/cursor_clip.h"
#include "game/view/screen/screen.h"

void Area::tick(uint32_t, uint32_t) {}
void Area::invalidateAll() {}
void Area::onShown() {}
void Area::onHidden() {}
void Area::onMouse(const InputEvent&) {}
int32_t Area::offerEvent(uint32_t, int32_t, int32_t, int32_t) {
    return 0;
}
int32_t Area::onKey(const InputEvent&) {
    return 0;
}

void Area::endHeldButtons() {
    // Without this return a second call would lower the screen's count for a clip that has already
    // ended.
    if (heldButtons == 0)
        return;
    heldButtons = 0;
    releaseCursorClip();
    Screen::lowerClipCount();
}

namespace {
// A region in the list is moved to its new place; one off the list keeps the value for its next insertion.
void setRegionPriority(HotRegion& region, int32_t priority) {
    // The address is compared because the id might find another region in the list.
    if (HotRegions::find(region.id) == &region)
        HotRegions::setPriority(&region, priority);
    else
        region.priority = priority;
}
} // namespace

void Area::onCaptureLost() {
    setRegionPriority(region, layer + REGION_PRIORITY_BASE);
    // The buttons are zeroed before releaseCapture, which calls this method again if the area
    // still holds the capture; the second pass finds 0 and stops.
    if (heldButtons != 0) {
        endHeldButtons();
        Screen::releaseCapture(this);
    }
}

void Area::onCaptureGained() {
    setRegionPriority(region, layer + REGION_PRIORITY_CAPTURED);
}

void Area::redraw() {}
void Area::present() {}
void Area::drawBackground() {}
void Area::drawContents() {}
void Area::onMapScrolled(int32_t, int32_t) {}
void Area::afterMapDrawn() {}
int32_t Area::cursorAt(int32_t, int32_t, CursorAnswer*) {
    return 0;
}
int32_t Area::hintAt(int32_t, int32_t, HintAnswer*) {
    return 0;
}
