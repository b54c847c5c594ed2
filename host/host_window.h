#pragma once
// The host's main window: an SDL window that shows the draw back-end's surface and delivers the
// player's input as window messages, or no window at all when headless (then message boxes go to
// stderr and the frames run as fast as they can). A test script's input arrives before the
// window's own in each frame.
#include "host/game_phase.h"
#include "host/input_feed.h"
#include "host/input_script.h"
#include "host/options.h"
#include "host/vertical_blank.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

class HostLog;

class HostWindow final : public FrameSource {
  public:
    HostWindow();
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Opens a window of the screen's size. Without a usable display it logs why and runs headless.
    void create(DisplayMode mode, int32_t width, int32_t height, HostLog& log);
    bool headless() const { return window_ == nullptr; }
    HWND hwnd() { return &win32_; }

    // The program instance whose keyboard and cursor the input keeps current. Its keyboard has
    // the focus from the start when headless, else while the window has it. With a window its
    // cursor clip confines the pointer; headless the clip is only recorded.
    void attachInstance(Win32Instance* instance);
    void setInputScript(InputScript script) { script_ = std::move(script); }
    // Logs every change of the keyboard record; null stops it.
    void setInputTrace(HostLog* log) { feed_.setTrace(log); }

    // Hides the system's pointer over the window while the game draws its own cursor; nothing
    // headless.
    void showSystemCursor(bool shown);

    void pollMessages(std::vector<WindowMessage>& out) override;
    void endFrame() override;

  private:
    static HostWindow* owner(HWND window) { return static_cast<HostWindow*>(window->owner); }
    static int messageBox(HWND window, const char* text, const char* caption, UINT style);
    static int headlessMessageBox(HWND window, const char* text, const char* caption, UINT style);
    static void resize(HWND window, int32_t width, int32_t height);
    static void present(HWND window, const uint16_t* pixels, int32_t pitchBytes, int32_t width,
                        int32_t height, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
    static void waitVerticalBlank(HWND window);
    static void applyCursorClip(Win32Instance* instance);
    void confinePointer();
    void showLastFrame();
    void destroy();

    Win32Window win32_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    std::vector<uint32_t> converted_;
    InputFeed feed_;
    Win32Instance* instance_ = nullptr;
    VerticalBlankClock verticalBlank_{VerticalBlankClock::DEFAULT_REFRESH_HZ};
    InputScript script_;
    int64_t framesPolled_ = 0;
    double nextFrameMs_ = 0; // when the next frame is due, in SDL ticks
    bool videoStarted_ = false;
    HostLog* boxLog_ = nullptr; // the log whose stderr copy a headless box need not repeat
};
