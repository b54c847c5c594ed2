#pragma once
// The menu's data written by the demo's menu writer into a test folder's "data" folder, mounted as the
// menu mounts its search path, with "menu.lng" and "menures.lng" loaded into the module's text table.
#include "tests/engine/file/file_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

// A block of "menufile" as a screen reads it.
struct MenuTestButton {
    std::string label; // without its "&"
    std::string mask;  // the label up to the marked letter, which is "_"; the label when nothing is marked
    int32_t hotkey;
};
struct MenuTestBlock {
    std::vector<std::string> texts;
    std::vector<MenuTestButton> buttons;
};

class MenuDataTest : public FileTest {
  protected:
    MenuDataTest();
    ~MenuDataTest() override;

    // The text of a language key, or "<none>".
    std::string text(const std::string& key) const;
    // The lines of "menufile" as written.
    std::vector<std::string> menuFileLines() const;
    // The block from line `first` on, read as the menu reads one: "str" texts until a "str" follows a
    // "btn", "$" values looked up, "&" marking the underlined letter, "esc" and "enter" hotkeys.
    MenuTestBlock blockAt(size_t first) const;
};
