#pragma once
// The controls of the in-game menu pages and the message box. They take their pictures, fonts and
// colours from the page's resource block and their places from the window's rectangle table: a text
// button with an underlined hot-key letter, a four-frame check button, a picture, a multi-line centred
// text and a one-line edit box with a blinking caret. Each claims its pixels in the window's hit mask
// and reports through the window's control event.
#include "game/view/controls/check_button.h"
#include "game/view/controls/push_button.h"
#include "game/view/screen/screen_element.h"
#include "game/view/screen/window_control.h"

#include <cstdint>

struct Font;
struct SpriteFrame;

// Allocation tag of a text button's copy of its caption.
constexpr const char* MN_PBUTTON_TEXT_TAG = "mn_pbut_text";
constexpr const char* MN_TEXT_TAG = "mn_text";
// Text alignment of a text button inside its rectangle.
constexpr int32_t MN_ALIGN_LEFT = -1;
constexpr int32_t MN_ALIGN_CENTRE = 0;
constexpr int32_t MN_ALIGN_RIGHT = 1;
// The gap between glyphs of every menu text.
constexpr int32_t MN_TEXT_SPACING = 2;
// The frames a text button knows: 0 up, 1 pressed, 2 pointer over it.
constexpr int32_t MN_PBUTTON_FRAMES = 3;
// The caret blinks with this half period.
constexpr uint32_t MN_CARET_MS = 300;
// An edit box holds at most this many bytes of UTF-8 text.
constexpr int32_t MN_EDIT_CAPACITY = 255;
// Characters an edit box refuses: those that cannot stand in a file name, since the boxes name
// savegames. Characters above 255 are never refused.
constexpr const char* MN_FORBIDDEN_CHARACTERS = "\\/:*?\"<>|";

// The length of the UTF-8 sequence that starts with the byte (1 for a stray continuation byte).
int32_t utf8SequenceLength(uint8_t lead);

// A text button: its caption drawn with the page's font, the letter after an '&' underlined; only the
// caption's letters are clickable.
class MN_PBUTTON : public PushButton {
  public:
    MN_PBUTTON(uint8_t controlId, int32_t atX, int32_t atY, int32_t boxWidth, int32_t boxHeight,
               const char* caption, int32_t alignment, const Font* textFont, const uint16_t* normal,
               const uint16_t* active, uint32_t key, int32_t hint);
    ~MN_PBUTTON() override;

    void onAttach(int32_t argument) override;
    void draw() override;
    void onMouse(const InputEvent& event) override;
    int32_t onKey(const InputEvent& event) override;
    void setFrame(int32_t index) override;

    const char* text() const { return text_; }

    PixelRect textRect{0, 0, -1, -1}; // window coordinates
    uint8_t underline = 0;
    int32_t underlineX = 0; // from the text's left edge
    int32_t widthBeforeMark = 0;
    int32_t widthThroughMark = 0;
    const Font* font = nullptr;
    const uint16_t* normalColours = nullptr;
    const uint16_t* activeColours = nullptr;
    uint32_t enabled = 1;

  private:
    void invalidateText();

    char* text_ = nullptr;
};

// A check button of four frames: 0 and 1 disabled, 2 and 3 enabled; bit 0 is the checked value.
class MN_CBUTTON : public CheckButton {
  public:
    // Placed centred by the size of its first frame in the window's rectangle of its id when the
    // window's table has one, else at (atX, atY).
    MN_CBUTTON(uint8_t controlId, int32_t atX, int32_t atY, bool isEnabled, bool isChecked,
               const SpriteFrame* const* fourFrames, const uint16_t* framePalette, uint32_t key,
               int32_t hint);

    void onAttach(int32_t argument) override;
    void onMouse(const InputEvent& event) override;
    int32_t onKey(const InputEvent& event) override;

    bool checked() const { return (currentFrame & 1) != 0; }
    bool isEnabled() const { return (currentFrame & 2) != 0; }
    void setChecked(bool value);
    void setEnabled(bool value);

  private:
    uint8_t wanted_ = 0; // the frame to show once attached
    void toggle();
};

// A picture at the top-left corner of a rectangle of the window's table.
class MN_IMAGE : public Control {
  public:
    MN_IMAGE(uint8_t controlId, int32_t index, const SpriteFrame* frame, const uint16_t* framePalette,
             int32_t hint);

    void onAttach(int32_t argument) override;
    void onDetach() override;
    void draw() override;

    int32_t rectIndex = 0;
    const SpriteFrame* picture = nullptr;
    const uint16_t* palette = nullptr;

  private:
    void invalidate();
};

// A text of one or more lines (split at LF), each centred on the centre of its rectangle.
class MN_TEXT : public Control {
  public:
    MN_TEXT(uint8_t controlId, int32_t index, const Font* textFont, const uint16_t* textColours);
    ~MN_TEXT() override;
    MN_TEXT(const MN_TEXT&) = delete;
    MN_TEXT& operator=(const MN_TEXT&) = delete;

    void onAttach(int32_t argument) override;
    void onDetach() override;
    void draw() override;
    // Replaces the text with a copy (null for none).
    void setText(const char* newText);

    const char* text() const { return text_; }

    int32_t rectIndex = 0;
    const Font* font = nullptr;
    const uint16_t* colours = nullptr;

  private:
    void invalidate();

    char* text_ = nullptr;
};

// A one-line edit box in the window's rectangle of its id: typed while focused, Enter reports; a left
// press off the box while it is focused ends the typing and reaches the control under the pointer.
class MN_EDITBOX : public Control {
  public:
    MN_EDITBOX(uint8_t controlId, int32_t maxBytes, const Font* textFont, const uint16_t* textColours);

    void onAttach(int32_t argument) override;
    void onDetach() override;
    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void draw() override;
    void onMouse(const InputEvent& event) override;
    int32_t onKey(const InputEvent& event) override;
    // Takes the text when it fits the maximum length; false, and the old text kept, when not.
    bool setText(const char* newText);
    // Takes the window's focus: typed characters come here until Enter or a press off the box.
    void takeFocus();

    const char* text() const { return text_; }
    int32_t length() const;

    int32_t rectIndex = 0;
    int32_t maxLength = 0;
    uint32_t caretPhase = 0;
    uint8_t focused = 0;
    const Font* font = nullptr;
    const uint16_t* colours = nullptr;

  private:
    void invalidate();
    void append(uint32_t codePoint);
    void removeLast();

    char text_[MN_EDIT_CAPACITY + 1] = {};
};
