/*
 * Holds the pixels of the primary surface and lends them out between Lock and Unlock. Lock
 * describes the memory and gives its address, the caller draws, and Unlock passes the finished
 * picture to the window's present callback. A surface marked lost refuses Lock until Restore
 * clears the mark.
 */
#include "platform/ddraw/ddraw_local.h"

namespace {

bool validDesc(const DDSurfaceDesc* desc) {
    return desc != nullptr && desc->size == sizeof(DDSurfaceDesc);
}

} // namespace

// The pitch is in bytes and the array counts 16-bit pixels: a width of 640 with 6 bytes of padding
// gives a pitch of 1286 and 643 pixels per row. pitch_ must stay declared before pixels_, whose
// size is computed from it. The memory starts zeroed.
SoftwareSurface::SoftwareSurface(SoftwareDirectDraw* owner, HWND window, int32_t width, int32_t height,
                                 uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
    : owner_(owner), window_(window), width_(width), height_(height),
      pitch_(width * 2 + ddrawHooks().pitchPadding), redMask_(redMask), greenMask_(greenMask),
      blueMask_(blueMask), pixels_(new uint16_t[static_cast<size_t>(pitch_ / 2) * height]()) {
    ddrawRegisterSurface(this);
}

SoftwareSurface::~SoftwareSurface() {
    ddrawUnregisterSurface(this);
}

void SoftwareSurface::describe(DDSurfaceDesc& desc) const {
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.height = static_cast<DWORD>(height_);
    desc.width = static_cast<DWORD>(width_);
    desc.pitch = pitch_;
    // The address stays null here, so GetSurfaceDesc never exposes the pixels; Lock fills it in
    // afterwards.
    desc.surface = nullptr;
    desc.pixelFormat = DDPixelFormat{};
    desc.pixelFormat.flags = DDPF_RGB;
    desc.pixelFormat.rgbBitCount = 16;
    desc.pixelFormat.redBitMask = redMask_;
    desc.pixelFormat.greenBitMask = greenMask_;
    desc.pixelFormat.blueBitMask = blueMask_;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
}

HRESULT SoftwareSurface::Lock(const void* rect, DDSurfaceDesc* desc, DWORD, HANDLE) {
    DDrawHooks& hooks = ddrawHooks();
    hooks.counts.locks++;
    if (rect != nullptr || !validDesc(desc))
        return DDERR_INVALIDPARAMS;
    // Lost is tested before busy, so a Lock on a lost surface does not use up one of the injected
    // busy answers.
    if (lost_)
        return DDERR_SURFACELOST;
    if (hooks.busyLocks > 0) {
        hooks.busyLocks--;
        return DDERR_WASSTILLDRAWING;
    }
    if (locked_)
        return DDERR_SURFACEBUSY;
    locked_ = true;
    describe(*desc);
    desc->flags |= DDSD_LPSURFACE;
    desc->surface = pixels_.get();
    return DD_OK;
}

HRESULT SoftwareSurface::Unlock(const void*) {
    ddrawHooks().counts.unlocks++;
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    // A surface lost while locked still unlocks with DD_OK, but its picture is not presented.
    if (!lost_ && window_ != nullptr && window_->present != nullptr)
        window_->present(window_, pixels_.get(), pitch_, width_, height_, redMask_, greenMask_, blueMask_);
    return DD_OK;
}

HRESULT SoftwareSurface::GetSurfaceDesc(DDSurfaceDesc* desc) {
    if (!validDesc(desc))
        return DDERR_INVALIDPARAMS;
    describe(*desc);
    return DD_OK;
}

HRESULT SoftwareSurface::Restore() {
    DDrawHooks& hooks = ddrawHooks();
    hooks.counts.restores++;
    if (!lost_)
        return DD_OK;
    if (hooks.failRestore)
        return DDERR_GENERIC;
    // Only the mark is cleared; size, pixels and lock state stay as they were.
    lost_ = false;
    return DD_OK;
}

HRESULT SoftwareSurface::IsLost() {
    return lost_ ? DDERR_SURFACELOST : DD_OK;
}

DWORD SoftwareSurface::Release() {
    if (owner_ != nullptr)
        owner_->surfaceReleased();
    delete this;
    return 0;
}
