/*
 * Shows the game's picture in an SDL window and feeds SDL and scripted events to the module as
 * messages. The window record carries the callbacks: create() installs the windowed set once
 * window and renderer exist, and destroy() puts the headless set back, so a failed start ends up
 * like a headless one. In each frame pollMessages() comes first and endFrame() sets the pace,
 * while the texture of the last present is kept for repaints. The attached instance points back to
 * this object until it is detached.
 */
#include "host/host_window.h"

#include "host/debug_log.h"
#include "host/keyboard_state.h"
#include "host/pixel_format.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
// Kept as a fraction, about 16.67 ms: rounded to 16 or 17 the pace would drift away from 60 frames
// a second.
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr const char* WINDOW_TITLE = "ZQ";

// A pointer motion to the centre of the window (or, headless, of the game's screen).
SDL_Event centredPointer(const InputState& input) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // SDL gives motion in window pixels, so the window's size comes first: an 800x600 screen in a
    // 1920x1080 window starts the pointer at 960,540.
    const int32_t width = input.windowWidth > 0 ? input.windowWidth : input.screenWidth;
    const int32_t height = input.windowHeight > 0 ? input.windowHeight : input.screenHeight;
    event.motion.x = width / 2;
    event.motion.y = height / 2;
    return event;
}

} // namespace

HostWindow::HostWindow() {
    // The callbacks are static and get only the record; owner() finds this object through it.
    win32_.owner = this;
    win32_.messageBox = headlessMessageBox;
}

HostWindow::~HostWindow() {
    // The instance may live on, so its owner pointer and clip callback are cleared before the
    // window goes.
    attachInstance(nullptr);
    destroy();
}

void HostWindow::create(DisplayMode mode, int32_t width, int32_t height, HostLog& log) {
    destroy();
    boxLog_ = &log;
    win32_.width = width;
    win32_.height = height;
    feed_.translation().screenWidth = width;
    feed_.translation().screenHeight = height;
    if (mode == DisplayMode::HEADLESS)
        return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.hostLine(std::string("no display (") + SDL_GetError() + "), running headless");
        return;
    }
    // Set before the window is made, so that destroy() also shuts the video subsystem down when a
    // step below fails.
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN | (mode == DisplayMode::FULLSCREEN ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ != nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (window_ == nullptr || renderer_ == nullptr) {
        // The error text is read before destroy(), whose SDL calls could replace it.
        log.hostLine(std::string("cannot open a window (") + SDL_GetError() + "), running headless");
        destroy();
        return;
    }
    // Read back, because a full-screen window takes the desktop's size and not the one asked for.
    SDL_GetWindowSize(window_, &feed_.translation().windowWidth, &feed_.translation().windowHeight);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    win32_.messageBox = messageBox;
    win32_.resize = resize;
    win32_.present = present;
    win32_.waitVerticalBlank = waitVerticalBlank;
    SDL_DisplayMode display{};
    // SDL itself uses 0 for an unspecified refresh rate, so a mode that cannot be read reaches the
    // clock the same way.
    verticalBlank_ =
        VerticalBlankClock(SDL_GetWindowDisplayMode(window_, &display) == 0 ? display.refresh_rate : 0);
    feed_.setClipEnforced(true);
    // An instance attached before the window existed was given no clip callback; it gets one here.
    if (instance_ != nullptr)
        instance_->applyCursorClip = applyCursorClip;
    nextFrameMs_ = static_cast<double>(SDL_GetTicks64()) + FRAME_MS;
}

// Also clears up a half-made window, since each handle is tested. The texture goes first:
// destroying the renderer frees its textures, and the handle would then be stale.
void HostWindow::destroy() {
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    win32_.messageBox = headlessMessageBox;
    win32_.resize = nullptr;
    win32_.present = nullptr;
    win32_.waitVerticalBlank = nullptr;
    feed_.setClipEnforced(false);
    if (instance_ != nullptr)
        instance_->applyCursorClip = nullptr;
}

int HostWindow::headlessMessageBox(HWND window, const char* text, const char* caption, UINT) {
    // Nobody can answer a box without a window: the text goes where a test or a terminal sees it,
    // once: an error the game has just written to the log is on stderr already.
    const HostWindow* self = window != nullptr ? owner(window) : nullptr;
    if (self != nullptr && self->boxLog_ != nullptr &&
        self->boxLog_->showedRecently(std::string(caption) + ": " + text))
        return IDOK;
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

int HostWindow::messageBox(HWND window, const char* text, const char* caption, UINT style) {
    // The box has no owner window: SDL 2.26 places an owned box on X11 by the owner's position twice
    // over, far to the right of and below the window, and a full-screen window may not sit where SDL
    // believes it does. A box without an owner is centred on the display, where the window opens.
    Uint32 kind = (style & MB_ICONHAND) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // A box that SDL cannot show takes the headless way instead.
    if (SDL_ShowSimpleMessageBox(kind, caption, text, nullptr) != 0)
        return headlessMessageBox(window, text, caption, style);
    return IDOK;
}

void HostWindow::resize(HWND window, int32_t width, int32_t height) {
    HostWindow* self = owner(window);
    InputState& input = self->feed_.translation();
    input.screenWidth = width;
    input.screenHeight = height;
    // Full-screen keeps the desktop's size and scales the picture.
    if (self->window_ && (SDL_GetWindowFlags(self->window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        SDL_SetWindowSize(self->window_, width, height);
    // The window manager may grant another size than the one asked for, and the pointer scaling
    // needs the real one.
    if (self->window_)
        SDL_GetWindowSize(self->window_, &input.windowWidth, &input.windowHeight);
}

void HostWindow::present(HWND window, const uint16_t* pixels, int32_t pitchBytes, int32_t width,
                         int32_t height, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    HostWindow* self = owner(window);
    // The pitch is in bytes and may include padding: 800 pixels of 16 bits need at least 1600.
    if (self->renderer_ == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        pitchBytes < width * 2)
        return;
    if (self->texture_ == nullptr || self->textureWidth_ != width || self->textureHeight_ != height) {
        if (self->texture_)
            SDL_DestroyTexture(self->texture_);
        self->texture_ = SDL_CreateTexture(self->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
        // A failed creation leaves the sizes at 0 and the texture null, so the next present tries
        // again.
        self->textureWidth_ = self->texture_ ? width : 0;
        self->textureHeight_ = self->texture_ ? height : 0;
        if (self->texture_ == nullptr)
            return;
    }
    PixelConverter converter(PixelFormat16::fromMasks(redMask, greenMask, blueMask));
    self->converted_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto* rows = reinterpret_cast<const uint8_t*>(pixels);
    // Source rows advance by the pitch and converted rows by the width, which drops the padding:
    // with a pitch of 1664 and a width of 800, row 2 is read from byte 3328 and written at pixel
    // 1600.
    for (int32_t y = 0; y < height; ++y)
        converter.rowToArgb32(reinterpret_cast<const uint16_t*>(rows + static_cast<size_t>(y) * pitchBytes),
                              width,
                              self->converted_.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
    SDL_UpdateTexture(self->texture_, nullptr, self->converted_.data(), width * 4);
    self->showLastFrame();
}

void HostWindow::waitVerticalBlank(HWND window) {
    HostWindow* self = owner(window);
    if (self->window_ == nullptr)
        return;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t counter = SDL_GetPerformanceCounter();
    // Whole seconds and the rest are scaled apart, because counter * 1000000 overflows 64 bits
    // after about five hours at 1 GHz. At 10 MHz a counter of 25000000 gives 2000000 + 500000
    // microseconds.
    const uint64_t nowMicros = counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
    const uint64_t wait = self->verticalBlank_.microsToNextBlank(nowMicros);
    // Rounded up, so that the delay does not end before the blank: 4200 microseconds become 5 ms.
    SDL_Delay(static_cast<Uint32>((wait + 999) / 1000));
}

void HostWindow::applyCursorClip(Win32Instance* instance) {
    if (instance != nullptr && instance->owner != nullptr)
        static_cast<HostWindow*>(instance->owner)->confinePointer();
}

void HostWindow::confinePointer() {
    if (window_ == nullptr || instance_ == nullptr)
        return;
    if (!instance_->cursorClipped) {
        SDL_SetWindowMouseRect(window_, nullptr);
        return;
    }
    const RECT clip = instance_->cursorClip;
    const InputState& input = feed_.translation();
    // Game pixels to window pixels: full-screen stretches the picture over the window.
    auto toWindow = [](int32_t value, int32_t windowSize, int32_t screenSize) {
        if (windowSize <= 0 || screenSize <= 0)
            return value;
        // Multiplied in 64 bits and before the division, to keep precision: 400 on an 800 wide
        // screen is 960 in a 1920 wide window.
        return static_cast<int32_t>(static_cast<int64_t>(value) * windowSize / screenSize);
    };
    SDL_Rect rect;
    rect.x = toWindow(clip.left, input.windowWidth, input.screenWidth);
    rect.y = toWindow(clip.top, input.windowHeight, input.screenHeight);
    // Both edges are scaled before subtracting, so they land where the picture's edges do. An
    // empty clip still leaves one pixel.
    rect.w = std::max(1, toWindow(clip.right, input.windowWidth, input.screenWidth) - rect.x);
    rect.h = std::max(1, toWindow(clip.bottom, input.windowHeight, input.screenHeight) - rect.y);
    SDL_SetWindowMouseRect(window_, &rect);
    // The pointer is inside the clip at once, as it would be after the next move.
    instance_->cursorX =
        std::max(clip.left, std::min(instance_->cursorX, std::max(clip.left, clip.right - 1)));
    // The bottom edge lies outside the clip: 0 to 600 allows 599 at most, and an empty clip gives
    // its top.
    instance_->cursorY =
        std::max(clip.top, std::min(instance_->cursorY, std::max(clip.top, clip.bottom - 1)));
}

void HostWindow::showLastFrame() {
    if (renderer_ == nullptr)
        return;
    // Cleared first, so that the window is black before the first present.
    SDL_RenderClear(renderer_);
    if (texture_)
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void HostWindow::attachInstance(Win32Instance* instance) {
    // The old instance is released before the new one is set up, so attaching the same one again
    // leaves its pointers set.
    if (instance_ != nullptr) {
        instance_->applyCursorClip = nullptr;
        instance_->owner = nullptr;
    }
    instance_ = instance;
    feed_.attach(instance);
    if (instance != nullptr) {
        instance->owner = this;
        instance->applyCursorClip = window_ != nullptr ? applyCursorClip : nullptr;
    }
    if (instance == nullptr || instance->keyboard == nullptr)
        return;
    // The focus may have changed before this keyboard was attached, so its present state is
    // applied without waiting for an event.
    bool focused = window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (focused)
        gainKeyboardFocus(*instance->keyboard);
    else
        loseKeyboardFocus(*instance->keyboard);
}

void HostWindow::pollMessages(std::vector<WindowMessage>& out) {
    InputState& input = feed_.translation();
    // The window record has the last word on the screen size: what resize() stored is overwritten
    // at the next poll.
    input.screenWidth = win32_.width;
    input.screenHeight = win32_.height;
    // The pointer starts in the middle of the game's screen, away from the scrolling margins, until
    // the mouse or a script moves it.
    if (framesPolled_ == 0)
        feed_.deliver(centredPointer(input), out);
    std::vector<SDL_Event> scripted;
    // The count starts at 0 and goes up once per poll, headless too, so a script runs alike in
    // both modes.
    script_.takeDue(framesPolled_++, scripted);
    for (const SDL_Event& event : scripted)
        feed_.deliver(event, out);
    if (window_ == nullptr)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The kept picture is shown at once, without waiting for the next present.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            showLastFrame();
        feed_.deliver(event, out);
    }
}

void HostWindow::endFrame() {
    if (window_ == nullptr)
        return; // headless runs as fast as it can
    double now = static_cast<double>(SDL_GetTicks64());
    // The cast drops the fraction of the wait, but nextFrameMs_ keeps it: a frame due at 1016.67
    // waits 16 ms from 1000, and the next is due at 1033.33.
    if (nextFrameMs_ > now)
        SDL_Delay(static_cast<Uint32>(nextFrameMs_ - now));
    // A late frame does not make the next ones hurry: the pace starts again from now.
    nextFrameMs_ = std::max(nextFrameMs_, now) + FRAME_MS;
}

void HostWindow::showSystemCursor(bool shown) {
    if (window_ != nullptr)
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
