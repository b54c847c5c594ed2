#pragma once
// Mouse, keyboard and timer input of the module. Window messages arrive at the host's pace and
// become InputEvent records in a ring that the interface empties each frame; mouse positions are
// tested against a prioritised list of screen rectangles (hot regions), so the interface learns
// which element was entered, left, hovered or clicked. The keyboard's held keys are read once a
// frame into keyState.
#include <cstdint>

struct IDirectInput;
struct IDirectInputDevice;

// Four-character event sources, spelled from the most significant byte.
constexpr uint32_t SOURCE_KEYBOARD = 0x2F4B4244; // "/KBD"
constexpr uint32_t SOURCE_UNICODE = 0x2F555446;  // "/UTF"
constexpr uint32_t SOURCE_TIMER = 0x2F54494D;    // "/TIM"
constexpr uint32_t SOURCE_CONTROL = 0x2F43544C;  // "/CTL", the interface's own events
// Entries with these sources are dead: readers skip them.
constexpr uint32_t SOURCE_DEAD_A = 0xFFFFFFFE;
constexpr uint32_t SOURCE_DEAD_B = 0xFFFFFFFF;

// Offsets of the keyboard event codes: /KBD key down and up, /UTF key down and up. A /KBD code
// below 256 and a /UTF code below UTF_KEY_DOWN are typed characters.
constexpr uint32_t KBD_KEY_DOWN = 256;
constexpr uint32_t KBD_KEY_UP = 512;
constexpr uint32_t UTF_KEY_DOWN = 0x1000000;
constexpr uint32_t UTF_KEY_UP = 0x2000000;

// One input event: a region's event (source = region id, code = event bit, position relative to
// the region) or an unregioned one (a tag source, the cursor position).
struct InputEvent {
    uint32_t source;
    uint32_t code;
    int32_t x;
    int32_t y;
};

constexpr int INPUT_RING_SIZE = 256; // holds at most 255 unread events

// Bits of the mouse mode.
constexpr uint32_t MOUSE_MODE_MOUSE = 1;
constexpr uint32_t MOUSE_MODE_KEYBOARD = 2;
constexpr uint32_t MOUSE_MODE_TIMER = 4;
constexpr int32_t INPUT_HANDLER_PRIORITY = 0x8100;

// The mouse as the message handler last saw it.
struct MouseInput {
    uint32_t mouseMode; // MOUSE_MODE_* bits
    int32_t x;          // cursor position in screen pixels
    int32_t y;
    uint32_t leftButton; // 1 while held, from the last mouse message
    uint32_t rightButton;
};
extern MouseInput mouseInput;

namespace InputEvents {
// Bit 0 mouse events, bit 1 keyboard events, bit 2 timer events. The message handler sits in the
// handle chain while any of them is set.
void setMouseMode(uint32_t mode);
// Appends an event; a full ring drops its oldest unread event to make room.
void push(uint32_t source, uint32_t code, int32_t x, int32_t y);
// Skips dead entries, then copies the oldest event (removing it when remove is set): 1, or 0 when
// the ring is empty.
uint32_t pop(InputEvent* event, uint32_t remove);
// Empties the ring.
void clear();
// The entry at the read index as it stands (a dead one too), or null when the ring is empty; with drop
// the read index also moves on by one. The menu's widgets look at the head event through it.
InputEvent* peekHead(bool drop);
} // namespace InputEvents

// Events a region wants (flags bits 0 to 8), and its state bits.
constexpr uint32_t REGION_MOVE = 1;
constexpr uint32_t REGION_ENTER = 2;
constexpr uint32_t REGION_LEAVE = 4;
constexpr uint32_t REGION_LEFT_DOWN = 8;
constexpr uint32_t REGION_LEFT_UP = 16;
constexpr uint32_t REGION_RIGHT_DOWN = 32;
constexpr uint32_t REGION_RIGHT_UP = 64;
constexpr uint32_t REGION_LEFT_DOUBLE = 128;
constexpr uint32_t REGION_RIGHT_DOUBLE = 256;
constexpr uint32_t REGION_DISABLED = 0x200; // ignored by every test
constexpr uint32_t REGION_OPAQUE = 0x400;   // move events stop at it, button events when it takes them
constexpr uint32_t REGION_OWNED = 0x8000;   // allocated by HotRegions::add, freed on removal

// A screen rectangle that wants mouse events; covers x .. x + width - 1 by y .. y + height - 1.
struct HotRegion {
    uint32_t id;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    uint32_t flags;
    int32_t priority;
    HotRegion* next;
};

constexpr uint32_t FIRST_FREE_REGION_ID = 0x4FFFFFFF;
constexpr uint32_t LAST_FREE_REGION_ID = 0x7FFFFFFF;

namespace HotRegions {
// Adds a region owned by the list (flags plus REGION_OWNED); a region with the same id is removed
// first. Id 0 picks the first id from FIRST_FREE_REGION_ID up that no region uses. The id, or 0
// when no id is free or the region cannot be allocated.
uint32_t add(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, uint32_t id,
             int32_t priority);
// Unlinks the region with that id, freeing it when the list owns it; 0 when there is none.
uint32_t remove(uint32_t id);
HotRegion* find(uint32_t id);
// For regions owned by the caller: inserted by descending priority, after equal priorities.
void insert(HotRegion* region);
void unlink(HotRegion* region);
void setPriority(HotRegion* region, int32_t priority);
// Removes every region, freeing those the list owns.
void clear();
// The list, highest priority first.
HotRegion* first();
} // namespace HotRegions

namespace KeyboardInput {
constexpr int KEY_COUNT = 256;
constexpr int32_t PRIORITY = 32768;
// By DirectInput key number, bit 7 set while the key is held; all zero while the device is lost.
extern uint8_t keyState[KEY_COUNT];

// Init chain: creates, sets up and acquires the keyboard device; 0 when it cannot be set up.
uint32_t init();
// Play chain: reads the held keys, acquiring the device again when it lost the input; 1.
uint32_t poll();
// Done chain: releases the device and the DirectInput object; 1.
uint32_t release();
} // namespace KeyboardInput
