#pragma once
// MenuTextLines: a window of coloured, word-wrapped text lines with a scroll bar (the game room's
// chat). New text goes to the end and the window follows it; the store keeps the last
// MENU_TEXT_LINES_MAX lines, dropping the oldest MENU_TEXT_LINES_DROP at once when it is full.
#include "menu/widgets/menu_widget.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class MenuFont;
class MenuScrollBar;

constexpr int32_t MENU_TEXT_LINES_MAX = 100;
constexpr int32_t MENU_TEXT_LINES_DROP = 10;

class MenuTextLines : public MenuWidget {
  public:
    struct Line {
        uint16_t colour; // display format
        std::string text;
    };

    // Takes the scroll bar over.
    MenuTextLines(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                  std::unique_ptr<MenuScrollBar> scrollBar, MenuFont& font);
    ~MenuTextLines() override;

    int32_t kind() const override { return MENU_KIND_TEXT_LINES; }
    // Both empty the store.
    void activate() override;
    void deactivate() override;
    void draw() override;
    int32_t run() override;

    // Wraps the text to the window's width and stores its lines; the window scrolls to the end.
    void add(uint16_t colour, const char* text);

    int32_t id() const { return id_; }
    int32_t lineCount() const { return static_cast<int32_t>(lines_.size()); }
    const Line& line(int32_t index) const { return lines_[static_cast<size_t>(index)]; }
    // Rows of the window: its height in whole lines of the font.
    int32_t visibleRows() const;
    MenuScrollBar& scrollBar() { return *scrollBar_; }

  private:
    void store(uint16_t colour, const char* text, size_t length);
    int32_t textWidth(const char* text, size_t length) const;

    int32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t w_;
    int32_t h_;
    std::deque<Line> lines_;
    MenuFont& font_;
    std::unique_ptr<MenuScrollBar> scrollBar_;
};
