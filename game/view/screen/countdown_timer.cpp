/*
 * Shows one countdown on behalf of several owners, each a bit in ownerBits. show records the
 * owner, gives way to a higher one, and either refreshes the value or sets up font, position and
 * block rectangle before it joins the element list. Drawing formats the stored value anew each
 * time, and hide takes the element off the screen once no owner bit is left.
 */
#include "game/view/screen/countdown_timer.h"

#include "engine/font/font.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"

#include <cstdio>

CountdownTimer countdownTimer;

CountdownPlace CountdownTimer::placeText(int32_t atX, int32_t atY, const Font* font) {
    PixelRect covered{atX, atY, atX, atY};
    if (font != nullptr) {
        TextRect text{};
        // A fixed sample text is measured, so the rectangle does not depend on the value being
        // shown.
        measureTextRect(atX, atY, "00:00", *font, &text, ALIGN_CENTRE, 0);
        if (text.right >= text.left && text.bottom >= text.top)
            covered = {text.left, text.top, text.right, text.bottom};
    }
    // A text that would begin left of the screen moves right by what it lacks, its rectangle with it.
    const int32_t shift = covered.left < 0 ? -covered.left : 0;
    // Example: at atX 10, a text measured as -8..27 lacks 8 pixels, so the centre becomes 18 and
    // the rectangle 0..35.
    return {.x = atX + shift,
            .covered = {covered.left + shift, covered.top, covered.right + shift, covered.bottom}};
}

void CountdownTimer::format(int32_t countdown, char (&text)[COUNTDOWN_TEXT_BYTES]) {
    // Whole seconds, rounded down: 1874 / 25 = 74, shown as " 1:14", while 24 already shows "
    // 0:00".
    const int32_t seconds = (countdown > 0 ? countdown : 0) / 25;
    std::snprintf(text, sizeof text, "%2i:%02i", seconds / 60, seconds % 60);
}

// ownerBit must be a single bit, since ownerBit - 1 then covers the lower owners. With owners 2
// and 4 recorded, a call by 2 computes 6 & ~3 = 4 and returns. Its value is dropped, so it appears
// only when that owner calls again after 4 has hidden.
void CountdownTimer::show(int32_t atX, int32_t atY, uint32_t ownerBit, int32_t colour, int32_t newValue,
                          int32_t atLayer) {
    ownerBits |= ownerBit;
    // A higher owner is showing its own countdown.
    if ((ownerBits & ~(ownerBit | (ownerBit - 1))) != 0)
        return;
    // While on screen, the timer keeps its first position, rectangle and layer; new ones take
    // effect only after it has been hidden.
    if (onScreen()) {
        value = newValue;
        colourIndex = colour;
        invalidate();
        return;
    }
    value = newValue;
    colourIndex = colour;
    font = interfaceFont();
    palette = userPalette(colour);
    const CountdownPlace place = placeText(atX, atY, font);
    x = place.x;
    y = atY;
    const PixelRect widened =
        roundRectToBlocks(place.covered.left, place.covered.top, place.covered.right, place.covered.bottom);
    left = widened.left;
    top = widened.top;
    right = widened.right;
    bottom = widened.bottom;
    Screen::addElement(*this, atLayer);
}

void CountdownTimer::hide(uint32_t ownerBit) {
    ownerBits &= ~ownerBit;
    if (ownerBits != 0 || !onScreen())
        return;
    // Removal comes first because it calls onRemoved, which thus still finds the font and
    // rectangle set. The null font then makes hasPicture false and both draw methods return at
    // once.
    Screen::removeElement(*this);
    font = nullptr;
    picture = nullptr;
    palette = nullptr;
    right = -1;
    bottom = -1;
}

void CountdownTimer::drawPicture() {
    if (font == nullptr)
        return;
    char text[COUNTDOWN_TEXT_BYTES];
    format(value, text);
    drawText(x, y, text, *font, userPalette(colourIndex), ALIGN_CENTRE, 0);
}

void CountdownTimer::drawPictureInto(Window& window) {
    if (font == nullptr || window.clipEmpty())
        return;
    char text[COUNTDOWN_TEXT_BYTES];
    format(value, text);
    // Screen coordinates become window coordinates: x 18 in a window whose left is 16 is drawn at
    // 2.
    window.drawText(x - window.left, y - window.top, text, *font, userPalette(colourIndex), ALIGN_CENTRE, 0);
}

void showCountdownTimer(uint32_t ownerBit, int32_t value, int32_t colourIndex) {
    countdownTimer.show(COUNTDOWN_X, COUNTDOWN_Y, ownerBit, colourIndex, value, LAYER_COUNTDOWN);
}

void hideCountdownTimer(uint32_t ownerBit) {
    countdownTimer.hide(ownerBit);
}
