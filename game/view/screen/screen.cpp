// The screen manager's state, its window and element lists, the capture and the marking operations.
#include "game/view/screen/screen.h"

#include "draw/screen_desc.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "game/view/screen/screen_local.h"

// The one state behind the functions of Screen; GameInterface::update also walks its lists
// directly.
ScreenState g_screen;

ScreenDesc* Screen::desc() {
    if (hostContext == nullptr || hostContext->shared == nullptr)
        return nullptr;
    return hostContext->shared->screen;
}

int32_t Screen::width() {
    return g_screen.width;
}
int32_t Screen::height() {
    return g_screen.height;
}
BlockGrid& Screen::screenGrid() {
    return g_screen.screenGrid;
}
BlockGrid& Screen::interfaceGrid() {
    return g_screen.interfaceGrid;
}

// The lists are emptied without visiting their members. An item still marked as listed would
// afterwards be refused by addWindow or addElement, so take items off the screen before calling
// this again. Without a host descriptor the size is 0 x 0.
bool Screen::init() {
    const ScreenDesc* screen = desc();
    g_screen.width = screen != nullptr ? screen->width : 0;
    g_screen.height = screen != nullptr ? screen->height : 0;
    g_screen.windowTop = nullptr;
    g_screen.windowBottom = nullptr;
    g_screen.elementTop = nullptr;
    g_screen.elementBottom = nullptr;
    g_screen.capture = nullptr;
    g_screen.edgeDirection = 0;
    g_screen.clipCount = 0;
    g_screen.wasInactive = false;
    g_screen.invalidateWindows = true;
    g_screen.fullMapRedraw = true;
    g_screen.lastMapTick = 0;
    const int32_t columns = (g_screen.width + 7) / 16;
    const int32_t rows = (g_screen.height + 7) / 8;
    g_screen.screenGrid.setSize(columns, rows);
    g_screen.interfaceGrid.setSize(columns, rows);
    g_screen.edgeSpeed =
        readSettingInt(Str::fromResource(STR_SETTING_EDGE_SCROLL_SPEED), DEFAULT_SCROLL_SPEED);
    g_screen.keySpeed = readSettingInt(Str::fromResource(STR_SETTING_KEY_SCROLL_SPEED), DEFAULT_SCROLL_SPEED);
    return true;
}

namespace {
// Links an item into a list by layer: directly above the first item from the top whose layer is lower
// than or equal to its own, so that the newest of equal layers lies on top.
template <class T> void insertByLayer(T*& top, T*& bottom, T& item) {
    // Example: with layers 5, 3, 1 from the top, a new item of layer 3 stops at the old 3 and goes
    // between it and the 5.
    T* below = top;
    while (below != nullptr && below->layer > item.layer)
        below = below->lower;
    // The list is empty or holds only higher layers, so the item becomes the new bottom, and also
    // the top if it is alone.
    if (below == nullptr) {
        item.higher = bottom;
        item.lower = nullptr;
        if (bottom != nullptr)
            bottom->lower = &item;
        else
            top = &item;
        bottom = &item;
    } else {
        item.lower = below;
        item.higher = below->higher;
        if (below->higher != nullptr)
            below->higher->lower = &item;
        else
            top = &item;
        below->higher = &item;
    }
    item.listed = true;
}

// Call this only for an item in the list. One with two null links is taken for the sole member, so
// an unlisted item would reset top and bottom to null and lose the whole list.
template <class T> void unlinkItem(T*& top, T*& bottom, T& item) {
    if (item.higher != nullptr)
        item.higher->lower = item.lower;
    else
        top = item.lower;
    if (item.lower != nullptr)
        item.lower->higher = item.higher;
    else
        bottom = item.higher;
    item.higher = nullptr;
    item.lower = nullptr;
    item.listed = false;
}
} // namespace

// The list links live in the window itself, so it must stay alive until removeWindow has unlinked
// it.
void Screen::addWindow(Area& window, int32_t layer) {
    if (window.listed)
        return;
    window.layer = layer;
    insertByLayer(g_screen.windowTop, g_screen.windowBottom, window);
    g_screen.fullMapRedraw = true;
    // A modal window takes the mouse from the current holder. The capture is cleared before the
    // holder is told, so that a releaseCapture call from its onCaptureLost finds nothing to
    // release.
    if (window.modal != 0 && g_screen.capture != nullptr) {
        Area* holder = g_screen.capture;
        g_screen.capture = nullptr;
        holder->onCaptureLost();
    }
    // Called last, when the window is linked and the old capture is gone, so onShown may already
    // ask for the capture.
    window.onShown();
}

void Screen::removeWindow(Area& window) {
    if (!window.listed)
        return;
    // The capture must not keep pointing at a window that leaves the list, as its owner may free
    // it next.
    if (g_screen.capture == &window) {
        g_screen.capture = nullptr;
        window.onCaptureLost();
    }
    // onHidden runs while the window is still linked and listed; unlinking clears both links.
    window.onHidden();
    unlinkItem(g_screen.windowTop, g_screen.windowBottom, window);
    g_screen.fullMapRedraw = true;
}

void Screen::addElement(ScreenElement& element, int32_t layer) {
    if (element.listed)
        return;
    element.layer = layer;
    insertByLayer(g_screen.elementTop, g_screen.elementBottom, element);
    g_screen.fullMapRedraw = true;
    // The element is already linked here, so onAdded may rely on its layer and on onScreen().
    element.onAdded();
}

void Screen::removeElement(ScreenElement& element) {
    g_screen.fullMapRedraw = true;
    if (!element.listed)
        return;
    element.onRemoved();
    unlinkItem(g_screen.elementTop, g_screen.elementBottom, element);
}

// The walk ends at the window itself, so its own modal flag does not refuse it, only that of a
// window above.
int32_t Screen::setCapture(Area* window) {
    if (window == nullptr)
        return 0;
    for (Area* w = g_screen.windowTop; w != nullptr && w != window; w = w->lower)
        if (w->modal != 0)
            return 0;
    // Already the holder: it keeps its focus and held buttons.
    if (g_screen.capture == window)
        return 1;
    // The new holder is stored before the old one is told. Area::onCaptureLost may call
    // releaseCapture for the old area, which then returns without taking the capture from the new
    // one.
    Area* old = g_screen.capture;
    g_screen.capture = window;
    if (old != nullptr)
        old->onCaptureLost();
    window->onCaptureGained();
    return 1;
}

// Only the holder can release. Clearing the pointer before the callback ends the mutual calls:
// Area::onCaptureLost with held buttons calls back here and returns at the check above.
void Screen::releaseCapture(Area* window) {
    if (window == nullptr || g_screen.capture != window)
        return;
    g_screen.capture = nullptr;
    window->onCaptureLost();
}

Area* Screen::capture() {
    return g_screen.capture;
}

Area* Screen::topWindow() {
    return g_screen.windowTop;
}

// The search runs from the top, so the uppermost window wins if several share an id.
Area* Screen::findWindowById(uint32_t id) {
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        if (w->id() == id)
            return w;
    return nullptr;
}

Area* Screen::findWindowByLayer(int32_t layer) {
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        if (w->layer == layer)
            return w;
    return nullptr;
}

// The search runs from the bottom, so it finds the nearest higher layer: with layers 5, 3, 1 and
// an argument of 1 the answer is the 3. Among equal layers it is the one added first.
Area* Screen::firstWindowAbove(int32_t layer) {
    for (Area* w = g_screen.windowBottom; w != nullptr; w = w->higher)
        if (w->layer > layer)
            return w;
    return nullptr;
}

ScreenElement* Screen::topElement() {
    return g_screen.elementTop;
}
ScreenElement* Screen::bottomElement() {
    return g_screen.elementBottom;
}

ScreenElement* Screen::findElementByLayer(int32_t layer) {
    for (ScreenElement* e = g_screen.elementTop; e != nullptr; e = e->lower)
        if (e->layer == layer)
            return e;
    return nullptr;
}

// Like firstWindowAbove, this climbs from the bottom and returns the lowest element over the
// layer.
ScreenElement* Screen::firstElementAbove(int32_t layer) {
    for (ScreenElement* e = g_screen.elementBottom; e != nullptr; e = e->higher)
        if (e->layer > layer)
            return e;
    return nullptr;
}

int32_t Screen::clipCount() {
    return g_screen.clipCount;
}
void Screen::raiseClipCount() {
    ++g_screen.clipCount;
}
void Screen::lowerClipCount() {
    // The floor of 0 also covers a clip that ends after init has reset the count.
    if (g_screen.clipCount > 0)
        --g_screen.clipCount;
}

// The next link is read after the call, so a window must not leave the list or be freed in
// onMapScrolled: unlinking nulls its links and the windows below would not be told.
void Screen::notifyMapScrolled(int32_t dx, int32_t dy) {
    for (Area* w = g_screen.windowTop; w != nullptr; w = w->lower)
        w->onMapScrolled(dx, dy);
}

void Screen::requestFullMapRedraw() {
    g_screen.fullMapRedraw = true;
}
bool Screen::fullMapRedrawRequested() {
    return g_screen.fullMapRedraw;
}

void replacePlanes(BlockGrid& grid, const PixelRect& rect, uint8_t test, uint8_t keep, uint8_t set) {
    if (rect.empty())
        return;
    // Pixels become block numbers, with right and bottom inclusive: with blocks of 16 x 8, x
    // 10..40 covers columns 0..2 and y 5..20 covers rows 0..2. After clamping, a rectangle wholly
    // outside the grid leaves an empty range and the loops do nothing.
    int32_t c1 = rect.left >> BLOCK_WIDTH_SHIFT;
    int32_t r1 = rect.top >> BLOCK_HEIGHT_SHIFT;
    int32_t c2 = rect.right >> BLOCK_WIDTH_SHIFT;
    int32_t r2 = rect.bottom >> BLOCK_HEIGHT_SHIFT;
    c1 = c1 < 0 ? 0 : c1;
    r1 = r1 < 0 ? 0 : r1;
    c2 = c2 >= grid.widthInBlocks() ? grid.widthInBlocks() - 1 : c2;
    r2 = r2 >= grid.heightInBlocks() ? grid.heightInBlocks() - 1 : r2;
    const auto clearBits = static_cast<uint8_t>(~keep);
    for (int32_t r = r1; r <= r2; ++r)
        for (int32_t c = c1; c <= c2; ++c) {
            if ((grid.cell(c, r) & test) == 0)
                continue;
            const int32_t x = c << BLOCK_WIDTH_SHIFT;
            const int32_t y = r << BLOCK_HEIGHT_SHIFT;
            // A one-pixel rectangle addresses exactly this block. Clearing comes before marking,
            // because set may contain bits that keep drops. Example: 0x81 with keep 0x7F and set
            // 0x10 becomes 0x01, then 0x11.
            grid.clearRect(clearBits, x, y, x, y);
            grid.markRect(set, x, y, x, y);
        }
}

namespace {
// Sets planes over the rectangle except under the windows above the layer.
void markBelow(BlockGrid& grid, uint8_t planes, const PixelRect& rect, int32_t layer) {
    if (rect.empty())
        return;
    grid.markRect(SCREEN_SCRATCH, rect.left, rect.top, rect.right, rect.bottom);
    // The list is sorted by falling layer, so the walk can stop at the first window that is not
    // above; a window on the given layer itself cuts nothing out.
    for (Area* w = g_screen.windowTop; w != nullptr && w->layer > layer; w = w->lower)
        grid.clearRect(SCREEN_SCRATCH, w->left, w->top, w->right, w->bottom);
    // The scratch bit selects the blocks and is dropped by keep, so the selected blocks carry no
    // leftover mark into the next call, while their other planes stay set.
    replacePlanes(grid, rect, SCREEN_SCRATCH, static_cast<uint8_t>(~SCREEN_SCRATCH), planes);
}
} // namespace

void Screen::markScreenBelowWindows(uint8_t planes, const PixelRect& rect) {
    markBelow(g_screen.screenGrid, planes, rect, 0);
}

void Screen::markInterfaceBelowWindows(uint8_t planes, const PixelRect& rect, int32_t layer) {
    markBelow(g_screen.interfaceGrid, planes, rect, layer);
}
