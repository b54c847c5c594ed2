#pragma once
// ScreenElement: a picture or text drawn over the battlefield without a window of its own (the
// countdown timer, the pause indicator, message lines). It is drawn straight into the work picture
// where the screen presents blocks under it, and into every window picture that lies below it.
#include <cstdint>

struct SpriteFrame;
class Window;

// A pixel rectangle with inclusive corners.
struct PixelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    bool empty() const { return right < left || bottom < top; }
    bool operator==(const PixelRect&) const = default;
};

// The rectangle widened to whole 16 x 8 blocks: left and top down, right to 16k + 15, bottom to 8k + 7.
constexpr PixelRect roundRectToBlocks(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left & ~15, top & ~7, right | 15, bottom | 7};
}

// The overlap of two rectangles; empty (right < left or bottom < top) when they do not meet.
constexpr PixelRect intersectRects(const PixelRect& a, const PixelRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

class ScreenElement {
  public:
    virtual ~ScreenElement() = default;

    virtual void tick(uint32_t tickRan);
    // Draws into the work picture over every run of blocks under it that the present will copy.
    virtual void drawDirect();
    virtual void drawIntoWindow(Window& window);
    virtual void invalidate();
    virtual void onAdded();
    virtual void onRemoved();
    // The screen planes that the blocks drawn over by drawDirect get.
    virtual uint8_t planesAfterDraw() const;
    virtual void drawPicture();
    virtual void drawPictureInto(Window& window);

    // Invalidates, moves position and rectangle, invalidates again.
    void moveBy(int32_t dx, int32_t dy);
    // Sets position, rectangle (widened to blocks), picture and palette without invalidating.
    void set(int32_t atX, int32_t atY, const PixelRect& rect, const SpriteFrame* newPicture,
             const uint16_t* newPalette);
    // Places the picture at (x, y), the rectangle from its frame header.
    void place(int32_t atX, int32_t atY, const SpriteFrame* newPicture, const uint16_t* newPalette);
    // Replaces the picture, the rectangle following its frame header at the same position.
    void setPicture(const SpriteFrame* newPicture, const uint16_t* newPalette);

    // True between Screen::addElement and Screen::removeElement.
    bool onScreen() const { return listed; }
    PixelRect rect() const { return {left, top, right, bottom}; }

    ScreenElement* higher = nullptr; // links of the screen's element list
    ScreenElement* lower = nullptr;
    bool listed = false;
    int32_t left = 0; // screen rectangle, widened to blocks
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    int32_t x = 0; // screen position of the picture
    int32_t y = 0;
    const SpriteFrame* picture = nullptr;
    const uint16_t* palette = nullptr;
    int32_t layer = 0; // set by Screen::addElement

  protected:
    // Whether there is anything to draw; text elements answer from their font.
    virtual bool hasPicture() const { return picture != nullptr; }
};
