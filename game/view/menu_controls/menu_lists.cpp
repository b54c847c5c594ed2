/*
 * Runs the scrolling string list, the scroll bar and the slider of the menu pages, drawing them
 * with pictures, fonts and colours from one shared resource block. A list box creates its row
 * controls when it is attached and maps each row to a string by adding the scroll bar's position
 * to the row number. Rows, arrows and bar talk through the window's control events: a press on a
 * row or a move of the bar posts an event, and the list box's handler answers by updating the
 * selection or refilling the rows. The resource block has to be filled before the controls are
 * attached, since attaching reads fonts, colours and picture sizes from it. Control ids carry
 * meaning here: rows and arrows take the ids directly after their parent's, and the handlers
 * recover the sender by subtraction.
 */
#include "game/view/menu_controls/menu_lists.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/font/font.h"
#include "engine/heap/tagged_heap.h"
#include "engine/input/input.h"
#include "game/view/controls/button.h"
#include "game/view/controls/push_button.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The pointer-over and pressed bits of a control that is dragged with the left button, which holds
// the window's focus while it is down. True when the event released a press over the control (a
// click, which sounds).
bool trackPress(Control& control, uint8_t& state, const InputEvent& event) {
    Window& owner = *control.owner;
    switch (event.code) {
    case REGION_ENTER:
        state |= MN_POINTER_OVER;
        break;
    case REGION_LEAVE:
        state &= static_cast<uint8_t>(~MN_POINTER_OVER);
        break;
    // A press counts as pointer-over too, so dragging starts at once even if no enter event came
    // first. Taking the focus ties the release to this control.
    case REGION_LEFT_DOWN:
        state |= MN_POINTER_OVER | MN_PRESSED;
        owner.setFocus(&control, false);
        break;
    // The pressed bit goes even when the focus was lost in between, so a drag cannot stay stuck. A
    // click needs both the focus and the pointer still over the control: pressing, sliding off and
    // releasing returns false without a sound.
    case REGION_LEFT_UP:
        state &= static_cast<uint8_t>(~MN_PRESSED);
        if (owner.focus == &control) {
            owner.releaseFocus(false);
            if ((state & MN_POINTER_OVER) != 0) {
                playClickSound();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

// Ids are bytes: the highest id a control can have.
constexpr int32_t LAST_CONTROL_ID = 255;
constexpr int32_t ARROW_FRAMES = 2;
constexpr int32_t ARROW_HINT = 1;

ResourceBlock g_menuBlock;

// A missing picture gives a default header, so layout code can read sizes and offsets without
// testing each frame first.
SpriteFrameHeader headerOf(const SpriteFrame* frame) {
    return frame != nullptr ? readSpriteFrameHeader(frame->header) : SpriteFrameHeader{};
}

void drawPicture(Window& window, int32_t atX, int32_t atY, const SpriteFrame* frame,
                 const uint16_t* palette) {
    ScreenDesc* screen = Screen::desc();
    if (screen == nullptr || frame == nullptr || window.pixels == nullptr || window.clipEmpty())
        return;
    screen->draw.drawSpriteToImage(atX, atY, frame, palette, &window.target);
}

// Draws with the window's clip narrowed to a window-relative rectangle, and puts the clip back.
template <typename Draw>
void withClip(Window& window, int32_t left, int32_t top, int32_t right, int32_t bottom, Draw draw) {
    // The whole target is copied because narrowing changes the window's clip in place. The
    // rectangle is window-relative and inclusive, and the window's own corner is added before it
    // is handed to narrowClip.
    const ImageTarget saved = window.target;
    window.narrowClip(window.left + left, window.top + top, window.left + right, window.top + bottom);
    if (!window.clipEmpty())
        draw();
    window.target = saved;
}

} // namespace

// The rows fetch their font and colours from this block once, when the list box creates them,
// while the scroll bar and slider look their pictures up again at each draw.
ResourceBlock& menuBlock() {
    return g_menuBlock;
}

// ---- string list ----

void StringList::clear() {
    for (int32_t i = 0; i < count_; ++i)
        KZ_mem_free(items_[i]);
    KZ_mem_free(items_);
    items_ = nullptr;
    count_ = 0;
}

// Appends a private copy, with null stored as an empty string. The pointer array grows by exactly
// one slot per call. Both allocations are made before anything is changed, so a false return
// leaves the list as it was.
bool StringList::add(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // The first test keeps length + 1 within the allocator's 32-bit size, the second keeps the
    // byte size of the pointer array within the int32_t range.
    if (length >= UINT32_MAX || count_ >= INT32_MAX / static_cast<int32_t>(sizeof(char*)) - 1)
        return false;
    auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "%s", STRING_LIST_TAG));
    if (copy == nullptr)
        return false;
    if (length != 0)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    const auto bytes = static_cast<uint32_t>(sizeof(char*) * static_cast<size_t>(count_ + 1));
    auto* grown = static_cast<char**>(KZ_mem_alloc(bytes, "%s", STRING_LIST_TAG));
    if (grown == nullptr) {
        KZ_mem_free(copy);
        return false;
    }
    if (count_ != 0)
        std::memcpy(static_cast<void*>(grown), items_, sizeof(char*) * static_cast<size_t>(count_));
    // The old array can go only now, after its pointers have been copied. The strings themselves
    // are not touched and now belong to the new array.
    KZ_mem_free(items_);
    items_ = grown;
    items_[count_++] = copy;
    return true;
}

// Moves the strings over without copying them, after freeing the ones held here. The other list
// ends up empty, so each string keeps a single owner. Taking from itself must do nothing, because
// clear() would free the very strings being taken.
void StringList::take(StringList& other) {
    if (&other == this)
        return;
    clear();
    items_ = other.items_;
    count_ = other.count_;
    other.items_ = nullptr;
    other.count_ = 0;
}

// ---- row ----

MN_LISTITEM::MN_LISTITEM(uint8_t controlId, MN_LISTBOX* list, const Font* textFont, const uint16_t* normal,
                         const uint16_t* selectedColoursOf)
    : rectIndex(controlId), font(textFont), normalColours(normal), selectedColours(selectedColoursOf),
      listBox(list) {
    id = controlId;
}

void MN_LISTITEM::invalidate() {
    if (owner != nullptr)
        owner->invalidateLayoutRect(rectIndex);
}

void MN_LISTITEM::onAttach(int32_t) {
    if (owner == nullptr)
        return;
    // The row's rectangle is the table entry numbered like its id, so a page needs one rectangle
    // for each row id. Filling the hit mask with the id directs the pointer events of those pixels
    // to this row.
    if (const PixelRect* box = owner->layoutRect(rectIndex)) {
        x = box->left;
        y = box->top;
        owner->fillHitMask(*box, id);
    }
}

// Gives the row's pixels in the hit mask back and tells the list box to drop its pointer, so a
// later refresh skips this row. When the list box left first, listBox is already null and that
// step is skipped.
void MN_LISTITEM::onDetach() {
    if (owner != nullptr)
        owner->replaceMaskId(id, 0);
    if (listBox != nullptr)
        listBox->forgetRow(this);
    listBox = nullptr;
    text = "";
}

void MN_LISTITEM::show(const char* newText, bool isSelected) {
    const char* shown = newText != nullptr ? newText : "";
    const auto mark = static_cast<uint8_t>(isSelected ? 1 : 0);
    // Refilling the rows after a scroll or a selection goes through here for each row, and one
    // whose text and mark are unchanged asks for no repaint of its own.
    if (shown == text && mark == selected)
        return;
    text = shown;
    selected = mark;
    invalidate();
}

void MN_LISTITEM::draw() {
    if (owner == nullptr || font == nullptr)
        return;
    const uint16_t* colours = selected != 0 ? selectedColours : normalColours;
    const PixelRect* box = owner->layoutRect(rectIndex);
    if (colours == nullptr || box == nullptr || text[0] == '\0')
        return;
    TextRect measured{};
    (void)measureTextRect(0, 0, text, *font, &measured, ALIGN_LEFT, MN_TEXT_SPACING);
    if (measured.right < measured.left)
        return;
    const int32_t boxH = box->bottom - box->top + 1;
    // Centres the measured glyph box rather than the font's nominal line. With a box 20 high and a
    // text measured from -2 to 9, the height is 12, the margin 4, and the text is drawn at top +
    // 6, so its pixels run from top + 4 to top + 15.
    const int32_t atY = box->top + (boxH - (measured.bottom - measured.top + 1)) / 2 - measured.top;
    withClip(*owner, box->left, box->top, box->right, box->bottom,
             [&] { owner->drawText(box->left, atY, text, *font, colours, ALIGN_LEFT, MN_TEXT_SPACING); });
}

void MN_LISTITEM::onMouse(const InputEvent& event) {
    // The argument is the row's mark before this press, which the list box passes on. A receiver
    // can thus tell a press on the already selected row (1) from a new choice (0).
    if (event.code == REGION_LEFT_DOWN && owner != nullptr)
        owner->postControlEvent(*this, selected, 0);
}

// ---- list box ----

MN_LISTBOX::MN_LISTBOX(uint8_t controlId, int32_t rows, uint8_t scrollBarId, int32_t hint)
    : rectIndex(controlId), scrollerId(scrollBarId) {
    // Row i gets the id this + 1 + i. A list box with id 250 that asks for 10 rows is therefore
    // cut to 5, with ids 251 to 255.
    id = controlId;
    hintId = hint;
    // The rows' ids follow the list box's own and must stay bytes.
    rowCount = std::clamp(rows, 0, LAST_CONTROL_ID - controlId);
}

MN_LISTBOX::~MN_LISTBOX() {
    // The row objects are not deleted here, just the array that points at them. Clearing their
    // back pointers keeps a row that is detached later from calling forgetRow on a destroyed list
    // box.
    if (rows != nullptr)
        for (int32_t i = 0; i < rowCount; ++i)
            if (rows[i] != nullptr)
                rows[i]->listBox = nullptr;
    delete[] rows;
}

void MN_LISTBOX::forgetRow(const MN_LISTITEM* row) {
    if (rows == nullptr)
        return;
    for (int32_t i = 0; i < rowCount; ++i)
        if (rows[i] == row)
            rows[i] = nullptr;
}

void MN_LISTBOX::onAttach(int32_t) {
    if (owner == nullptr)
        return;
    // The scroll bar is found by id, so it must already be in the window for its range to be set
    // below. Without one the list simply shows its first strings.
    scroller = dynamic_cast<MN_SCROLLER*>(owner->findControl(scrollerId));
    delete[] rows;
    // The array starts out all null, so when creating a row fails below, the remaining entries
    // stay null and the other methods skip them.
    rows = new (std::nothrow) MN_LISTITEM*[static_cast<size_t>(rowCount)]();
    if (rows == nullptr) {
        rowCount = 0;
        return;
    }
    const ResourceBlock& block = menuBlock();
    for (int32_t i = 0; i < rowCount; ++i) {
        auto* row = new (std::nothrow)
            MN_LISTITEM(static_cast<uint8_t>(id + 1 + i), this, block.font(MENU_ENTRY_LIST_FONT),
                        block.colours(MENU_ENTRY_LIST_NORMAL), block.colours(MENU_ENTRY_LIST_SELECTED));
        if (row == nullptr)
            break;
        rows[i] = row;
        owner->addControl(*row, 0, MENU_ROW_LAYER, 0);
    }
    if (scroller != nullptr)
        scroller->setRange(0, rowCount, strings.count());
    refresh();
}

void MN_LISTBOX::onDetach() {
    if (rows != nullptr)
        for (int32_t i = 0; i < rowCount; ++i)
            if (rows[i] != nullptr) {
                // The row stays in the window until its page goes; it no longer shows our strings.
                rows[i]->listBox = nullptr;
                rows[i]->show("", false);
                rows[i] = nullptr;
            }
    scroller = nullptr;
}

void MN_LISTBOX::refresh() {
    if (owner == nullptr || rows == nullptr)
        return;
    // The scroll bar may have left the window before the list box.
    scroller = dynamic_cast<MN_SCROLLER*>(owner->findControl(scrollerId));
    const int32_t first = scroller != nullptr ? scroller->position : 0;
    for (int32_t i = 0; i < rowCount; ++i) {
        if (rows[i] == nullptr)
            continue;
        // With the bar at position 3, row 2 shows string 5. Rows past the end of the list are
        // filled as well, so that text left from an earlier position disappears.
        const int32_t index = first + i;
        rows[i]->show(strings.at(index), index == selection);
    }
    if (const PixelRect* box = owner->layoutRect(rectIndex))
        owner->invalidateRect(box->left, box->top, box->right, box->bottom);
}

// Returns 1 for events of the scroll bar or of one of the rows and 0 for others, which leaves them
// to other handlers. An event of the scroll bar means its position changed, so the rows are
// refilled.
int32_t MN_LISTBOX::onEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) {
    if (owner == nullptr || windowId != owner->id())
        return 0;
    if (code == scrollerId) {
        refresh();
        return 1;
    }
    // Undoes the id numbering of onAttach: with id 20, code 23 is row 2, and at scroll position 5
    // that is string 7.
    const int32_t row = code - id - 1;
    if (row < 0 || row >= rowCount)
        return 0;
    scroller = dynamic_cast<MN_SCROLLER*>(owner->findControl(scrollerId));
    const int32_t index = (scroller != nullptr ? scroller->position : 0) + row;
    // A press on a row below the last string changes nothing but still counts as handled. The
    // selection is stored before the event is posted, so a receiver that reads it gets the new
    // index.
    if (index < strings.count()) {
        selection = index;
        owner->postControlEvent(*this, argument, value);
        refresh();
    }
    return 1;
}

// Selects from code, with LIST_NO_SELECTION accepted to clear the mark; other indices outside the
// list are ignored. The event is posted even when the index stays the same, and the list is not
// scrolled to the selected string.
void MN_LISTBOX::select(int32_t index) {
    if (index < LIST_NO_SELECTION || index >= strings.count())
        return;
    selection = index;
    if (owner != nullptr)
        owner->postControlEvent(*this, 0, 0);
    refresh();
}

// ---- scroll bar ----

MN_SCROLLER::MN_SCROLLER(uint8_t controlId, int32_t index, int32_t hint) : rectIndex(index) {
    id = controlId;
    hintId = hint;
}

void MN_SCROLLER::setRange(int32_t first, int32_t shown, int32_t all) {
    visible = shown;
    total = all;
    // Keeps the last page full: 12 strings with 5 shown limit the position to 7. When all strings
    // fit, total - visible is negative or zero and the position becomes 0. Unlike moveTo(), this
    // neither posts an event nor repaints.
    position = std::max(std::min(first, total - visible), 0);
}

void MN_SCROLLER::invalidate() {
    if (owner != nullptr)
        owner->invalidateLayoutRect(rectIndex);
}

void MN_SCROLLER::moveTo(int32_t wanted) {
    const int32_t before = position;
    position = std::max(std::min(wanted, total - visible), 0);
    // At either end of the range the clamped position equals the old one, so arrow presses and
    // drags there post no event. The new position is stored before posting because the list box
    // reads it while handling the event.
    if (position == before || owner == nullptr)
        return;
    owner->postControlEvent(*this, 0, 0);
    invalidate();
}

void MN_SCROLLER::onAttach(int32_t) {
    if (owner == nullptr)
        return;
    const ResourceBlock& block = menuBlock();
    const uint16_t* palette = block.colours(MENU_ENTRY_PALETTE);
    const SpriteFrame* upFrames[ARROW_FRAMES] = {block.picture(MENU_ENTRY_SCROLL_UP),
                                                 block.picture(MENU_ENTRY_SCROLL_UP + 1)};
    const SpriteFrame* downFrames[ARROW_FRAMES] = {block.picture(MENU_ENTRY_SCROLL_DOWN),
                                                   block.picture(MENU_ENTRY_SCROLL_DOWN + 1)};
    // The arrows take the next two ids and the next two rectangles of the table. A bar whose id is
    // above 253 gets no arrows, since their ids would no longer fit in a byte.
    if (id <= LAST_CONTROL_ID - 2) {
        up = owner->addPushButton(static_cast<uint8_t>(id + 1), rectIndex + 1, MENU_ARROW_LAYER, ARROW_FRAMES,
                                  upFrames, upFrames[0], palette, 0, ARROW_HINT);
        down = owner->addPushButton(static_cast<uint8_t>(id + 2), rectIndex + 2, MENU_ARROW_LAYER,
                                    ARROW_FRAMES, downFrames, downFrames[0], palette, 0, ARROW_HINT);
    }
    if (const PixelRect* box = owner->layoutRect(rectIndex))
        owner->fillHitMask(*box, id);
}

void MN_SCROLLER::onDetach() {
    if (owner != nullptr)
        owner->replaceMaskId(id, 0);
    up = nullptr;
    down = nullptr;
}

int32_t MN_SCROLLER::onEvent(uint32_t windowId, int32_t code, int32_t, int32_t) {
    if (owner == nullptr || windowId != owner->id())
        return 0;
    // The arrow with id + 1 steps one string up and the one with id + 2 one string down; moveTo()
    // keeps the result in range.
    if (code == id + 1)
        moveTo(position - 1);
    else if (code == id + 2)
        moveTo(position + 1);
    else
        return 0;
    return 1;
}

void MN_SCROLLER::onMouse(const InputEvent& event) {
    if (owner == nullptr)
        return;
    (void)trackPress(*this, state, event);
    // Both bits are needed, so the bar stops following while a drag is outside it and resumes when
    // the pointer returns. The release has already cleared the pressed bit and moves nothing.
    const PixelRect* box = owner->layoutRect(rectIndex);
    if ((state & (MN_POINTER_OVER | MN_PRESSED)) != (MN_POINTER_OVER | MN_PRESSED) || box == nullptr)
        return;
    // Dragging on the bar centres the visible window on the pointer.
    const int32_t height = box->bottom - box->top + 1;
    // On a bar 100 high with 40 strings and 10 shown, a pointer 50 below the top gives string 20,
    // minus half a page is position 15. The product is formed in 64 bits so that a long list
    // cannot overflow it.
    const auto at = static_cast<int32_t>(int64_t{event.y - box->top} * total / height) - visible / 2;
    moveTo(at);
}

void MN_SCROLLER::draw() {
    if (owner == nullptr)
        return;
    OutputDebugStringA("MN_SCROLLER::Redraw(0)\n");
    const PixelRect* box = owner->layoutRect(rectIndex);
    const SpriteFrame* thumb = menuBlock().picture(MENU_ENTRY_SCROLL_THUMB);
    // An empty list has no thumb, and the test also protects the divisions by total below.
    if (box == nullptr || thumb == nullptr || total <= 0)
        return;
    const int32_t h = box->bottom - box->top + 1;
    // The thumb covers the same share of the bar as the shown strings do of the list. For a bar
    // 100 high, position 15, 10 shown and 40 in total, it runs from 37 up to but not including 62.
    // Capping at total makes a list shorter than the page fill the whole bar.
    const auto thumbTop = static_cast<int32_t>(box->top + int64_t{h} * position / total);
    const auto thumbEnd =
        static_cast<int32_t>(box->top + int64_t{h} * std::min(position + visible, total) / total);
    if (thumbEnd <= thumbTop)
        return;
    const SpriteFrameHeader header = headerOf(thumb);
    const uint16_t* palette = menuBlock().colours(MENU_ENTRY_PALETTE);
    // Splits the thumb so that the halves neither overlap nor leave a gap: from 37 to 62 the
    // middle is 49, giving rows 37 to 48 and 49 to 61.
    const int32_t middle = (thumbTop + thumbEnd) / 2;
    const int32_t atX = box->left - header.offsetX;
    // One picture makes a thumb of any length: its top for the upper half, its bottom for the lower.
    withClip(*owner, box->left, thumbTop, box->right, middle - 1,
             [&] { drawPicture(*owner, atX, thumbTop - header.offsetY, thumb, palette); });
    withClip(*owner, box->left, middle, box->right, thumbEnd - 1,
             [&] { drawPicture(*owner, atX, thumbEnd - header.offsetY - header.height, thumb, palette); });
    OutputDebugStringA("MN_SCROLLER::Redraw(1)\n");
}

// ---- slider ----

MN_SLIDER::MN_SLIDER(uint8_t controlId, int32_t atX, int32_t atY, int32_t width, int32_t height,
                     const SliderRange& range, int32_t hint)
    : maximum(range.maximum), value(range.value),
      reportDelay(range.reportDelay), track{atX, atY, atX + width - 1, atY + height - 1}, knobArea(track) {
    id = controlId;
    hintId = hint;
    x = atX;
    y = atY;
}

void MN_SLIDER::invalidateKnobArea() {
    if (owner != nullptr)
        owner->invalidateRect(knobArea.left, knobArea.top, knobArea.right, knobArea.bottom);
}

void MN_SLIDER::onAttach(int32_t) {
    const ResourceBlock& block = menuBlock();
    const SpriteFrameHeader leftEnd = headerOf(block.picture(MENU_ENTRY_SLIDER_LEFT));
    const SpriteFrameHeader rightEnd = headerOf(block.picture(MENU_ENTRY_SLIDER_RIGHT));
    const SpriteFrameHeader knob = headerOf(block.picture(MENU_ENTRY_SLIDER_KNOB));
    // Until now track holds the whole control; here it shrinks to the part between the end pieces.
    // A control from 100 to 299 with ends 10 wide leaves a track from 110 to 289, 180 wide.
    const PixelRect whole = track;
    const int32_t wholeHeight = whole.bottom - whole.top + 1;
    track.left = whole.left + leftEnd.width;
    track.right = whole.right - rightEnd.width;
    track.top = whole.top + (wholeHeight - leftEnd.height) / 2;
    track.bottom = track.top + leftEnd.height - 1;
    const int32_t centre = (track.top + track.bottom + 1) / 2;
    // The knob's strip is centred on the track but as wide as the whole control. It is also the
    // clickable area, so the end pieces can be pressed too and give the lowest and highest value.
    knobArea = {whole.left, centre - knob.height / 2, whole.right,
                centre - knob.height / 2 + knob.height - 1};
    if (owner != nullptr)
        owner->fillHitMask(knobArea.left, knobArea.top, knobArea.right - knobArea.left + 1,
                           knobArea.bottom - knobArea.top + 1, id);
    invalidateKnobArea();
}

void MN_SLIDER::report(int32_t final) {
    // Cleared before posting, so the same change is not reported a second time by tick() or by the
    // release.
    pendingSince = 0;
    if (owner != nullptr)
        owner->postControlEvent(*this, value, final);
}

void MN_SLIDER::onDetach() {
    // The final value, when the page closes.
    report(1);
    if (owner != nullptr)
        owner->replaceMaskId(id, 0);
}

void MN_SLIDER::tick(uint32_t, uint32_t) {
    // Each change of value restarts the wait, so during a drag a report goes out once the value
    // has rested longer than reportDelay milliseconds.
    if (pendingSince != 0 && timeGetTime() > pendingSince + static_cast<uint32_t>(reportDelay))
        report(0);
}

void MN_SLIDER::onMouse(const InputEvent& event) {
    if (enabled == 0 || owner == nullptr)
        return;
    const bool clicked = trackPress(*this, state, event);
    // A release off the slider sends nothing here; a waiting value then goes out through tick().
    if (event.code == REGION_LEFT_UP) {
        // A value still waiting for its report goes out with the release.
        if (clicked && pendingSince != 0)
            report(0);
        return;
    }
    if ((state & MN_PRESSED) == 0)
        return;
    // Unlike the scroll bar, a drag goes on while the pointer is outside, and the clamp holds it
    // at the ends. Adding 0.5 rounds to the nearest step: 50 pixels into a track 180 wide with
    // maximum 10 is 2.78, which becomes 3.
    const int32_t trackWidth = track.right - track.left + 1;
    double fraction = trackWidth > 0 ? static_cast<double>(event.x - track.left) / trackWidth : 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const auto next = static_cast<int32_t>(maximum * fraction + 0.5);
    if (next == value)
        return;
    value = next;
    invalidateKnobArea();
    // A clock that reads 0 would look like no report pending.
    pendingSince = std::max<uint32_t>(timeGetTime(), 1);
}

void MN_SLIDER::draw() {
    if (owner == nullptr)
        return;
    OutputDebugStringA("MN_SLIDER::Redraw\n");
    const ResourceBlock& block = menuBlock();
    const uint16_t* palette = block.colours(MENU_ENTRY_PALETTE);
    const SpriteFrame* leftEnd = block.picture(MENU_ENTRY_SLIDER_LEFT);
    const SpriteFrame* rightEnd = block.picture(MENU_ENTRY_SLIDER_RIGHT);
    const SpriteFrame* trackPicture = block.picture(MENU_ENTRY_SLIDER_TRACK);
    const SpriteFrame* knob = block.picture(MENU_ENTRY_SLIDER_KNOB);
    const SpriteFrameHeader leftHeader = headerOf(leftEnd);
    // The end pieces sit directly outside the track. Subtracting the offsets of each header places
    // the picture's visible edge, rather than its origin, at the wanted spot.
    drawPicture(*owner, track.left - leftHeader.width - leftHeader.offsetX, track.top - leftHeader.offsetY,
                leftEnd, palette);
    const SpriteFrameHeader rightHeader = headerOf(rightEnd);
    drawPicture(*owner, track.right + 1 - rightHeader.offsetX, track.top - rightHeader.offsetY, rightEnd,
                palette);
    const SpriteFrameHeader trackHeader = headerOf(trackPicture);
    // The clip cuts a track picture that is longer than the space between the end pieces.
    withClip(*owner, track.left, track.top, track.right, track.bottom, [&] {
        drawPicture(*owner, track.left - trackHeader.offsetX, track.top - trackHeader.offsetY, trackPicture,
                    palette);
    });
    if (knob == nullptr)
        return;
    const SpriteFrameHeader knobHeader = headerOf(knob);
    const int32_t trackWidth = track.right - track.left + 1;
    // The reverse of the mouse calculation: value 3 of 10 on a track 180 wide starting at 110 puts
    // the knob's centre at 164. A maximum of 0 leaves it at the left end instead of dividing by
    // zero.
    const auto centreX =
        static_cast<int32_t>(track.left + (maximum != 0 ? int64_t{trackWidth} * value / maximum : 0));
    drawPicture(*owner, centreX - knobHeader.width / 2 - knobHeader.offsetX,
                knobArea.top - knobHeader.offsetY, knob, palette);
}
