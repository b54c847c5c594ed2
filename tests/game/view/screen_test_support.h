#pragma once
// What the screen manager's and the windows' tests share: a recording screen attached to the host with
// the screen manager started on it, and an area that records what the screen manager asks of it.
#include "game/session/session.h"
#include "game/view/screen/area.h"
#include "game/view/screen/pause_indicator.h"
#include "game/view/screen/screen.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// An area that records the screen manager's calls as words ("lost", "gained", "mouse", ...).
class RecordingArea : public Area {
  public:
    RecordingArea(uint32_t areaId, PixelRect rect, uint32_t isModal = 0) {
        region.id = areaId;
        left = rect.left;
        top = rect.top;
        right = rect.right;
        bottom = rect.bottom;
        modal = isModal;
    }
    ~RecordingArea() override {
        if (listed)
            Screen::removeWindow(*this);
    }
    void onCaptureLost() override {
        log.push_back("lost");
        Area::onCaptureLost();
    }
    void onCaptureGained() override { log.push_back("gained"); }
    void onMouse(const InputEvent&) override { log.push_back("mouse"); }
    int32_t onKey(const InputEvent&) override {
        log.push_back("key");
        return takesKeys;
    }
    void invalidateAll() override { ++invalidations; }
    void tick(uint32_t tickRan, uint32_t modalAbove) override { ticks.push_back({tickRan, modalAbove}); }
    void afterMapDrawn() override { ++mapDraws; }
    int32_t cursorAt(int32_t, int32_t, CursorAnswer* answer) override {
        answer->index = cursorIndex;
        return cursorIndex != 0 ? 1 : 0;
    }

    std::vector<std::string> log;
    std::vector<std::pair<uint32_t, uint32_t>> ticks; // (tick ran, modal flags above)
    int32_t takesKeys = 0;
    int32_t cursorIndex = 0;
    int32_t invalidations = 0;
    int32_t mapDraws = 0;
};

// A 1024 x 768 recording screen handed to the host, the screen manager started on it, single play.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_.attachToHost();
        session = SessionState{};
        std::memset(KeyboardInput::keyState, 0, sizeof KeyboardInput::keyState);
        mouseInput = MouseInput{};
        mouseInput.x = 512;
        mouseInput.y = 384;
        HotRegions::clear();
        ASSERT_TRUE(Screen::init());
    }
    void TearDown() override {
        // The test's own windows and elements have left the lists as they went out of scope.
        Screen::removeElement(pauseIndicator);
        ASSERT_TRUE(Screen::init());
        HotRegions::clear();
    }

    RecordingScreen screen_{1024, 768};
};
