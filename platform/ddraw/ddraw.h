#pragma once
// Our stand-in for the DirectDraw interface the draw back-end uses. A DirectDraw object owns at most
// one primary surface: 16 bits per pixel in software memory, with the channel layout of the window's
// display. Unlock hands the surface to the window's presenter (nothing happens on a headless window).
#include "platform/win32/win32.h"

#include <cstdint>

using HRESULT = int32_t;

// Our own result codes; every failure is negative.
constexpr HRESULT ddError(uint32_t code) {
    return static_cast<HRESULT>(0x80DD0000u | code);
}
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = ddError(1);
constexpr HRESULT DDERR_INVALIDPARAMS = ddError(2);
constexpr HRESULT DDERR_INVALIDMODE = ddError(3);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = ddError(4);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = ddError(5);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = ddError(6);
constexpr HRESULT DDERR_SURFACEBUSY = ddError(7);
constexpr HRESULT DDERR_NOTLOCKED = ddError(8);
constexpr HRESULT DDERR_SURFACELOST = ddError(9);
constexpr HRESULT DDERR_WASSTILLDRAWING = ddError(10);

constexpr bool ddFailed(HRESULT result) {
    return result < 0;
}

// Cooperative levels: DDSCL_NORMAL alone, or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN with a window.
constexpr DWORD DDSCL_FULLSCREEN = 0x0001;
constexpr DWORD DDSCL_NORMAL = 0x0008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x0010;

// WaitForVerticalBlank flags: return at the start or at the end of the next vertical blank.
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x0001;
constexpr DWORD DDWAITVB_BLOCKEND = 0x0004;

// Lock flags.
constexpr DWORD DDLOCK_WAIT = 0x0001;

// Which fields of a surface description are valid.
constexpr DWORD DDSD_CAPS = 0x0001;
constexpr DWORD DDSD_HEIGHT = 0x0002;
constexpr DWORD DDSD_WIDTH = 0x0004;
constexpr DWORD DDSD_PITCH = 0x0008;
constexpr DWORD DDSD_LPSURFACE = 0x0800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Surface capabilities.
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x0200;

// Pixel format flags.
constexpr DWORD DDPF_RGB = 0x0040;

// Layout of a surface's pixels.
struct DDPixelFormat {
    DWORD size = sizeof(DDPixelFormat);
    DWORD flags = 0;       // DDPF_*
    DWORD rgbBitCount = 0; // bits per pixel
    DWORD redBitMask = 0;
    DWORD greenBitMask = 0;
    DWORD blueBitMask = 0;
};

// Describes a surface to create, or one that GetSurfaceDesc or Lock reports.
struct DDSurfaceDesc {
    DWORD size = sizeof(DDSurfaceDesc);
    DWORD flags = 0; // DDSD_*: the valid fields
    DWORD height = 0;
    DWORD width = 0;
    int32_t pitch = 0;       // bytes per row
    void* surface = nullptr; // the pixels, while locked
    DDPixelFormat pixelFormat;
    DWORD caps = 0; // DDSCAPS_*
};

struct IDirectDrawSurface {
    // Locks the whole surface (rect must be null) and reports its memory and pitch in desc.
    virtual HRESULT Lock(const void* rect, DDSurfaceDesc* desc, DWORD flags, HANDLE event) = 0;
    // Ends a lock and shows the surface through the window's presenter.
    virtual HRESULT Unlock(const void* rect) = 0;
    virtual HRESULT GetSurfaceDesc(DDSurfaceDesc* desc) = 0;
    // Brings a lost surface back (its pixels are kept).
    virtual HRESULT Restore() = 0;
    virtual HRESULT IsLost() = 0; // DD_OK or DDERR_SURFACELOST
    virtual DWORD Release() = 0;  // frees the surface; answers the references left (0)

  protected:
    virtual ~IDirectDrawSurface() = default;
};

struct IDirectDraw {
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Full-screen only; the size becomes the size of primary surfaces created later. Existing
    // surfaces are lost.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    // Only the primary surface exists here: desc sets DDSD_CAPS with DDSCAPS_PRIMARYSURFACE.
    virtual HRESULT CreateSurface(const DDSurfaceDesc* desc, IDirectDrawSurface** surface, void* outer) = 0;
    // Waits for the display's next vertical blank (flags DDWAITVB_BLOCKBEGIN or DDWAITVB_BLOCKEND,
    // event null): the window's vertical sync, no wait at all without a window to show.
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    virtual DWORD Release() = 0; // frees the object; its surface stays until released itself

  protected:
    virtual ~IDirectDraw() = default;
};

// Creates a DirectDraw object for the default device (device must be null).
HRESULT DirectDrawCreate(const void* device, IDirectDraw** directDraw, void* outer);
