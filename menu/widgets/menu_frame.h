#pragma once
// MenuFrame: a framed panel: its inside blended half-way with a tint, its edge drawn from the eight
// pieces of "ramka.pck" (four corners, then the edges repeated every 5 pixels). Sizes are rounded down
// to whole pieces; a frame whose corners are given in reverse order is too small and draws nothing.
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class MenuFrame : public MenuWidget {
  public:
    MenuFrame(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    void draw() override;
    void setColour(uint8_t r, uint8_t g, uint8_t b);

    bool tooSmall() const { return tooSmall_; }
    // The rectangle inside the edge pieces.
    int32_t innerX() const { return innerX_; }
    int32_t innerY() const { return innerY_; }
    int32_t innerWidth() const { return innerWidth_; }
    int32_t innerHeight() const { return innerHeight_; }

  private:
    int32_t left_;
    int32_t top_;
    int32_t right_;
    int32_t bottom_;
    int32_t innerX_;
    int32_t innerY_;
    int32_t innerWidth_;
    int32_t innerHeight_;
    bool tooSmall_ = false;
    uint8_t tint_[3] = {0, 0, 0};
};
