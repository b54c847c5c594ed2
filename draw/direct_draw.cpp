// The back-end's hold on the display: DirectDraw, the display mode, the primary surface and its lock.
#include "draw/draw_local.h"
#include "draw/sprite_forms.h"
#include "platform/ddraw/ddraw.h"

int32_t openDirectDraw(HWND window, int32_t fullscreen) {
    closeDirectDraw();
    ScreenDesc& desc = screenDesc();
    IDirectDraw* directDraw = nullptr;
    if (ddFailed(DirectDrawCreate(nullptr, &directDraw, nullptr)))
        return 0;
    desc.directDraw = directDraw;
    const DWORD level = fullscreen != 0 ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL;
    if (ddFailed(directDraw->SetCooperativeLevel(window, level)))
        return 0; // the object stays open; the next open or close releases it
    desc.fullscreen = fullscreen;
    desc.window = window;
    return 1;
}

void closeDirectDraw() {
    ScreenDesc& desc = screenDesc();
    releasePrimarySurface();
    spriteForms().clear(); // the frames drawn on this display are made again on the next one
    if (desc.directDraw == nullptr)
        return;
    if (desc.fullscreen != 0)
        desc.directDraw->RestoreDisplayMode();
    desc.directDraw->Release();
    desc.directDraw = nullptr;
}

void dropDirectDraw() {
    ScreenDesc& desc = screenDesc();
    releasePrimarySurface();
    spriteForms().clear();
    if (desc.directDraw == nullptr)
        return;
    desc.directDraw->Release();
    desc.directDraw = nullptr;
}

int32_t setVideoMode(int32_t width, int32_t height) {
    ScreenDesc& desc = screenDesc();
    // The clip rectangle becomes this size and the drawing slots trust it to lie inside the rings.
    if (width <= 0 || height <= 0 || width > SCREEN_WIDTH || height > SCREEN_HEIGHT)
        return 0;
    if (desc.directDraw == nullptr)
        return 0;
    releasePrimarySurface();
    if (desc.fullscreen != 0 && ddFailed(desc.directDraw->SetDisplayMode(width, height, 16)))
        return 0;
    SetWindowPos(desc.window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

    DDSurfaceDesc request;
    request.flags = DDSD_CAPS;
    request.caps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* surface = nullptr;
    if (ddFailed(desc.directDraw->CreateSurface(&request, &surface, nullptr)))
        return 0;
    desc.primarySurface = surface;

    DDSurfaceDesc format;
    if (ddFailed(surface->GetSurfaceDesc(&format))) {
        releasePrimarySurface();
        return 0;
    }
    setPixelFormatMasks(format.pixelFormat.redBitMask, format.pixelFormat.greenBitMask,
                        format.pixelFormat.blueBitMask);
    desc.draw.resetScreenDescriptor();
    desc.clipLeft = 0;
    desc.clipTop = 0;
    desc.clipRight = width - 1;
    desc.clipBottom = height - 1;
    return 1;
}

void releasePrimarySurface() {
    ScreenDesc& desc = screenDesc();
    if (desc.primarySurface == nullptr)
        return;
    // A lock still held would leave surfacePixels pointing into freed memory.
    if (desc.surfacePixels != nullptr)
        unlockPrimarySurface();
    desc.primarySurface->Release();
    desc.primarySurface = nullptr;
}

int32_t lockPrimarySurface() {
    ScreenDesc& desc = screenDesc();
    IDirectDrawSurface* surface = desc.primarySurface;
    if (surface == nullptr)
        return 0;
    // A surface that stays busy or keeps getting lost is given up after a fixed number of answers,
    // so that a stuck display cannot hang the frame.
    for (int attempt = 0; attempt < LOCK_ATTEMPTS; ++attempt) {
        DDSurfaceDesc locked;
        const HRESULT result = surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
        if (result == DD_OK) {
            desc.lockedPitch = locked.pitch;
            desc.surfacePixels = static_cast<uint16_t*>(locked.surface);
            return 1;
        }
        if (result == DDERR_SURFACELOST) {
            if (ddFailed(surface->Restore()))
                return 0;
        } else if (result != DDERR_WASSTILLDRAWING) {
            return 0;
        }
    }
    return 0;
}

void unlockPrimarySurface() {
    ScreenDesc& desc = screenDesc();
    if (desc.primarySurface != nullptr)
        desc.primarySurface->Unlock(nullptr);
    desc.surfacePixels = nullptr;
}
