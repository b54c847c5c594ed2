#pragma once
// MenuCursor: the animated mouse cursor of the menu, an ".ani" animation drawn through a ".col" colour
// table at the mouse position, 20 frames a second. The screen under it is saved before it is drawn and
// restored after the frame is presented, so the cursor never stays in the work screen.
#include <cstdint>
#include <vector>

class MenuCursor {
  public:
    // Reads "%s.col" (converted to the display format in place) and "%s.ani"; a missing or damaged file
    // leaves no cursor (nothing drawn).
    void load(const char* name);
    void saveBackground();
    void draw();
    void restoreBackground();
    void free();
    bool isLoaded() const { return !frames_.empty(); }

  private:
    std::vector<uint8_t> animation_;
    std::vector<const struct SpriteFrame*> frames_;
    std::vector<uint32_t> colours_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint16_t> saved_;
    int32_t savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0; // the rectangle saved, 0 wide: none
};
