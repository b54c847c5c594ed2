#include "host/message_translation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
struct KeyName {
    SDL_Keycode key;
    UINT virtualKey;
};

// Keys whose virtual-key code is not their character; letters, digits, F-keys and the numeric
// pad's digits are ranges handled in virtualKeyOf.
constexpr KeyName VIRTUAL_KEYS[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// A PC keyboard scan code (set 1) with its extended-key flag.
struct ScanCode {
    SDL_Scancode key;
    uint8_t code;
    bool extended;
};

// Scan codes of the letters A to Z, by position on the keyboard.
constexpr uint8_t LETTER_SCAN_CODES[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

constexpr ScanCode SCAN_CODES[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false},       {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},       {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},          {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false}, {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, 0x1D, false},        {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},   {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},       {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_COMMA, 0x33, false},        {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},        {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},  {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false},        {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F11, 0x57, false},          {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false}, {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_KP_7, 0x47, false},         {SDL_SCANCODE_KP_8, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x49, false},         {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_4, 0x4B, false},         {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},         {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_KP_1, 0x4F, false},         {SDL_SCANCODE_KP_2, 0x50, false},
    {SDL_SCANCODE_KP_3, 0x51, false},         {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false},    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true},         {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true},   {SDL_SCANCODE_RALT, 0x38, true},
    {SDL_SCANCODE_HOME, 0x47, true},          {SDL_SCANCODE_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true},        {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, 0x4D, true},         {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, 0x50, true},          {SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {SDL_SCANCODE_INSERT, 0x52, true},        {SDL_SCANCODE_DELETE, 0x53, true},
};

ScanCode scanCodeOf(SDL_Scancode key) {
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z)
        return {key, LETTER_SCAN_CODES[key - SDL_SCANCODE_A], false};
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0) // 1..9 then 0, like the keyboard row
        return {key, static_cast<uint8_t>(0x02 + (key - SDL_SCANCODE_1)), false};
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10)
        return {key, static_cast<uint8_t>(0x3B + (key - SDL_SCANCODE_F1)), false};
    for (const ScanCode& entry : SCAN_CODES)
        if (entry.key == key)
            return entry;
    return {key, 0, false};
}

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

// Keys whose press also types a control character, as the system's message translation does.
struct TypedKey {
    UINT virtualKey;
    WPARAM character;
};
constexpr TypedKey TYPED_KEYS[] = {{VK_BACK, 0x08}, {VK_TAB, 0x09}, {VK_RETURN, 0x0D}, {VK_ESCAPE, 0x1B}};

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

LPARAM mousePosition(int32_t x, int32_t y, const InputState& state) {
    return MAKELPARAM(static_cast<uint32_t>(toScreen(x, state.windowWidth, state.screenWidth)),
                      static_cast<uint32_t>(toScreen(y, state.windowHeight, state.screenHeight)));
}

void translateKey(const SDL_KeyboardEvent& key, InputState& state, std::vector<WindowMessage>& out) {
    state.keyMods = key.keysym.mod;
    UINT virtualKey = virtualKeyOf(key.keysym.sym);
    if (virtualKey == 0)
        return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Keys pressed with Alt, F10 and Alt itself are system keys.
    bool system = (alt && !ctrl) || virtualKey == VK_F10 || virtualKey == VK_MENU;
    ScanCode scan = scanCodeOf(key.keysym.scancode);
    KeyLParam bits;
    bits.scanCode = scan.code;
    bits.extended = scan.extended;
    bits.altDown = alt;
    bits.wasDown = down ? key.repeat != 0 : true;
    bits.releasing = !down;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = makeKeyLParam(bits);
    out.push_back({message, virtualKey, lParam});
    if (!down || alt)
        return;
    for (const TypedKey& typed : TYPED_KEYS)
        if (typed.virtualKey == virtualKey)
            out.push_back({WM_CHAR, typed.character, lParam});
    // Ctrl with a letter types the control character of that letter (Ctrl+A is 1).
    if (ctrl && virtualKey >= VK_KEY_A && virtualKey < VK_KEY_A + 26)
        out.push_back({WM_CHAR, virtualKey - VK_KEY_A + 1, lParam});
}

// The next code point of UTF-8 text that ends at end; a malformed sequence (bad lead or trail
// byte, cut short, overlong) yields U+FFFD and skips its lead byte only.
uint32_t nextCodePoint(const unsigned char*& text, const unsigned char* end) {
    unsigned char lead = *text++;
    if (lead < 0x80)
        return lead;
    int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                : 0;
    if (length == 0 || end - text < length - 1)
        return 0xFFFD;
    constexpr uint32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    uint32_t code = lead & (0x7F >> length);
    for (int i = 0; i < length - 1; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | (text[i] & 0x3F);
    }
    if (code < SMALLEST[length])
        return 0xFFFD;
    text += length - 1;
    return code;
}

void translateText(const char* text, const InputState& state, std::vector<WindowMessage>& out) {
    // Typed with Alt (not AltGr, which the system sees as Ctrl+Alt) the characters are system ones.
    bool alt = (state.keyMods & KMOD_ALT) != 0 && (state.keyMods & KMOD_CTRL) == 0;
    UINT message = alt ? WM_SYSCHAR : WM_CHAR;
    const auto* cursor = reinterpret_cast<const unsigned char*>(text);
    const void* nul = std::memchr(text, 0, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    const auto* end = nul ? static_cast<const unsigned char*>(nul) : cursor + SDL_TEXTINPUTEVENT_TEXT_SIZE;
    while (cursor < end) {
        uint32_t code = nextCodePoint(cursor, end);
        // Characters reach the modules in the ANSI code page; Latin-1 stands for it here, and a
        // character outside it is typed as '?', as the system does.
        WPARAM character = code < 0x100 && (code < 0x80 || code >= 0xA0) ? code : '?';
        out.push_back({message, character, 1});
    }
}

void translateWindowEvent(const SDL_WindowEvent& window, InputState& state, std::vector<WindowMessage>& out) {
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back({WM_ACTIVATEAPP, 1, 0});
        out.push_back({WM_SETFOCUS, 0, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back({WM_ACTIVATEAPP, 0, 0});
        out.push_back({WM_KILLFOCUS, 0, 0});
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

UINT virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return VK_KEY_A + static_cast<UINT>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return VK_KEY_0 + static_cast<UINT>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<UINT>(key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return VK_NUMPAD0;
    for (const KeyName& entry : VIRTUAL_KEYS)
        if (entry.key == key)
            return entry.virtualKey;
    return 0;
}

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
            UINT message = !down                          ? button.up
                           : event.button.clicks % 2 == 0 ? button.doubleClick
                                                          : button.down;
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
