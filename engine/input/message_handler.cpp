// Window messages turned into input events: mouse messages tested against the hot regions,
// keyboard messages as /KBD and /UTF events, timer messages as /TIM events.
#include "engine/font/code_page.h"
#include "engine/font/utf8.h"
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/input/input_local.h"
#include "platform/win32/messages.h"

MouseInput mouseInput;

namespace {

uint32_t g_leadByte = 0; // the lead byte of a two-byte character whose trail byte is still to come

bool contains(const HotRegion& region, int32_t x, int32_t y) {
    return x >= region.x && static_cast<int64_t>(x) < static_cast<int64_t>(region.x) + region.width &&
           y >= region.y && static_cast<int64_t>(y) < static_cast<int64_t>(region.y) + region.height;
}

bool enabled(const HotRegion& region) {
    return (region.flags & REGION_DISABLED) == 0;
}

void pushRegionEvent(const HotRegion& region, uint32_t bit, int32_t x, int32_t y) {
    InputEvents::push(region.id, bit, x - region.x, y - region.y);
}

// Every enabled region under the cursor that wants the bit gets the event, down to the first
// opaque one that took it. An opaque region that does not want this button is passed over, so a
// panel that only cares about the left button leaves right clicks to what lies below it.
void buttonTest(uint32_t bit) {
    const int32_t x = mouseInput.x;
    const int32_t y = mouseInput.y;
    for (HotRegion* region = HotRegions::first(); region != nullptr; region = region->next) {
        if (!enabled(*region) || !contains(*region, x, y) || (region->flags & bit) == 0)
            continue;
        pushRegionEvent(*region, bit, x, y);
        if ((region->flags & REGION_OPAQUE) != 0)
            return;
    }
}

void moveTest(int32_t oldX, int32_t oldY, int32_t newX, int32_t newY) {
    for (HotRegion* region = HotRegions::first(); region != nullptr; region = region->next)
        if (enabled(*region) && (region->flags & REGION_LEAVE) != 0 && contains(*region, oldX, oldY) &&
            !contains(*region, newX, newY))
            pushRegionEvent(*region, REGION_LEAVE, newX, newY);
    // An opaque region ends the move events of the regions below it, not their enter events.
    bool covered = false;
    for (HotRegion* region = HotRegions::first(); region != nullptr; region = region->next) {
        if (!enabled(*region) || !contains(*region, newX, newY))
            continue;
        if ((region->flags & REGION_ENTER) != 0 && !contains(*region, oldX, oldY))
            pushRegionEvent(*region, REGION_ENTER, newX, newY);
        if (!covered && (region->flags & REGION_MOVE) != 0)
            pushRegionEvent(*region, REGION_MOVE, newX, newY);
        if ((region->flags & REGION_OPAQUE) != 0)
            covered = true;
    }
}

// The region event bit of each mouse button message, WM_LBUTTONDOWN to WM_RBUTTONDBLCLK.
constexpr uint32_t BUTTON_EVENTS[] = {REGION_LEFT_DOWN,  REGION_LEFT_UP,  REGION_LEFT_DOUBLE,
                                      REGION_RIGHT_DOWN, REGION_RIGHT_UP, REGION_RIGHT_DOUBLE};

void handleMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        const int32_t x = LOWORD(static_cast<uintptr_t>(lParam));
        const int32_t y = HIWORD(static_cast<uintptr_t>(lParam));
        moveTest(mouseInput.x, mouseInput.y, x, y);
        mouseInput.x = x;
        mouseInput.y = y;
    } else {
        buttonTest(BUTTON_EVENTS[message - WM_LBUTTONDOWN]);
    }
    mouseInput.leftButton = (wParam & MK_LBUTTON) != 0 ? 1 : 0;
    mouseInput.rightButton = (wParam & MK_RBUTTON) != 0 ? 1 : 0;
}

void pushKey(uint32_t source, uint32_t code) {
    InputEvents::push(source, code, mouseInput.x, mouseInput.y);
}

// One byte of a typed ANSI character: a /KBD event, then a /UTF event once the character is whole.
void typedByte(uint32_t code) {
    pushKey(SOURCE_KEYBOARD, code);
    const uint32_t byte = code & 0xFF;
    if (g_leadByte == 0 && isDbcsLeadByte(static_cast<uint8_t>(byte))) {
        g_leadByte = byte;
        return;
    }
    const uint32_t bytes = g_leadByte != 0 ? g_leadByte | (byte << 8) : byte;
    g_leadByte = 0;
    pushKey(SOURCE_UNICODE, static_cast<uint32_t>(ansiCharToCode(bytes)));
}

// A typed code point: as its ANSI bytes when the code page has the character, else a /UTF event
// alone (a /KBD code of 256 and up would read as a key press).
void typedCodePoint(WPARAM code) {
    if (code == UNICODE_NOCHAR || code >= UTF8_CODE_LIMIT || (code >= 0xD800 && code <= 0xDFFF))
        return;
    g_leadByte = 0; // a two-byte character cut short stays unfinished
    uint8_t bytes[2] = {};
    const int32_t length = code <= 0xFFFF ? ansiCodePage().fromWide(static_cast<uint16_t>(code), bytes) : 0;
    if (length > 0) {
        for (int32_t i = 0; i < length; ++i)
            typedByte(bytes[i]);
        return;
    }
    pushKey(SOURCE_UNICODE, static_cast<uint32_t>(code));
}

void handleKeyboard(UINT message, WPARAM wParam) {
    const auto code = static_cast<uint32_t>(wParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        pushKey(SOURCE_KEYBOARD, code + KBD_KEY_DOWN);
        pushKey(SOURCE_UNICODE, code + UTF_KEY_DOWN);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        pushKey(SOURCE_KEYBOARD, code + KBD_KEY_UP);
        pushKey(SOURCE_UNICODE, code + UTF_KEY_UP);
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        typedByte(code);
        break;
    case WM_UNICHAR:
        typedCodePoint(wParam);
        break;
    default:
        break;
    }
}

// Where the host says the cursor is; it stays where it was when the host has not told.
void readSystemCursor() {
    if (currentWindow == nullptr || currentWindow->instance == nullptr)
        return;
    mouseInput.x = currentWindow->instance->cursorX;
    mouseInput.y = currentWindow->instance->cursorY;
}

} // namespace

uint32_t inputMessageHandler(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
    const uint32_t mode = mouseInput.mouseMode;
    if ((mode & MOUSE_MODE_MOUSE) != 0 && message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK)
        handleMouse(message, wParam, lParam);
    if ((mode & MOUSE_MODE_KEYBOARD) != 0)
        handleKeyboard(message, wParam);
    if ((mode & MOUSE_MODE_TIMER) != 0 && message == WM_TIMER)
        pushKey(SOURCE_TIMER, static_cast<uint32_t>(wParam));
    return 1;
}

namespace InputEvents {

void setMouseMode(uint32_t mode) {
    constexpr uint32_t ANY = MOUSE_MODE_MOUSE | MOUSE_MODE_KEYBOARD | MOUSE_MODE_TIMER;
    const uint32_t old = mouseInput.mouseMode;
    if ((mode & ANY) != 0 && old == 0) {
        readSystemCursor();
        addHandleCallback(INPUT_HANDLER_PRIORITY, inputMessageHandler);
    } else if (mode == 0 && old != 0) {
        removeHandleCallback(inputMessageHandler);
    }
    mouseInput.mouseMode = mode;
}

} // namespace InputEvents
