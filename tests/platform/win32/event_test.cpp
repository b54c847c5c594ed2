/*
 * Checks the event calls of the Win32 layer: how automatic and manual reset differ, how a set from
 * another thread ends a wait, and which handles are refused.
 */
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Win32Event, SelfResettingEventReleasesOneWaitPerSet) {
    // The second argument selects manual reset and the third the initial state, so this event
    // resets itself and starts unset.
    HANDLE event = CreateEventA(nullptr, 0, 0, "pulse");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(SetEvent(event), 1);
    EXPECT_EQ(SetEvent(event), 1); // two sets before a wait count once
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(CloseHandle(event), 1);
}

TEST(Win32Event, ManualEventStaysSetUntilReset) {
    HANDLE event = CreateEventA(nullptr, 1, 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ResetEvent(event), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Win32Event, SetFromAnotherThreadWakesAnEndlessWait) {
    HANDLE event = CreateEventA(nullptr, 0, 0, nullptr);
    std::thread setter([event] { SetEvent(event); });
    // Passes whichever thread comes first, because the event stays set until a wait consumes it.
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

TEST(Win32Event, NullOrMutexHandlesAreRefused) {
    EXPECT_EQ(SetEvent(nullptr), 0);
    EXPECT_EQ(ResetEvent(nullptr), 0);
    HANDLE mutex = CreateMutexA(nullptr, 0, nullptr);
    // A valid handle of another kind must be refused just like null.
    EXPECT_EQ(ResetEvent(mutex), 0);
    CloseHandle(mutex);
}

} // namespace
