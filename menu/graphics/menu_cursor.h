#pragma once
// MenuCursor: the animated mouse cursor of the menu, an ".ani" animation drawn through a ".col" colour
// table at the mouse position, 20 frames a second. The screen under it is saved before it is drawn and
// restored after the frame is presented, so the cursor never stays in the work screen.
//
// ".ani": u32 (not used), u32 frame count, u32 frame offsets from the start of the file, then the
// frames: 7-bit palette frames (0xA9, or 0xA1) drawn by drawSpriteRle7SortedAlpha. ".col": u32 entries
// whose low 16 bits are 5-6-5 colours (the upper bits the weight the pixel under them keeps); the low
// bits are converted to the display's format at load. A table shorter than 256 entries is filled up with
// entries that leave the screen alone.
#include <cstdint>
#include <vector>

struct SpriteFrame;

class MenuCursor {
  public:
    // Reads "%s.col" and "%s.ani"; a missing file leaves no cursor (nothing drawn), a damaged one too
    // after "Damaged file %s\n".
    void load(const char* name);
    // Copies the work screen under the cursor's place (the mouse position) into the buffer.
    void saveBackground();
    // Draws frame (tick count / 50) mod count at the mouse position.
    void draw();
    // Copies the saved rectangle back into the work screen.
    void restoreBackground();
    void free();
    bool isLoaded() const { return !frames_.empty(); }
    int32_t frameCount() const { return static_cast<int32_t>(frames_.size()); }

  private:
    std::vector<uint8_t> animation_;
    std::vector<const SpriteFrame*> frames_;
    std::vector<uint32_t> colours_;
    // The box every frame's pixels lie in, from the mouse position: frame 0's header offsets and size
    // unless another frame reaches further.
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint16_t> saved_;
    int32_t savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0; // the rectangle saved, 0 wide: none
};
