#pragma once
// A virtual X display (Xvfb) for the tests of what the host shows in a real window: the windows on it
// are read back with their titles and places.
#include <string>
#include <vector>

struct ShownWindow {
    std::string title;
    int x = 0, y = 0, width = 0, height = 0; // on the screen
};

class VirtualDisplay {
public:
    // Starts Xvfb with one screen of the given size on a display number it picks itself.
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool running() const { return !name_.empty(); }
    const std::string& name() const { return name_; } // ":N", for DISPLAY
    // The top-level windows that are shown now.
    std::vector<ShownWindow> windows() const;
    // Waits up to timeoutMs for a shown window with this title; false if none came.
    bool waitForWindow(const std::string& title, int timeoutMs, ShownWindow& found) const;

private:
    int pid_ = -1;
    std::string name_;
};
