#pragma once
// MenuTextLabel: one line of text in a box, left-aligned or centred, in one colour; it can carry a
// mouse region of its own (a clickable caption).
#include "menu/widgets/menu_widget.h"

#include <cstdint>
#include <optional>
#include <string>

class MenuFont;

constexpr uint32_t MENU_LABEL_NO_REGION = 0xFFFFFFFF;

class MenuTextLabel : public MenuWidget {
  public:
    // In "font_phermes", white, not centred, visible; a null text shows nothing.
    MenuTextLabel(int32_t x, int32_t y, int32_t w, int32_t h, const char* text);
    ~MenuTextLabel() override;

    void draw() override;

    // A null text shows nothing; an equal text changes nothing.
    void setText(const char* text);
    // A region over the label (removed when the label goes).
    void setRegion(uint32_t id, uint32_t eventMask);
    void setColour(uint8_t r, uint8_t g, uint8_t b);
    void setColourRaw(uint16_t colour) { colour_ = colour; }
    void setCentred(bool centred) { centred_ = centred; }
    void setVisible(bool visible) { visible_ = visible; }
    void setFont(MenuFont& font) { font_ = &font; }

    const char* text() const { return text_ ? text_->c_str() : nullptr; }
    uint16_t colour() const { return colour_; }

  private:
    MenuFont* font_;
    std::optional<std::string> text_;
    uint16_t colour_;
    bool centred_ = false;
    int32_t x_;
    int32_t y_;
    int32_t w_;
    int32_t h_;
    bool visible_ = true;
    uint32_t regionId_ = MENU_LABEL_NO_REGION;
};
