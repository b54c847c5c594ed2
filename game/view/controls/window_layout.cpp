// The window's layout operations: controls placed by the rectangles of its interface resource.
#include "draw/sprite_frame.h"
#include "game/view/controls/check_button.h"
#include "game/view/controls/push_button.h"
#include "game/view/controls/static_text.h"
#include "game/view/screen/window.h"

namespace {
// A text offset inside a box: absolute window coordinates, or a per-mille share of the box's size
// from its corner (a share without the corner would put the text outside the box it is clipped to).
int32_t textOffset(int32_t value, int32_t boxStart, int32_t boxSize) {
    if (value < RELATIVE_OFFSET_BASE)
        return value;
    // A value of RELATIVE_OFFSET_BASE + 500 in a box that starts at 40 and is 200 long gives 40 +
    // 500 * 200 / 1000 = 140. The product is taken in 64 bits so that it cannot overflow before
    // the division.
    return boxStart + static_cast<int32_t>(int64_t{value - RELATIVE_OFFSET_BASE} * boxSize / 1000);
}

// Both corners belong to the rectangle, hence the + 1: left 10 and right 19 make a width of 10.
int32_t rectWidth(const PixelRect& rect) {
    return rect.right - rect.left + 1;
}
int32_t rectHeight(const PixelRect& rect) {
    return rect.bottom - rect.top + 1;
}
} // namespace

// Only the top left corner of the rectangle is used; the button is not centred in it as a check
// button is. Without a rectangle for the index nothing is created and the result is null.
PushButton* Window::addPushButton(uint8_t controlId, int32_t index, int32_t controlLayer, int32_t frameCount,
                                  const SpriteFrame* const* frames, const SpriteFrame* shape,
                                  const uint16_t* palette, uint32_t hotKey, int32_t hint) {
    const PixelRect* box = layoutRect(index);
    if (box == nullptr)
        return nullptr;
    auto* button = new PushButton(controlId, box->left, box->top, frameCount, frames, palette, hotKey, hint);
    // Set before addControl, so that the button is complete when the window takes it.
    button->shape = shape;
    addControl(*button, 0, controlLayer, 0);
    return button;
}

CheckButton* Window::addCheckButton(uint8_t controlId, int32_t index, int32_t controlLayer,
                                    int32_t frameCount, const SpriteFrame* const* frames,
                                    const SpriteFrame* shape, const uint16_t* palette, uint32_t hotKey,
                                    int32_t hint) {
    const PixelRect* box = layoutRect(index);
    if (box == nullptr)
        return nullptr;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    // Only the first frame is measured, so every frame is drawn from the corner that centres that
    // one. Without it the size stays 0.
    if (frames != nullptr && frameCount > 0 && frames[0] != nullptr) {
        const SpriteFrameHeader header = readSpriteFrameHeader(frames[0]->header);
        frameWidth = header.width;
        frameHeight = header.height;
    }
    // Centres the frame between inclusive corners: left 10, right 49 and a frame 20 wide give (10
    // + 49 - 20) / 2 + 1 = 20, so it covers 20 to 39 with 10 pixels free on each side.
    const int32_t atX = (box->left + box->right - frameWidth) / 2 + 1;
    const int32_t atY = (box->top + box->bottom - frameHeight) / 2 + 1;
    auto* button = new CheckButton(controlId, atX, atY, frameCount, frames, palette, hotKey, hint);
    button->shape = shape;
    addControl(*button, 0, controlLayer, 0);
    return button;
}

StaticText* Window::addStaticInRect(uint8_t controlId, int32_t index, int32_t textX, int32_t textY,
                                    int32_t controlLayer, const char* text, const Font* font,
                                    const uint16_t* colours, int32_t hint) {
    const PixelRect* box = layoutRect(index);
    if (box == nullptr)
        return nullptr;
    auto* label = new StaticText(controlId, box->left, box->top, rectWidth(*box), rectHeight(*box),
                                 textOffset(textX, box->left, rectWidth(*box)),
                                 textOffset(textY, box->top, rectHeight(*box)), hint, 2);
    addControl(*label, 0, controlLayer, 0);
    // The text comes after addControl because setText can mark the box only through an owner.
    label->setText(text, font, colours);
    return label;
}

// The box comes from one rectangle and the text position from the corner of another, whose size
// plays no part. That corner passes through textOffset as an absolute position as long as it is
// below RELATIVE_OFFSET_BASE. Null when either rectangle is absent.
StaticText* Window::addStaticBetween(uint8_t controlId, int32_t index, int32_t offsetIndex,
                                     int32_t controlLayer, const char* text, const Font* font,
                                     const uint16_t* colours, int32_t hint) {
    const PixelRect* offsetBox = layoutRect(offsetIndex);
    if (offsetBox == nullptr)
        return nullptr;
    return addStaticInRect(controlId, index, offsetBox->left, offsetBox->top, controlLayer, text, font,
                           colours, hint);
}
