#pragma once
// Access to the primary surface for the slots that write the screen: how much of it they may
// write, a lock held for one call, and the address of a screen row while locked.
#include "draw/draw_local.h"
#include "platform/ddraw/ddraw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The part of the screen the copies may write: the build's screen, cut to the primary surface.
inline bool screenExtent(int32_t& width, int32_t& height) {
    IDirectDrawSurface* surface = screenDesc().primarySurface;
    if (surface == nullptr)
        return false;
    DDSurfaceDesc desc;
    if (ddFailed(surface->GetSurfaceDesc(&desc)))
        return false;
    width = static_cast<int32_t>(std::min<DWORD>(desc.width, SCREEN_WIDTH));
    height = static_cast<int32_t>(std::min<DWORD>(desc.height, SCREEN_HEIGHT));
    return true;
}

// Holds the primary surface locked for one call; a lock its caller already holds stays in place.
class ScreenLock {
  public:
    ScreenLock() : taken_(screenDesc().surfacePixels == nullptr && lockPrimarySurface() != 0) {}
    ~ScreenLock() {
        if (taken_)
            unlockPrimarySurface();
    }
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

    bool held() const { return screenDesc().surfacePixels != nullptr; }

  private:
    bool taken_;
};

// Screen row y of the locked surface.
inline uint16_t* screenRow(int32_t y) {
    const ScreenDesc& desc = screenDesc();
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(desc.surfacePixels) +
                                       static_cast<ptrdiff_t>(y) * desc.lockedPitch);
}
