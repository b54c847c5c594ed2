// The modifier keys of the frame: read once at the start of every frame from the keyboard state, and
// carried by every command the interface queues.
#include "engine/input/input.h"
#include "game/flow/command_queue.h"
#include "game/view/interface/interface_state.h"
#include "platform/win32/win32.h"

namespace {

// DirectInput key numbers of the modifier keys, left and right.
constexpr int KEY_LEFT_SHIFT = 0x2A;
constexpr int KEY_RIGHT_SHIFT = 0x36;
constexpr int KEY_LEFT_CTRL = 0x1D;
constexpr int KEY_RIGHT_CTRL = 0x9D;
constexpr int KEY_LEFT_ALT = 0x38;
constexpr int KEY_RIGHT_ALT = 0xB8;
constexpr uint8_t KEY_HELD = 0x80;

uint8_t g_modifierBits = 0;

bool held(int key) {
    return (KeyboardInput::keyState[key] & KEY_HELD) != 0;
}

} // namespace

uint8_t InterfaceState::readModifierKeys() {
    uint8_t bits = 0;
    if (held(KEY_LEFT_SHIFT) || held(KEY_RIGHT_SHIFT))
        bits |= MODIFIER_SHIFT;
    if (held(KEY_LEFT_CTRL) || held(KEY_RIGHT_CTRL))
        bits |= MODIFIER_CTRL;
    if (held(KEY_LEFT_ALT) || held(KEY_RIGHT_ALT))
        bits |= MODIFIER_ALT;
    return bits;
}

void InterfaceState::setModifierKeys(uint8_t bits) {
    g_modifierBits = bits;
}

uint8_t InterfaceState::modifierKeys() {
    return g_modifierBits;
}

uint32_t InterfaceState::doubleClickTime() {
    return GetDoubleClickTime();
}
