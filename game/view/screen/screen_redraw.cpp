// The screen manager's frame: the map view when due, the window pictures, and the presentation of the
// changed blocks, the window pictures and the software cursor.
#include "draw/image_target.h"
#include "draw/screen_desc.h"
#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/screen_local.h"
#include "platform/ddraw/ddraw.h"

namespace {
bool applicationActive() {
    if (hostContext == nullptr || hostContext->window == nullptr)
        return true;
    return hostContext->window->active != 0;
}

void invalidateEveryWindow() {
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        w->invalidateAll();
}

void waitForVerticalBlank(ScreenDesc& screen) {
    if (screen.directDraw != nullptr)
        screen.directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
}

PixelRect wholeScreen() {
    return {0, 0, g_screen.width - 1, g_screen.height - 1};
}

// The cursor's rectangle on the screen; empty when there is no cursor sprite.
PixelRect cursorRect() {
    PixelRect rect{0, 0, -1, -1};
    if (!MouseCursor::rect(&rect.left, &rect.top, &rect.right, &rect.bottom))
        return {0, 0, -1, -1};
    return rect;
}

BlockEitherSearch presentSearch(const PixelRect& rect) {
    BlockEitherSearch run{};
    run.maskA = SCREEN_PRESENT;
    run.maskB = SCREEN_PRESENT_ALL;
    run.rangeLeft = rect.left >> BLOCK_WIDTH_SHIFT;
    run.rangeTop = rect.top >> BLOCK_HEIGHT_SHIFT;
    run.rangeRight = (rect.right >> BLOCK_WIDTH_SHIFT) + 1;
    run.rangeBottom = (rect.bottom >> BLOCK_HEIGHT_SHIFT) + 1;
    return run;
}

// Copies the changed blocks of the work picture to the locked display.
void presentBlocks(ScreenDesc& screen) {
    BlockGrid& grid = g_screen.screenGrid;
    for (ScreenElement* e = g_screen.elementBottom; e != nullptr; e = e->higher)
        e->drawDirect();

    // The cursor is drawn into the work picture over the runs presented under it, so that it never
    // flickers; its blocks are then presented whole.
    const PixelRect cursor = intersectRects(cursorRect(), wholeScreen());
    if (!cursor.empty()) {
        BlockEitherSearch run = presentSearch(cursor);
        for (uint32_t found = grid.firstRunEither(&run); found != 0; found = grid.nextRunEither(&run)) {
            if (run.foundBits == SCREEN_PRESENT)
                screen.draw.applyLightMap(run.left, run.top, run.right, run.bottom);
            MouseCursor::composeIntoRun(run.left, run.top, run.right, run.bottom);
            grid.markRect(SCREEN_SCRATCH, run.left, run.top, run.right, run.bottom);
        }
        replacePlanes(grid, cursor, SCREEN_SCRATCH, static_cast<uint8_t>(~SCREEN_SCRATCH),
                      SCREEN_DRAWN | SCREEN_PRESENT_ALL);
    }

    BlockEitherSearch run = presentSearch(wholeScreen());
    for (uint32_t found = grid.firstRunEither(&run); found != 0; found = grid.nextRunEither(&run)) {
        if (run.foundBits == SCREEN_PRESENT)
            screen.draw.presentRectLit(run.left, run.top, run.right, run.bottom);
        else
            screen.draw.presentRect(run.left, run.top, run.right - run.left + 1, run.bottom - run.top + 1);
    }
    // One-frame overlays are restored and presented again in the next frame.
    replacePlanes(grid, wholeScreen(), SCREEN_ONE_FRAME, static_cast<uint8_t>(~SCREEN_ONE_FRAME),
                  SCREEN_RESTORE | SCREEN_PRESENT);
}
} // namespace

void Screen::redraw(uint32_t tickRan) {
    const bool active = applicationActive();
    if (active && g_screen.wasInactive) {
        g_screen.wasInactive = false;
        tickRan = 0;
        invalidateEveryWindow();
        g_screen.invalidateWindows = false;
    } else if (g_screen.invalidateWindows) {
        invalidateEveryWindow();
        g_screen.invalidateWindows = false;
        g_screen.fullMapRedraw = true;
    }

    uint32_t threshold = MAP_SKIP_TICKS;
    if (Replay::clockStandsStill())
        threshold = MAP_SKIP_TICKS_REPLAY_STILL;
    else if (session.networkGame != 0)
        threshold = MAP_SKIP_TICKS_NETWORK;
    // Frames that carry a world tick leave the map to the frames between ticks unless it is overdue.
    const uint32_t tick = session.tickCount;
    const bool mapDrawn =
        !(tickRan != 0 && tick - g_screen.lastMapTick <= threshold && !g_screen.fullMapRedraw);
    if (mapDrawn) {
        g_screen.fullMapRedraw = false;
        g_screen.lastMapTick = tick;
        MapView::redraw();
        for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
            w->afterMapDrawn();
    }

    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        w->redraw();

    if (!active) {
        g_screen.wasInactive = true;
        return;
    }
    ScreenDesc* screen = desc();
    if (screen == nullptr || screen->draw.lockPrimarySurface() == 0)
        return;
    if (!Replay::clockStandsStill())
        waitForVerticalBlank(*screen);
    if (mapDrawn)
        presentBlocks(*screen);
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        w->present();
    MouseCursor::draw();
    screen->draw.unlockPrimarySurface();
}

PixelRect cursorBlitOverlap(const PixelRect& blit, const PixelRect& cursor, int32_t screenWidth,
                            int32_t screenHeight) {
    return intersectRects(intersectRects(blit, cursor), {0, 0, screenWidth - 1, screenHeight - 1});
}

void Screen::blitWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t windowX,
                            int32_t windowY, ImageTarget& target) {
    ScreenDesc* screen = desc();
    if (screen == nullptr || width <= 0 || height <= 0)
        return;
    // Windows may lie partly off the screen: only the part on the display is copied.
    const PixelRect wanted{windowX + x, windowY + y, windowX + x + width - 1, windowY + y + height - 1};
    const PixelRect onScreen = intersectRects(wanted, wholeScreen());
    if (onScreen.empty())
        return;
    const int32_t srcX = onScreen.left - windowX;
    const int32_t srcY = onScreen.top - windowY;
    const int32_t w = onScreen.right - onScreen.left + 1;
    const int32_t h = onScreen.bottom - onScreen.top + 1;
    const PixelRect overlap = cursorBlitOverlap(onScreen, cursorRect(), g_screen.width, g_screen.height);
    if (!overlap.empty())
        MouseCursor::composeIntoBlit(overlap.left, overlap.top, overlap.right, overlap.bottom, windowX,
                                     windowY, &target);
    screen->draw.copyImageToScreen(srcX, srcY, w, h, onScreen.left, onScreen.top, target.pitch,
                                   target.pixels);
    if (!overlap.empty())
        MouseCursor::restoreAfterBlit(overlap.left, overlap.top, overlap.right, overlap.bottom, windowX,
                                      windowY, &target);
}
