/*
 * Reads one screen's texts and buttons out of the shared menu file into fixed arrays. Loading
 * empties the block, skips to the starting line and splits each following line into words; the
 * value passes through scratch_, from where it is stored as a text or split into a button's label
 * and underline mask. The getters return pointers into these arrays, so a later load or clear
 * changes what they point to.
 */
#include "menu/widgets/menu_text_block.h"

#include "engine/file/resource_stream.h"
#include "engine/font/utf8.h"
#include "engine/text/text.h"
#include "engine/text/tokenizer.h"

#include <cstring>

namespace {

constexpr char EMPTY_TEXT[] = "";
constexpr char KEY_MARK = '$';
constexpr char HOTKEY_MARK = '&';

// A hotkey is a virtual-key code, and those of letters are the capitals.
uint8_t hotkeyOf(const Tokenizer& words) {
    if (words.compareWord(2, "esc") == 0)
        return MENU_KEY_ESCAPE;
    if (words.compareWord(2, "enter") == 0)
        return MENU_KEY_ENTER;
    const char first = words.text[2][0];
    // Turns a small letter into its capital, so "q" gives the code of "Q"; other characters keep
    // their own code.
    if (first >= 'a' && first <= 'z')
        return static_cast<uint8_t>(first - 'a' + 'A');
    return static_cast<uint8_t>(first);
}

} // namespace

void copyMenuText(char (&out)[MENU_TEXT_SIZE], const char* text) {
    const size_t length = utf8CutLength(text, std::strlen(text), MENU_TEXT_SIZE - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

void MenuTextBlock::clear() {
    std::memset(texts_, 0, sizeof texts_);
    std::memset(buttons_, 0, sizeof buttons_);
    textCount_ = 0;
    buttonCount_ = 0;
    firstLine_ = MENU_BLOCK_NOT_LOADED;
}

int32_t MenuTextBlock::load(int32_t firstLine) {
    // Emptying first means that each early return below leaves an empty block marked as not
    // loaded.
    clear();
    ResourceStream stream;
    if (stream.open(MENU_TEXT_FILE, OPEN_READ) == 0)
        return MENU_BLOCK_NOT_LOADED;
    char line[MENU_TEXT_LINE_SIZE];
    for (int32_t skipped = 0; skipped < firstLine; ++skipped) {
        if (stream.readLine(line, MENU_TEXT_LINE_SIZE) < 0)
            return MENU_BLOCK_NOT_LOADED;
    }
    Tokenizer words;
    while (stream.readLine(line, MENU_TEXT_LINE_SIZE) >= 0) {
        words.split(line);
        if (words.compareWord(0, "str") == 0) {
            if (buttonCount_ > 0)
                break; // the next screen's block
            readValue(words.text[1]);
            // Surplus texts are dropped but reading goes on, because the block's buttons come
            // after its texts.
            if (textCount_ < MENU_BLOCK_TEXTS)
                std::memcpy(texts_[textCount_++], scratch_, MENU_TEXT_SIZE);
        } else if (words.compareWord(0, "btn") == 0) {
            readValue(words.text[1]);
            addButton(hotkeyOf(words));
        }
    }
    // Set only once the block has been read, so firstLine() tells a loaded block from a failed
    // one.
    firstLine_ = firstLine;
    return firstLine;
}

void MenuTextBlock::readValue(const char* word) {
    const char* value = word;
    // The mark is not part of the key: "$quit" looks up "quit". A key that is not found gives an
    // empty text, as copyMenuText needs a real string to measure.
    if (word[0] == KEY_MARK) {
        value = textTable.find(word + 1);
        if (value == nullptr)
            value = EMPTY_TEXT;
    }
    copyMenuText(scratch_, value);
}

void MenuTextBlock::addButton(uint8_t hotkey) {
    if (buttonCount_ >= MENU_BLOCK_BUTTONS)
        return;
    Button& button = buttons_[buttonCount_++];
    button.hotkey = hotkey;
    // "&" marks the hotkey's letter: it leaves the label, and the mask underlines that letter.
    const char* mark = std::strchr(scratch_, HOTKEY_MARK);
    // Without a mark, label and mask both hold the whole text.
    if (mark == nullptr) {
        std::memcpy(button.label, scratch_, MENU_TEXT_SIZE);
        std::memcpy(button.mask, scratch_, MENU_TEXT_SIZE);
        return;
    }
    // For "Sa&ve", before is 2, the label becomes "Save" and the mask "Sa_". Only the first mark
    // is taken out; a later one stays in the label.
    const size_t before = static_cast<size_t>(mark - scratch_);
    std::memcpy(button.label, scratch_, before);
    std::strcpy(button.label + before, mark + 1);
    std::memcpy(button.mask, scratch_, before);
    button.mask[before] = '_';
    // This fits: scratch_ holds at most 63 bytes including the mark, so before is at most 62 and
    // the terminator lands at 63 or lower.
    button.mask[before + 1] = '\0';
}

const char* MenuTextBlock::text(int32_t index) const {
    if (index < 0 || index >= textCount_)
        return EMPTY_TEXT;
    return texts_[index];
}

const char* MenuTextBlock::label(int32_t index) const {
    if (index < 0 || index >= buttonCount_)
        return EMPTY_TEXT;
    return buttons_[index].label;
}

const char* MenuTextBlock::underlineMask(int32_t index) const {
    if (index < 0 || index >= buttonCount_)
        return EMPTY_TEXT;
    return buttons_[index].mask;
}

uint8_t MenuTextBlock::hotkey(int32_t index) const {
    if (index < 0 || index >= buttonCount_)
        return 0;
    return buttons_[index].hotkey;
}
