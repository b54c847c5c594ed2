/*
 * Gives buttons their frames, their click sound and their place in the window's hit mask.
 * Attaching stamps the shape into the mask and shows frame 0, and detaching undoes both. Frame
 * changes draw nothing themselves: they mark rectangles of the owner window for redrawing, and
 * draw later paints the current frame into the window's image.
 */
#include "game/view/controls/button.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/heap/tagged_heap.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/view/sound_ref.h"
#include "game/view/view.h"

#include <cstring>

namespace {
void playInterfaceClick() {
    const SoundRef* click = interfaceClickSound();
    if (click != nullptr && click->scheme != nullptr)
        SoundSystem::play(click->scheme, click->volume, click->delay);
}

// Never null, because the setter puts the default back for null; playClickSound can therefore call
// it unchecked.
ClickSoundPlayer g_clickPlayer = playInterfaceClick;
} // namespace

void setClickSoundPlayer(ClickSoundPlayer player) {
    g_clickPlayer = player != nullptr ? player : playInterfaceClick;
}

void playClickSound() {
    g_clickPlayer();
}

Button::Button(uint8_t controlId, int32_t atX, int32_t atY, int32_t count,
               const SpriteFrame* const* frameArray, const uint16_t* framePalette, uint32_t key, int32_t hint)
    : palette(framePalette), hotKey(key) {
    id = controlId;
    x = atX;
    y = atY;
    hintId = hint;
    if (frameArray == nullptr || count <= 0)
        return;
    // The size is computed in 64 bits so that a huge count is caught by the next test instead of
    // wrapping in the allocator's 32-bit argument.
    const auto bytes = static_cast<uint64_t>(count) * sizeof(const SpriteFrame*);
    if (bytes > UINT32_MAX)
        return;
    frames =
        static_cast<const SpriteFrame**>(KZ_mem_alloc(static_cast<uint32_t>(bytes), "%s", BUTTON_FRAMES_TAG));
    if (frames == nullptr)
        return;
    std::memcpy(static_cast<void*>(frames), frameArray, bytes);
    // Set only after the copy succeeded. On every earlier return the count stays 0, so validFrame
    // refuses each index and never reads the null array.
    frameCount = count;
}

Button::~Button() {
    KZ_mem_free(static_cast<void*>(frames));
}

bool Button::frameRect(uint8_t index, PixelRect* rect) const {
    if (!validFrame(index))
        return false;
    const SpriteFrameHeader header = readSpriteFrameHeader(frames[index]->header);
    rect->left = x + header.offsetX;
    rect->top = y + header.offsetY;
    // Right and bottom are inclusive: x 10, offset 2 and width 5 give columns 12 to 16.
    rect->right = rect->left + header.width - 1;
    rect->bottom = rect->top + header.height - 1;
    return true;
}

void Button::setFrame(int32_t index) {
    const auto next = static_cast<uint8_t>(index);
    if (next == currentFrame)
        return;
    PixelRect area{};
    // The old frame's area is marked before the index changes, as frames may differ in size and
    // offset.
    if (owner != nullptr && frameRect(currentFrame, &area))
        owner->invalidateRect(area.left, area.top, area.right, area.bottom);
    currentFrame = next;
    if (owner != nullptr && frameRect(currentFrame, &area))
        owner->invalidateRect(area.left, area.top, area.right, area.bottom);
}

void Button::onAttach(int32_t) {
    if (owner != nullptr && owner->hitMask != nullptr) {
        // Opens the clip to the whole window so that the full silhouette reaches the mask.
        owner->target.clipLeft = 0;
        owner->target.clipTop = 0;
        owner->target.clipRight = owner->width() - 1;
        owner->target.clipBottom = owner->height() - 1;
        ScreenDesc* screen = Screen::desc();
        if (shape != nullptr && screen != nullptr)
            screen->draw.drawSpriteSilhouette8(x, y, shape, id, &owner->target, owner->hitMask);
    }
    setFrame(0);
}

void Button::onDetach() {
    if (owner != nullptr)
        owner->replaceMaskId(id, 0);
    // Relies on the owner still being set, otherwise the vanished frame's area would not be
    // redrawn.
    setFrame(BUTTON_NO_FRAME);
}

void Button::draw() {
    if (owner == nullptr || owner->pixels == nullptr || !validFrame(currentFrame) || owner->clipEmpty())
        return;
    ScreenDesc* screen = Screen::desc();
    if (screen != nullptr)
        screen->draw.drawSpriteToImage(x, y, frames[currentFrame], palette, &owner->target);
}

int32_t Button::cursorAt(int32_t, int32_t, CursorAnswer* answer) {
    *answer = CursorAnswer{.index = 0, .subAnimation = 1, .direction = 0};
    return 1;
}
