#pragma once
// The tooltip window ('TTWN', layer 20): the small fixed window at the bottom of the battle screen that
// shows what lies under the pointer, a hint text with its key references replaced by the keys' names,
// or a unit's name with up to five value bars. A text stays TOOLTIP_HOLD_MS after the last answer
// that carried one. TooltipWindow::open, close and update (view.h) drive it with the battle.
#include "game/view/screen/window.h"

#include <cstdint>

class StaticText;
struct UnitStatusInfo;

// Entries of "panel.dat" the window takes; the bar numbers use the digit font (entry 7).
constexpr int32_t TOOLTIP_RECTS_ENTRY = 3;
constexpr int32_t TOOLTIP_PICTURE_ENTRY = 4;
constexpr int32_t TOOLTIP_FONT_ENTRY = 5;
// Rectangles of the window's table: the text box and the text offset, then per bar b its cell
// (TOOLTIP_RECT_CELL + 2b, redrawn when the bar changes) and the bar itself (TOOLTIP_RECT_BAR + 2b).
constexpr int32_t TOOLTIP_RECT_TEXT_BOX = 1;
constexpr int32_t TOOLTIP_RECT_TEXT_OFFSET = 2;
constexpr int32_t TOOLTIP_RECT_CELL = 3;
constexpr int32_t TOOLTIP_RECT_BAR = 4;
constexpr int32_t TOOLTIP_BARS = 5;
// A table must reach the last bar's rectangle.
constexpr int32_t TOOLTIP_RECTS_USED = TOOLTIP_RECT_BAR + 2 * (TOOLTIP_BARS - 1) + 1;
// The window's right edge lies at this column plus the picture's x offset.
constexpr int32_t TOOLTIP_RIGHT_COLUMN = 639;
constexpr uint32_t TOOLTIP_HOLD_MS = 200;
constexpr int32_t TOOLTIP_TEXT_BYTES = 256; // with the terminator
// The text control and what it is laid out with.
constexpr uint8_t TOOLTIP_TEXT_ID = 1;
constexpr int32_t TOOLTIP_TEXT_LAYER = 1;
constexpr int32_t TOOLTIP_TEXT_HINT = 1;
// close deletes the controls of groups up to this one.
constexpr int32_t TOOLTIP_CONTROL_GROUPS = 100;
// Sentinels: a bar without a number, and without a bar.
constexpr int32_t TOOLTIP_NO_VALUE = -1;
constexpr uint8_t TOOLTIP_NO_BAR = 255;
// The bar slot of bar 1's second value and length.
constexpr int32_t TOOLTIP_SECOND_SLOT = TOOLTIP_BARS;
// A bar is drawn with a signed 8-bit length: no fill is longer than this.
constexpr int32_t TOOLTIP_BAR_MAX_LENGTH = 127;
// Interface colour table entries: the fills of bars 0..4, bar 1's second fill, the numbers' colours.
constexpr int32_t TOOLTIP_BAR_COLOURS[TOOLTIP_BARS] = {2, 7, 3, 3, 13};
constexpr int32_t TOOLTIP_SECOND_COLOUR = 8;
constexpr int32_t TOOLTIP_NUMBER_COLOURS = 58;
constexpr int32_t TOOLTIP_NUMBER_SPACING = 2;
constexpr int32_t TOOLTIP_NUMBER_DROP = 10; // the number's y below the bar's bottom

class Tooltip final : public Window {
  public:
    void drawBackground() override;
    void drawContents() override;

    // Resets the text and the bars for a new opening (the expiry at `now`).
    void reset(uint32_t now);
    // Shows a text after key substitution (null for none); nothing when the result is the text shown.
    void setText(const char* text);
    // A bar's number (TOOLTIP_NO_VALUE: none) and fill in percent of the bar's width (-1: no bar).
    void setBar(int32_t bar, int32_t value, int32_t percent);
    // The same for bar 1 with its second number and fill, drawn over the first.
    void setDoubleBar(int32_t bar, int32_t value, int32_t percent, int32_t secondValue,
                      int32_t secondPercent);
    // Every bar without number and fill.
    void clearBars();
    // A unit's status: its name and its five values with their fills, shown until now + the hold.
    void showStatus(const UnitStatusInfo& info, uint32_t now);

    const char* shownText() const { return shown_; }
    int32_t barValue(int32_t slot) const { return values_[slot]; }
    uint8_t barLength(int32_t slot) const { return lengths_[slot]; }

    uint32_t expiry = 0; // the clock after which text and bars are cleared
    StaticText* text = nullptr;
    const SpriteFrame* picture = nullptr;
    const Font* textFont = nullptr;
    const Font* numberFont = nullptr;

  private:
    // The length of a bar's fill for a percent (signed byte) of the bar's width.
    uint8_t barLengthFor(int32_t bar, int32_t percent) const;
    void invalidateCell(int32_t bar);
    void drawBar(int32_t bar);

    char shown_[TOOLTIP_TEXT_BYTES] = {};
    int32_t values_[TOOLTIP_BARS + 1] = {};
    uint8_t lengths_[TOOLTIP_BARS + 1] = {};
};

// The text with every key reference (~...~) replaced by the display names of the keys it names,
// cut to TOOLTIP_TEXT_BYTES - 1 characters; null counts as the empty text.
void substituteKeyNames(const char* text, char (&out)[TOOLTIP_TEXT_BYTES]);

namespace TooltipWindow {
// The one tooltip window (on the screen between open and close).
Tooltip& window();
// What the window shows, for the units' hint code.
void setText(const char* text);
void setBar(int32_t bar, int32_t value, int32_t percent);
void setDoubleBar(int32_t bar, int32_t value, int32_t percent, int32_t secondValue, int32_t secondPercent);
} // namespace TooltipWindow
