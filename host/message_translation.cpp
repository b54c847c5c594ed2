#include "host/message_translation.h"

#include "host/key_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
struct MouseButton {
    uint8_t button; // SDL_BUTTON_*
    WPARAM flag;
    UINT down;
    UINT up;
    UINT doubleClick;
};

constexpr MouseButton MOUSE_BUTTONS[] = {
    {SDL_BUTTON_LEFT, MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {SDL_BUTTON_RIGHT, MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {SDL_BUTTON_MIDDLE, MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};

// Keys whose press also types a control character, as the system's message translation does:
// the character alone and with Ctrl (NO_CHARACTER: none, or the layout types one by text input).
constexpr int NO_CHARACTER = -1;
struct TypedKey {
    UINT virtualKey;
    int plain;
    int withControl;
};
constexpr TypedKey TYPED_KEYS[] = {
    {VK_BACK, 0x08, 0x7F},          {VK_TAB, 0x09, NO_CHARACTER},     {VK_RETURN, 0x0D, 0x0A},
    {VK_ESCAPE, 0x1B, 0x1B},        {VK_CANCEL, NO_CHARACTER, 0x03},  {VK_OEM_4, NO_CHARACTER, 0x1B},
    {VK_OEM_5, NO_CHARACTER, 0x1C}, {VK_OEM_102, NO_CHARACTER, 0x1C}, {VK_OEM_6, NO_CHARACTER, 0x1D},
};

// An SDL mouse coordinate in the game's screen, kept inside it.
int32_t toScreen(int32_t value, int32_t windowSize, int32_t screenSize) {
    if (windowSize > 0 && screenSize > 0 && windowSize != screenSize)
        value = static_cast<int32_t>(static_cast<int64_t>(value) * screenSize / windowSize);
    if (screenSize > 0)
        value = std::min(value, screenSize - 1);
    return std::max(value, 0);
}

WPARAM modifierFlags(uint16_t mods) {
    return ((mods & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mods & KMOD_CTRL) ? MK_CONTROL : 0);
}

WPARAM buttonFlagsOf(uint32_t sdlState) {
    WPARAM flags = 0;
    for (const MouseButton& button : MOUSE_BUTTONS)
        if (sdlState & SDL_BUTTON(button.button))
            flags |= button.flag;
    return flags;
}

// A screen coordinate kept inside the clip's span [low, high); an empty span holds its low edge.
int32_t intoSpan(int32_t value, int32_t low, int32_t high) {
    return std::max(low, std::min(value, std::max(low, high - 1)));
}

LPARAM mousePosition(int32_t x, int32_t y, const InputState& state) {
    int32_t screenX = toScreen(x, state.windowWidth, state.screenWidth);
    int32_t screenY = toScreen(y, state.windowHeight, state.screenHeight);
    if (state.clipCursor) {
        screenX = intoSpan(screenX, state.cursorClip.left, state.cursorClip.right);
        screenY = intoSpan(screenY, state.cursorClip.top, state.cursorClip.bottom);
    }
    return MAKELPARAM(static_cast<uint32_t>(screenX), static_cast<uint32_t>(screenY));
}

void translateKey(const SDL_KeyboardEvent& key, InputState& state, std::vector<WindowMessage>& out) {
    state.keyMods = key.keysym.mod;
    const WindowsKey windowsKey = windowsKeyOf(key.keysym);
    const UINT virtualKey = windowsKey.virtualKey;
    if (virtualKey == 0)
        return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Keys pressed with Alt (but not AltGr, which the system sees as Ctrl+Alt), F10 and Alt itself
    // are system keys.
    bool altAlone = alt && !ctrl;
    bool system = altAlone || virtualKey == VK_F10 || virtualKey == VK_MENU;
    KeyLParam bits;
    bits.scanCode = windowsKey.scanCode;
    bits.extended = windowsKey.extended;
    bits.altDown = alt;
    bits.wasDown = down ? key.repeat != 0 : true;
    bits.releasing = !down;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = makeKeyLParam(bits);
    out.push_back({message, virtualKey, lParam});
    if (!down || (alt && ctrl))
        return;
    UINT charMessage = altAlone ? WM_SYSCHAR : WM_CHAR;
    for (const TypedKey& typed : TYPED_KEYS) {
        int character = ctrl ? typed.withControl : typed.plain;
        if (typed.virtualKey == virtualKey && character != NO_CHARACTER)
            out.push_back({charMessage, static_cast<WPARAM>(character), lParam});
    }
    // Ctrl with a letter types the control character of that letter (Ctrl+A is 1).
    if (ctrl && virtualKey >= VK_KEY_A && virtualKey < VK_KEY_A + 26)
        out.push_back({WM_CHAR, virtualKey - VK_KEY_A + 1, lParam});
}

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The next code point of UTF-8 text that ends at end; a malformed sequence (bad lead or trail
// byte, cut short, overlong, a surrogate, beyond U+10FFFF) yields U+FFFD and skips its lead byte
// only.
uint32_t nextCodePoint(const unsigned char*& text, const unsigned char* end) {
    unsigned char lead = *text++;
    if (lead < 0x80)
        return lead;
    int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    if (length == 0 || end - text < length - 1)
        return REPLACEMENT_CHARACTER;
    constexpr uint32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    uint32_t code = lead & (0x7F >> length);
    for (int i = 0; i < length - 1; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return REPLACEMENT_CHARACTER;
        code = (code << 6) | (text[i] & 0x3F);
    }
    if (code < SMALLEST[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return REPLACEMENT_CHARACTER;
    text += length - 1;
    return code;
}

void translateText(const char* text, const InputState& state, std::vector<WindowMessage>& out) {
    // Typed with Alt (not AltGr, which the system sees as Ctrl+Alt) the characters are system ones.
    bool alt = (state.keyMods & KMOD_ALT) != 0 && (state.keyMods & KMOD_CTRL) == 0;
    UINT asciiMessage = alt ? WM_SYSCHAR : WM_CHAR;
    const auto* cursor = reinterpret_cast<const unsigned char*>(text);
    const void* nul = std::memchr(text, 0, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    const auto* end = nul ? static_cast<const unsigned char*>(nul) : cursor + SDL_TEXTINPUTEVENT_TEXT_SIZE;
    while (cursor < end) {
        uint32_t code = nextCodePoint(cursor, end);
        // ASCII is the same byte in every code page; any other character goes as its code point,
        // and the module finds its bytes in its own code page (or types it as a code point alone).
        out.push_back({code < 0x80 ? asciiMessage : WM_UNICHAR, code, 1});
    }
}

// The activation messages of a change of focus or minimising: the application's active flag
// follows focus and minimising together and is announced only when it changes.
void announceActivation(bool wasActive, const InputState& state, std::vector<WindowMessage>& out) {
    if (state.active() != wasActive)
        out.push_back({WM_ACTIVATEAPP, state.active() ? 1u : 0u, 0});
}

void translateWindowEvent(const SDL_WindowEvent& window, InputState& state, std::vector<WindowMessage>& out) {
    const bool wasActive = state.active();
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        state.focused = true;
        // A focus change always tells the application where it stands, as the system does.
        out.push_back({WM_ACTIVATEAPP, state.active() ? 1u : 0u, 0});
        out.push_back({WM_SETFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        state.focused = false;
        out.push_back({WM_ACTIVATEAPP, 0, 0});
        out.push_back({WM_KILLFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (state.minimised)
            break;
        state.minimised = true;
        out.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
        announceActivation(wasActive, state, out);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!state.minimised)
            break;
        state.minimised = false;
        out.push_back({WM_SIZE, SIZE_RESTORED,
                       MAKELPARAM(static_cast<uint32_t>(state.screenWidth),
                                  static_cast<uint32_t>(state.screenHeight))});
        announceActivation(wasActive, state, out);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        state.windowWidth = window.data1;
        state.windowHeight = window.data2;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
}
} // namespace

std::vector<WindowMessage> translateEvent(const SDL_Event& event, InputState& state) {
    std::vector<WindowMessage> out;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        state.buttons = buttonFlagsOf(event.motion.state);
        out.push_back({WM_MOUSEMOVE, state.buttons | modifierFlags(state.keyMods),
                       mousePosition(event.motion.x, event.motion.y, state)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        for (const MouseButton& button : MOUSE_BUTTONS) {
            if (button.button != event.button.button)
                continue;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The flags tell the buttons held after the change, as with the system's messages.
            state.buttons = down ? state.buttons | button.flag : state.buttons & ~button.flag;
            // Every second click of a series is a double click, as the system counts them.
            bool doubleClick = event.button.clicks >= 2 && event.button.clicks % 2 == 0;
            UINT message = !down ? button.up : doubleClick ? button.doubleClick : button.down;
            out.push_back({message, state.buttons | modifierFlags(state.keyMods),
                           mousePosition(event.button.x, event.button.y, state)});
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key, state, out);
        break;
    case SDL_TEXTINPUT:
        translateText(event.text.text, state, out);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window, state, out);
        break;
    case SDL_QUIT:
        out.push_back({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
    return out;
}
