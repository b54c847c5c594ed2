/*
 * Plays the DirectDraw object in plain memory and hands out its one primary surface. A caller
 * creates the object, sets a cooperative level, optionally sets a full-screen mode, then creates
 * the surface, which takes its size from the mode or the window. The object and its surface point
 * at each other without owning, so whichever is released first tells the other. Failures injected
 * through ddrawHooks are answered before a call changes the object's state.
 */
#include "platform/ddraw/ddraw_local.h"

namespace {

// 5-6-5, the layout of a window that names none.
constexpr uint32_t DEFAULT_RED_MASK = 0xF800;
constexpr uint32_t DEFAULT_GREEN_MASK = 0x07E0;
constexpr uint32_t DEFAULT_BLUE_MASK = 0x001F;

constexpr DWORD FULLSCREEN_LEVEL = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

} // namespace

SoftwareDirectDraw::SoftwareDirectDraw() {
    ddrawHooks().counts.liveObjects++;
}

SoftwareDirectDraw::~SoftwareDirectDraw() {
    ddrawHooks().counts.liveObjects--;
}

HRESULT SoftwareDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    if (ddrawHooks().failCooperativeLevel)
        return DDERR_GENERIC;
    // Full-screen needs exactly the two flags of FULLSCREEN_LEVEL and a window, while DDSCL_NORMAL
    // may come with a null window. A refused call leaves the earlier level and window in force.
    if (flags != DDSCL_NORMAL && !(flags == FULLSCREEN_LEVEL && window != nullptr))
        return DDERR_INVALIDPARAMS;
    window_ = window;
    level_ = flags;
    return DD_OK;
}

HRESULT SoftwareDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    if (ddrawHooks().failDisplayMode)
        return DDERR_GENERIC;
    if (level_ != FULLSCREEN_LEVEL)
        return DDERR_NOEXCLUSIVEMODE;
    if (width == 0 || height == 0 || width > 0x4000 || height > 0x4000)
        return DDERR_INVALIDPARAMS;
    if (bitsPerPixel != 16)
        return DDERR_INVALIDMODE; // this display knows 16 bits per pixel only
    modeWidth_ = static_cast<int32_t>(width);
    modeHeight_ = static_cast<int32_t>(height);
    // A mode change loses the existing surface, so its user has to call Restore before Lock
    // succeeds again.
    if (primary_ != nullptr)
        primary_->lose();
    return DD_OK;
}

HRESULT SoftwareDirectDraw::RestoreDisplayMode() {
    ddrawHooks().counts.restoreDisplayModes++;
    // The surface is lost only if a mode was really set, so a second call in a row does not lose
    // it again.
    if (modeWidth_ != 0 && primary_ != nullptr)
        primary_->lose();
    modeWidth_ = 0;
    modeHeight_ = 0;
    return DD_OK;
}

HRESULT SoftwareDirectDraw::CreateSurface(const DDSurfaceDesc* desc, IDirectDrawSurface** surface,
                                          void* outer) {
    if (ddrawHooks().failCreateSurface)
        return DDERR_GENERIC;
    if (desc == nullptr || desc->size != sizeof(DDSurfaceDesc) || surface == nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    if ((desc->flags & DDSD_CAPS) == 0 || (desc->caps & DDSCAPS_PRIMARYSURFACE) == 0)
        return DDERR_INVALIDPARAMS;
    if (level_ == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    if (primary_ != nullptr)
        return DDERR_PRIMARYSURFACEALREADYEXISTS;

    // Full-screen the surface covers the display mode; windowed, the window's client area.
    int32_t width = 0;
    int32_t height = 0;
    // With a mode of 640 by 480 the surface gets that size. Full-screen without a mode falls back
    // to the window, and a normal level with a null window leaves 0 by 0, which the range check
    // below refuses.
    if (level_ == FULLSCREEN_LEVEL && modeWidth_ != 0) {
        width = modeWidth_;
        height = modeHeight_;
    } else if (window_ != nullptr) {
        width = window_->width;
        height = window_->height;
    }
    if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000)
        return DDERR_GENERIC;

    uint32_t red = DEFAULT_RED_MASK;
    uint32_t green = DEFAULT_GREEN_MASK;
    uint32_t blue = DEFAULT_BLUE_MASK;
    // The three masks are taken as a set: one non-zero mask is enough to replace all the defaults.
    if (window_ != nullptr &&
        (window_->displayRedMask | window_->displayGreenMask | window_->displayBlueMask)) {
        red = window_->displayRedMask;
        green = window_->displayGreenMask;
        blue = window_->displayBlueMask;
    }
    primary_ = new SoftwareSurface(this, window_, width, height, red, green, blue);
    *surface = primary_;
    return DD_OK;
}

HRESULT SoftwareDirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE event) {
    if ((flags != DDWAITVB_BLOCKBEGIN && flags != DDWAITVB_BLOCKEND) || event != nullptr)
        return DDERR_INVALIDPARAMS;
    ddrawHooks().counts.verticalBlankWaits++;
    // The window's host syncs with its display; a headless window has no display to wait for.
    if (window_ != nullptr && window_->waitVerticalBlank != nullptr)
        window_->waitVerticalBlank(window_);
    return DD_OK;
}

DWORD SoftwareDirectDraw::Release() {
    // The surface may outlive this object; detaching it keeps its own Release from calling back
    // into freed memory.
    if (primary_ != nullptr)
        primary_->detach();
    delete this;
    return 0;
}

HRESULT DirectDrawCreate(const void* device, IDirectDraw** directDraw, void* outer) {
    if (directDraw == nullptr)
        return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (device != nullptr || outer != nullptr)
        return DDERR_INVALIDPARAMS;
    if (ddrawHooks().failCreate)
        return DDERR_GENERIC;
    *directDraw = new SoftwareDirectDraw();
    return DD_OK;
}
