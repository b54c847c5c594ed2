/*
 * Runs the DirectInput keyboard code against a test double whose calls can be made to fail and are
 * counted. The fixture builds a host with a window and a keyboard, and makes it current before
 * init opens the device. Each poll then copies the held keys into the static keyState table, or
 * clears it when the device can't be read. release gives back both objects, and the fixture checks
 * after each test that none are alive.
 */
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Both the callback and the priority must match, so a hook registered at a different place in the
// order counts as missing.
bool hooked(const ChainNode* head, ChainCallback callback) {
    for (const ChainNode* node = head; node != nullptr; node = node->next)
        if (node->callback == reinterpret_cast<void*>(callback) && node->priority == KeyboardInput::PRIORITY)
            return true;
    return false;
}

TEST(KeyboardInputHooks, InitPollAndReleaseAreInTheirChains) {
    EXPECT_TRUE(hooked(moduleChains.initChainB, KeyboardInput::init));
    EXPECT_TRUE(hooked(moduleChains.playChain, KeyboardInput::poll));
    EXPECT_TRUE(hooked(moduleChains.doneChain, KeyboardInput::release));
}

// A host with a keyboard and a window that has the focus, handed to the module as at init.
class KeyboardInputTest : public ::testing::Test {
  protected:
    // The test double is reset first so that counts and planned failures of an earlier test don't
    // carry over. Both global pointers are saved because they must not go on pointing into this
    // fixture once it is destroyed.
    void SetUp() override {
        dinputTestReset();
        keyboard_.focused = 1;
        instance_.keyboard = &keyboard_;
        window_.instance = &instance_;
        window_.hwnd = &hwnd_;
        context_.window = &window_;
        savedWindow_ = currentWindow;
        savedContext_ = hostContext;
        currentWindow = &window_;
    }
    // The release comes first, while the window and keyboard that init used are still in place.
    void TearDown() override {
        KeyboardInput::release();
        currentWindow = savedWindow_;
        hostContext = savedContext_;
        dinputTestReset();
        EXPECT_EQ(dinputTestCounts().liveDevices, 0);
        EXPECT_EQ(dinputTestCounts().liveInterfaces, 0);
    }

    static bool allUp() {
        for (uint8_t key : KeyboardInput::keyState)
            if (key != 0)
                return false;
        return true;
    }

    // The serial changes along with the flag, so this is a loss of focus after the device was
    // acquired, not a window that never had it.
    void loseFocus() {
        keyboard_.focused = 0;
        ++keyboard_.focusSerial;
    }

    KeyboardHost keyboard_{};
    Win32Instance instance_{};
    Win32Window hwnd_{};
    AppWindow window_{};
    HostContext context_{};
    AppWindow* savedWindow_ = nullptr;
    HostContext* savedContext_ = nullptr;
};

TEST_F(KeyboardInputTest, PollReadsTheKeysHeldNow) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    keyboard_.keys[DIK_LEFT] = DI_KEY_DOWN;
    keyboard_.keys[DIK_RCONTROL] = DI_KEY_DOWN;
    EXPECT_EQ(KeyboardInput::poll(), 1u);
    // The whole table is compared, so a key wrongly reported as down fails the test as well as a
    // missing one.
    EXPECT_EQ(std::memcmp(KeyboardInput::keyState, keyboard_.keys, KeyboardInput::KEY_COUNT), 0);
    keyboard_.keys[DIK_LEFT] = 0;
    KeyboardInput::poll();
    EXPECT_EQ(KeyboardInput::keyState[DIK_LEFT], 0);
    EXPECT_EQ(KeyboardInput::keyState[DIK_RCONTROL], DI_KEY_DOWN);
}

TEST_F(KeyboardInputTest, UnfocusedWindowReadsAllKeysUp) {
    keyboard_.focused = 0;
    keyboard_.keys[DIK_UP] = DI_KEY_DOWN;
    ASSERT_EQ(KeyboardInput::init(), 1u); // the failed first acquire is not checked
    // A key is planted as down so that the check passes only if poll really clears the table.
    KeyboardInput::keyState[DIK_A] = DI_KEY_DOWN;
    EXPECT_EQ(KeyboardInput::poll(), 1u);
    EXPECT_TRUE(allUp());
    keyboard_.focused = 1;
    KeyboardInput::poll();
    EXPECT_EQ(KeyboardInput::keyState[DIK_UP], DI_KEY_DOWN);
}

TEST_F(KeyboardInputTest, LosingTheFocusBetweenFramesReadsAllKeysUp) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    keyboard_.keys[DIK_DOWN] = DI_KEY_DOWN;
    KeyboardInput::poll();
    ASSERT_EQ(KeyboardInput::keyState[DIK_DOWN], DI_KEY_DOWN);
    loseFocus();
    KeyboardInput::poll();
    EXPECT_TRUE(allUp());
}

TEST_F(KeyboardInputTest, LostDeviceIsAcquiredAgainAndReadInTheSamePoll) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    KeyboardInput::poll();
    dinputTestLoseInput();
    keyboard_.keys[DIK_RSHIFT] = DI_KEY_DOWN;
    // init and the first poll have already added to the counters, so the test looks at the
    // differences.
    const DInputTestCounts before = dinputTestCounts();
    KeyboardInput::poll();
    const DInputTestCounts after = dinputTestCounts();
    // One poll makes the whole recovery: the first read reports the loss, one acquire follows, and
    // the second read fetches the keys. Without the second read the keys would be missing for a
    // frame.
    EXPECT_EQ(after.acquires - before.acquires, 1);
    EXPECT_EQ(after.stateReads - before.stateReads, 2);
    EXPECT_EQ(KeyboardInput::keyState[DIK_RSHIFT], DI_KEY_DOWN);
}

TEST_F(KeyboardInputTest, OtherReadFailuresClearTheKeys) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    keyboard_.keys[DIK_SPACE] = DI_KEY_DOWN;
    KeyboardInput::poll();
    ASSERT_EQ(KeyboardInput::keyState[DIK_SPACE], DI_KEY_DOWN);
    dinputTestFail(DInputCall::GET_DEVICE_STATE, DIERR_GENERIC);
    KeyboardInput::poll();
    EXPECT_TRUE(allUp());
    EXPECT_EQ(dinputTestCounts().acquires, 1); // only init's: a plain failure is not re-acquired
}

TEST_F(KeyboardInputTest, FailedReacquireClearsTheKeys) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    keyboard_.keys[DIK_SPACE] = DI_KEY_DOWN;
    KeyboardInput::poll();
    dinputTestLoseInput();
    // The lost input makes poll try to acquire again, and this failure hits that attempt. The
    // space key held before must not stay down.
    dinputTestFail(DInputCall::ACQUIRE, DIERR_GENERIC);
    KeyboardInput::poll();
    EXPECT_TRUE(allUp());
}

TEST_F(KeyboardInputTest, InitFailsWhenAnyOfTheFirstFourStepsFails) {
    // The reset at the top of each round leaves a single failing call. Whatever was created before
    // the failing step must already be released when init returns 0, and a poll without a device
    // still answers 1 and clears the planted key.
    for (DInputCall call : {DInputCall::CREATE, DInputCall::CREATE_DEVICE, DInputCall::SET_DATA_FORMAT,
                            DInputCall::SET_COOPERATIVE_LEVEL}) {
        dinputTestReset();
        dinputTestFail(call, DIERR_GENERIC);
        EXPECT_EQ(KeyboardInput::init(), 0u) << static_cast<int>(call);
        EXPECT_EQ(dinputTestCounts().liveDevices, 0);
        EXPECT_EQ(dinputTestCounts().liveInterfaces, 0);
        KeyboardInput::keyState[DIK_A] = DI_KEY_DOWN;
        EXPECT_EQ(KeyboardInput::poll(), 1u);
        EXPECT_TRUE(allUp());
    }
    dinputTestReset();
    // Acquiring is the fifth step and may fail without stopping the start, since a later poll can
    // acquire the device once the window has the focus.
    dinputTestFail(DInputCall::ACQUIRE, DIERR_GENERIC);
    EXPECT_EQ(KeyboardInput::init(), 1u);
}

TEST_F(KeyboardInputTest, WithoutAKeyboardTheModuleDoesNotStart) {
    // The missing keyboard makes the keyboard's init fail, and that failure has to reach the
    // result of the module's start.
    instance_.keyboard = nullptr;
    // The test program's init chain B holds the keyboard's init alone.
    EXPECT_EQ(VModule_Init(&context_), 0u);
    EXPECT_EQ(dinputTestCounts().liveInterfaces, 0);
}

TEST_F(KeyboardInputTest, ReleaseFreesBothObjectsOnce) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    ASSERT_EQ(KeyboardInput::init(), 1u); // a second start replaces the first one's objects
    EXPECT_EQ(dinputTestCounts().liveDevices, 1);
    EXPECT_EQ(dinputTestCounts().liveInterfaces, 1);
    EXPECT_EQ(KeyboardInput::release(), 1u);
    EXPECT_EQ(dinputTestCounts().liveDevices, 0);
    EXPECT_EQ(dinputTestCounts().liveInterfaces, 0);
    // The second call finds nothing left to free and still reports success, so the fixture's own
    // release afterwards is harmless.
    EXPECT_EQ(KeyboardInput::release(), 1u);
}

} // namespace
