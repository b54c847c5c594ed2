// The interface's input pump, once a frame before the turn step: the modifier keys, the selection
// summary, scrolling by the screen edge and the arrow keys, the input mode's own tick, then every
// waiting input event in the order it came. Control events go to the window that posted them, keys
// to the windows and then to the game keys, and mouse events to the window of their region.
#include "engine/input/input.h"
#include "game/flow/command_queue.h"
#include "game/view/interface/interface_state.h"
#include "game/view/message_box/message_box.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/view.h"
#include "game/view/zipline/zipline_strips.h"

namespace {

// The confirm-exit box's answer that leaves the game: its first button (or Enter), the event's code.
constexpr int32_t CONFIRM_EXIT_LEAVE = 1;
constexpr uint32_t CONTROL_CODE_MASK = 0xFF;
constexpr int32_t CONTROL_ARGUMENT_SHIFT = 8;

// A control event carries the posting window's id, its code with the argument above bit 8, and a
// value.
void pumpControlEvent(const InputEvent& event) {
    const uint32_t windowId = event.code;
    const auto packed = static_cast<uint32_t>(event.x);
    const auto code = static_cast<int32_t>(packed & CONTROL_CODE_MASK);
    const int32_t argument = event.x >> CONTROL_ARGUMENT_SHIFT;
    if (Screen::offerEvent(windowId, code, argument, event.y) != 0)
        return;
    if (windowId == WINDOW_ID_CONFIRM_EXIT_BOX) {
        // The box's other answers only close it.
        if (code == CONFIRM_EXIT_LEAVE)
            (void)CommandQueue::pushLeaveGame();
        return;
    }
    inputModeOnControl(windowId, code, argument, event.y);
}

} // namespace

void InterfaceState::frame() {
    InterfaceState::setModifierKeys(InterfaceState::readModifierKeys());
    InterfaceState::update(false);
    refreshZiplines();
    Screen::scrollFromInput();
    inputModeTick();
    InputEvent event;
    while (InputEvents::pop(&event, 1) != 0) {
        if (event.source == SOURCE_CONTROL)
            pumpControlEvent(event);
        else if (event.source == SOURCE_UNICODE) {
            if (Screen::offerKey(event) == 0)
                (void)handleGameKey(event.code);
        } else {
            Screen::dispatchMouse(event);
        }
    }
}
