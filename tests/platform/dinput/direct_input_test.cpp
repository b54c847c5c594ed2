/*
 * Checks the DirectInput keyboard device against a simulated host whose key array and focus the
 * tests change directly. The fixture creates the interface; makeDevice() then goes through the
 * order a caller must keep: create, data format, cooperative level, and only then Acquire. Reads
 * copy the host's keys while the device is acquired, and losing the focus or the input ends that
 * state until Acquire succeeds again. TearDown releases what is left and checks that no object
 * remains alive.
 */
#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A host with a keyboard and a focused window; each test gets a fresh DirectInput object.
class DirectInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dinputTestReset();
        keyboard_ = KeyboardHost{};
        // Focus is on from the start, since a foreground device cannot be acquired without it.
        keyboard_.focused = 1;
        instance_.keyboard = &keyboard_;
        ASSERT_EQ(DirectInputCreateA(&instance_, 0x0300, &directInput_, nullptr), DI_OK);
    }
    void TearDown() override {
        // Either pointer may be null: not each test makes a device, and one releases the interface
        // itself.
        if (device_ != nullptr)
            device_->Release();
        if (directInput_ != nullptr)
            directInput_->Release();
        dinputTestReset();
        // These checks mean something even after the reset, because the reset clears call counts
        // but not the counts of live objects.
        EXPECT_EQ(dinputTestCounts().liveDevices, 0);
        EXPECT_EQ(dinputTestCounts().liveInterfaces, 0);
    }

    // A keyboard device in the given cooperative mode, not acquired yet.
    void makeDevice(DWORD level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) {
        // Leaves the device one step short of Acquire, so a test can change keys or focus first. A
        // failed ASSERT returns only from this helper.
        ASSERT_EQ(directInput_->CreateDevice(GUID_SysKeyboard, &device_, nullptr), DI_OK);
        ASSERT_EQ(device_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        ASSERT_EQ(device_->SetCooperativeLevel(&window_, level), DI_OK);
    }

    HRESULT read(uint8_t* keys) { return device_->GetDeviceState(DI_KEY_COUNT, keys); }

    // The host's side of a focus change.
    void loseFocus() {
        keyboard_.focused = 0;
        // The serial records that a loss happened. A device that looked only at focused would miss
        // a loss that was made good before the next read.
        ++keyboard_.focusSerial;
    }

    KeyboardHost keyboard_{};
    Win32Instance instance_{};
    Win32Window window_{};
    IDirectInput* directInput_ = nullptr;
    IDirectInputDevice* device_ = nullptr;
};

TEST_F(DirectInputTest, CreateNeedsAnInstanceAndAKnownVersion) {
    IDirectInput* other = nullptr;
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x0300, &other, nullptr), DIERR_INVALIDPARAM);
    // 0x0200 lies below and 0x0900 above the accepted versions, and both get the same error. The
    // out pointer must stay null each time.
    EXPECT_EQ(DirectInputCreateA(&instance_, 0x0200, &other, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(DirectInputCreateA(&instance_, 0x0900, &other, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(other, nullptr);
    // The one live interface is the fixture's own; the three refused calls added none.
    EXPECT_EQ(dinputTestCounts().liveInterfaces, 1);
}

TEST_F(DirectInputTest, OnlyTheSystemKeyboardOfAHostWithAKeyboardExists) {
    DIGuid mouse = GUID_SysKeyboard;
    // Flipping one bit is enough to make a GUID that is not the keyboard's.
    mouse.data1 ^= 1;
    EXPECT_EQ(directInput_->CreateDevice(mouse, &device_, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device_, nullptr);

    Win32Instance noKeyboard;
    IDirectInput* other = nullptr;
    // An instance without a keyboard still gets its interface; the lack shows only when the device
    // is asked for.
    ASSERT_EQ(DirectInputCreateA(&noKeyboard, 0x0300, &other, nullptr), DI_OK);
    IDirectInputDevice* device = nullptr;
    EXPECT_EQ(other->CreateDevice(GUID_SysKeyboard, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    other->Release();
}

TEST_F(DirectInputTest, SetUpChecksTheFormatAndTheCooperativeLevel) {
    ASSERT_EQ(directInput_->CreateDevice(GUID_SysKeyboard, &device_, nullptr), DI_OK);
    uint8_t keys[DI_KEY_COUNT];
    EXPECT_EQ(device_->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    DIDataFormat wrong = c_dfDIKeyboard;
    wrong.dataSize = 16;
    EXPECT_EQ(device_->SetDataFormat(&wrong), DIERR_INVALIDPARAM);
    EXPECT_EQ(device_->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(device_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // A valid level has exactly one of exclusive and nonexclusive, exactly one of foreground and
    // background, and no unknown bits. A null window is accepted with background but not with
    // foreground. The last row succeeds, so the Acquire below runs with a foreground level.
    const struct {
        HWND window;
        DWORD flags;
        HRESULT result;
    } levels[] = {
        {&window_, DISCL_NONEXCLUSIVE, DIERR_INVALIDPARAM},
        {&window_, DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {&window_, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {&window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {&window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | 0x100, DIERR_INVALIDPARAM},
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {&window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DI_OK},
    };
    for (const auto& level : levels)
        EXPECT_EQ(device_->SetCooperativeLevel(level.window, level.flags), level.result) << level.flags;
    EXPECT_EQ(device_->GetDeviceState(DI_KEY_COUNT, keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(device_->Acquire(), DI_OK);
    // The format is fixed while the device is acquired, even when the same one is set again.
    EXPECT_EQ(device_->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    // The size must fit the keyboard format; a shorter buffer is refused, not partly filled.
    EXPECT_EQ(device_->GetDeviceState(16, keys), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, AcquiredDeviceReadsTheHostsKeys) {
    makeDevice();
    keyboard_.keys[DIK_LEFT] = DI_KEY_DOWN;
    keyboard_.keys[DIK_LSHIFT] = DI_KEY_DOWN;
    ASSERT_EQ(device_->Acquire(), DI_OK);
    // A repeated Acquire or Unacquire is no error, but its distinct code tells the caller that
    // nothing changed.
    EXPECT_EQ(device_->Acquire(), DI_NOEFFECT);
    uint8_t keys[DI_KEY_COUNT];
    ASSERT_EQ(read(keys), DI_OK);
    // Compares the whole array, so a key reported down by mistake would be found as well.
    EXPECT_EQ(std::memcmp(keys, keyboard_.keys, DI_KEY_COUNT), 0);
    keyboard_.keys[DIK_LEFT] = 0;
    ASSERT_EQ(read(keys), DI_OK);
    EXPECT_EQ(keys[DIK_LEFT], 0);
    EXPECT_EQ(keys[DIK_LSHIFT], DI_KEY_DOWN);
    EXPECT_EQ(device_->Unacquire(), DI_OK);
    EXPECT_EQ(device_->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(read(keys), DIERR_NOTACQUIRED);
}

TEST_F(DirectInputTest, ForegroundDeviceLosesTheInputWithTheFocus) {
    makeDevice();
    ASSERT_EQ(device_->Acquire(), DI_OK);
    keyboard_.keys[DIK_UP] = DI_KEY_DOWN;
    loseFocus();
    uint8_t keys[DI_KEY_COUNT];
    // A filler that is neither 0 nor DI_KEY_DOWN, so untouched bytes can be recognised.
    std::memset(keys, 0x55, sizeof keys);
    EXPECT_EQ(read(keys), DIERR_INPUTLOST);
    EXPECT_EQ(keys[DIK_UP], 0x55); // a failed read writes nothing
    // The loss is reported once. That read also ends the acquisition, so the next one finds a
    // device that is simply not acquired.
    EXPECT_EQ(read(keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(device_->Acquire(), DIERR_OTHERAPPHASPRIO);
    keyboard_.focused = 1;
    ASSERT_EQ(device_->Acquire(), DI_OK);
    ASSERT_EQ(read(keys), DI_OK);
    EXPECT_EQ(keys[DIK_UP], DI_KEY_DOWN);
}

TEST_F(DirectInputTest, FocusLostAndRegainedBetweenReadsStillLosesTheInput) {
    makeDevice();
    ASSERT_EQ(device_->Acquire(), DI_OK);
    // The focus is back before the device is read, so only the changed serial can reveal the loss.
    loseFocus();
    keyboard_.focused = 1;
    uint8_t keys[DI_KEY_COUNT];
    EXPECT_EQ(read(keys), DIERR_INPUTLOST);
    EXPECT_EQ(device_->Acquire(), DI_OK);
    EXPECT_EQ(read(keys), DI_OK);
}

TEST_F(DirectInputTest, BackgroundDeviceReadsWithoutTheFocus) {
    makeDevice(DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    // Done before Acquire, so both acquiring and reading are shown to work without focus.
    loseFocus();
    keyboard_.keys[DIK_SPACE] = DI_KEY_DOWN;
    ASSERT_EQ(device_->Acquire(), DI_OK);
    uint8_t keys[DI_KEY_COUNT];
    ASSERT_EQ(read(keys), DI_OK);
    EXPECT_EQ(keys[DIK_SPACE], DI_KEY_DOWN);
}

TEST_F(DirectInputTest, TestHooksLoseTheInputAndInjectFailures) {
    makeDevice();
    ASSERT_EQ(device_->Acquire(), DI_OK);
    dinputTestLoseInput();
    uint8_t keys[DI_KEY_COUNT];
    EXPECT_EQ(read(keys), DIERR_INPUTLOST);
    EXPECT_EQ(device_->Acquire(), DI_OK);
    EXPECT_EQ(read(keys), DI_OK);

    dinputTestFail(DInputCall::GET_DEVICE_STATE, DIERR_GENERIC);
    EXPECT_EQ(read(keys), DIERR_GENERIC);
    // Setting DI_OK lifts the injected failure again.
    dinputTestFail(DInputCall::GET_DEVICE_STATE, DI_OK);
    EXPECT_EQ(read(keys), DI_OK);
    dinputTestFail(DInputCall::CREATE, DIERR_GENERIC);
    IDirectInput* other = nullptr;
    EXPECT_EQ(DirectInputCreateA(&instance_, 0x0300, &other, nullptr), DIERR_GENERIC);
    dinputTestReset();
    EXPECT_EQ(dinputTestCounts().acquires, 0);
    EXPECT_EQ(dinputTestCounts().stateReads, 0);
    // The fixture's device still exists, so it stays counted through the reset.
    EXPECT_EQ(dinputTestCounts().liveDevices, 1);
}

TEST_F(DirectInputTest, DevicesOutliveTheirDirectInputObject) {
    makeDevice();
    directInput_->Release();
    // Cleared so that TearDown does not release the interface a second time.
    directInput_ = nullptr;
    ASSERT_EQ(device_->Acquire(), DI_OK);
    uint8_t keys[DI_KEY_COUNT];
    EXPECT_EQ(read(keys), DI_OK);
}

} // namespace
