#pragma once
// Button: a picture control with a few frames, a hot key and a shape that claims its pixels in the
// window's hit mask. The push and check buttons decide what the frames show and when to report.
#include "game/view/screen/window_control.h"

#include <cstdint>

struct SpriteFrame;

// Allocation tag of a button's copy of its frame pointers.
constexpr const char* BUTTON_FRAMES_TAG = "butt.picarr";
// The current frame of a button that shows none.
constexpr uint8_t BUTTON_NO_FRAME = 255;

// Bits of Button::state.
constexpr uint8_t BUTTON_MOUSE_PRESSED = 0x01;
constexpr uint8_t BUTTON_KEY_PRESSED = 0x02;
constexpr uint8_t BUTTON_POINTER_OVER = 0x04;

// Plays the interface click of a button; tests put a recorder in its place (null puts back the
// player of the interface's click sound).
using ClickSoundPlayer = void (*)();
void setClickSoundPlayer(ClickSoundPlayer player);
void playClickSound();

class Button : public Control {
  public:
    // The frame pointers are copied; a missing array or a failed copy leaves a button of no frames.
    Button(uint8_t controlId, int32_t atX, int32_t atY, int32_t frameCount, const SpriteFrame* const* frames,
           const uint16_t* palette, uint32_t hotKey, int32_t hint);
    ~Button() override;
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Writes the id into the hit mask under the opaque pixels of `shape`, then shows frame 0. The
    // shape travels in the field below (a pointer does not fit the attach argument).
    void onAttach(int32_t argument) override;
    // Gives the button's hit-mask pixels back and shows no frame.
    void onDetach() override;
    void draw() override;
    int32_t cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) override;

    // Shows frame `index` (as a byte; BUTTON_NO_FRAME for none): the old and the new frame's
    // rectangles are redrawn, nothing when the frame does not change.
    virtual void setFrame(int32_t index);

    // The frame's rectangle in window coordinates; false for no frame.
    bool frameRect(uint8_t index, PixelRect* rect) const;
    bool validFrame(uint8_t index) const { return index < frameCount && frames[index] != nullptr; }

    uint8_t state = 0; // BUTTON_* bits
    int32_t frameCount = 0;
    const SpriteFrame** frames = nullptr; // tagged heap copy
    const uint16_t* palette = nullptr;
    uint8_t currentFrame = BUTTON_NO_FRAME;
    uint32_t hotKey = 0;
    const SpriteFrame* shape = nullptr; // claims the hit mask at attach; none claims nothing
};
