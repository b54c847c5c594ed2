/*
 * Takes each SDL event through two steps: the keyboard record is updated first, then the event is
 * translated and its messages are appended. Mouse messages also move the instance's cursor.
 * Without an instance the messages are still delivered, but no record is kept.
 */
#include "host/input_feed.h"

#include "host/debug_log.h"
#include "host/keyboard_state.h"

#include <cstdio>

namespace {
bool isMouseMessage(UINT message) {
    // The wheel message lies just above this range, so it does not move the cursor.
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

std::string hexByte(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}
} // namespace

void InputFeed::deliver(const SDL_Event& event, std::vector<WindowMessage>& out) {
    updateKeyboardRecord(event);
    // The clip is copied anew for each event, so a change by the game holds from the next event
    // on.
    state_.clipCursor = clipEnforced_ && instance_ != nullptr && instance_->cursorClipped;
    if (state_.clipCursor)
        state_.cursorClip = instance_->cursorClip;
    for (const WindowMessage& message : translateEvent(event, state_)) {
        // The position of the last mouse message is where the cursor is, in the game's pixels.
        if (instance_ && isMouseMessage(message.message)) {
            // The low word is x and the high word y: 0x00F00140 is 320,240.
            instance_->cursorX = LOWORD(static_cast<uintptr_t>(message.lParam));
            instance_->cursorY = HIWORD(static_cast<uintptr_t>(message.lParam));
        }
        out.push_back(message);
    }
}

void InputFeed::updateKeyboardRecord(const SDL_Event& event) {
    KeyboardHost* keyboard = instance_ ? instance_->keyboard : nullptr;
    if (keyboard == nullptr)
        return;
    // The record is updated whether or not a trace is set.
    KeyboardUpdate update = updateKeyboard(*keyboard, event);
    if (trace_ == nullptr)
        return;
    switch (update.change) {
    case KeyboardChange::KEY_DOWN:
        trace_->hostLine("keyboard " + hexByte(update.key) + " down");
        break;
    case KeyboardChange::KEY_UP:
        trace_->hostLine("keyboard " + hexByte(update.key) + " up");
        break;
    case KeyboardChange::FOCUS_LOST:
        trace_->hostLine("keyboard focus lost, keys up, serial " + std::to_string(keyboard->focusSerial));
        break;
    case KeyboardChange::FOCUS_GAINED:
        trace_->hostLine("keyboard focus gained");
        break;
    case KeyboardChange::NONE:
        break;
    }
}
