#pragma once
// Empty input state around each test, window messages sent through the module's handle chain,
// and the events they left in the ring.
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "platform/win32/messages.h"

#include <gtest/gtest.h>

#include <vector>

inline bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.source == b.source && a.code == b.code && a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const InputEvent& e) {
    return out << std::hex << "{" << e.source << ", " << e.code << std::dec << ", " << e.x << ", " << e.y
               << "}";
}

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        InputEvents::setMouseMode(0);
        InputEvents::clear();
        HotRegions::clear();
        mouseInput = MouseInput{};
    }

    // Delivers a message as the host does; the answer of the module's handle chain.
    static int32_t send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        LRESULT result = 0;
        return VModule_Handle(nullptr, message, wParam, lParam, &result);
    }

    static void moveTo(int32_t x, int32_t y, WPARAM buttons = 0) {
        send(WM_MOUSEMOVE, buttons, MAKELPARAM(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
    }

    // Every event in the ring, oldest first; the ring is empty afterwards.
    static std::vector<InputEvent> drain() {
        std::vector<InputEvent> events;
        InputEvent event{};
        while (InputEvents::pop(&event, 1) != 0)
            events.push_back(event);
        return events;
    }
};
