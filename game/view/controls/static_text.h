#pragma once
// StaticText: a text drawn inside a box of the window and never outside it.
#include "game/view/screen/window_control.h"

#include <cstdint>

struct Font;

// Allocation tag of a static text's copy of its text.
constexpr const char* STATIC_TEXT_TAG = "staticstr";

class StaticText : public Control {
  public:
    // The box is (atX, atY) and its size; the text is drawn at (textX, textY), all window
    // coordinates; alignment 0 left, 1 right, other centred. No text until setText.
    StaticText(uint8_t controlId, int32_t atX, int32_t atY, int32_t boxWidth, int32_t boxHeight,
               int32_t atTextX, int32_t atTextY, int32_t hint, int32_t textAlignment);
    ~StaticText() override;
    StaticText(const StaticText&) = delete;
    StaticText& operator=(const StaticText&) = delete;

    void onDetach() override;
    void draw() override;

    // Replaces the text with a copy of `newText` (null for none), drawn with the font and colours.
    void setText(const char* newText, const Font* textFont, const uint16_t* textColours);
    // Replaces the text, keeping font and colours.
    void setTextKeep(const char* newText);

    const char* text() const { return text_; }

    const Font* font = nullptr;
    const uint16_t* colours = nullptr;
    int32_t textX = 0;
    int32_t textY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t alignment = 0;

  private:
    void invalidateBox();

    char* text_ = nullptr;
};
