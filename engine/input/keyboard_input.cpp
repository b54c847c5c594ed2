// The keys held at the moment of a frame, read once a frame through the DirectInput keyboard.
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "platform/dinput/dinput.h"

#include <cstring>

namespace {

constexpr DWORD DIRECTINPUT_VERSION = 0x0300;

IDirectInput* g_directInput = nullptr;
IDirectInputDevice* g_keyboard = nullptr;

void clearKeys() {
    std::memset(KeyboardInput::keyState, 0, sizeof KeyboardInput::keyState);
}

StaticHook g_initHook(&moduleChains.initChainB, KeyboardInput::PRIORITY, KeyboardInput::init);
StaticHook g_pollHook(&moduleChains.playChain, KeyboardInput::PRIORITY, KeyboardInput::poll);
StaticHook g_releaseHook(&moduleChains.doneChain, KeyboardInput::PRIORITY, KeyboardInput::release);

} // namespace

namespace KeyboardInput {

uint8_t keyState[KEY_COUNT];

uint32_t init() {
    release(); // a second start must not leak the first one's objects
    if (currentWindow == nullptr)
        return 0;
    bool ready =
        !diFailed(DirectInputCreateA(currentWindow->instance, DIRECTINPUT_VERSION, &g_directInput, nullptr));
    ready = ready && !diFailed(g_directInput->CreateDevice(GUID_SysKeyboard, &g_keyboard, nullptr));
    ready = ready && !diFailed(g_keyboard->SetDataFormat(&c_dfDIKeyboard));
    ready = ready && !diFailed(g_keyboard->SetCooperativeLevel(currentWindow->hwnd,
                                                               DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    if (!ready) {
        release();
        return 0;
    }
    // A window in the background cannot acquire yet; the next poll tries again.
    g_keyboard->Acquire();
    return 1;
}

uint32_t poll() {
    if (g_keyboard == nullptr) {
        clearKeys();
        return 1;
    }
    HRESULT result = g_keyboard->GetDeviceState(KEY_COUNT, keyState);
    if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) {
        result = g_keyboard->Acquire();
        if (!diFailed(result))
            result = g_keyboard->GetDeviceState(KEY_COUNT, keyState);
    }
    if (diFailed(result))
        clearKeys();
    return 1;
}

uint32_t release() {
    if (g_keyboard != nullptr) {
        g_keyboard->Unacquire();
        g_keyboard->Release();
        g_keyboard = nullptr;
    }
    if (g_directInput != nullptr) {
        g_directInput->Release();
        g_directInput = nullptr;
    }
    return 1;
}

} // namespace KeyboardInput
