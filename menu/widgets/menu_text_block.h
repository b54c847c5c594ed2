#pragma once
// MenuTextBlock: the texts of one screen, read from the menu text file "menufile". The file is read
// line by line; word 0 of a line is its keyword: "str" lines are the screen's texts, "btn" lines its
// buttons (label and hotkey), anything else is ignored. A block starts at a given line and ends before
// the first "str" that follows a "btn", where the next screen's block begins. A value beginning with
// "$" is a key of the menu's language texts.
//
// Trust: "menufile" is data. Lines past MENU_BLOCK_TEXTS texts or MENU_BLOCK_BUTTONS buttons are
// ignored, and every text is cut to MENU_TEXT_SIZE - 1 bytes on a UTF-8 character boundary.
#include <cstdint>

constexpr const char* MENU_TEXT_FILE = "menufile";
constexpr int32_t MENU_TEXT_LINE_SIZE = 256;
constexpr int32_t MENU_BLOCK_TEXTS = 35;
constexpr int32_t MENU_BLOCK_BUTTONS = 15;
constexpr int32_t MENU_TEXT_SIZE = 64; // 63 bytes and the terminator
constexpr int32_t MENU_BLOCK_NOT_LOADED = -1;

// The hotkeys of the words "esc" and "enter".
constexpr uint8_t MENU_KEY_ESCAPE = 27;
constexpr uint8_t MENU_KEY_ENTER = 13;

class MenuTextBlock {
  public:
    // Reads the block that starts after `firstLine` lines: the line number, or MENU_BLOCK_NOT_LOADED
    // (and an empty block) when "menufile" cannot be opened or ends first.
    int32_t load(int32_t firstLine);
    void clear();

    // Text i; an empty text past the end or when nothing is loaded.
    const char* text(int32_t index) const;
    // The label, underline mask and hotkey of button i; empty texts and hotkey 0 past the end.
    const char* label(int32_t index) const;
    const char* underlineMask(int32_t index) const;
    uint8_t hotkey(int32_t index) const;

    int32_t firstLine() const { return firstLine_; }
    int32_t textCount() const { return textCount_; }
    int32_t buttonCount() const { return buttonCount_; }

  private:
    struct Button {
        char label[MENU_TEXT_SIZE];
        char mask[MENU_TEXT_SIZE];
        uint8_t hotkey;
    };
    // Reads one line's value (word 1, or its language text) into scratch_.
    void readValue(const char* word);
    void addButton(uint8_t hotkey);

    char texts_[MENU_BLOCK_TEXTS][MENU_TEXT_SIZE] = {};
    Button buttons_[MENU_BLOCK_BUTTONS] = {};
    int32_t textCount_ = 0;
    int32_t buttonCount_ = 0;
    int32_t firstLine_ = MENU_BLOCK_NOT_LOADED;
    char scratch_[MENU_TEXT_SIZE] = {};
};

// Copies at most MENU_TEXT_SIZE - 1 bytes of the text into out (terminated), ending on a character
// boundary: a character that would be cut is left out whole, also one already cut short in the text.
void copyMenuText(char (&out)[MENU_TEXT_SIZE], const char* text);
