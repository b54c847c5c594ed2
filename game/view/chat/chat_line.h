#pragma once
// ChatLine: the one-line text being typed at the bottom of the battle screen, with its label (to
// whom it goes), the caret that blinks, and one map point it may carry, shown as a marker byte at the
// end of the text. A long text scrolls so that its end stays visible.
#include "game/view/screen/screen_element.h"

#include <cstdint>

struct Font;

constexpr int32_t CHAT_TEXT_BYTES = 256;
constexpr int32_t CHAT_TEXT_MAX = 127; // bytes of typed text
constexpr char CHAT_POINT_MARKER = '\x01';
constexpr int32_t CHAT_LINE_X = 400;
constexpr int32_t CHAT_LINE_ABOVE_BOTTOM = 45;
constexpr int32_t CHAT_LINE_LAYER = 600;
constexpr int32_t CHAT_SPACING = 2;
// Entries of the interface colour table: the label, the text and the caret.
constexpr int32_t CHAT_LABEL_COLOUR = 18;
constexpr int32_t CHAT_TEXT_COLOUR = 62;
constexpr int32_t CHAT_CARET_COLOUR = 63;
// The caret is hidden for the first CHAT_CARET_HIDDEN_MS of every CHAT_CARET_PERIOD_MS.
constexpr uint32_t CHAT_CARET_PERIOD_MS = 512;
constexpr uint32_t CHAT_CARET_HIDDEN_MS = 140;
// The label is game text CHAT_LABEL_TEXT + addressees.
constexpr uint32_t CHAT_LABEL_TEXT = 58;
constexpr const char* CHAT_CARET = "_";

class ChatLine : public ScreenElement {
  public:
    // An empty line at its place on a screen of that size, addressed as given.
    ChatLine(int32_t screenWidth, int32_t screenHeight, int32_t addressedTo);

    // A typed character: Backspace (8) takes the last character or the point, other control
    // characters are ignored, and a character that would make the text longer than CHAT_TEXT_MAX
    // bytes is refused.
    void typeCharacter(uint32_t character);
    // Attaches a map cell, replacing a point attached before.
    void attachPoint(int32_t cellX, int32_t cellY);
    // Leaves the screen; with `send` a text that is not empty goes out as a chat line. Deletes the
    // line.
    void close(bool send);

    void tick(uint32_t tickRan) override;
    void drawPicture() override;
    void drawPictureInto(Window& window) override;

    // The text typed (ending in the marker while a point is attached), and where the shown part starts.
    const char* text() const { return text_; }
    int32_t length() const { return length_; }
    int32_t viewStart() const { return viewStart_; }
    int32_t addressees() const { return addressees_; }
    int32_t pointX() const { return pointX_; }
    int32_t pointY() const { return pointY_; }
    bool caretShown() const { return caretShown_ != 0; }
    const char* label() const;

  protected:
    bool hasPicture() const override { return font_ != nullptr; }

  private:
    void removeMarkers();
    // Moves the view start forward until label, text and caret fit, then redraws.
    void layOut();
    void drawAt(int32_t penX, int32_t penY, Window* window) const;

    const Font* font_;
    char text_[CHAT_TEXT_BYTES] = {};
    int32_t viewStart_ = 0;
    int32_t length_ = 0;
    uint32_t caretShown_;
    int32_t addressees_;
    int32_t pointX_ = -1;
    int32_t pointY_ = -1;
};
