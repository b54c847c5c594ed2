#pragma once
// A recording screen with the screen manager started on it, and a game folder of the test's own files
// mounted as the file index sees it: for the controls and boxes that load their resource blocks.
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "engine/palette/palette.h"
#include "game/session/session.h"
#include "game/view/controls/button.h"
#include "game/view/screen/pause_indicator.h"
#include "game/view/screen/screen.h"
#include "platform/win32/win32.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/view/recording_draw_table.h"

#include <cstring>
#include <string>
#include <vector>

class ScreenFilesTest : public FileTest {
  protected:
    ScreenFilesTest() {
        screen_.attachToHost();
        session = SessionState{};
        std::memset(KeyboardInput::keyState, 0, sizeof KeyboardInput::keyState);
        mouseInput = MouseInput{};
        HotRegions::clear();
        InputEvents::clear();
        EXPECT_TRUE(Screen::init());
        setPictureColourScale(1.0f);
        setPaletteSources({});
        setClickSoundPlayer(countClick);
        clicks() = 0;
        now() = 1000;
        win32SetClock(clock);
    }
    ~ScreenFilesTest() override {
        Screen::removeElement(pauseIndicator);
        (void)Screen::init();
        HotRegions::clear();
        InputEvents::clear();
        setClickSoundPlayer(nullptr);
        win32SetClock(nullptr);
        freePalettes();
        unmountAll();
    }

    void mount() {
        unmountAll();
        EXPECT_NE(mountDirectory((root_ + "/").c_str(), ""), 0u);
    }
    // Every waiting event, emptying the ring.
    static std::vector<InputEvent> events() {
        std::vector<InputEvent> all;
        InputEvent event{};
        while (InputEvents::pop(&event, 1) != 0)
            all.push_back(event);
        return all;
    }
    // Offers each waiting control event to the screen's windows, as the interface's pump does, until
    // none is left; the events no window took, in order.
    static std::vector<InputEvent> pump() {
        std::vector<InputEvent> untaken;
        InputEvent event{};
        while (InputEvents::pop(&event, 1) != 0) {
            const auto packed = static_cast<uint32_t>(event.x);
            if (Screen::offerEvent(event.code, static_cast<int32_t>(packed & 0xFF), event.x >> 8, event.y) ==
                0)
                untaken.push_back(event);
        }
        return untaken;
    }

    static int32_t& clicks() {
        static int32_t count = 0;
        return count;
    }
    static DWORD& now() {
        static DWORD value = 0;
        return value;
    }

    RecordingScreen screen_{1024, 768};

  private:
    static void countClick() { ++clicks(); }
    static DWORD clock() { return now(); }
};
