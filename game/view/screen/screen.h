#pragma once
// The screen manager: the block grids that record which 16 x 8 blocks changed, the window and element
// lists (ordered by layer, the newest on top among equals), the mouse capture, the routing of input
// to windows, scrolling by screen edge and keys, and the per-frame redraw that presents only changed
// blocks. Screen::init and Screen::redraw are declared with the rest of the view (game/view/view.h).
#include "engine/input/input.h"
#include "engine/screen/block_grid.h"
#include "game/view/screen/area.h"
#include "game/view/screen/screen_element.h"
#include "game/view/view.h"

#include <cstdint>

struct ImageTarget;
struct ScreenDesc;

// Planes of the screen grid.
constexpr uint8_t SCREEN_BACKGROUND = 0x01;  // redraw the background picture here
constexpr uint8_t SCREEN_DRAWN = 0x02;       // sprites or overlays drawn over the background
constexpr uint8_t SCREEN_SHADOW = 0x04;      // shadows drawn; the depth buffer's shadow bit is set
constexpr uint8_t SCREEN_RESTORE = 0x08;     // restore from the background before objects are drawn
constexpr uint8_t SCREEN_PRESENT = 0x10;     // present the cells the back-end marked dirty
constexpr uint8_t SCREEN_PRESENT_ALL = 0x20; // present the whole block
constexpr uint8_t SCREEN_ONE_FRAME = 0x40;   // one-frame overlay: restored and presented next frame
constexpr uint8_t SCREEN_SCRATCH = 0x80;
constexpr uint8_t SCREEN_UNDER_WINDOW = 0x1E; // what a window takes from and gives back to the map
// Planes of the interface grid.
constexpr uint8_t INTERFACE_PRESENT = 0x01; // the window picture changed: copy it to the display
constexpr uint8_t INTERFACE_REDRAW = 0x02;  // the window picture must be redrawn
constexpr uint8_t INTERFACE_SCRATCH = 0x80;

// Host strings naming the scroll speed settings, and their defaults.
constexpr uint32_t STR_SETTING_EDGE_SCROLL_SPEED = 80;
constexpr uint32_t STR_SETTING_KEY_SCROLL_SPEED = 81;
constexpr int32_t DEFAULT_SCROLL_SPEED = 32;
// The pointer scrolls within this many pixels of a screen edge.
constexpr int32_t SCROLL_MARGIN = 9;
// DirectInput numbers of the arrow keys.
constexpr uint8_t DIK_ARROW_UP = 0xC8;
constexpr uint8_t DIK_ARROW_LEFT = 0xCB;
constexpr uint8_t DIK_ARROW_RIGHT = 0xCD;
constexpr uint8_t DIK_ARROW_DOWN = 0xD0;
// Ticks a frame with a world tick may leave the map undrawn: single play, network play, and while the
// replay clock stands still.
constexpr uint32_t MAP_SKIP_TICKS = 2;
constexpr uint32_t MAP_SKIP_TICKS_NETWORK = 30;
constexpr uint32_t MAP_SKIP_TICKS_REPLAY_STILL = 20;

namespace Screen {
// The host's screen descriptor, or null before the host handed one over.
ScreenDesc* desc();
int32_t width();
int32_t height();
BlockGrid& screenGrid();
BlockGrid& interfaceGrid();

void addWindow(Area& window, int32_t layer);
// Ignores a window that is not on the screen.
void removeWindow(Area& window);
void addElement(ScreenElement& element, int32_t layer);
// Ignores an element that is not on the screen (the full map redraw is still requested).
void removeElement(ScreenElement& element);

// 1 when the window now holds the capture; 0 when a modal window above it refuses it.
int32_t setCapture(Area* window);
void releaseCapture(Area* window);
Area* capture();

Area* topWindow();
Area* findWindowById(uint32_t id);
Area* findWindowByLayer(int32_t layer);
Area* firstWindowAbove(int32_t layer);
ScreenElement* topElement();
ScreenElement* bottomElement();
ScreenElement* findElementByLayer(int32_t layer);
ScreenElement* firstElementAbove(int32_t layer);

void dispatchMouse(const InputEvent& event);
int32_t offerKey(const InputEvent& event);
int32_t offerEvent(uint32_t id, int32_t code, int32_t argument, int32_t value);
void cursorAt(int32_t x, int32_t y, CursorAnswer* answer);
// The hint at (x, y) from the capture holder alone, or from the windows from the top until one answers
// or a modal window was asked; kind HINT_NONE when nobody answers.
void hintAt(int32_t x, int32_t y, HintAnswer* answer);

// The camera step of edge and key scrolling for the pointer at (x, y) and the held keys (DirectInput
// numbers, non-zero while held); direction 0 when the pointer is in no scrolling margin, else 1..8.
struct ScrollStep {
    int32_t dx;
    int32_t dy;
    int32_t direction;
};
ScrollStep scrollStepAt(int32_t x, int32_t y, const uint8_t* keyState);
// Edge and key scrolling, once a frame before the events.
void scrollFromInput();
// 0 when the pointer is in no scrolling margin, else 1..8: the direction of edge scrolling.
int32_t edgeDirection();
// Areas holding a cursor clip; edge scrolling is off while there is one.
int32_t clipCount();
void raiseClipCount();
void lowerClipCount();

// The camera is about to move by (dx, dy) pixels.
void notifyMapScrolled(int32_t dx, int32_t dy);
void requestFullMapRedraw();
bool fullMapRedrawRequested();

// Sets planes over the rectangle where no window of a layer above 0 lies.
void markScreenBelowWindows(uint8_t planes, const PixelRect& rect);
// Sets planes of the interface grid over the rectangle where no window above the layer lies.
void markInterfaceBelowWindows(uint8_t planes, const PixelRect& rect, int32_t layer);

// Copies a rectangle of a window picture at window position (windowX, windowY) to the display; only
// the part on the display is copied, with the cursor drawn into the picture where it overlaps.
void blitWindowRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t windowX, int32_t windowY,
                    ImageTarget& target);
} // namespace Screen

// In every block of the pixel rectangle (clipped to the grid) that has a bit of test, the byte becomes
// (byte & keep) | set.
void replacePlanes(BlockGrid& grid, const PixelRect& rect, uint8_t test, uint8_t keep, uint8_t set);

// The part of a window blit that the cursor's save-under takes: the overlap of the blit's screen
// rectangle, the cursor's rectangle and the display; empty when they do not meet.
PixelRect cursorBlitOverlap(const PixelRect& blit, const PixelRect& cursor, int32_t screenWidth,
                            int32_t screenHeight);
