#pragma once
// Internals of the DirectDraw stand-in shared by its files.
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddraw_testing.h"

#include <memory>

class SoftwareDirectDraw;

// A primary surface held in memory: 16 bits per pixel, rows of pitch bytes.
class SoftwareSurface final : public IDirectDrawSurface {
  public:
    SoftwareSurface(SoftwareDirectDraw* owner, HWND window, int32_t width, int32_t height, uint32_t redMask,
                    uint32_t greenMask, uint32_t blueMask);

    HRESULT Lock(const void* rect, DDSurfaceDesc* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(const void* rect) override;
    HRESULT GetSurfaceDesc(DDSurfaceDesc* desc) override;
    HRESULT Restore() override;
    HRESULT IsLost() override;
    DWORD Release() override;

    void lose() { lost_ = true; }
    void detach() { owner_ = nullptr; } // the DirectDraw object went first
    const uint16_t* pixels() const { return pixels_.get(); }
    int32_t pitch() const { return pitch_; }

  private:
    ~SoftwareSurface() override;
    void describe(DDSurfaceDesc& desc) const;

    SoftwareDirectDraw* owner_;
    HWND window_;
    int32_t width_;
    int32_t height_;
    int32_t pitch_; // bytes
    uint32_t redMask_;
    uint32_t greenMask_;
    uint32_t blueMask_;
    std::unique_ptr<uint16_t[]> pixels_;
    bool locked_ = false;
    bool lost_ = false;
};

// The DirectDraw object: cooperative level, display mode and its one primary surface.
class SoftwareDirectDraw final : public IDirectDraw {
  public:
    SoftwareDirectDraw();

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT CreateSurface(const DDSurfaceDesc* desc, IDirectDrawSurface** surface, void* outer) override;
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    DWORD Release() override;

    void surfaceReleased() { primary_ = nullptr; }

  private:
    ~SoftwareDirectDraw() override;

    HWND window_ = nullptr;
    DWORD level_ = 0;       // 0 until SetCooperativeLevel
    int32_t modeWidth_ = 0; // 0: no display mode set
    int32_t modeHeight_ = 0;
    SoftwareSurface* primary_ = nullptr;
};

// Injected failures and counts of the test hooks.
struct DDrawHooks {
    int busyLocks = 0;
    bool failRestore = false;
    bool failCreate = false;
    bool failCooperativeLevel = false;
    bool failDisplayMode = false;
    bool failCreateSurface = false;
    int32_t pitchPadding = 0;
    DDrawTestCounts counts;
};

DDrawHooks& ddrawHooks();
void ddrawRegisterSurface(SoftwareSurface* surface);
void ddrawUnregisterSurface(SoftwareSurface* surface);
