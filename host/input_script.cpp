/*
 * Turns the text of an input script into SDL events, each tagged with its frame, and hands them
 * out as the frames come due. readInputScript loads a file and passes its text to
 * parseInputScript, which splits each line into words, checks the frame and lets a LineParser
 * build the event. One DeviceState lives through the whole parse, so held buttons, modifiers and
 * the mouse position carry over from line to line. The first bad line ends the parse with an error
 * and no events. takeDue relies on the non-decreasing frames that the parse enforces.
 */
#include "host/input_script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// One byte of SDL's fixed text array is kept for the closing NUL.
constexpr size_t MAX_TEXT_BYTES = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
constexpr int32_t MAX_WINDOW_SIZE = 32767; // mouse positions are 16-bit

struct ButtonName {
    const char* name;
    uint8_t button;
};
constexpr ButtonName BUTTONS[] = {
    {"left", SDL_BUTTON_LEFT}, {"right", SDL_BUTTON_RIGHT}, {"middle", SDL_BUTTON_MIDDLE}};

// The modifier state bit of a key, and whether a press toggles it (the lock keys).
struct ModifierKey {
    SDL_Keycode key;
    uint16_t bit;
    bool toggles;
};
// Matched against the key symbol, not the scancode, so a key the script remaps gets the modifier
// of its new meaning.
constexpr ModifierKey MODIFIER_KEYS[] = {
    {SDLK_LSHIFT, KMOD_LSHIFT, false},   {SDLK_RSHIFT, KMOD_RSHIFT, false},
    {SDLK_LCTRL, KMOD_LCTRL, false},     {SDLK_RCTRL, KMOD_RCTRL, false},
    {SDLK_LALT, KMOD_LALT, false},       {SDLK_RALT, KMOD_RALT, false},
    {SDLK_LGUI, KMOD_LGUI, false},       {SDLK_RGUI, KMOD_RGUI, false},
    {SDLK_MODE, KMOD_MODE, false},       {SDLK_CAPSLOCK, KMOD_CAPS, true},
    {SDLK_NUMLOCKCLEAR, KMOD_NUM, true}, {SDLK_SCROLLLOCK, KMOD_SCROLL, true},
};

// What SDL keeps between events and puts into the next one.
struct DeviceState {
    uint32_t buttons = 0;     // SDL_BUTTON masks of the buttons held
    uint16_t mods = KMOD_NUM; // modifier state, Num Lock on
    int32_t x = 0;            // the last mouse position
    int32_t y = 0;
};

// Runs of blanks count as one separator and yield no empty words, so a blank line gives an empty
// list.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// True only if the whole text is one number that fits Number. "-5" passes for a signed type, while
// "+5", "12px" and an overflowing number fail. After "12px" value already holds 12, so callers
// must not use it when this returns false.
template <typename Number> bool parseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// An SDL key name with _ standing for a blank.
std::string keyName(std::string word) {
    for (char& c : word)
        if (c == '_')
            c = ' ';
    return word;
}

// One line of the script: builds its event or says what is wrong.
class LineParser {
  public:
    LineParser(const std::vector<std::string>& words, const std::string& line, DeviceState& device)
        : words_(words), line_(line), device_(device) {}

    // Picks the handler by the second word, so the caller must pass at least two words. An empty
    // string means success. The handlers check their arguments before they change device_, so a
    // bad line leaves the held state as it was.
    std::string parse(SDL_Event& event) {
        event = SDL_Event{};
        const std::string& verb = words_[1];
        if (verb == "motion")
            return motion(event);
        if (verb == "press" || verb == "release")
            return button(event, verb == "press");
        if (verb == "keydown" || verb == "keyrepeat" || verb == "keyup")
            return key(event, verb != "keyup", verb == "keyrepeat");
        if (verb == "text")
            return text(event);
        if (verb == "focus")
            return focus(event);
        if (verb == "window")
            return window(event);
        if (verb == "resize")
            return resize(event);
        if (verb == "quit") {
            if (words_.size() != 2)
                return "quit takes nothing";
            event.type = SDL_QUIT;
            return {};
        }
        return "unknown event '" + verb + "'";
    }

  private:
    // Reads the words at index and index + 1; the caller must have checked that both exist.
    std::string position(size_t index, int32_t& x, int32_t& y) const {
        if (!parseNumber(words_[index], x) || !parseNumber(words_[index + 1], y))
            return "the position must be two whole numbers, not '" + words_[index] + " " + words_[index + 1] +
                   "'";
        return {};
    }

    std::string motion(SDL_Event& event) {
        if (words_.size() != 4)
            return "motion takes X Y";
        int32_t x = 0;
        int32_t y = 0;
        if (std::string error = position(2, x, y); !error.empty())
            return error;
        event.type = SDL_MOUSEMOTION;
        event.motion.state = device_.buttons;
        event.motion.x = x;
        event.motion.y = y;
        // The movement counts from the last motion, press or release: after "press left 10 20" a
        // motion to 15 18 gives xrel 5 and yrel -2. It has to be worked out before device_ takes
        // the new position.
        event.motion.xrel = x - device_.x;
        event.motion.yrel = y - device_.y;
        device_.x = x;
        device_.y = y;
        return {};
    }

    std::string button(SDL_Event& event, bool down) {
        if (words_.size() != 5 && words_.size() != 6)
            return words_[1] + " takes BUTTON X Y [CLICKS]";
        const ButtonName* found = nullptr;
        for (const ButtonName& name : BUTTONS)
            if (words_[2] == name.name)
                found = &name;
        if (found == nullptr)
            return "the button must be left, right or middle, not '" + words_[2] + "'";
        int32_t x = 0;
        int32_t y = 0;
        if (std::string error = position(3, x, y); !error.empty())
            return error;
        // A line without CLICKS is a single click. The upper limit of 255 is what the event's
        // 8-bit field can hold.
        int clicks = 1;
        if (words_.size() == 6 && (!parseNumber(words_[5], clicks) || clicks < 1 || clicks > 255))
            return "clicks must be 1 to 255, not '" + words_[5] + "'";
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = found->button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = static_cast<uint8_t>(clicks);
        event.button.x = x;
        event.button.y = y;
        // Each button has its own bit: left (1) gives mask 1 and right (3) gives mask 4, so both
        // held make 5, and releasing left leaves 4.
        const uint32_t mask = SDL_BUTTON(found->button);
        device_.buttons = down ? device_.buttons | mask : device_.buttons & ~mask;
        device_.x = x;
        device_.y = y;
        return {};
    }

    std::string key(SDL_Event& event, bool down, bool repeat) {
        if (words_.size() != 3 && words_.size() != 4)
            return words_[1] + " takes KEY [SYMBOL]";
        // The first name gives the physical key, the optional second its meaning: "keydown
        // CapsLock Left_Ctrl" has the scancode of Caps Lock and the symbol of left Ctrl. Without a
        // second name the first serves for both.
        const SDL_Scancode scancode = SDL_GetScancodeFromName(keyName(words_[2]).c_str());
        if (scancode == SDL_SCANCODE_UNKNOWN)
            return "unknown key '" + words_[2] + "'";
        const std::string symbolName = keyName(words_.size() == 4 ? words_[3] : words_[2]);
        const SDL_Keycode symbol = SDL_GetKeyFromName(symbolName.c_str());
        if (symbol == SDLK_UNKNOWN)
            return "unknown key symbol '" + symbolName + "'";
        for (const ModifierKey& modifier : MODIFIER_KEYS) {
            // Repeats leave the modifiers alone; otherwise a held Caps Lock would flip its state
            // with each one.
            if (modifier.key != symbol || repeat)
                continue;
            // A lock key flips its bit on the press and ignores the release; the others keep their
            // bit set from press to release. As mods starts with KMOD_NUM, the first press of Num
            // Lock turns it off.
            if (modifier.toggles && down)
                device_.mods ^= modifier.bit;
            else if (!modifier.toggles)
                device_.mods = down ? device_.mods | modifier.bit : device_.mods & ~modifier.bit;
        }
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = symbol;
        // Read after the update above, so the press of left Shift already carries KMOD_LSHIFT and
        // its release no longer does.
        event.key.keysym.mod = device_.mods;
        return {};
    }

    std::string text(SDL_Event& event) {
        // The text is the rest of the line after the blank that ends the verb, blanks included.
        size_t verbAt = line_.find("text");
        std::string typed = line_.substr(verbAt + 5 <= line_.size() ? verbAt + 5 : line_.size());
        if (typed.empty())
            return "text takes the text typed";
        // The limit counts bytes, so UTF-8 characters outside ASCII use it up faster.
        if (typed.size() > MAX_TEXT_BYTES)
            return "text longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes";
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, typed.data(), typed.size());
        event.text.text[typed.size()] = '\0';
        return {};
    }

    std::string focus(SDL_Event& event) const {
        if (words_.size() != 3 || (words_[2] != "lost" && words_[2] != "gained"))
            return "focus takes lost or gained";
        event.type = SDL_WINDOWEVENT;
        event.window.event = words_[2] == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        return {};
    }

    std::string window(SDL_Event& event) const {
        if (words_.size() != 3 || (words_[2] != "minimised" && words_[2] != "restored"))
            return "window takes minimised or restored";
        event.type = SDL_WINDOWEVENT;
        event.window.event = words_[2] == "minimised" ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
        return {};
    }

    std::string resize(SDL_Event& event) const {
        int32_t width = 0;
        int32_t height = 0;
        // The word count has to be tested first: the || chain then stops before it reads words
        // that are not there.
        if (words_.size() != 4 || !parseNumber(words_[2], width) || !parseNumber(words_[3], height) ||
            width < 1 || height < 1 || width > MAX_WINDOW_SIZE || height > MAX_WINDOW_SIZE)
            return "resize takes a width and a height of 1 to " + std::to_string(MAX_WINDOW_SIZE);
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        return {};
    }

    // Only references are held, so the parser must not outlive the caller's words, line and
    // device.
    const std::vector<std::string>& words_;
    const std::string& line_;
    DeviceState& device_;
};
} // namespace

// next_ moves past each event handed out. With events at frames 0, 3, 3 and 7, a call for frame 5
// appends the first three, and a second call for 5 appends none.
void InputScript::takeDue(int64_t frame, std::vector<SDL_Event>& out) {
    while (next_ < events_.size() && events_[next_].frame <= frame)
        out.push_back(events_[next_++].event);
}

InputScriptResult parseInputScript(const std::string& text) {
    InputScriptResult result;
    std::vector<ScriptedEvent> events;
    DeviceState device;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Strips what a Windows line end leaves behind, which would otherwise become part of a
        // typed text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words = splitWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        // Hands back a copy of result with its script still empty. The line number includes
        // skipped lines, so it matches what an editor shows.
        auto fail = [&](const std::string& reason) {
            result.error = "line " + std::to_string(lineNumber) + ": " + reason;
            return result;
        };
        int64_t frame = 0;
        if (!parseNumber(words[0], frame) || frame < 0)
            return fail("the frame must be a whole number from 0 up, not '" + words[0] + "'");
        // Equal frames are allowed, and their events keep the order of the lines.
        if (!events.empty() && frame < events.back().frame)
            return fail("frame " + words[0] + " comes before the frame of the event above");
        if (words.size() < 2)
            return fail("an event is missing after the frame");
        ScriptedEvent scripted{frame, {}};
        if (std::string error = LineParser(words, line, device).parse(scripted.event); !error.empty())
            return fail(error);
        events.push_back(scripted);
    }
    // Reached only when no line failed. A text without events also gets here and gives a good
    // result with an empty script.
    result.script = InputScript(std::move(events));
    return result;
}

InputScriptResult readInputScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        InputScriptResult result;
        result.error = "cannot read " + path + ": " + std::strerror(errno);
        return result;
    }
    std::ostringstream content;
    content << file.rdbuf();
    return parseInputScript(content.str());
}
