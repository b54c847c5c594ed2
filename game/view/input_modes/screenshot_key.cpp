// PrintScreen: the display as the next free screenshot file.
#include "engine/file/file_stream.h"
#include "engine/input/input.h"
#include "engine/log/debug_log.h"
#include "engine/screenshot/screenshot.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/screen/screen.h"
#include "platform/win32/messages.h"

#include <cstdio>

namespace {

// Saves the display to a numbered TGA file when PrintScreen is released. sharedOnKey starts
// writeScreenshot, which takes the first number whose file cannot be opened for reading and logs
// the outcome, good or bad. inputModeOnKey separately passes key events to the current mode.
constexpr const char* SCREENSHOT_NAME = "sscr%03i.tga";
// "sscr001.tga" takes 12 bytes with its terminator; up to seven digits would fit.
constexpr int32_t SCREENSHOT_NAME_BYTES = 16;

void screenshotName(int32_t number, char (&name)[SCREENSHOT_NAME_BYTES]) {
    std::snprintf(name, sizeof name, SCREENSHOT_NAME, static_cast<int>(number));
}

} // namespace

// Numbers start at 1, and a gap is filled first. When every number is taken, SCREENSHOT_LAST is
// returned and that name is used again.
int32_t nextScreenshotNumber() {
    for (int32_t n = 1; n <= SCREENSHOT_LAST; ++n) {
        char name[SCREENSHOT_NAME_BYTES];
        screenshotName(n, name);
        FileStream probe;
        if (probe.open(name, OPEN_READ) == 0)
            return n;
    }
    return SCREENSHOT_LAST;
}

bool writeScreenshot() {
    char name[SCREENSHOT_NAME_BYTES];
    screenshotName(nextScreenshotNumber(), name);
    ScreenDesc* desc = Screen::desc();
    if (desc == nullptr) {
        logf("screenshot %s not written: no screen", name);
        return false;
    }
    FileStream out;
    if (out.open(name, OPEN_CREATE) == 0) {
        logf("screenshot %s not written: the file cannot be made", name);
        return false;
    }
    if (!saveScreenshotTga(*desc, out)) {
        logf("screenshot %s not written: the screen could not be read or the file is short", name);
        return false;
    }
    logf("screenshot %s written", name);
    return true;
}

bool sharedOnKey(const InputEvent& event) {
    if ((event.code & UTF_KEY_UP) != 0 && (event.code & 0xFFu) == VK_SNAPSHOT)
        (void)writeScreenshot();
    // The key is never reported as handled, even after a screenshot.
    return false;
}

bool inputModeOnKey(const InputEvent& event) {
    InputMode* mode = currentInputMode();
    return mode != nullptr && mode->onKey(event);
}
