/*
 * Keeps a window as a 16-bit picture plus a hit mask with one byte per pixel that names the
 * control there. create() allocates both, inserts the mouse region and joins the screen's list;
 * destroy() undoes this. Mouse events go to the focused control, or else to the one the mask
 * names, while keys and events go down the control list. Changes only mark blocks on the interface
 * grid: redraw() later repaints the marked runs and marks them for present(), which copies them to
 * the display. The first button pressed takes capture and cursor clip, and the last one released
 * gives them back.
 */
#include "game/view/screen/window.h"

#include "draw/screen_desc.h"
#include "engine/font/font.h"
#include "engine/heap/tagged_heap.h"
#include "engine/text/text.h"
#include "game/view/screen/cursor_clip.h"
#include "game/view/screen/screen.h"

#include <algorithm>
#include <cstring>

namespace {
// The kinds that change heldButtons.
constexpr uint32_t MOUSE_BUTTON_KINDS =
    REGION_LEFT_DOWN | REGION_LEFT_UP | REGION_RIGHT_DOWN | REGION_RIGHT_UP;
// Every kind but enter and leave.
constexpr uint32_t MOUSE_ACTION_KINDS = 0x1F9;

// Turns a real event into an enter or leave for a control, with the position and the other fields
// kept.
InputEvent withKind(const InputEvent& event, uint32_t kind) {
    InputEvent copy = event;
    copy.code = kind;
    return copy;
}

// Callback for drawTextWith(): the untyped window pointer leads to the target, whose clip then
// bounds each glyph.
void drawGlyphIntoWindow(int32_t x, int32_t y, const SpriteFrame* glyph, void* window, void* colours) {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr)
        return;
    auto* target = &static_cast<Window*>(window)->target;
    screen->draw.drawSpriteToImage(x, y, glyph, colours, target);
}
} // namespace

// Id 0 means no hint and leaves the answer untouched, a negative id selects the callback, a
// positive one indexes gameTexts. An id past the end of the table still returns 1, with a null
// text.
int32_t windowHintAnswer(int32_t hintId, uint32_t windowId, int32_t controlId, HintAnswer* answer) {
    if (hintId == 0)
        return 0;
    answer->hintId = hintId;
    answer->windowId = windowId;
    answer->controlId = controlId;
    if (hintId < 0) {
        answer->kind = HINT_CALLBACK;
        answer->callback = panelHintCallback;
        return 1;
    }
    answer->kind = HINT_TEXT;
    answer->text =
        gameTexts != nullptr && static_cast<uint32_t>(hintId) < gameTextCount ? gameTexts[hintId] : nullptr;
    return 1;
}

int32_t Control::hintAt(int32_t, int32_t, HintAnswer* answer) {
    return windowHintAnswer(hintId, owner != nullptr ? owner->id() : 0, id, answer);
}

// Only the memory goes here; leaving the screen's list and the region list is the work of
// destroy(), which must come first.
Window::~Window() {
    freePicture();
}

void Window::freePicture() {
    KZ_mem_free(pixels);
    KZ_mem_free(hitMask);
    pixels = nullptr;
    hitMask = nullptr;
    // The target holds the same pixel pointer, so it is reset together with it.
    target = ImageTarget{};
}

bool Window::create(uint32_t windowId, const PixelRect& rect, int32_t atLayer, int32_t hint,
                    uint32_t isModal) {
    if (listed || rect.empty())
        return false;
    const PixelRect widened = roundRectToBlocks(rect.left, rect.top, rect.right, rect.bottom);
    // 64-bit sizes keep extreme rectangles from overflowing before the limit is tested.
    const int64_t w = int64_t{widened.right} - widened.left + 1;
    const int64_t h = int64_t{widened.bottom} - widened.top + 1;
    // The limit is on bytes, two per pixel: 640 x 480 needs 614400.
    if (w * h * 2 > INT32_MAX)
        return false;
    const auto pixelCount = static_cast<uint32_t>(w * h);
    freePicture();
    // A window without its picture or hit mask would draw into nothing: it stays off the screen.
    pixels = static_cast<uint16_t*>(KZ_mem_alloc(pixelCount * 2, "%s", WINDOW_PICTURE_TAG));
    hitMask = static_cast<uint8_t*>(KZ_mem_alloc(pixelCount, "%s", WINDOW_MASK_TAG));
    if (pixels == nullptr || hitMask == nullptr) {
        freePicture();
        return false;
    }
    // 0 in the mask means no control, so a new window has no hits until fillHitMask() is called.
    std::memset(hitMask, 0, pixelCount);
    left = widened.left;
    top = widened.top;
    right = widened.right;
    bottom = widened.bottom;
    layer = atLayer;
    // The region is a member linked into the list by address, so the window must stay where it is
    // while shown. Its priority follows the layer, which keeps mouse order in step with window
    // order.
    region = HotRegion{.id = windowId,
                       .x = left,
                       .y = top,
                       .width = static_cast<int32_t>(w),
                       .height = static_cast<int32_t>(h),
                       .flags = WINDOW_REGION_FLAGS,
                       .priority = atLayer + REGION_PRIORITY_BASE,
                       .next = nullptr};
    HotRegions::insert(&region);
    // The pitch counts pixels, not bytes, and the clip corners are inclusive.
    target = ImageTarget{.pixels = pixels,
                         .pitch = static_cast<int32_t>(w),
                         .clipLeft = 0,
                         .clipTop = 0,
                         .clipRight = static_cast<int32_t>(w) - 1,
                         .clipBottom = static_cast<int32_t>(h) - 1};
    hintId = hint;
    modal = isModal;
    // Comes last: code that walks the window list relies on the rectangle, target and modal flag
    // being set.
    Screen::addWindow(*this, atLayer);
    return true;
}

void Window::destroy() {
    // Controls go while the window is still listed and has its picture, so their onDetach() can
    // use both. Those in a group above CONTROL_GROUP_KEPT remain.
    deleteControlsUpTo(CONTROL_GROUP_KEPT);
    Screen::removeWindow(*this);
    freePicture();
    // Looked up by id and compared by address, so a region of another window with the same id is
    // not unlinked.
    if (HotRegions::find(region.id) == &region)
        HotRegions::unlink(&region);
}

// Packs the code into the low byte and the argument above it: code 5 with argument 3 gives 773. A
// code must fit 8 bits or it would carry into the argument; the shift drops the argument's top 8
// bits.
void Window::postEvent(int32_t code, int32_t argument, int32_t value) {
    InputEvents::push(
        SOURCE_CONTROL, region.id,
        static_cast<int32_t>((static_cast<uint32_t>(argument) << 8) + static_cast<uint32_t>(code)), value);
}

void Window::postControlEvent(const Control& control, int32_t argument, int32_t value) {
    postEvent(control.id, argument, value);
}

void Window::tick(uint32_t tickRan, uint32_t modalAbove) {
    for (Control* c = controlsTop; c != nullptr;) {
        // Only the ticking control may go: it must not delete the one right below it, which is
        // already saved here.
        Control* next = c->lower; // a control may leave the list in its tick
        c->tick(tickRan, modalAbove);
        c = next;
    }
}

void Window::invalidateAll() {
    Screen::markInterfaceBelowWindows(INTERFACE_REDRAW, rect(), layer);
}

void Window::onShown() {
    Screen::screenGrid().clearRect(SCREEN_UNDER_WINDOW, left, top, right, bottom);
    invalidateAll();
}

void Window::onHidden() {
    Screen::screenGrid().markRect(SCREEN_UNDER_WINDOW, left, top, right, bottom);
    invalidateAll();
}

// Takes window coordinates. A mask byte whose control has left the list gives null, just like 0.
Control* Window::controlAt(int32_t atX, int32_t atY) const {
    if (hitMask == nullptr || atX < 0 || atY < 0 || atX >= width() || atY >= height())
        return nullptr;
    const uint8_t owner = hitMask[atY * width() + atX];
    return owner != 0 ? findControl(owner) : nullptr;
}

void Window::onMouse(const InputEvent& event) {
    const uint32_t kind = event.code;
    const uint32_t wasHeld = heldButtons;
    // Worked out aside and stored only after the capture is granted, so a refused press leaves
    // heldButtons unchanged.
    uint32_t nowHeld = wasHeld;
    if ((kind & REGION_LEFT_DOWN) != 0)
        nowHeld |= HELD_LEFT;
    if ((kind & REGION_LEFT_UP) != 0)
        nowHeld &= ~HELD_LEFT;
    if ((kind & REGION_RIGHT_DOWN) != 0)
        nowHeld |= HELD_RIGHT;
    if ((kind & REGION_RIGHT_UP) != 0)
        nowHeld &= ~HELD_RIGHT;
    if (wasHeld == 0 && nowHeld != 0) {
        // A modal window above refuses the capture: the press is ignored entirely.
        if (Screen::setCapture(this) == 0)
            return;
        // The window's corners are inclusive, while the clip gets the position one past them. The
        // raised count also stops scrolling in Screen::scrollFromInput().
        clipCursorTo(left, top, right + 1, bottom + 1);
        Screen::raiseClipCount();
    }
    if ((kind & MOUSE_BUTTON_KINDS) != 0)
        heldButtons = nowHeld;

    Control* under = controlAt(event.x, event.y);
    if (focus == nullptr) {
        if (hover != nullptr && hover != under) {
            // hover is cleared before the call, so the control's handler does not find itself
            // still hovered.
            Control* left = hover;
            hover = nullptr;
            left->onMouse(withKind(event, REGION_LEAVE));
        }
        if (under != nullptr && under != hover) {
            hover = under;
            under->onMouse(withKind(event, REGION_ENTER));
        }
        // The control under the pointer has had its enter by now, so it sees enter before the
        // first action. Plain enter and leave events of the window's region stop here.
        if ((kind & MOUSE_ACTION_KINDS) != 0 && under != nullptr)
            under->onMouse(event);
    } else {
        // A focused control gets the mouse wherever the pointer is, with enter and leave made up
        // as the pointer crosses its mask area. The local copy keeps the receiver the same if a
        // handler changes the focus.
        Control* focused = focus;
        if (hover == focused) {
            if (under != focused)
                focused->onMouse(withKind(event, REGION_LEAVE));
        } else if (under == focused) {
            focused->onMouse(withKind(event, REGION_ENTER));
        }
        hover = under;
        if ((kind & MOUSE_ACTION_KINDS) != 0)
            focused->onMouse(event);
    }

    // Runs after the controls have seen the release. With both buttons down, letting go of the
    // left one leaves HELD_RIGHT set, so capture and clip stay until the right one is up too.
    if (wasHeld != 0 && nowHeld == 0 && (kind & MOUSE_BUTTON_KINDS) != 0) {
        heldButtons = 0;
        releaseCursorClip();
        Screen::lowerClipCount();
        Screen::releaseCapture(this);
    }
}

int32_t Window::offerEvent(uint32_t id, int32_t code, int32_t argument, int32_t value) {
    // A window whose region is not the registered one for its id takes no events.
    if (HotRegions::find(region.id) != &region)
        return 0;
    for (Control* c = controlsTop; c != nullptr; c = c->lower)
        if (c->onEvent(id, code, argument, value) != 0)
            return 1;
    return 0;
}

int32_t Window::onKey(const InputEvent& event) {
    // The focused control's answer is final; a key it declines goes to no other control of this
    // window.
    if (focus != nullptr)
        return focus->onKey(event) != 0 ? 1 : 0;
    for (Control* c = controlsTop; c != nullptr; c = c->lower)
        if (c->onKey(event) != 0)
            return 1;
    return 0;
}

// The focus is dropped without asking mayLoseFocus() or calling onFocusLost(); controls clean up
// in reset() instead.
void Window::onCaptureLost() {
    for (Control* c = controlsTop; c != nullptr; c = c->lower)
        c->reset();
    focus = nullptr;
    Area::onCaptureLost();
}

void Window::onCaptureGained() {
    Area::onCaptureGained();
}

BlockRunSearch Window::ownBlocks(uint8_t plane) const {
    BlockRunSearch run{};
    run.testMask = plane;
    // Every plane but the tested one: redraw() and present() do not clear the plane themselves and
    // leave that to the search.
    run.keepMask = static_cast<uint8_t>(~plane);
    run.rangeLeft = left >> BLOCK_WIDTH_SHIFT;
    run.rangeTop = top >> BLOCK_HEIGHT_SHIFT;
    run.rangeRight = (right >> BLOCK_WIDTH_SHIFT) + 1;
    run.rangeBottom = (bottom >> BLOCK_HEIGHT_SHIFT) + 1;
    return run;
}

void Window::redraw() {
    if (pixels == nullptr)
        return;
    BlockGrid& grid = Screen::interfaceGrid();
    BlockRunSearch run = ownBlocks(INTERFACE_REDRAW);
    for (uint32_t found = grid.firstRunAny(&run); found != 0; found = grid.nextRunAny(&run)) {
        // Each run is a full repaint under a narrow clip: background, controls, then the screen
        // elements above this layer from low to high, so that these end up on top.
        setClip(run.left, run.top, run.right, run.bottom);
        drawContents();
        for (ScreenElement* e = Screen::firstElementAbove(layer); e != nullptr; e = e->higher)
            e->drawIntoWindow(*this);
        // Hands the run on to present(), which looks only for this plane.
        grid.markRect(INTERFACE_PRESENT, run.left, run.top, run.right, run.bottom);
    }
}

void Window::present() {
    if (pixels == nullptr)
        return;
    BlockGrid& grid = Screen::interfaceGrid();
    BlockRunSearch run = ownBlocks(INTERFACE_PRESENT);
    // Runs are in screen coordinates with inclusive corners: for a window at left 160, a run from
    // 176 to 191 becomes x 16 and width 16.
    for (uint32_t found = grid.firstRunAny(&run); found != 0; found = grid.nextRunAny(&run))
        Screen::blitWindowRect(run.left - left, run.top - top, run.right - run.left + 1,
                               run.bottom - run.top + 1, left, top, target);
}

void Window::drawBackground() {
    fillRect(target.clipLeft, target.clipTop, target.clipRight - target.clipLeft + 1,
             target.clipBottom - target.clipTop + 1, 0);
}

void Window::drawContents() {
    drawBackground();
    // From the bottom up, so that higher controls cover lower ones.
    for (Control* c = controlsBottom; c != nullptr; c = c->higher)
        c->draw();
}

// The mark lasts until the next map drawing: Screen::redraw() calls afterMapDrawn() right after
// MapView::redraw(), and that clears it.
void Window::onMapScrolled(int32_t, int32_t) {
    Screen::screenGrid().markRect(SCREEN_UNDER_WINDOW, left, top, right, bottom);
}

void Window::afterMapDrawn() {
    Screen::screenGrid().clearRect(SCREEN_UNDER_WINDOW, left, top, right, bottom);
}

int32_t Window::cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) {
    *answer = CursorAnswer{};
    // A focused control chooses the cursor even when the pointer is outside the window.
    if (focus != nullptr) {
        focus->cursorAt(atX, atY, answer);
        return 1;
    }
    if (atX < 0 || atY < 0 || atX >= width() || atY >= height())
        return 0;
    if (Control* control = controlAt(atX, atY))
        control->cursorAt(atX, atY, answer);
    // Inside the window the answer counts even where no control lies, so the default cursor shows
    // and lower windows are not asked.
    return 1;
}

int32_t Window::hintAt(int32_t atX, int32_t atY, HintAnswer* answer) {
    const bool inside = atX >= 0 && atY >= 0 && atX < width() && atY < height();
    if (focus != nullptr) {
        if (focus->hintAt(atX, atY, answer) != 0)
            return 1;
    } else if (inside) {
        if (Control* control = controlAt(atX, atY);
            control != nullptr && control->hintAt(atX, atY, answer) != 0)
            return 1;
    }
    // Without focus, a point outside is left to the windows below.
    if (focus == nullptr && !inside)
        return 0;
    // Falls back to the window's own hint, with control id 0. If that hint is 0 as well, the
    // result is 0 and Screen::hintAt() goes on to the next window, unlike cursorAt().
    return windowHintAnswer(hintId, id(), 0, answer);
}

// Takes screen coordinates and replaces the clip: for a window at left 160, screen x 176 to 191
// becomes 16 to 31.
void Window::setClip(int32_t screenLeft, int32_t screenTop, int32_t screenRight, int32_t screenBottom) {
    target.clipLeft = screenLeft - left;
    target.clipTop = screenTop - top;
    target.clipRight = screenRight - left;
    target.clipBottom = screenBottom - top;
    // The drawers trust the clip: it never reaches past the picture.
    narrowClip(left, top, right, bottom);
}

// Also takes screen coordinates, but can only shrink the clip. Without an overlap the corners come
// out crossed, which callers must test with clipEmpty() before drawing.
void Window::narrowClip(int32_t screenLeft, int32_t screenTop, int32_t screenRight, int32_t screenBottom) {
    const PixelRect narrowed =
        intersectRects({target.clipLeft, target.clipTop, target.clipRight, target.clipBottom},
                       {screenLeft - left, screenTop - top, screenRight - left, screenBottom - top});
    target.clipLeft = narrowed.left;
    target.clipTop = narrowed.top;
    target.clipRight = narrowed.right;
    target.clipBottom = narrowed.bottom;
}

// Takes window coordinates and draws nothing itself; the blocks are repainted in the next
// redraw().
void Window::invalidateRect(int32_t relLeft, int32_t relTop, int32_t relRight, int32_t relBottom) {
    Screen::markInterfaceBelowWindows(
        INTERFACE_REDRAW, {relLeft + left, relTop + top, relRight + left, relBottom + top}, layer);
}

void Window::fillRect(int32_t atX, int32_t atY, int32_t w, int32_t h, uint16_t colour) {
    if (pixels == nullptr || w <= 0 || h <= 0)
        return;
    // Cut by the clip and then by the picture, so the writes stay within the buffer. If nothing is
    // left, the last row or column lies before the first and the loops do not run.
    const PixelRect area =
        intersectRects(intersectRects({atX, atY, atX + w - 1, atY + h - 1},
                                      {target.clipLeft, target.clipTop, target.clipRight, target.clipBottom}),
                       {0, 0, width() - 1, height() - 1});
    for (int32_t row = area.top; row <= area.bottom; ++row)
        for (int32_t column = area.left; column <= area.right; ++column)
            pixels[row * width() + column] = colour;
}

void Window::drawText(int32_t atX, int32_t atY, const char* text, const Font& font, const uint16_t* colours,
                      int32_t alignment, int32_t spacing) {
    if (pixels == nullptr || clipEmpty())
        return;
    // The window travels as the untyped context that drawGlyphIntoWindow() casts back; the
    // const_cast is there only because the colours are passed as a plain void pointer.
    drawTextWith(atX, atY, text, font, this, drawGlyphIntoWindow, const_cast<uint16_t*>(colours), alignment,
                 spacing);
}

// Scans the whole mask; replacing an id by 0 leaves its pixels without a control.
void Window::replaceMaskId(uint8_t from, uint8_t to) {
    if (hitMask == nullptr)
        return;
    const int32_t count = width() * height();
    for (int32_t i = 0; i < count; ++i)
        if (hitMask[i] == from)
            hitMask[i] = to;
}

void Window::fillHitMask(int32_t atX, int32_t atY, int32_t w, int32_t h, uint8_t value) {
    if (hitMask == nullptr || w <= 0 || h <= 0)
        return;
    // The far corner in 64 bits: a rectangle reaching past the 32-bit range is cut by the window.
    const auto lastX = static_cast<int32_t>(std::min<int64_t>(int64_t{atX} + w - 1, width() - 1));
    const auto lastY = static_cast<int32_t>(std::min<int64_t>(int64_t{atY} + h - 1, height() - 1));
    // Cuts the near corner too: x -8 with width 24 ends at 15, so columns 0 to 15 are filled.
    const PixelRect area = intersectRects({atX, atY, lastX, lastY}, {0, 0, width() - 1, height() - 1});
    if (area.empty())
        return;
    for (int32_t row = area.top; row <= area.bottom; ++row)
        std::memset(hitMask + row * width() + area.left, value,
                    static_cast<size_t>(area.right - area.left + 1));
}

// With duplicate ids the topmost control is found and the lower ones stay hidden.
Control* Window::findControl(uint8_t controlId) const {
    for (Control* c = controlsTop; c != nullptr; c = c->lower)
        if (c->id == controlId)
            return c;
    return nullptr;
}

void Window::addControl(Control& control, int32_t controlGroup, int32_t controlLayer, int32_t argument) {
    control.group = controlGroup;
    control.layer = controlLayer;
    control.owner = this;
    Control* below = controlsTop;
    // Stops at the first control of the same or a lower layer, so the new one lands above its
    // equals: adding layer 3 to 5, 3, 1 puts it between 5 and the old 3.
    while (below != nullptr && below->layer > controlLayer)
        below = below->lower;
    // Every listed control has a higher layer, or the list is empty: the new one becomes the
    // bottom.
    if (below == nullptr) {
        control.higher = controlsBottom;
        control.lower = nullptr;
        if (controlsBottom != nullptr)
            controlsBottom->lower = &control;
        else
            controlsTop = &control;
        controlsBottom = &control;
    } else {
        control.lower = below;
        control.higher = below->higher;
        if (below->higher != nullptr)
            below->higher->lower = &control;
        else
            controlsTop = &control;
        below->higher = &control;
    }
    // Called once owner and links are set, so the control can already use its window.
    control.onAttach(argument);
}

void Window::detachControl(Control& control) {
    bool inList = false;
    for (Control* c = controlsTop; c != nullptr && !inList; c = c->lower)
        inList = c == &control;
    // A control that is not in this window's list is left alone, since unlinking it would damage
    // the ends of this list.
    if (!inList)
        return;
    // Runs while the control is still linked. The focus and hover pointers are cleared afterwards,
    // without onFocusLost(), so that neither outlives the control.
    control.onDetach();
    if (focus == &control)
        focus = nullptr;
    if (hover == &control)
        hover = nullptr;
    if (control.higher != nullptr)
        control.higher->lower = control.lower;
    else
        controlsTop = control.lower;
    if (control.lower != nullptr)
        control.lower->higher = control.higher;
    else
        controlsBottom = control.higher;
    control.higher = nullptr;
    control.lower = nullptr;
}

// The control must have been created with new and must not be used afterwards, not even by a
// caller that still holds it.
void Window::deleteControl(Control& control) {
    detachControl(control);
    delete &control;
}

void Window::deleteControlsUpTo(int32_t controlGroup) {
    for (Control* c = controlsTop; c != nullptr;) {
        // Read before the deletion, which frees the links of the current control.
        Control* next = c->lower;
        if (c->group <= controlGroup)
            deleteControl(*c);
        c = next;
    }
}

void Window::setFocus(Control* control, bool force) {
    if (focus == control)
        return;
    Control* old = focus;
    // The old control is asked even when force is set, but its refusal then has no effect.
    if (old != nullptr && old->mayLoseFocus(control) == 0 && !force)
        return;
    if (old != nullptr)
        old->onFocusLost(control);
    // onFocusLost() still sees the old focus, onFocusGained() already the new one. A null control
    // just drops the focus.
    focus = control;
    if (control != nullptr)
        control->onFocusGained(old);
}

void Window::releaseFocus(bool force) {
    if (focus == nullptr)
        return;
    if (focus->mayLoseFocus(nullptr) == 0 && !force)
        return;
    Control* old = focus;
    old->onFocusLost(nullptr);
    // Set after the callback, so a focus chosen inside onFocusLost() does not last.
    focus = nullptr;
}

void Window::setRectTable(const PixelRect* table, int32_t count) {
    // Only the pointer is kept: the table must outlive its use by the window.
    rectTable = table;
    // A null table or a negative count becomes 0, so layoutRect() rejects any index.
    rectCount = table != nullptr && count > 0 ? count : 0;
}

const PixelRect* Window::layoutRect(int32_t index) const {
    if (rectTable == nullptr || index < 0 || index >= rectCount)
        return nullptr;
    return &rectTable[index];
}

void Window::invalidateLayoutRect(int32_t index) {
    if (const PixelRect* box = layoutRect(index))
        invalidateRect(box->left, box->top, box->right, box->bottom);
}

Control* Window::findControlInRect(int32_t index) const {
    // Tests the control's own x and y, not its extent, with one pixel of slack at left and top: a
    // box from 10 to 19 accepts x 9 to 19. If several match, the topmost wins.
    const PixelRect* box = layoutRect(index);
    if (box == nullptr)
        return nullptr;
    for (Control* c = controlsTop; c != nullptr; c = c->lower)
        if (c->x >= box->left - 1 && c->x <= box->right && c->y >= box->top - 1 && c->y <= box->bottom)
            return c;
    return nullptr;
}
