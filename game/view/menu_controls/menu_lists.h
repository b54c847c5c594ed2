#pragma once
// The list controls of the in-game menu pages: a list box that shows a window of rows over a list of
// strings and keeps one selected entry, the vertical scroll bar that pages it, and a horizontal
// slider that reports its value while it is dragged. Their pictures and fonts come from the menu's
// resource block ("menu.dat", menuBlock()), their places from the window's rectangle table.
#include "game/view/menu_controls/resource_block.h"
#include "game/view/screen/screen_element.h"
#include "game/view/screen/window_control.h"

#include <cstdint>

class PushButton;

constexpr const char* MENU_FILE = "menu.dat";
constexpr const char* STRING_LIST_TAG = "mn_slist";
// Entries of "menu.dat" that the list controls draw.
constexpr int32_t MENU_ENTRY_PALETTE = 0;
constexpr int32_t MENU_ENTRY_CHECK_FRAMES = 9; // 9 to 12, the check buttons' four frames
constexpr int32_t MENU_ENTRY_SLIDER_LEFT = 13;
constexpr int32_t MENU_ENTRY_SLIDER_RIGHT = 14;
constexpr int32_t MENU_ENTRY_SLIDER_TRACK = 15;
constexpr int32_t MENU_ENTRY_SLIDER_KNOB = 16;
constexpr int32_t MENU_ENTRY_SCROLL_UP = 17;   // 17 and 18, the up button's frames
constexpr int32_t MENU_ENTRY_SCROLL_DOWN = 19; // 19 and 20
constexpr int32_t MENU_ENTRY_SCROLL_THUMB = 21;
constexpr int32_t MENU_ENTRY_LIST_FONT = 33;
constexpr int32_t MENU_ENTRY_LIST_SELECTED = 34;
constexpr int32_t MENU_ENTRY_LIST_NORMAL = 35;
// Layers of the controls the list box and the scroll bar add.
constexpr int32_t MENU_ROW_LAYER = 4;
constexpr int32_t MENU_ARROW_LAYER = 3;
// A list box with no selection.
constexpr int32_t LIST_NO_SELECTION = -1;
// Bits of the scroll bar's and the slider's state.
constexpr uint8_t MN_POINTER_OVER = 0x01;
constexpr uint8_t MN_PRESSED = 0x02;

// The menu's resource block; the in-game menu loads and frees it.
ResourceBlock& menuBlock();

// A growable list of heap strings.
class StringList {
  public:
    StringList() = default;
    ~StringList() { clear(); }
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    void clear();
    // Appends a copy; false, and the list unchanged, when memory runs out.
    bool add(const char* text);
    // Frees the own strings and takes the other list's, leaving it empty.
    void take(StringList& other);

    int32_t count() const { return count_; }
    const char* at(int32_t index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }

  private:
    char** items_ = nullptr;
    int32_t count_ = 0;
};

class MN_LISTBOX;

// One row of a list box in the window's rectangle of its id.
class MN_LISTITEM : public Control {
  public:
    MN_LISTITEM(uint8_t controlId, MN_LISTBOX* list, const Font* textFont, const uint16_t* normal,
                const uint16_t* selectedColours);

    void onAttach(int32_t argument) override;
    void onDetach() override;
    void draw() override;
    void onMouse(const InputEvent& event) override;
    // Shows the text (not owned) and the selection mark, redrawing when either changes.
    void show(const char* newText, bool isSelected);

    int32_t rectIndex = 0;
    const char* text = ""; // the list box's string, or empty
    const Font* font = nullptr;
    const uint16_t* normalColours = nullptr;
    const uint16_t* selectedColours = nullptr;
    uint8_t selected = 0;
    MN_LISTBOX* listBox = nullptr; // cleared when either leaves the window

  private:
    void invalidate();
};

class MN_SCROLLER;

class MN_LISTBOX : public Control {
  public:
    MN_LISTBOX(uint8_t controlId, int32_t rows, uint8_t scrollerId, int32_t hint);
    ~MN_LISTBOX() override;
    MN_LISTBOX(const MN_LISTBOX&) = delete;
    MN_LISTBOX& operator=(const MN_LISTBOX&) = delete;

    void onAttach(int32_t argument) override;
    void onDetach() override;
    int32_t onEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override;
    // Selects an entry (-1 none) and reports it; an index outside the list is ignored.
    void select(int32_t index);
    void refresh();
    void forgetRow(const MN_LISTITEM* row);

    StringList strings; // filled before the list box is attached
    int32_t rectIndex = 0;
    int32_t rowCount = 0;
    uint8_t scrollerId = 0;
    int32_t selection = LIST_NO_SELECTION;
    MN_LISTITEM** rows = nullptr;
    MN_SCROLLER* scroller = nullptr;
};

class MN_SCROLLER : public Control {
  public:
    MN_SCROLLER(uint8_t controlId, int32_t index, int32_t hint);

    void onAttach(int32_t argument) override;
    void onDetach() override;
    int32_t onEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override;
    void onMouse(const InputEvent& event) override;
    void draw() override;
    void setRange(int32_t first, int32_t shown, int32_t all);

    int32_t total = 0;
    int32_t visible = 0;
    int32_t position = 0;
    int32_t rectIndex = 0;
    PushButton* up = nullptr;
    PushButton* down = nullptr;
    uint8_t state = 0;

  private:
    // Moves to the position (limited); reports and redraws when it changed.
    void moveTo(int32_t wanted);
    void invalidate();
};

struct SliderRange {
    int32_t maximum;
    int32_t value;
    int32_t reportDelay; // ms the value must rest before it is reported
};

class MN_SLIDER : public Control {
  public:
    MN_SLIDER(uint8_t controlId, int32_t atX, int32_t atY, int32_t width, int32_t height,
              const SliderRange& range, int32_t hint);

    void onAttach(int32_t argument) override;
    void onDetach() override;
    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void onMouse(const InputEvent& event) override;
    void draw() override;

    uint8_t state = 0;
    uint8_t enabled = 1;
    int32_t maximum = 0;
    int32_t value = 0;
    int32_t reportDelay = 0;
    uint32_t pendingSince = 0; // 0 none
    PixelRect track{};
    PixelRect knobArea{};

  private:
    void report(int32_t final);
    void invalidateKnobArea();
};
