// The screen manager's input routing: mouse events to the window of their region, keys and control
// events down the window list, cursor and hint answers, and scrolling by screen edge and keys.
#include "game/flow/flow.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/screen_local.h"

#include <cmath>

void Screen::dispatchMouse(const InputEvent& event) {
    // The capture holder alone gets the mouse, and only the events of its own region; those of
    // other regions are dropped.
    if (g_screen.capture != nullptr) {
        if (event.source == g_screen.capture->id())
            g_screen.capture->onMouse(event);
        return;
    }
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower) {
        if (w->id() == event.source) {
            w->onMouse(event);
            return;
        }
        // Nothing below a modal window gets the mouse.
        if (w->modal != 0)
            return;
    }
}

int32_t Screen::offerKey(const InputEvent& event) {
    // The holder's answer is final: a key it declines is not offered to the list.
    if (g_screen.capture != nullptr)
        return g_screen.capture->onKey(event) != 0 ? 1 : 0;
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower) {
        if (w->onKey(event) != 0)
            return 1;
        if (w->modal != 0)
            break;
    }
    return 0;
}

int32_t Screen::offerEvent(uint32_t id, int32_t code, int32_t argument, int32_t value) {
    Area* holder = g_screen.capture;
    if (holder != nullptr) {
        if (holder->offerEvent(id, code, argument, value) != 0)
            return 1;
        // Unlike a key, an event declined by a non-modal holder still goes down the list, where
        // the holder is skipped so that it is not asked twice.
        if (holder->modal != 0)
            return 0;
    }
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower) {
        if (w != holder && w->offerEvent(id, code, argument, value) != 0)
            return 1;
        if (w->modal != 0)
            break;
    }
    return 0;
}

void Screen::cursorAt(int32_t x, int32_t y, CursorAnswer* answer) {
    *answer = CursorAnswer{};
    if (g_screen.capture != nullptr) {
        g_screen.capture->cursorAt(x - g_screen.capture->left, y - g_screen.capture->top, answer);
        return;
    }
    // The scroll cursor wins over the windows but not over a capture; directions 1 to 8 become 0
    // to 7 in the answer.
    if (g_screen.edgeDirection != 0) {
        *answer = {.index = 1, .subAnimation = 0, .direction = g_screen.edgeDirection - 1};
        return;
    }
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower) {
        if (w->cursorAt(x - w->left, y - w->top, answer) != 0)
            return;
        if (w->modal != 0)
            return;
    }
}

void Screen::hintAt(int32_t x, int32_t y, HintAnswer* answer) {
    *answer = HintAnswer{};
    if (g_screen.capture != nullptr) {
        g_screen.capture->hintAt(x - g_screen.capture->left, y - g_screen.capture->top, answer);
        return;
    }
    // A window that returns 0 lets the next lower one answer, so a window without a hint does not
    // hide those beneath it unless it is modal.
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        if (w->hintAt(x - w->left, y - w->top, answer) != 0 || w->modal != 0)
            return;
}

int32_t Screen::edgeDirection() {
    return g_screen.edgeDirection;
}

namespace {
constexpr double SCROLL_PI = 3.1415925;

// 1..8: the eighth of the circle that (dx, dy) points into, 1 for right, counting toward +y.
int32_t scrollDirection(int32_t dx, int32_t dy) {
    // atan2 is negative for upward vectors; the added full turn makes the value positive before
    // the cast truncates it.
    const double turns =
        (std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + 2 * SCROLL_PI) / (2 * SCROLL_PI);
    // Adding 0.5 centres each eighth on its direction and the modulo wraps a full turn to 1: (0,
    // -8) gives 0.75 turns, 6.5, then 6 and so 7.
    return static_cast<int32_t>(turns * 8 + 0.5) % 8 + 1;
}

} // namespace

Screen::ScrollStep Screen::scrollStepAt(int32_t x, int32_t y, const uint8_t* keyState) {
    // Speed grows with the depth in the margin: at edge speed 32, three pixels into it give 3 * 32
    // * 2 >> 3 = 24 across and 12 down.
    const int32_t e = g_screen.edgeSpeed;
    const int32_t k = g_screen.keySpeed;
    ScrollStep step{};
    // Horizontal speeds are twice the vertical ones, as the isometric projection is 2:1.
    if (x < SCROLL_MARGIN)
        step.dx = ((x - SCROLL_MARGIN) * e * 2) >> 3;
    else if (x > g_screen.width - SCROLL_MARGIN)
        step.dx = ((x - g_screen.width + SCROLL_MARGIN) * e * 2) >> 3;
    if (y < SCROLL_MARGIN)
        step.dy = ((y - SCROLL_MARGIN) * e) >> 3;
    else if (y > g_screen.height - SCROLL_MARGIN)
        step.dy = ((y - g_screen.height + SCROLL_MARGIN) * e) >> 3;
    // Taken before the keys are added, so the scroll cursor reflects the pointer alone.
    if (step.dx != 0 || step.dy != 0)
        step.direction = scrollDirection(step.dx, step.dy);
    if (keyState[DIK_ARROW_LEFT] != 0)
        step.dx -= 2 * k;
    if (keyState[DIK_ARROW_RIGHT] != 0)
        step.dx += 2 * k;
    if (keyState[DIK_ARROW_UP] != 0)
        step.dy -= k;
    if (keyState[DIK_ARROW_DOWN] != 0)
        step.dy += k;
    return step;
}

void Screen::scrollFromInput() {
    // Reset first, so that no scroll cursor is left over while a window clips the cursor; key
    // scrolling stops then too.
    g_screen.edgeDirection = 0;
    if (g_screen.clipCount > 0)
        return;
    const ScrollStep step = scrollStepAt(mouseInput.x, mouseInput.y, KeyboardInput::keyState);
    // Stored ahead of the replay test: in playback the cursor still shows the direction though the
    // camera stays put.
    g_screen.edgeDirection = step.direction;
    if (step.dx == 0 && step.dy == 0)
        return;
    // A replay moves the camera itself until the viewer takes it.
    if (Replay::mode() == Replay::MODE_PLAYBACK && !Replay::viewerHasCamera())
        return;
    MapView::scrollBy(step.dx, step.dy);
}
