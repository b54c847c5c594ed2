/*
 * Implements the controls of the menu pages: caption buttons, check buttons, pictures, centred
 * texts and a one-line edit box. The text button is placed by its constructor, the others from the
 * owner window's layout rectangles when attached; all but the picture also claim their area in the
 * window's hit mask. A change of state only invalidates an area, and draw() later paints from the
 * stored state. Input arrives through onMouse and onKey, and a check button's toggle or Enter in
 * the edit box goes out through the owner's postControlEvent. Methods test owner before using it,
 * so state may be set before attaching.
 */
#include "game/view/menu_controls/menu_controls.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/font/font.h"
#include "engine/heap/tagged_heap.h"
#include "engine/input/input.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t CHAR_BACKSPACE = 8;
constexpr uint32_t CHAR_ENTER = 13;
constexpr uint32_t CHAR_FIRST_PRINTABLE = 32;
constexpr uint32_t LAST_CODE_POINT = 0x10FFFF;
constexpr uint8_t HOT_KEY_MARK = '&';
// Frames of the check button: bit 0 checked, bit 1 enabled.
constexpr uint8_t CHECK_CHECKED = 1;
// Frame 2 is thus enabled and unchecked, 3 enabled and checked; 0 and 1 are the disabled pair.
constexpr uint8_t CHECK_ENABLED = 2;
// A pressed text button shows its caption one pixel right and down.
constexpr int32_t PRESSED_FRAME = 1;
// Three frames of no picture: the push button's frame logic runs, the text button draws the caption.
const SpriteFrame* const NO_PICTURES[MN_PBUTTON_FRAMES] = {nullptr, nullptr, nullptr};

// The copy belongs to the caller, who frees it with KZ_mem_free. Null comes back for a null text,
// a failed allocation, or a length whose extra terminator byte would wrap the 32-bit size to 0.
char* copyText(const char* text, const char* tag) {
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    if (length >= UINT32_MAX)
        return nullptr;
    auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "%s", tag));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// The inclusive box a frame covers when drawn at a point: at x 100 with offset 2 and width 10 it
// spans 102 to 111.
PixelRect frameBox(int32_t atX, int32_t atY, const SpriteFrame* frame) {
    const SpriteFrameHeader header = readSpriteFrameHeader(frame->header);
    return {atX + header.offsetX, atY + header.offsetY, atX + header.offsetX + header.width - 1,
            atY + header.offsetY + header.height - 1};
}

void drawPicture(Window& window, int32_t atX, int32_t atY, const SpriteFrame* frame,
                 const uint16_t* palette) {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || frame == nullptr || window.pixels == nullptr || window.clipEmpty())
        return;
    screen->draw.drawSpriteToImage(atX, atY, frame, palette, &window.target);
}

// strchr looks only at the low byte and also finds the terminator. Without the range test U+0126
// would be taken for '&' (0x26), and without the zero test 0 would count as forbidden.
bool isForbidden(uint32_t c) {
    return c < 256 && c != 0 && std::strchr(MN_FORBIDDEN_CHARACTERS, static_cast<int>(c)) != nullptr;
}

} // namespace

// A stray continuation byte (0x80 to 0xBF) counts as one, so a walk over malformed text still
// moves on. The length comes from the lead byte alone; callers must stop at the end of the text
// themselves.
int32_t utf8SequenceLength(uint8_t lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// ---- text button ----

MN_PBUTTON::MN_PBUTTON(uint8_t controlId, int32_t atX, int32_t atY, int32_t boxWidth, int32_t boxHeight,
                       const char* caption, int32_t alignment, const Font* textFont, const uint16_t* normal,
                       const uint16_t* active, uint32_t key, int32_t hint)
    : PushButton(controlId, 0, 0, MN_PBUTTON_FRAMES, NO_PICTURES, nullptr, key, hint), font(textFont),
      normalColours(normal), activeColours(active) {
    // The caption without the marker; the character after the first '&' is the hot-key letter.
    std::string plain;
    // A byte position in plain, not in caption: "Sa&ve" gives "Save" with the mark at 2 and length
    // 1. Later '&' characters and one that ends the caption stay as text.
    size_t markAt = std::string::npos;
    size_t markLength = 0;
    for (const char* p = caption != nullptr ? caption : ""; *p != '\0';) {
        if (static_cast<uint8_t>(*p) == HOT_KEY_MARK && markAt == std::string::npos && p[1] != '\0') {
            ++p;
            markAt = plain.size();
            markLength = static_cast<size_t>(utf8SequenceLength(static_cast<uint8_t>(*p)));
        }
        const int32_t n = utf8SequenceLength(static_cast<uint8_t>(*p));
        // The NUL test stops a sequence cut short at the end of the caption from reading past it.
        for (int32_t i = 0; i < n && *p != '\0'; ++i)
            plain.push_back(*p++);
    }
    text_ = copyText(plain.c_str(), MN_PBUTTON_TEXT_TAG);
    // draw() makes the same two tests, so a button left here shows nothing.
    if (font == nullptr || text_ == nullptr)
        return;

    int32_t markCentre = 0;
    if (markAt != std::string::npos) {
        const std::string before = plain.substr(0, markAt);
        const std::string through = plain.substr(0, markAt + markLength);
        const std::string marked = plain.substr(markAt, markLength);
        widthBeforeMark = textWidth(before.c_str(), *font, MN_TEXT_SPACING);
        widthThroughMark = textWidth(through.c_str(), *font, MN_TEXT_SPACING);
        // The letter is measured without spacing, so the centre is that of the letter itself: with
        // 40 pixels through the mark and a letter of 10, the centre is at 35.
        markCentre = widthThroughMark - textWidth(marked.c_str(), *font, 0) / 2;
        underline = 1;
    }
    TextRect measured{};
    (void)measureTextRect(0, 0, text_, *font, &measured, ALIGN_LEFT, MN_TEXT_SPACING);
    if (measured.right < measured.left)
        return; // nothing of the caption has a glyph: no rectangle to click
    if (underline != 0) {
        if (const SpriteFrame* bar = fontGlyph(*font, '_')) {
            const GlyphBox box = glyphBox(bar);
            // The underscore may reach below the letters; the rectangle grows with it, so that
            // centring, clicks and redraws take it in.
            measured.bottom = std::max(measured.bottom, box.offsetY + box.height - 1);
            // Relative to the caption's x: a centre of 35 and a bar 8 wide start the underline at
            // 31.
            underlineX = markCentre - box.width / 2;
        } else {
            underline = 0; // no underscore in the font: nothing to draw under the letter
        }
    }
    const int32_t textW = measured.right - measured.left + 1;
    const int32_t textH = measured.bottom - measured.top + 1;
    // A caption 12 high in a box 30 high starts 9 below atY.
    const int32_t top = atY + (boxHeight - textH) / 2;
    int32_t left = atX;
    if (alignment == MN_ALIGN_CENTRE)
        left = atX + (boxWidth - textW) / 2;
    else if (alignment == MN_ALIGN_RIGHT)
        left = atX + boxWidth - textW;
    textRect = {left, top, left + textW - 1, top + textH - 1};
    x = left;
    // The text is drawn from its origin, not from its topmost pixel: with top 100 and letters that
    // begin 3 below the origin, y is 97.
    y = top - measured.top;
}

MN_PBUTTON::~MN_PBUTTON() {
    KZ_mem_free(text_);
}

void MN_PBUTTON::invalidateText() {
    if (owner != nullptr && !textRect.empty())
        owner->invalidateRect(textRect.left, textRect.top, textRect.right, textRect.bottom);
}

void MN_PBUTTON::onAttach(int32_t) {
    // Only the caption's letters are clickable, not the rest of the button's box.
    if (owner != nullptr && !textRect.empty())
        owner->fillHitMask(textRect.left, textRect.top, textRect.right - textRect.left + 1,
                           textRect.bottom - textRect.top + 1, id);
    setFrame(0);
}

// An index of MN_PBUTTON_FRAMES or more means hidden. The area is invalidated if either the old or
// the new frame is visible, so hiding erases the caption and showing paints it.
void MN_PBUTTON::setFrame(int32_t index) {
    const auto next = static_cast<uint8_t>(index);
    if (next == currentFrame)
        return;
    if (currentFrame < MN_PBUTTON_FRAMES)
        invalidateText();
    currentFrame = next;
    if (currentFrame < MN_PBUTTON_FRAMES)
        invalidateText();
}

void MN_PBUTTON::draw() {
    if (owner == nullptr || font == nullptr || text_ == nullptr || currentFrame >= MN_PBUTTON_FRAMES)
        return;
    const int32_t offset = currentFrame == PRESSED_FRAME ? 1 : 0;
    // Frame 0 takes the normal colours, the pressed frame and the one after it the active ones.
    const uint16_t* colours = currentFrame == 0 ? normalColours : activeColours;
    if (colours == nullptr)
        return;
    owner->drawText(x + offset, y + offset, text_, *font, colours, ALIGN_LEFT, MN_TEXT_SPACING);
    if (underline != 0)
        owner->drawText(x + underlineX + offset, y + offset, "_", *font, colours, ALIGN_LEFT,
                        MN_TEXT_SPACING);
}

void MN_PBUTTON::onMouse(const InputEvent& event) {
    if (enabled != 0)
        PushButton::onMouse(event);
}

int32_t MN_PBUTTON::onKey(const InputEvent& event) {
    // A button without a hot key would answer every key whose low byte is 0.
    if (enabled == 0 || hotKey == 0)
        return 0;
    return PushButton::onKey(event);
}

// ---- check button ----

MN_CBUTTON::MN_CBUTTON(uint8_t controlId, int32_t atX, int32_t atY, bool isEnabled, bool isChecked,
                       const SpriteFrame* const* fourFrames, const uint16_t* framePalette, uint32_t key,
                       int32_t hint)
    : CheckButton(controlId, atX, atY, 4, fourFrames, framePalette, key, hint),
      wanted_(static_cast<uint8_t>((isEnabled ? CHECK_ENABLED : 0) | (isChecked ? CHECK_CHECKED : 0))) {}

// Centres the button in the layout rectangle of its own id, measured by frame 0 for all four
// frames. Without that rectangle the constructor's position stands.
void MN_CBUTTON::onAttach(int32_t) {
    const SpriteFrame* first = validFrame(0) ? frames[0] : nullptr;
    if (owner != nullptr && first != nullptr) {
        const SpriteFrameHeader header = readSpriteFrameHeader(first->header);
        if (const PixelRect* box = owner->layoutRect(id)) {
            const int32_t boxW = box->right - box->left + 1;
            const int32_t boxH = box->bottom - box->top + 1;
            // A box from 100 to 139 is 40 wide, so a frame of 16 goes to 100 + 20 - 8 = 112.
            x = box->left + boxW / 2 - header.width / 2;
            y = box->top + boxH / 2 - header.height / 2;
        }
        const PixelRect claimed = frameBox(x, y, first);
        owner->fillHitMask(claimed.left, claimed.top, claimed.right - claimed.left + 1,
                           claimed.bottom - claimed.top + 1, id);
    }
    // States set before attaching were only kept in wanted_; they reach the screen here.
    setFrame(wanted_);
}

void MN_CBUTTON::toggle() {
    playClickSound();
    // Flips bit 0 alone: 2 becomes 3 and 3 becomes 2. wanted_ follows, so that a later setEnabled
    // keeps the player's choice, and both are set before the event is posted, so its handler finds
    // the new state.
    setFrame(currentFrame ^ CHECK_CHECKED);
    wanted_ = currentFrame;
    if (owner != nullptr)
        owner->postControlEvent(*this, 0, 0);
}

void MN_CBUTTON::onMouse(const InputEvent& event) {
    if (event.code == REGION_LEFT_DOWN && currentFrame != BUTTON_NO_FRAME && isEnabled())
        toggle();
}

int32_t MN_CBUTTON::onKey(const InputEvent& event) {
    // The low byte of a key event is compared with the hot key; a hot key of 0 means none and
    // matches nothing.
    if (event.code < KBD_KEY_DOWN || (event.code & 0xFFu) != hotKey || hotKey == 0 ||
        currentFrame == BUTTON_NO_FRAME || !isEnabled())
        return 0;
    if ((event.code & UTF_KEY_DOWN) != 0) {
        // The pressed bit lets one press toggle once: further down events change nothing until the
        // key goes up.
        if ((state & BUTTON_KEY_PRESSED) == 0) {
            state |= BUTTON_KEY_PRESSED;
            toggle();
        }
    } else if ((event.code & UTF_KEY_UP) != 0) {
        state &= static_cast<uint8_t>(~BUTTON_KEY_PRESSED);
    }
    return 1;
}

// Changes the check without the click sound or the control event of toggle(). The enabled bit is
// kept: 2 becomes 3 for true. Before attaching only wanted_ changes.
void MN_CBUTTON::setChecked(bool value) {
    wanted_ = static_cast<uint8_t>((wanted_ & CHECK_ENABLED) | (value ? CHECK_CHECKED : 0));
    if (owner != nullptr)
        setFrame(wanted_);
}

// The check survives disabling: 3 becomes 1, and enabling again brings back 3.
void MN_CBUTTON::setEnabled(bool value) {
    wanted_ = static_cast<uint8_t>((wanted_ & CHECK_CHECKED) | (value ? CHECK_ENABLED : 0));
    if (owner != nullptr)
        setFrame(wanted_);
}

// ---- picture ----

MN_IMAGE::MN_IMAGE(uint8_t controlId, int32_t index, const SpriteFrame* frame, const uint16_t* framePalette,
                   int32_t hint)
    : rectIndex(index), picture(frame), palette(framePalette) {
    id = controlId;
    hintId = hint;
}

void MN_IMAGE::invalidate() {
    if (owner != nullptr && picture != nullptr) {
        const PixelRect box = frameBox(x, y, picture);
        owner->invalidateRect(box.left, box.top, box.right, box.bottom);
    }
}

void MN_IMAGE::onAttach(int32_t) {
    if (owner == nullptr)
        return;
    // The rectangle gives only the corner; the frame's own offsets are added when its box is
    // worked out. Without a rectangle x and y stay as they are.
    if (const PixelRect* box = owner->layoutRect(rectIndex)) {
        x = box->left;
        y = box->top;
    }
    invalidate();
}

// Has the picture's place repainted, which works only while owner is still set.
void MN_IMAGE::onDetach() {
    invalidate();
}

void MN_IMAGE::draw() {
    if (owner != nullptr)
        drawPicture(*owner, x, y, picture, palette);
}

// ---- text ----

MN_TEXT::MN_TEXT(uint8_t controlId, int32_t index, const Font* textFont, const uint16_t* textColours)
    : rectIndex(index), font(textFont), colours(textColours) {
    id = controlId;
    hintId = 0;
}

MN_TEXT::~MN_TEXT() {
    KZ_mem_free(text_);
}

void MN_TEXT::invalidate() {
    if (owner != nullptr)
        owner->invalidateLayoutRect(rectIndex);
}

void MN_TEXT::onAttach(int32_t) {
    if (owner == nullptr)
        return;
    if (const PixelRect* box = owner->layoutRect(rectIndex)) {
        // x and y hold the centre of the rectangle, not its corner; draw() spreads the lines
        // around it.
        x = (box->left + box->right) / 2;
        y = (box->top + box->bottom) / 2;
        owner->fillHitMask(*box, id);
    }
    invalidate();
}

void MN_TEXT::onDetach() {
    invalidate();
}

void MN_TEXT::setText(const char* newText) {
    // The old text is freed before the new one is copied, so newText must not point into this
    // control's own text. A null text leaves nothing to draw.
    KZ_mem_free(text_);
    text_ = copyText(newText, MN_TEXT_TAG);
    invalidate();
}

void MN_TEXT::draw() {
    if (owner == nullptr || font == nullptr || colours == nullptr || text_ == nullptr)
        return;
    // A LF that ends the text starts no further line.
    int32_t lines = 1;
    for (const char* p = text_; *p != '\0'; ++p)
        if (*p == '\n' && p[1] != '\0')
            ++lines;
    const int32_t step = font->baseline() + 3;
    // The block of lines is centred on y. With three lines, a step of 20, y 200 and descent plus
    // height 16, the first goes to 200 - 20 - 8 = 172, the next to 192 and 212.
    int32_t lineY = y - (lines - 1) * step / 2 - (font->descent() + font->height()) / 2;
    constexpr size_t LINE_MAX = 255;
    for (const char* p = text_; *p != '\0';) {
        const char* end = std::strchr(p, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        // A line is cut at 255 bytes and the rest of it is dropped, not wrapped, since the walk
        // goes on after the LF.
        std::string line(p, std::min(length, LINE_MAX));
        const int32_t width = textWidth(line.c_str(), *font, MN_TEXT_SPACING);
        // Each line is centred by its own width; an empty one still takes its step.
        owner->drawText(x - width / 2, lineY, line.c_str(), *font, colours, ALIGN_LEFT, MN_TEXT_SPACING);
        lineY += step;
        if (end == nullptr)
            break;
        p = end + 1;
    }
}

// ---- edit box ----

MN_EDITBOX::MN_EDITBOX(uint8_t controlId, int32_t maxBytes, const Font* textFont, const uint16_t* textColours)
    : rectIndex(controlId), maxLength(std::clamp(maxBytes, 0, MN_EDIT_CAPACITY)), font(textFont),
      colours(textColours) {
    id = controlId;
    hintId = 0;
}

// Counts bytes, not characters: an accented letter of two bytes uses up two of maxLength.
int32_t MN_EDITBOX::length() const {
    return static_cast<int32_t>(std::strlen(text_));
}

void MN_EDITBOX::invalidate() {
    if (owner != nullptr)
        owner->invalidateLayoutRect(rectIndex);
}

void MN_EDITBOX::onAttach(int32_t) {
    if (owner == nullptr)
        return;
    if (const PixelRect* box = owner->layoutRect(rectIndex))
        owner->fillHitMask(*box, id);
    invalidate();
}

void MN_EDITBOX::onDetach() {
    focused = 0;
    caretPhase = 0;
    invalidate();
}

void MN_EDITBOX::tick(uint32_t, uint32_t) {
    if (focused == 0)
        return;
    // The caret's phase comes from the clock, not from a counter, and a redraw is asked for only
    // when it flips. Were MN_CARET_MS 500, 1200 ms would give phase 0 and 1700 ms phase 1.
    const uint32_t phase = (timeGetTime() / MN_CARET_MS) % 2;
    if (phase != caretPhase) {
        caretPhase = phase;
        invalidate();
    }
}

// Does nothing before the control is attached, so a page must add the box first and call this
// afterwards.
void MN_EDITBOX::takeFocus() {
    if (owner == nullptr)
        return;
    owner->setFocus(this, false);
    focused = 1;
    invalidate();
}

void MN_EDITBOX::onMouse(const InputEvent& event) {
    if (event.code != REGION_LEFT_DOWN || owner == nullptr)
        return;
    if (focused == 0) {
        playClickSound();
        takeFocus();
        return;
    }
    // The focus sends every press here; one off the box ends the typing and goes on to the control
    // under the pointer, so that the page's buttons and list answer the first click.
    Control* under = owner->controlAt(event.x, event.y);
    if (under == this)
        return;
    // Typing ends before the press is passed on, so that a focus taken by the clicked control is
    // not undone here. The focus is released only if this box still holds it. The text stays and,
    // unlike with Enter, no event is posted.
    if (owner->focus == this)
        owner->releaseFocus(false);
    focused = 0;
    caretPhase = 0;
    invalidate();
    if (under != nullptr)
        under->onMouse(event);
}

void MN_EDITBOX::append(uint32_t c) {
    // Four bytes are enough because onKey lets nothing above LAST_CODE_POINT through. U+20AC, for
    // example, becomes E2 82 AC.
    char bytes[4];
    int32_t n = 0;
    if (c < 0x80) {
        bytes[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    const int32_t used = length();
    // The whole character or nothing: a character that would pass the maximum is refused.
    if (used + n > maxLength)
        return;
    // The terminator may land at maxLength itself, so text_ needs one byte more than the maximum.
    // With a maximum of 10 and 9 bytes used, a two-byte character is refused but a plain letter
    // still fits.
    std::memcpy(text_ + used, bytes, static_cast<size_t>(n));
    text_[used + n] = '\0';
    invalidate();
}

void MN_EDITBOX::removeLast() {
    int32_t end = length();
    if (end == 0)
        return;
    // Back over the continuation bytes to the character's first byte.
    do
        --end;
    while (end > 0 && (static_cast<uint8_t>(text_[end]) & 0xC0) == 0x80);
    text_[end] = '\0';
    invalidate();
}

// While focused the box answers 1 to every key, including those it ignores, such as forbidden
// characters and control codes other than Backspace and Enter. Without focus it leaves them all
// alone.
int32_t MN_EDITBOX::onKey(const InputEvent& event) {
    if (focused == 0)
        return 0;
    const uint32_t c = event.code;
    if (c >= UTF_KEY_DOWN)
        return 1; // key edges: the characters they type come on their own
    if (c == CHAR_BACKSPACE) {
        removeLast();
    } else if (c == CHAR_ENTER) {
        // Typing is ended before the event goes out, so a handler that gives the focus back is not
        // overruled.
        if (owner != nullptr && owner->focus == this)
            owner->releaseFocus(false);
        focused = 0;
        caretPhase = 0;
        invalidate();
        if (owner != nullptr)
            owner->postControlEvent(*this, 0, 0);
    } else if (c >= CHAR_FIRST_PRINTABLE && c <= LAST_CODE_POINT && !isForbidden(c)) {
        append(c);
    }
    return 1;
}

// All or nothing: a text of more than maxLength bytes is refused, with the old text and the focus
// untouched. A null text empties the box. Success ends the typing, so a caller that wants it to go
// on calls takeFocus() afterwards. newText must not overlap text_.
bool MN_EDITBOX::setText(const char* newText) {
    const size_t size = newText != nullptr ? std::strlen(newText) : 0;
    if (size > static_cast<size_t>(maxLength))
        return false;
    if (size != 0)
        std::memcpy(text_, newText, size);
    text_[size] = '\0';
    if (owner != nullptr && owner->focus == this)
        owner->releaseFocus(false);
    focused = 0;
    caretPhase = 0;
    invalidate();
    return true;
}

void MN_EDITBOX::draw() {
    if (owner == nullptr || font == nullptr || colours == nullptr)
        return;
    const PixelRect* box = owner->layoutRect(rectIndex);
    if (box == nullptr)
        return;
    // The text keeps its place whether the caret shows or not: it is measured with the caret.
    std::string shown(text_);
    // The caret also gives an empty box something to measure, so it blinks in the middle of the
    // box.
    shown.push_back('|');
    TextRect measured{};
    (void)measureTextRect(0, 0, shown.c_str(), *font, &measured, ALIGN_LEFT, MN_TEXT_SPACING);
    if (measured.right < measured.left)
        return;
    const int32_t boxW = box->right - box->left + 1;
    const int32_t boxH = box->bottom - box->top + 1;
    // Subtracting measured.left centres the visible pixels, not the drawing origin: in a box from
    // 100 to 299, text measured from 2 to 51 is drawn at 100 + 75 - 2 = 173.
    const int32_t atX = box->left + (boxW - (measured.right - measured.left + 1)) / 2 - measured.left;
    const int32_t atY = box->top + (boxH - (measured.bottom - measured.top + 1)) / 2 - measured.top;
    if (focused == 0 || caretPhase == 0)
        shown.pop_back();
    owner->drawText(atX, atY, shown.c_str(), *font, colours, ALIGN_LEFT, MN_TEXT_SPACING);
}
