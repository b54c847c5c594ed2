/*
 * Loads one draw back-end library at a time and keeps the descriptor its init call returns, once
 * the width, the height and the two DirectDraw slots have been checked. Opening DirectDraw needs a
 * loaded back-end, and unloading goes backwards: session, descriptor, library.
 */
#include "host/draw_backend.h"

std::string drawBackEndFileName(int size) {
    return "zqdraw" + std::to_string(size) + ".so";
}

bool DrawBackEnd::load(const std::string& folder, int size, std::string& error) {
    unload();
    if (!library_.open(folder + "/" + drawBackEndFileName(size), error))
        return false;
    KZDrawInitFn init = nullptr;
    if (!library_.function("KZDraw_Init", init, error)) {
        library_.close();
        return false;
    }
    screen_ = init();
    std::string name = drawBackEndFileName(size);
    if (screen_ == nullptr) {
        error = name + ": KZDraw_Init gave no screen descriptor";
    } else if (screen_->width != size || screen_->height <= 0) {
        error = name + ": screen descriptor is " + std::to_string(screen_->width) + "x" +
                std::to_string(screen_->height) + ", not " + std::to_string(size) + " wide";
    } else if (screen_->draw.openDirectDraw == nullptr || screen_->draw.closeDirectDraw == nullptr) {
        error = name + ": the draw table has no DirectDraw slots";
    } else {
        return true;
    }
    // The descriptor came from the library, so it is dropped before the library closes; a refused
    // back-end leaves nothing loaded.
    screen_ = nullptr;
    library_.close();
    return false;
}

bool DrawBackEnd::openDirectDraw(HWND window, bool fullscreen, std::string& error) {
    if (screen_ == nullptr) {
        error = "no draw back-end loaded";
        return false;
    }
    if (screen_->draw.openDirectDraw(window, fullscreen ? 1 : 0) == 0) {
        error = "DirectDraw cannot be opened";
        return false;
    }
    open_ = true;
    return true;
}

void DrawBackEnd::closeDirectDraw() {
    // The flag keeps slot 3 from running twice, or after an open that failed.
    if (screen_ != nullptr && open_)
        screen_->draw.closeDirectDraw();
    open_ = false;
}

void DrawBackEnd::unload() {
    // Slot 3 is reached through the descriptor, so it must run while the library is still loaded.
    closeDirectDraw();
    screen_ = nullptr;
    library_.close();
}
