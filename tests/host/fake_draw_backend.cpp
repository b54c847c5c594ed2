// A stand-in for zqdraw800.so: an 800x600 software surface in 5-5-5, with the slots the host and
// the fake game use (2, 3, 4, 6, 7, 8).
#include "draw/screen_desc.h"

#include <cstdlib>
#include <vector>

namespace {
constexpr int32_t WIDTH = 800;
constexpr int32_t HEIGHT = 600;

ScreenDesc g_screen;
std::vector<uint16_t> g_surface; // empty while no surface exists
bool g_open = false;

// The mere presence of FAKE_DRAW_OPEN_FAILS makes this fail, even with the value 0. On success the
// window is kept, because setting the mode and locking both use it.
int32_t openDirectDraw(HWND window, int32_t fullscreen) {
    if (std::getenv("FAKE_DRAW_OPEN_FAILS"))
        return 0;
    g_screen.window = window;
    g_screen.fullscreen = fullscreen;
    g_open = true;
    return 1;
}

void releasePrimarySurface() {
    g_surface.clear();
}

void closeDirectDraw() {
    releasePrimarySurface();
    g_open = false;
}

int32_t setVideoMode(int32_t width, int32_t height) {
    // A mode needs an earlier successful open and may be smaller than 800x600 but not larger.
    if (!g_open || width > WIDTH || height > HEIGHT)
        return 0;
    // The window takes the size of the mode, and lockPrimarySurface later works out the pitch from
    // the window's width, so window and surface have to change together.
    SetWindowPos(g_screen.window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    g_surface.assign(static_cast<size_t>(width) * height, 0);
    g_screen.redMask[0] = g_screen.redMask[1] = 0x7C00;
    g_screen.greenMask[0] = g_screen.greenMask[1] = 0x03E0;
    g_screen.blueMask[0] = g_screen.blueMask[1] = 0x001F;
    // The clip edges are the last visible pixels, not one past them: 799 and 599 for an 800x600
    // mode.
    g_screen.clipRight = width - 1;
    g_screen.clipBottom = height - 1;
    return 1;
}

int32_t lockPrimarySurface() {
    if (g_surface.empty())
        return 0;
    g_screen.surfacePixels = g_surface.data();
    // Two bytes a pixel: a window 800 wide gives a pitch of 1600 bytes.
    g_screen.lockedPitch = g_screen.window ? g_screen.window->width * 2 : WIDTH * 2;
    return 1;
}

void unlockPrimarySurface() {
    g_screen.surfacePixels = nullptr;
}
} // namespace

extern "C" __attribute__((visibility("default"))) ScreenDesc* KZDraw_Init() {
    g_screen.width = WIDTH;
    g_screen.height = HEIGHT;
    g_screen.pitch = WIDTH * 2;
    g_screen.draw.openDirectDraw = openDirectDraw;
    g_screen.draw.closeDirectDraw = closeDirectDraw;
    g_screen.draw.setVideoMode = setVideoMode;
    g_screen.draw.releasePrimarySurface = releasePrimarySurface;
    g_screen.draw.lockPrimarySurface = lockPrimarySurface;
    g_screen.draw.unlockPrimarySurface = unlockPrimarySurface;
    return &g_screen;
}
