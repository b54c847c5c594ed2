/*
 * Draws a tinted panel with an edge of small pieces. The constructor works out the whole geometry
 * once, rounded down to whole pieces, and draw only reads it. setColour stores the tint for the
 * next draw; until it is called the tint is black.
 */
#include "menu/widgets/menu_frame.h"

#include "draw/screen_desc.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"

namespace {
// The edge pieces are this many pixels on a side.
constexpr int32_t PIECE = 5;
// Frames of "ramka.pck".
enum FramePiece : int32_t {
    // These values go straight to SpritePack::draw as frame numbers, so their order must stay that
    // of the pack.
    TOP_LEFT,
    TOP,
    TOP_RIGHT,
    LEFT,
    RIGHT,
    BOTTOM_LEFT,
    BOTTOM,
    BOTTOM_RIGHT,
};
} // namespace

MenuFrame::MenuFrame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : left_(x1), top_(y1) {
    // Integer division drops the remainder: x1 10 and x2 63 give dx 50, innerX_ 15 and innerWidth_
    // 40.
    const int32_t dx = PIECE * ((x2 - x1) / PIECE);
    const int32_t dy = PIECE * ((y2 - y1) / PIECE);
    tooSmall_ = dx < 0 || dy < 0;
    right_ = x1 + dx - 2 * PIECE;
    bottom_ = y1 + dy - 2 * PIECE;
    innerX_ = x1 + PIECE;
    innerY_ = y1 + PIECE;
    innerWidth_ = dx - 2 * PIECE;
    innerHeight_ = dy - 2 * PIECE;
}

void MenuFrame::setColour(uint8_t r, uint8_t g, uint8_t b) {
    tint_[0] = r;
    tint_[1] = g;
    tint_[2] = b;
}

void MenuFrame::draw() {
    if (tooSmall_ || g_menuScreen == nullptr)
        return;
    const int32_t width = innerWidth_ + 2 * PIECE;
    const int32_t height = innerHeight_ + 2 * PIECE;
    // Blended before the pieces are drawn, so that the tint does not cover the edge.
    g_menuScreen->draw.blendRect(left_, top_, width, height,
                                 displayColour(*g_menuScreen, tint_[0], tint_[1], tint_[2]));
    SpritePack& pieces = menuPack(PACK_RAMKA);
    pieces.draw(TOP_LEFT, left_, top_);
    // right_ - left_ is a multiple of PIECE, so the last step ends exactly at right_.
    for (int32_t x = left_; x < right_; x += PIECE)
        pieces.draw(TOP, x, top_);
    pieces.draw(TOP_RIGHT, right_ - PIECE, top_);
    for (int32_t y = top_; y < bottom_; y += PIECE) {
        pieces.draw(LEFT, left_, y);
        pieces.draw(RIGHT, right_ - PIECE, y);
    }
    pieces.draw(BOTTOM_LEFT, left_, bottom_ - PIECE);
    for (int32_t x = left_; x < right_; x += PIECE)
        pieces.draw(BOTTOM, x, bottom_ - PIECE);
    pieces.draw(BOTTOM_RIGHT, right_ - PIECE, bottom_ - PIECE);
}
