/*
 * Draws a sprite along two paths: straight into the work picture, for the runs of blocks about to
 * be presented, and into the picture of a window. Both paths narrow a clip that others share, draw
 * the whole sprite at its position and put the clip back. A change becomes visible through
 * invalidate(), which marks blocks on the screen and interface grids for later drawing. moveBy()
 * and setPicture() call it themselves, whereas set() and place() leave that to the caller.
 */
#include "game/view/screen/screen_element.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"

void ScreenElement::tick(uint32_t) {}

void ScreenElement::drawDirect() {
    ScreenDesc* screen = Screen::desc();
    if (!hasPicture() || screen == nullptr)
        return;
    BlockGrid& grid = Screen::screenGrid();
    BlockEitherSearch run{};
    run.maskA = SCREEN_PRESENT;
    run.maskB = SCREEN_PRESENT_ALL;
    // Block range with exclusive ends: with 16-pixel blocks, pixels 32 to 63 give blocks 2 up to
    // but not including 4.
    run.rangeLeft = left >> BLOCK_WIDTH_SHIFT;
    run.rangeTop = top >> BLOCK_HEIGHT_SHIFT;
    run.rangeRight = (right >> BLOCK_WIDTH_SHIFT) + 1;
    run.rangeBottom = (bottom >> BLOCK_HEIGHT_SHIFT) + 1;
    const int32_t savedClip[4] = {screen->clipLeft, screen->clipTop, screen->clipRight, screen->clipBottom};
    for (uint32_t found = grid.firstRunEither(&run); found != 0; found = grid.nextRunEither(&run)) {
        // A run the present copies only where the back-end saw changes must now be copied whole.
        if (run.foundBits == SCREEN_PRESENT)
            screen->draw.applyLightMap(run.left, run.top, run.right, run.bottom);
        screen->clipLeft = run.left;
        screen->clipTop = run.top;
        screen->clipRight = run.right;
        screen->clipBottom = run.bottom;
        drawPicture();
        // Marked on a plane of its own, so the present planes that the search tests stay as they
        // are until the loop ends.
        grid.markRect(SCREEN_SCRATCH, run.left, run.top, run.right, run.bottom);
    }
    screen->clipLeft = savedClip[0];
    screen->clipTop = savedClip[1];
    screen->clipRight = savedClip[2];
    screen->clipBottom = savedClip[3];
    // The blocks drawn over lose the scratch plane and get what the element asks for.
    replacePlanes(grid, rect(), SCREEN_SCRATCH, static_cast<uint8_t>(~SCREEN_SCRATCH), planesAfterDraw());
}

void ScreenElement::drawIntoWindow(Window& window) {
    // Window::redraw() hands the same window to one element after another, so each must find the
    // run's full clip again.
    const ImageTarget saved = window.target;
    window.narrowClip(left, top, right, bottom);
    if (!window.clipEmpty())
        drawPictureInto(window);
    window.target = saved;
}

void ScreenElement::invalidate() {
    Screen::markScreenBelowWindows(SCREEN_RESTORE | SCREEN_PRESENT, rect());
    Screen::markInterfaceBelowWindows(INTERFACE_REDRAW, rect(), layer);
}

void ScreenElement::onAdded() {
    invalidate();
}

void ScreenElement::onRemoved() {
    invalidate();
}

// Light is already applied when the picture goes in, so SCREEN_PRESENT_ALL makes presentBlocks()
// copy these blocks with presentRect() and not light them again.
uint8_t ScreenElement::planesAfterDraw() const {
    return SCREEN_DRAWN | SCREEN_PRESENT_ALL;
}

void ScreenElement::drawPicture() {
    ScreenDesc* screen = Screen::desc();
    if (picture != nullptr && screen != nullptr)
        screen->draw.drawSpriteRle7(x, y, palette, picture);
}

void ScreenElement::drawPictureInto(Window& window) {
    ScreenDesc* screen = Screen::desc();
    if (picture != nullptr && screen != nullptr && !window.clipEmpty())
        screen->draw.drawSpriteToImage(x - window.left, y - window.top, picture, palette, &window.target);
}

// The first call marks the place being left, the second the new one; without the first the old
// picture would stay visible.
void ScreenElement::moveBy(int32_t dx, int32_t dy) {
    invalidate();
    x += dx;
    y += dy;
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    invalidate();
}

void ScreenElement::set(int32_t atX, int32_t atY, const PixelRect& area, const SpriteFrame* newPicture,
                        const uint16_t* newPalette) {
    x = atX;
    y = atY;
    const PixelRect widened = roundRectToBlocks(area.left, area.top, area.right, area.bottom);
    left = widened.left;
    top = widened.top;
    right = widened.right;
    bottom = widened.bottom;
    picture = newPicture;
    palette = newPalette;
}

namespace {
// The blocks a frame covers when drawn at (x, y).
PixelRect frameRect(int32_t x, int32_t y, const SpriteFrame* frame) {
    const SpriteFrameHeader header = readSpriteFrameHeader(spriteBytes(frame));
    const int32_t frameLeft = x + header.offsetX;
    const int32_t frameTop = y + header.offsetY;
    // A frame at x 100 with offset -4 and width 24 covers 96 to 119, widened to 96 to 127.
    return roundRectToBlocks(frameLeft, frameTop, frameLeft + header.width - 1, frameTop + header.height - 1);
}
} // namespace

void ScreenElement::place(int32_t atX, int32_t atY, const SpriteFrame* newPicture,
                          const uint16_t* newPalette) {
    x = atX;
    y = atY;
    picture = newPicture;
    palette = newPalette;
    // Without a picture the old rectangle stays, so setPicture(nullptr) still marks the area to be
    // cleared.
    if (newPicture == nullptr)
        return;
    const PixelRect covered = frameRect(atX, atY, newPicture);
    left = covered.left;
    top = covered.top;
    right = covered.right;
    bottom = covered.bottom;
}

void ScreenElement::setPicture(const SpriteFrame* newPicture, const uint16_t* newPalette) {
    invalidate();
    place(x, y, newPicture, newPalette);
    invalidate();
}
