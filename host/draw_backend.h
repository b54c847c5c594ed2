#pragma once
// The draw back-end the host runs on: one of zqdraw640/800/1024.so, its screen descriptor and the
// DirectDraw session opened on the host's window.
#include "host/module_library.h"

#include "draw/screen_desc.h"

#include <string>

// "zqdraw800.so" for 800.
std::string drawBackEndFileName(int size);

class DrawBackEnd {
  public:
    DrawBackEnd() = default;
    ~DrawBackEnd() { unload(); }
    DrawBackEnd(const DrawBackEnd&) = delete;
    DrawBackEnd& operator=(const DrawBackEnd&) = delete;

    // Loads the back-end of that screen width from folder and calls its KZDraw_Init.
    bool load(const std::string& folder, int size, std::string& error);
    // Draw slot 2 on the window.
    bool openDirectDraw(HWND window, bool fullscreen, std::string& error);
    // Draw slot 3, when DirectDraw was opened.
    void closeDirectDraw();
    void unload();
    ScreenDesc* screen() const { return screen_; }

  private:
    ModuleLibrary library_;
    ScreenDesc* screen_ = nullptr;
    bool open_ = false;
};
