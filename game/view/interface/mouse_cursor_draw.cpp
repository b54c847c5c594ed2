// The software cursor: drawn straight onto the locked display over a save-under of the pixels it
// covers, restored row by row as it moves, and kept over whatever the present and the window blits
// copy to the display under it, so that it never flickers.
#include "draw/image_target.h"
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/input/input.h"
#include "game/view/interface/mouse_cursor_local.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr PixelRect NO_RECT{0, 0, -1, -1};

uint16_t* savedNow() {
    return g_mouseCursor.saved[g_mouseCursor.current];
}

// A screen row of the locked display.
uint16_t* displayRow(const ScreenDesc& screen, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(screen.surfacePixels) +
                                       static_cast<ptrdiff_t>(y) * screen.lockedPitch);
}

// A screen row of the work picture; rows from the wrap row on lie one screen earlier in the ring.
uint16_t* workRow(const ScreenDesc& screen, int32_t y) {
    const int64_t screenBytes = int64_t{screen.height} * screen.pitch;
    const int64_t offset =
        screen.ringOrigin + int64_t{y} * screen.pitch - (y >= screen.wrapRow ? screenBytes : 0);
    return screen.workBuffer + offset / 2;
}

// The screen rectangle of a sprite with its origin at (x, y): its first 64 rows and columns, cut to
// the screen.
PixelRect spriteRect(const SpriteFrame* sprite, int32_t x, int32_t y, const ScreenDesc& screen) {
    if (sprite == nullptr)
        return NO_RECT;
    const int32_t left = x + spriteOffsetX(sprite);
    const int32_t top = y + spriteOffsetY(sprite);
    const int32_t width = std::min<int32_t>(spriteWidth(sprite), MOUSE_SAVE_SIZE);
    const int32_t height = std::min<int32_t>(spriteHeight(sprite), MOUSE_SAVE_SIZE);
    if (width <= 0 || height <= 0)
        return NO_RECT;
    return intersectRects({left, top, left + width - 1, top + height - 1},
                          {0, 0, screen.width - 1, screen.height - 1});
}

// Draws the last drawn sprite into the scratch picture, whose (0, 0) is the covered rectangle's
// top-left corner, within the rectangle `clip` of scratch coordinates only.
void composeScratch(ScreenDesc& screen, const PixelRect& clip) {
    const PixelRect& covered = g_mouseCursor.covered;
    ImageTarget target{.pixels = g_mouseCursor.scratch,
                       .pitch = MOUSE_SAVE_SIZE,
                       .clipLeft = clip.left,
                       .clipTop = clip.top,
                       .clipRight = clip.right,
                       .clipBottom = clip.bottom};
    screen.draw.drawSpriteToImage(g_mouseCursor.x - covered.left, g_mouseCursor.y - covered.top,
                                  g_mouseCursor.sprite, g_mouseCursor.palette, &target);
}

// The part of a rectangle that the save-under holds; empty without a cursor on the screen.
PixelRect coveredPart(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (g_mouseCursor.sprite == nullptr)
        return NO_RECT;
    return intersectRects({left, top, right, bottom}, g_mouseCursor.covered);
}

} // namespace

bool MouseCursor::rect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    const PixelRect shown = g_mouseCursor.sprite != nullptr ? g_mouseCursor.covered : NO_RECT;
    *left = shown.left;
    *top = shown.top;
    *right = shown.right;
    *bottom = shown.bottom;
    return !shown.empty();
}

void MouseCursor::draw() {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || screen->surfacePixels == nullptr)
        return;
    const int32_t x = mouseInput.x;
    const int32_t y = mouseInput.y;
    CursorAnswer answer;
    Screen::cursorAt(x, y, &answer);
    set(answer.index, answer.subAnimation, answer.direction);
    const MouseCursorFrame chosen = mouseCursorFrame(g_mouseCursor.choice, timeGetTime());
    MouseCursorState& state = g_mouseCursor;
    if (state.drawn && chosen.sprite == state.sprite && x == state.x && y == state.y)
        return;

    const PixelRect old = state.sprite != nullptr ? state.covered : NO_RECT;
    const PixelRect next = spriteRect(chosen.sprite, x, y, *screen);
    const uint16_t* oldSaved = savedNow();
    uint16_t* nextSaved = state.saved[1 - state.current];
    state.sprite = chosen.sprite;
    state.palette = chosen.file != nullptr ? chosen.file->palette : nullptr;
    state.x = x;
    state.y = y;
    state.covered = next;
    state.drawn = true;

    // Row by row from the higher rectangle's top to the lower one's bottom: the old pixels go back
    // before the row of the new place is saved, so overlapping places save the picture, not the cursor.
    int32_t first = INT32_MAX;
    int32_t last = INT32_MIN;
    for (const PixelRect& r : {old, next}) {
        if (!r.empty()) {
            first = std::min(first, r.top);
            last = std::max(last, r.bottom);
        }
    }
    const int32_t oldWidth = old.right - old.left + 1;
    const int32_t nextWidth = next.right - next.left + 1;
    for (int32_t row = first; row <= last; ++row) {
        uint16_t* display = displayRow(*screen, row);
        if (!old.empty() && row >= old.top && row <= old.bottom)
            std::memcpy(display + old.left, oldSaved + (row - old.top) * MOUSE_SAVE_SIZE,
                        static_cast<size_t>(oldWidth) * 2);
        if (!next.empty() && row >= next.top && row <= next.bottom) {
            const int32_t r = row - next.top;
            uint16_t* saveRow = nextSaved + r * MOUSE_SAVE_SIZE;
            uint16_t* scratchRow = state.scratch + r * MOUSE_SAVE_SIZE;
            std::memcpy(saveRow, display + next.left, static_cast<size_t>(nextWidth) * 2);
            std::memcpy(scratchRow, saveRow, static_cast<size_t>(nextWidth) * 2);
            composeScratch(*screen, {0, r, nextWidth - 1, r});
            std::memcpy(display + next.left, scratchRow, static_cast<size_t>(nextWidth) * 2);
        }
    }
    state.current = 1 - state.current;
}

void MouseCursor::composeIntoRun(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ScreenDesc* screen = Screen::desc();
    const PixelRect part = coveredPart(left, top, right, bottom);
    if (screen == nullptr || part.empty())
        return;
    const PixelRect& covered = g_mouseCursor.covered;
    const int32_t width = part.right - part.left + 1;
    const int32_t height = part.bottom - part.top + 1;
    const int32_t sx = part.left - covered.left;
    const int32_t sy = part.top - covered.top;
    // The work picture now holds what lies under the cursor there: it becomes the save-under.
    screen->draw.copyRectToImage(part.left, part.top, width, height, sx, sy, MOUSE_SAVE_SIZE, savedNow());
    for (int32_t r = sy; r < sy + height; ++r)
        std::memcpy(g_mouseCursor.scratch + r * MOUSE_SAVE_SIZE + sx, savedNow() + r * MOUSE_SAVE_SIZE + sx,
                    static_cast<size_t>(width) * 2);
    composeScratch(*screen, {sx, sy, sx + width - 1, sy + height - 1});
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(workRow(*screen, part.top + r) + part.left,
                    g_mouseCursor.scratch + (sy + r) * MOUSE_SAVE_SIZE + sx, static_cast<size_t>(width) * 2);
}

void MouseCursor::composeIntoBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t windowX,
                                  int32_t windowY, ImageTarget* target) {
    ScreenDesc* screen = Screen::desc();
    const PixelRect part = coveredPart(left, top, right, bottom);
    if (screen == nullptr || target == nullptr || part.empty())
        return;
    const PixelRect& covered = g_mouseCursor.covered;
    const int32_t width = part.right - part.left + 1;
    const int32_t height = part.bottom - part.top + 1;
    screen->draw.copyImageRect(part.left - windowX, part.top - windowY, target->pitch, target->pixels,
                               part.left - covered.left, part.top - covered.top, MOUSE_SAVE_SIZE, savedNow(),
                               width, height);
    // The cursor goes into the picture within the overlap only; the picture's own clip comes back.
    const ImageTarget kept = *target;
    target->clipLeft = part.left - windowX;
    target->clipTop = part.top - windowY;
    target->clipRight = part.right - windowX;
    target->clipBottom = part.bottom - windowY;
    screen->draw.drawSpriteToImage(g_mouseCursor.x - windowX, g_mouseCursor.y - windowY, g_mouseCursor.sprite,
                                   g_mouseCursor.palette, target);
    *target = kept;
}

void MouseCursor::restoreAfterBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t windowX,
                                   int32_t windowY, ImageTarget* target) {
    ScreenDesc* screen = Screen::desc();
    const PixelRect part = coveredPart(left, top, right, bottom);
    if (screen == nullptr || target == nullptr || part.empty())
        return;
    const PixelRect& covered = g_mouseCursor.covered;
    screen->draw.copyImageRect(part.left - covered.left, part.top - covered.top, MOUSE_SAVE_SIZE, savedNow(),
                               part.left - windowX, part.top - windowY, target->pitch, target->pixels,
                               part.right - part.left + 1, part.bottom - part.top + 1);
}
