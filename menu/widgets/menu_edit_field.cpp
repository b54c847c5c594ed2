/*
 * Edits one line of UTF-8 text with events from the input ring. run takes head events as long as
 * concerns accepts them and hands each to handle, which turns a click into focus, a character into
 * typeCharacter and a key press into pressKey. Changes at the cursor go through insert and erase,
 * which keep text_ terminated and length_ equal to its byte count; cursor_ is a byte offset from 0
 * to length_. All fields share one owner pointer, so focusing a field first takes the keyboard
 * from the one that had it.
 */
#include "menu/widgets/menu_edit_field.h"

#include "engine/font/utf8.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_font.h"
#include "menu/menu_host.h"
#include "menu/widgets/menu_clip.h"
#include "menu/widgets/menu_text_input.h"
#include "menu/widgets/widget_events.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/messages.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Not owned. unfocus and the destructor clear it when it points to their own field, or it would
// outlive the field.
MenuEditField* g_keyboardOwner = nullptr;

// Typed characters below the blank and beyond the basic plane are not taken.
constexpr int32_t FIRST_TYPED = 32;
constexpr int32_t TYPED_LIMIT = 0x10000;
// Pasted text loses its leading and trailing bytes below this (blanks and control characters).
constexpr uint8_t FIRST_KEPT_BYTE = 33;
constexpr uint8_t KEY_HELD = 0x80;
constexpr int32_t SET_NUMBER_MAX = 999999;

// The cursor stays this far inside the right edge; the text sits this much above the middle.
constexpr int32_t CURSOR_MARGIN = 3;
constexpr int32_t TEXT_RAISE = 2;
// The cursor blinks: shown during the odd half-seconds of the tick count.
constexpr uint32_t BLINK_MS = 500;
constexpr const char* CURSOR_TEXT = "|";

// Sets owner and flag in one step, so that g_menuTextInput follows the owner: true for a field,
// false for null.
void setKeyboardOwner(MenuEditField* field) {
    g_keyboardOwner = field;
    g_menuTextInput = field != nullptr;
}

// DirectInput sets the high bit of a key's state byte while the key is down; joining the two bytes
// lets either Shift key count.
bool shiftHeld() {
    return ((KeyboardInput::keyState[DIK_LSHIFT] | KeyboardInput::keyState[DIK_RSHIFT]) & KEY_HELD) != 0;
}

} // namespace

MenuEditField* keyboardOwner() {
    return g_keyboardOwner;
}

// The limit is held to 1 .. EDIT_TEXT_SIZE: 0 becomes 1, room for the terminator alone, and 1000
// becomes 256, the size of text_. setText and paste rely on maxLength_ - 1 not being negative.
MenuEditField::MenuEditField(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, MenuFont& font,
                             int32_t maxLength)
    : id_(id), x_(x), y_(y), w_(w), h_(h), maxLength_(std::clamp(maxLength, 1, EDIT_TEXT_SIZE)), font_(font) {
}

MenuEditField::~MenuEditField() {
    if (active_)
        HotRegions::remove(static_cast<uint32_t>(id_));
    if (g_keyboardOwner == this)
        setKeyboardOwner(nullptr);
}

void MenuEditField::activate() {
    MenuWidget::activate();
    HotRegions::add(x_, y_, w_, h_, REGION_LEFT_UP, static_cast<uint32_t>(id_), MENU_REGION_PRIORITY);
    unfocus();
}

void MenuEditField::deactivate() {
    MenuWidget::deactivate();
    HotRegions::remove(static_cast<uint32_t>(id_));
    unfocus();
    // The filter does not outlast the activation; a screen that wants one sets it again.
    setCharFilter(nullptr);
}

void MenuEditField::setText(const char* text) {
    if (text == nullptr)
        text = "";
    // One byte of the limit belongs to the terminator: a limit of 10 leaves 9 bytes of text.
    const size_t length = utf8CutLength(text, std::strlen(text), static_cast<size_t>(maxLength_ - 1));
    std::memcpy(text_, text, length);
    text_[length] = '\0';
    length_ = static_cast<int32_t>(length);
    cursor_ = length_;
    std::memcpy(backup_, text_, length + 1);
}

void MenuEditField::restoreBackup() {
    std::memcpy(text_, backup_, sizeof text_);
    length_ = static_cast<int32_t>(std::strlen(text_));
    cursor_ = length_;
}

void MenuEditField::setCharFilter(const char* filter) {
    hasFilter_ = filter != nullptr;
    filter_ = filter != nullptr ? filter : "";
    digitsOnly_ = filter_ == EDIT_DIGITS_FILTER;
}

int32_t MenuEditField::numericValue() const {
    int64_t value = 0;
    // Capping at each step keeps the 64-bit product far from overflow however many digits follow:
    // "12ab" gives 12, "3000000000" stops at INT32_MAX.
    for (const char* at = text_; *at >= '0' && *at <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (*at - '0'), INT32_MAX);
    return static_cast<int32_t>(value);
}

void MenuEditField::setNumber(int32_t n) {
    char digits[16];
    // The field's own limit still applies afterwards: 1234567 becomes 999999, of which setText
    // keeps 999 when maxLength_ is 4.
    std::snprintf(digits, sizeof digits, "%d", std::clamp(n, 0, SET_NUMBER_MAX));
    setText(digits);
}

void MenuEditField::focus() {
    // The former owner gives up first, so its EDIT_UNFOCUSED is pushed before this field's
    // EDIT_FOCUSED.
    if (g_keyboardOwner != nullptr && g_keyboardOwner != this)
        g_keyboardOwner->unfocus();
    const bool had = focused_;
    setKeyboardOwner(this);
    focused_ = true;
    if (!had)
        pushWidgetEvent(static_cast<uint32_t>(id_), EDIT_FOCUSED);
    scroll_ = 0;
}

void MenuEditField::unfocus() {
    if (g_keyboardOwner == this)
        setKeyboardOwner(nullptr);
    if (!focused_)
        return;
    focused_ = false;
    pushWidgetEvent(static_cast<uint32_t>(id_), EDIT_UNFOCUSED);
}

void MenuEditField::setFocused(bool focused) {
    if (!focused) {
        unfocus();
        return;
    }
    if (focused_)
        return;
    // focus sets the scroll to 0, so it is saved and put back around the call.
    const int32_t scroll = scroll_;
    focus();
    scroll_ = scroll;
}

int32_t MenuEditField::run() {
    if (!enabled_)
        return 0;
    // Stops at the first event that is not the field's. Enter and Escape clear focused_, so keys
    // queued behind them stay for the screen.
    for (const InputEvent* head = peekInput(false); head != nullptr && concerns(*head);
         head = peekInput(false)) {
        // Taken before it is handled: what the field tells its screen goes behind it into the ring.
        const InputEvent event = *head;
        peekInput(true);
        handle(event);
    }
    return 0;
}

bool MenuEditField::concerns(const InputEvent& event) const {
    if (event.source == static_cast<uint32_t>(id_))
        return true;
    // Keys belong to the field only while it holds the keyboard; otherwise they are the screen's hotkeys.
    return event.source == SOURCE_UNICODE && focused_;
}

void MenuEditField::handle(const InputEvent& event) {
    if (event.source != SOURCE_UNICODE) {
        if (!focused_ && (event.code & REGION_LEFT_UP) != 0) {
            focus();
            pushWidgetEvent(static_cast<uint32_t>(id_), EDIT_CLICKED);
        }
        return;
    }
    // Codes below UTF_KEY_DOWN are characters, those from there up to UTF_KEY_UP pressed virtual
    // keys; higher ones are taken from the ring without effect.
    if (event.code < UTF_KEY_DOWN)
        typeCharacter(static_cast<int32_t>(event.code));
    else if (event.code < UTF_KEY_UP)
        pressKey(event.code - UTF_KEY_DOWN);
}

bool MenuEditField::refuses(int32_t codePoint) const {
    // Must come before the list check, which would read "0-9" as three refused characters.
    if (digitsOnly_)
        return codePoint < '0' || codePoint > '9';
    if (!hasFilter_)
        return false;
    for (const char* at = filter_.c_str(); *at != '\0'; at = utf8Next(at))
        if (utf8Decode(at) == codePoint)
            return true;
    return false;
}

void MenuEditField::typeCharacter(int32_t codePoint) {
    if (codePoint < FIRST_TYPED || codePoint >= TYPED_LIMIT || refuses(codePoint))
        return;
    char bytes[UTF8_MAX_LENGTH];
    const int32_t n = utf8Encode(bytes, codePoint);
    // Counts bytes, not characters: with maxLength_ 10 and 8 bytes held, a one-byte character
    // still fits (1 + 8 + 1), a two-byte one does not.
    if (n + length_ + 1 > maxLength_)
        return;
    insert(bytes, static_cast<size_t>(n));
}

void MenuEditField::pressKey(uint32_t virtualKey) {
    char* cursor = text_ + cursor_;
    switch (virtualKey) {
    case VK_BACK:
        if (cursor_ > 0) {
            // Steps back a whole character, which may be several bytes. erase leaves cursor_
            // alone, so it is moved here.
            const int32_t previous = static_cast<int32_t>(utf8Prev(cursor, text_) - text_);
            erase(previous, cursor_);
            cursor_ = previous;
        }
        break;
    case VK_DELETE:
        if (cursor_ < length_)
            erase(cursor_, static_cast<int32_t>(utf8Next(cursor) - text_));
        break;
    case VK_LEFT:
        cursor_ = static_cast<int32_t>(utf8Prev(cursor, text_) - text_);
        break;
    case VK_RIGHT:
        if (cursor_ < length_)
            cursor_ = static_cast<int32_t>(utf8Next(cursor) - text_);
        break;
    case VK_RETURN:
        pushWidgetEvent(static_cast<uint32_t>(id_), EDIT_ENTER);
        unfocus();
        break;
    case VK_ESCAPE:
        // Restored before unfocus tells the screen, so a screen that reads the text on that event
        // finds the old one.
        restoreBackup();
        unfocus();
        break;
    case VK_INSERT:
        if (shiftHeld())
            paste();
        break;
    default:
        break;
    }
}

void MenuEditField::insert(const char* bytes, size_t n) {
    char* at = text_ + cursor_;
    // The extra byte moves the terminator along. Inserting "c" at cursor 2 of "abd" shifts "d" and
    // the terminator by one, then leaves length_ 4 and cursor_ 3.
    std::memmove(at + n, at, static_cast<size_t>(length_ - cursor_) + 1);
    std::memcpy(at, bytes, n);
    length_ += static_cast<int32_t>(n);
    cursor_ += static_cast<int32_t>(n);
}

void MenuEditField::erase(int32_t from, int32_t to) {
    // Closes the gap from..to, terminator included; the byte at to is kept.
    std::memmove(text_ + from, text_ + to, static_cast<size_t>(length_ - to) + 1);
    length_ -= to - from;
}

void MenuEditField::paste() {
    std::string clip;
    if (!readClipboardText(clip))
        return;
    // Blanks around the text go before it is measured, so they cost none of the room.
    size_t begin = 0;
    size_t end = clip.size();
    // The unsigned cast matters: bytes of multi-byte characters are above 127 and would be
    // negative as signed char, and so be trimmed as blanks.
    while (begin < end && static_cast<uint8_t>(clip[begin]) < FIRST_KEPT_BYTE)
        ++begin;
    while (end > begin && static_cast<uint8_t>(clip[end - 1]) < FIRST_KEPT_BYTE)
        --end;
    const char* start = clip.c_str() + begin;
    const size_t room = static_cast<size_t>(std::max(maxLength_ - 1 - length_, 0));
    size_t n = utf8CutLength(start, end - begin, room);
    // The cut can leave a blank at the new end: "ab cd" with room for 3 bytes becomes "ab " and
    // then "ab".
    while (n > 0 && static_cast<uint8_t>(start[n - 1]) < FIRST_KEPT_BYTE)
        --n;
    insert(start, n);
}

void MenuEditField::draw() {
    clipMenuBox(x_, y_, w_, h_);
    char before[EDIT_TEXT_SIZE];
    // cursor_ is at most EDIT_TEXT_SIZE - 1, so the terminator still fits in the copy.
    std::memcpy(before, text_, static_cast<size_t>(cursor_));
    before[cursor_] = '\0';
    const int32_t cursorX = font_.textWidth(before);
    if (focused_) {
        // Keeps the cursor in view. With w_ 100 and cursorX 150 the scroll becomes -53, which puts
        // the cursor at 97. Once the cursor falls into the left half, the text moves back by one
        // charWidth(0) per draw, and never beyond 0.
        if (scroll_ + cursorX + CURSOR_MARGIN > w_)
            scroll_ = w_ - cursorX - CURSOR_MARGIN;
        else if (scroll_ + cursorX + CURSOR_MARGIN < w_ / 2)
            scroll_ = std::min(scroll_ + font_.charWidth(0), 0);
    }
    int32_t x = x_ + scroll_;
    if (centred_)
        x += (w_ - font_.textWidth(text_)) / 2;
    const int32_t y = y_ + (h_ - font_.lineHeight()) / 2 - TEXT_RAISE;
    font_.setColour(255, 255, 255);
    font_.drawText(x, y, text_, MENU_ALIGN_LEFT);
    // At tick 1200 the quotient is 2 and the cursor is hidden; at 1700 it is 3 and the cursor
    // shows.
    if (focused_ && (GetTickCount() / BLINK_MS) % 2 == 1) {
        font_.setColour(155, 155, 155);
        font_.drawText(x + cursorX, y, CURSOR_TEXT, MENU_ALIGN_LEFT);
    }
    resetMenuClip();
}
