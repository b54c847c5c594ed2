/*
 * Checks the parser that turns a text script, one frame number and event per line, into SDL
 * events, and the InputScript that hands them out by frame. The parser carries state from line to
 * line, such as the mouse position and the buttons and modifiers held, so the expected fields
 * depend on the lines above. A mistake gives an error that starts with its line number instead of
 * a script that is ok. Scripts come from a string or, through readInputScript(), from a file.
 */
#include "host/input_script.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {
// EXPECT is used because ASSERT needs a function that returns void. A failed parse therefore still
// returns a list, and the callers check its size with ASSERT before they index it.
std::vector<ScriptedEvent> parsed(const std::string& text) {
    InputScriptResult result = parseInputScript(text);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.script.events();
}
} // namespace

TEST(InputScript, MouseEventsCarryPositionsButtonsAndClicks) {
    // The click count may be left out and is then 1. Lines of the same frame are allowed and keep
    // their order.
    auto events = parsed("0 motion 10 20\n"
                         "1 press left 10 20\n"
                         "1 motion 15 25\n"
                         "2 press right 15 25 2\n"
                         "3 release left 15 25\n"
                         "3 motion -3 40000\n");
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].event.type, SDL_MOUSEMOTION);
    EXPECT_EQ(events[0].event.motion.x, 10);
    EXPECT_EQ(events[0].event.motion.y, 20);
    EXPECT_EQ(events[0].event.motion.state, 0u);

    const SDL_MouseButtonEvent& pressed = events[1].event.button;
    EXPECT_EQ(events[1].event.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(pressed.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(pressed.state, SDL_PRESSED);
    EXPECT_EQ(pressed.clicks, 1);
    EXPECT_EQ(pressed.x, 10);
    EXPECT_EQ(pressed.y, 20);

    // Motion reports the buttons held, as SDL does, and how far it moved.
    EXPECT_EQ(events[2].event.motion.state, SDL_BUTTON_LMASK);
    // Measured from the last position given, (10, 20): 15 - 10 and 25 - 20.
    EXPECT_EQ(events[2].event.motion.xrel, 5);
    EXPECT_EQ(events[2].event.motion.yrel, 5);
    EXPECT_EQ(events[3].event.button.button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(events[3].event.button.clicks, 2);
    EXPECT_EQ(events[4].event.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(events[4].event.button.state, SDL_RELEASED);
    // The left button went up one line earlier; the right one, pressed in frame 2, is still held.
    EXPECT_EQ(events[5].event.motion.state, SDL_BUTTON_RMASK);
    // The parser does not limit positions to a window or to 16 bits. Bringing them inside the
    // screen is left to the message translation.
    EXPECT_EQ(events[5].event.motion.x, -3);
    EXPECT_EQ(events[5].event.motion.y, 40000);
}

TEST(InputScript, KeysAreNamedAsSdlNamesThemAndCarryTheModifiersHeld) {
    // Underscores stand for the blanks in SDL's key names, since a blank separates the fields of a
    // line. An optional second name gives the symbol the key types, in place of the key's usual
    // one.
    auto events = parsed("0 keydown Left_Shift\n"
                         "0 keydown a\n"
                         "0 keyrepeat A\n"
                         "0 keyup A\n"
                         "0 keyup Left_Shift\n"
                         "1 keydown Keypad_7\n"
                         "1 keydown Numlock\n"
                         "1 keyrepeat Numlock\n"
                         "1 keyup Numlock\n"
                         "1 keydown Q a\n"
                         "1 keydown ; \xC3\xB6\n"
                         "1 keydown CapsLock Escape\n");
    ASSERT_EQ(events.size(), 12u);
    const SDL_KeyboardEvent& shift = events[0].event.key;
    EXPECT_EQ(events[0].event.type, SDL_KEYDOWN);
    EXPECT_EQ(shift.state, SDL_PRESSED);
    EXPECT_EQ(shift.keysym.scancode, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(shift.keysym.sym, SDLK_LSHIFT);
    // Num Lock starts on; a modifier counts from its own press.
    EXPECT_EQ(shift.keysym.mod, KMOD_NUM | KMOD_LSHIFT);

    const SDL_KeyboardEvent& a = events[1].event.key;
    EXPECT_EQ(a.keysym.scancode, SDL_SCANCODE_A);
    EXPECT_EQ(a.keysym.sym, SDLK_a);
    EXPECT_EQ(a.keysym.mod, KMOD_NUM | KMOD_LSHIFT);
    EXPECT_EQ(a.repeat, 0);
    // A repeat is a second SDL_KEYDOWN that differs by its repeat field, as there is no event type
    // of its own for it.
    EXPECT_EQ(events[2].event.key.repeat, 1);
    EXPECT_EQ(events[2].event.type, SDL_KEYDOWN);
    EXPECT_EQ(events[3].event.type, SDL_KEYUP);
    EXPECT_EQ(events[3].event.key.state, SDL_RELEASED);
    // The release of Shift no longer counts Shift as held, so Num Lock alone remains.
    EXPECT_EQ(events[4].event.key.keysym.mod, KMOD_NUM);

    EXPECT_EQ(events[5].event.key.keysym.sym, SDLK_KP_7);
    // Num Lock toggles on its press, not on its repeat or release.
    EXPECT_EQ(events[6].event.key.keysym.mod, KMOD_NONE);
    EXPECT_EQ(events[7].event.key.keysym.mod, KMOD_NONE);
    EXPECT_EQ(events[8].event.key.keysym.mod, KMOD_NONE);

    // A layout of the script's own: the key at Q types a; the key at ; types o umlaut.
    EXPECT_EQ(events[9].event.key.keysym.scancode, SDL_SCANCODE_Q);
    EXPECT_EQ(events[9].event.key.keysym.sym, SDLK_a);
    EXPECT_EQ(events[10].event.key.keysym.scancode, SDL_SCANCODE_SEMICOLON);
    // The two bytes C3 B6 are the UTF-8 form of U+00F6, and SDL's keycode for such a letter is its
    // code point.
    EXPECT_EQ(events[10].event.key.keysym.sym, 0xF6);
    EXPECT_EQ(events[11].event.key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(events[11].event.key.keysym.mod, KMOD_NONE); // remapped, Caps Lock does not toggle
}

TEST(InputScript, TextFocusResizeAndQuit) {
    // The comment and the blank line give no events. The carriage return before the line end is
    // not part of the text, while the blanks between the letters are.
    auto events = parsed("# typed text keeps its blanks\n"
                         "\n"
                         "4 text a b \xE2\x82\xAC\r\n"
                         "5 focus lost\n"
                         "6 focus gained\n"
                         "7 resize 1600 1200\n"
                         "8 quit\n");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 4);
    EXPECT_EQ(events[0].event.type, SDL_TEXTINPUT);
    EXPECT_STREQ(events[0].event.text.text, "a b \xE2\x82\xAC");
    EXPECT_EQ(events[1].event.type, SDL_WINDOWEVENT);
    EXPECT_EQ(events[1].event.window.event, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(events[2].event.window.event, SDL_WINDOWEVENT_FOCUS_GAINED);
    // SIZE_CHANGED is the event by which the message translation learns the new window size for
    // its mouse scale.
    EXPECT_EQ(events[3].event.window.event, SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(events[3].event.window.data1, 1600);
    EXPECT_EQ(events[3].event.window.data2, 1200);
    EXPECT_EQ(events[4].event.type, SDL_QUIT);
}

TEST(InputScript, WindowMinimisedAndRestored) {
    auto events = parsed("2 window minimised\n3 window restored\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.type, SDL_WINDOWEVENT);
    EXPECT_EQ(events[0].event.window.event, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(events[1].frame, 3);
    EXPECT_EQ(events[1].event.window.event, SDL_WINDOWEVENT_RESTORED);
}

TEST(InputScript, LongestTextFitsTheEvent) {
    // The event's text array also holds the closing zero, so its size less one is the most that
    // fits.
    std::string longest(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, 'x');
    auto events = parsed("0 text " + longest + "\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::strlen(events[0].event.text.text), longest.size());
    // One character more is refused with an error; the text is not cut to fit.
    EXPECT_FALSE(parseInputScript("0 text " + longest + "x\n").ok());
}

TEST(InputScript, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"x motion 1 2", "line 1: the frame must be a whole number from 0 up, not 'x'"},
        {"-1 motion 1 2", "line 1: the frame must be a whole number from 0 up, not '-1'"},
        {"\n5 quit\n4 quit", "line 3: frame 4 comes before the frame of the event above"},
        {"3", "line 1: an event is missing after the frame"},
        {"3 jump", "line 1: unknown event 'jump'"},
        {"3 motion 1", "line 1: motion takes X Y"},
        {"3 motion 1 y", "line 1: the position must be two whole numbers, not '1 y'"},
        {"3 press up 1 2", "line 1: the button must be left, right or middle, not 'up'"},
        {"3 press left 1 2 0", "line 1: clicks must be 1 to 255, not '0'"},
        {"3 release left 1", "line 1: release takes BUTTON X Y [CLICKS]"},
        {"3 keydown Nokey", "line 1: unknown key 'Nokey'"},
        {"3 keyup A Nokey", "line 1: unknown key symbol 'Nokey'"},
        {"3 keydown", "line 1: keydown takes KEY [SYMBOL]"},
        {"3 text", "line 1: text takes the text typed"},
        {"3 focus away", "line 1: focus takes lost or gained"},
        {"3 window closed", "line 1: window takes minimised or restored"},
        {"3 window", "line 1: window takes minimised or restored"},
        {"3 resize 0 10", "line 1: resize takes a width and a height of 1 to 32767"},
        {"3 quit now", "line 1: quit takes nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInputScript(c.text).error, c.error) << c.text;
}

TEST(InputScript, EventsAreTakenOnceWhenTheirFrameIsDue) {
    InputScriptResult result = parseInputScript("0 quit\n2 focus lost\n2 focus gained\n5 quit\n");
    ASSERT_TRUE(result.ok()) << result.error;
    InputScript& script = result.script;
    // takeDue() appends and does not clear the list, so the sizes below are running totals: 1, 1,
    // 3, 3, 4.
    std::vector<SDL_Event> due;
    script.takeDue(0, due);
    EXPECT_EQ(due.size(), 1u);
    script.takeDue(1, due);
    EXPECT_EQ(due.size(), 1u);
    script.takeDue(2, due);
    ASSERT_EQ(due.size(), 3u);
    // Events of the same frame come out in the order of the script.
    EXPECT_EQ(due[1].window.event, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(due[2].window.event, SDL_WINDOWEVENT_FOCUS_GAINED);
    // Asking for the same frame again adds nothing, because its events have been taken.
    script.takeDue(2, due);
    EXPECT_EQ(due.size(), 3u);
    script.takeDue(9, due); // a frame skipped still gets its events
    EXPECT_EQ(due.size(), 4u);
}

TEST(InputScript, ReadsAFileAndReportsOneThatIsMissing) {
    TempFolder folder;
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // it is read.
    std::ofstream(folder.file("input.txt")) << "1 motion 3 4\n";
    InputScriptResult read = readInputScript(folder.file("input.txt"));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.script.events().size(), 1u);
    InputScriptResult missing = readInputScript(folder.file("none.txt"));
    EXPECT_FALSE(missing.ok());
    // A part of the message is enough here: it must name the file that could not be read.
    EXPECT_NE(missing.error.find("none.txt"), std::string::npos) << missing.error;
}
