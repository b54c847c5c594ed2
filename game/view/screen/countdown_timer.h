#pragma once
// CountdownTimer: the "m:ss" countdown over the battlefield. Several owners (one bit each) may show it;
// the highest owner bit decides what is shown, and it leaves the screen when the last owner hides it.
// The text is centred on the position it is shown at, unless that would start it left of the screen:
// then text and rectangle move right until they begin at the screen's left edge, so that no digit of
// "10:00" is lost near the edge.
#include "game/view/screen/screen_element.h"

#include <cstdint>

struct Font;

constexpr int32_t COUNTDOWN_X = 10;
constexpr int32_t COUNTDOWN_Y = 50;
constexpr int32_t COUNTDOWN_TEXT_BYTES = 16;

// The text's centre and the rectangle "00:00" covers around it (the point itself without a font),
// before it is widened to blocks.
struct CountdownPlace {
    int32_t x;
    PixelRect covered;
};

class CountdownTimer : public ScreenElement {
  public:
    void show(int32_t atX, int32_t atY, uint32_t ownerBit, int32_t colour, int32_t newValue, int32_t atLayer);
    void hide(uint32_t ownerBit);
    // The text shown for a value in 1/25 s: " m:ss", a negative value as 0.
    static void format(int32_t value, char (&text)[COUNTDOWN_TEXT_BYTES]);
    // Where a countdown shown at (atX, atY) is drawn, and what the text "00:00" covers there.
    static CountdownPlace placeText(int32_t atX, int32_t atY, const Font* font);

    void drawPicture() override;
    void drawPictureInto(Window& window) override;

    int32_t value = 0; // 1/25 s
    int32_t colourIndex = 0;
    uint32_t ownerBits = 0;
    const Font* font = nullptr;

  protected:
    bool hasPicture() const override { return font != nullptr; }
};

extern CountdownTimer countdownTimer;

// Shows the countdown of an owner at the countdown's place on its layer; hides an owner's countdown.
void showCountdownTimer(uint32_t ownerBit, int32_t value, int32_t colourIndex);
void hideCountdownTimer(uint32_t ownerBit);
