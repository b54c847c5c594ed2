#pragma once
// Area: a screen rectangle with a mouse region and no picture (the map window, the chat input). The
// screen manager keeps areas and windows in one list by layer and routes mouse, key and control
// events to them; a modal area blocks input to everything below it.
#include "engine/input/input.h"
#include "game/view/screen/screen_element.h"

#include <cstdint>

// What the mouse cursor should look like at a point.
struct CursorAnswer {
    int32_t index = 0; // cursor 0..30
    int32_t subAnimation = 0;
    int32_t direction = 0;
};

// Writes the text of a kind-3 hint (hint id, window id, control id, value) into a 256-byte buffer.
using HintCallback = void (*)(int32_t hintId, uint32_t windowId, int32_t controlId, int32_t value,
                              char* buffer);

constexpr uint8_t HINT_NONE = 0;
constexpr uint8_t HINT_UNIT = 1;     // a unit's status information
constexpr uint8_t HINT_TEXT = 2;     // a numbered game text
constexpr uint8_t HINT_CALLBACK = 3; // a text that a callback writes
constexpr int32_t HINT_TEXT_BYTES = 256;

struct UnitStatusInfo;

// What the tooltip window shows for a point; the first field says which of the others count.
struct HintAnswer {
    uint8_t kind = HINT_NONE;
    const char* text = nullptr;      // HINT_TEXT: the game text (null when the number has none)
    HintCallback callback = nullptr; // HINT_CALLBACK
    int32_t value = 0;
    int32_t hintId = 0;
    uint32_t windowId = 0;
    int32_t controlId = 0;
    // HINT_UNIT: a status record that stands for a unit not on the map (an occupant), kept by the
    // answering window; null when value names the unit by its id.
    const UnitStatusInfo* status = nullptr;
};

// Priorities of an area's mouse region: raised while it holds the capture.
constexpr int32_t REGION_PRIORITY_BASE = 32768;
constexpr int32_t REGION_PRIORITY_CAPTURED = 42768;
// Held mouse buttons of an area.
constexpr uint32_t HELD_LEFT = 1;
constexpr uint32_t HELD_RIGHT = 2;

class Area {
  public:
    virtual ~Area() = default;

    virtual void tick(uint32_t tickRan, uint32_t modalAbove);
    virtual void invalidateAll();
    virtual void onShown();
    virtual void onHidden();
    virtual void onMouse(const InputEvent& event);
    virtual int32_t offerEvent(uint32_t id, int32_t code, int32_t argument, int32_t value);
    virtual int32_t onKey(const InputEvent& event);
    virtual void onCaptureLost();
    virtual void onCaptureGained();
    virtual void redraw();
    virtual void present();
    virtual void drawBackground();
    virtual void drawContents();
    virtual void onMapScrolled(int32_t dx, int32_t dy);
    virtual void afterMapDrawn();
    // (x, y) relative to the area; non-zero when the area answers.
    virtual int32_t cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer);
    virtual int32_t hintAt(int32_t atX, int32_t atY, HintAnswer* answer);

    uint32_t id() const { return region.id; }
    PixelRect rect() const { return {left, top, right, bottom}; }
    bool onScreen() const { return listed; }

    Area* higher = nullptr; // links of the screen's window list
    Area* lower = nullptr;
    bool listed = false;
    int32_t left = 0; // screen rectangle, widened to blocks
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    HotRegion region{}; // the area's mouse region; its id is the area's id
    int32_t layer = 0;
    int32_t hintId = 1;
    uint32_t heldButtons = 0; // HELD_* bits; non-zero while the area holds a cursor clip
    uint32_t modal = 0;

  protected:
    // Ends a cursor clip that held buttons started: the buttons, the clip and the screen's count.
    void endHeldButtons();
};
