#pragma once
// MenuTypewriter: a text revealed character by character in a box (the mission descriptions of the
// briefing and the map chooser). A "~" in the text holds the reveal for a pause and is not shown;
// when the text has filled the box it scrolls up a pixel a pass; at the end it rests, then starts
// again. The times come from the settings, in ms.
#include "menu/widgets/menu_widget.h"

#include <cstdint>
#include <string>

class MenuFont;

// Host string ids of the settings and their defaults.
constexpr uint32_t STR_SETTING_TYPE_DELAY = 58;
constexpr uint32_t STR_SETTING_TYPE_PAUSE = 59;
constexpr uint32_t STR_SETTING_TYPE_END_PAUSE = 60;
constexpr int32_t TYPE_DELAY_DEFAULT_MS = 50;
constexpr int32_t TYPE_PAUSE_DEFAULT_MS = 250;
constexpr int32_t TYPE_END_PAUSE_DEFAULT_MS = 5000;
// The mark of a pause in the text.
constexpr char TYPE_PAUSE_MARK = '~';
constexpr int32_t TYPE_NO_COLOUR = -1;

class MenuTypewriter : public MenuWidget {
  public:
    // Reads the three times from the settings.
    MenuTypewriter(int32_t x, int32_t y, int32_t w, int32_t h, MenuFont& font, int32_t leftMargin,
                   int32_t topMargin);

    // Starts the text from its beginning (white unless a colour was set).
    void activate() override;
    void draw() override;
    // Reveals the next character when its time has come, or scrolls the text up by a pixel.
    int32_t run() override;

    // The text shown from its beginning on.
    void setText(const char* text);
    void clearText();
    // Pauses; a second call resumes as if no time had passed in between.
    void togglePause();
    // Turns to the next page: the lines below the box's last whole line come to its top, and the text
    // that fills them is revealed at once; past the end the text starts again.
    void nextPage();
    void setColourRaw(uint16_t colour) { colour_ = colour; }
    void setLineSpacing(int32_t spacing) { lineSpacing_ = spacing; }

    // Bytes of the text revealed so far.
    size_t revealed() const { return reveal_; }
    const std::string& text() const { return text_; }
    int32_t scrollOffset() const { return scrollOffset_; }
    bool paused() const { return paused_; }
    int32_t characterDelay() const { return characterDelay_; }
    int32_t pauseDelay() const { return pauseDelay_; }
    int32_t endDelay() const { return endDelay_; }
    int32_t colour() const { return colour_; }

  private:
    void restart();
    // Lays the revealed text out; draws it when asked. The line the layout ended on.
    int32_t layOut(bool drawing);

    int32_t x_;
    int32_t y_;
    int32_t w_;
    int32_t h_;
    int32_t leftMargin_;
    int32_t topMargin_;
    int32_t lineSpacing_ = 0;
    int32_t scrollOffset_ = 0;
    int32_t characterDelay_;
    int32_t pauseDelay_;
    int32_t endDelay_;
    MenuFont& font_;
    std::string text_;
    size_t reveal_ = 0;
    uint32_t lastStep_ = 0;
    bool paused_ = false;
    uint32_t pauseStart_ = 0;
    int32_t colour_ = TYPE_NO_COLOUR;
};
