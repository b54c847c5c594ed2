#pragma once
// The menu's texts: "menufile", the text blocks of the screens (each a run of "str" lines, then "btn"
// lines with a hotkey word, starting at the line its screen loads), and the language files "menu.lng"
// (captions and button labels, which "menufile" names by "$" keys) and "menures.lng" (the messages
// the menu shows by their "MNTXT_" keys), in the engine's language file format.
#include <cstdint>
#include <span>
#include <string>

// A line of a block: "str" or "btn", the language key of its value, and a button's hotkey word ("esc",
// "enter", a capital letter, or empty for none).
struct MenuBlockLine {
    const char* keyword;
    const char* key;
    const char* hotkey;
};

struct MenuTextBlockSource {
    int32_t firstLine;
    const char* screen; // what the comment line above it says
    std::span<const MenuBlockLine> lines;
};

// The blocks in file order.
std::span<const MenuTextBlockSource> menuTextBlocks();

// A language entry: key and text ("\n" stands for a line break, as the language files write it).
struct MenuLanguageText {
    const char* key;
    const char* text;
};
std::span<const MenuLanguageText> menuLabelTexts();   // "menu.lng"
std::span<const MenuLanguageText> menuMessageTexts(); // "menures.lng"

// The files' contents. menuTextFile throws std::logic_error when a block would overrun the next one.
std::string menuTextFile();
std::string menuLanguageFile();
std::string menuResourceFile();
