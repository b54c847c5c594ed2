/*
 * Serves a keyboard device that copies its key state from the host's KeyboardHost record.
 * DirectInputCreateA takes the record from the program instance, CreateDevice passes it to the
 * device, and the device then needs a data format and a successful Acquire before GetDeviceState
 * delivers keys. Lost input is not signalled to the device; it notices by comparing serial numbers
 * saved at Acquire with the current ones. Most calls first answer a failure injected by a test.
 */
#include "platform/dinput/dinput_local.h"

#include <cstring>
#include <new>

namespace {

// The keyboard device: a view of the host's KeyboardHost.
class KeyboardDevice final : public IDirectInputDevice {
  public:
    // The device keeps only the pointer, so the host record must outlive it. The DirectInput
    // object need not.
    explicit KeyboardDevice(const KeyboardHost* host) : host_(host) { ++dinputTestState.counts.liveDevices; }

    HRESULT SetDataFormat(const DIDataFormat* format) override {
        if (HRESULT injected = dinputInjected(DInputCall::SET_DATA_FORMAT); injected != DI_OK)
            return injected;
        if (format == nullptr || format->dataSize != DI_KEY_COUNT)
            return DIERR_INVALIDPARAM;
        if (acquired_)
            return DIERR_ACQUIRED;
        hasFormat_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (HRESULT injected = dinputInjected(DInputCall::SET_COOPERATIVE_LEVEL); injected != DI_OK)
            return injected;
        const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND;
        // Exactly one flag of each pair is required: 0x5 (exclusive, foreground) passes, 0x7 names
        // both sharing modes and 0x1 names no focus mode, so both are refused.
        if ((flags & ~known) != 0 || sharing == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || sharing == 0 ||
            focus == (DISCL_FOREGROUND | DISCL_BACKGROUND) || focus == 0)
            return DIERR_INVALIDPARAM;
        if (focus == DISCL_FOREGROUND && window == nullptr)
            return DIERR_INVALIDPARAM;
        if (acquired_)
            return DIERR_ACQUIRED;
        // Only the focus mode is remembered; the sharing flag and the window are checked but not
        // kept. A device that never gets this call acts as a background one.
        foreground_ = focus == DISCL_FOREGROUND;
        return DI_OK;
    }

    HRESULT Acquire() override {
        ++dinputTestState.counts.acquires;
        if (HRESULT injected = dinputInjected(DInputCall::ACQUIRE); injected != DI_OK)
            return injected;
        if (!hasFormat_)
            return DIERR_INVALIDPARAM;
        // A device whose input was lost can be acquired again directly, without Unacquire, and
        // then takes fresh serials below.
        if (acquired_ && !inputLost())
            return DI_NOEFFECT;
        if (foreground_ && host_->focused == 0)
            return DIERR_OTHERAPPHASPRIO;
        acquired_ = true;
        // These two values mark the moment of acquisition; inputLost compares against them later.
        focusSerial_ = host_->focusSerial;
        lostSerial_ = dinputTestState.lostSerial;
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (!acquired_)
            return DI_NOEFFECT;
        acquired_ = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override {
        ++dinputTestState.counts.stateReads;
        if (HRESULT injected = dinputInjected(DInputCall::GET_DEVICE_STATE); injected != DI_OK)
            return injected;
        if (!hasFormat_ || size != DI_KEY_COUNT || data == nullptr)
            return DIERR_INVALIDPARAM;
        if (!acquired_)
            return DIERR_NOTACQUIRED;
        if (inputLost()) {
            // The loss is reported once: the next read answers DIERR_NOTACQUIRED until Acquire
            // succeeds again.
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        std::memcpy(data, host_->keys, DI_KEY_COUNT);
        return DI_OK;
    }

    DWORD Release() override {
        --dinputTestState.counts.liveDevices;
        delete this;
        return 0;
    }

  private:
    // Since the device was acquired, the input went to another program or, in the foreground
    // mode, the window lost the focus.
    bool inputLost() const {
        if (lostSerial_ != dinputTestState.lostSerial)
            return true;
        // The serial catches a focus that went and came back between two reads: focused is
        // non-zero again, but a serial of 5 against a saved 4 still means the input was lost.
        // Background devices skip this test.
        return foreground_ && (host_->focused == 0 || host_->focusSerial != focusSerial_);
    }

    const KeyboardHost* host_;
    bool hasFormat_ = false;
    bool foreground_ = false;
    bool acquired_ = false;
    uint32_t focusSerial_ = 0;
    uint32_t lostSerial_ = 0;
};

class DirectInput final : public IDirectInput {
  public:
    explicit DirectInput(const KeyboardHost* keyboard) : keyboard_(keyboard) {
        ++dinputTestState.counts.liveInterfaces;
    }

    HRESULT CreateDevice(const DIGuid& guid, IDirectInputDevice** device, void* outer) override {
        if (HRESULT injected = dinputInjected(DInputCall::CREATE_DEVICE); injected != DI_OK)
            return injected;
        if (device == nullptr || outer != nullptr)
            return DIERR_INVALIDPARAM;
        *device = nullptr;
        // An instance without a keyboard is accepted by DirectInputCreateA and first fails here.
        if (!(guid == GUID_SysKeyboard) || keyboard_ == nullptr)
            return DIERR_DEVICENOTREG;
        *device = new (std::nothrow) KeyboardDevice(keyboard_);
        return *device != nullptr ? DI_OK : DIERR_GENERIC;
    }

    DWORD Release() override {
        --dinputTestState.counts.liveInterfaces;
        delete this;
        return 0;
    }

  private:
    const KeyboardHost* keyboard_;
};

} // namespace

HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInput** directInput, void* outer) {
    if (HRESULT injected = dinputInjected(DInputCall::CREATE); injected != DI_OK)
        return injected;
    if (directInput == nullptr || instance == nullptr || outer != nullptr)
        return DIERR_INVALIDPARAM;
    *directInput = nullptr;
    // Both ends of the range are accepted: 0x0300 and 0x0800 pass, 0x0900 does not.
    if (version < DIRECTINPUT_VERSION_MIN || version > DIRECTINPUT_VERSION_MAX)
        return DIERR_OLDDIRECTINPUTVERSION;
    *directInput = new (std::nothrow) DirectInput(instance->keyboard);
    return *directInput != nullptr ? DI_OK : DIERR_GENERIC;
}
