#pragma once
// The minimap: a diamond-shaped picture of the whole map on the Panel, with the units, the planes,
// the game mode's marks, the view frame and blinking alert marks. Clicking or dragging on it moves
// the view, a right click gives an order at that point, Ctrl+click puts the point into the chat line.
// One static control (id 1) lives in the Panel while it is open; the drawing operations of the other
// parts (Minimap::putPixel, hLine, vLine, blinkAtCell in view.h) write into it.
#include "game/view/screen/window_control.h"

#include <cstdint>

constexpr uint8_t MINIMAP_CONTROL_ID = 1;
constexpr int32_t MINIMAP_HINT_ID = 1;
// The numbered game text the minimap's hint shows.
constexpr int32_t MINIMAP_HINT_TEXT = 30;
// The hit-mask byte of the minimap's pixels (its control id).
constexpr uint8_t MINIMAP_MASK = MINIMAP_CONTROL_ID;
// Cells of the never playable border that the minimap leaves out on every side.
constexpr int32_t MINIMAP_BORDER_CELLS = 4;
// The whole minimap is redrawn in the tick whose low six bits are this.
constexpr uint32_t MINIMAP_REFRESH_MASK = 63;
constexpr uint32_t MINIMAP_REFRESH_PHASE = 45;
// The user colour of the view frame.
constexpr int32_t USER_COLOUR_VIEW_FRAME = 97;
// Alert mark kinds (sub-animations of "miniani").
constexpr int32_t MINIMAP_MARK_KINDS = 3;
constexpr int32_t MINIMAP_MARK_NO_FRAME = -1;
// The interface cursor's sub-animation while the minimap is dragged.
constexpr int32_t MINIMAP_DRAG_CURSOR_SUB = 2;
// The game mode's panel-flag commands: left and right press.
constexpr int32_t PANEL_FLAG_LEFT = 1;
constexpr int32_t PANEL_FLAG_RIGHT = 2;

// A blinking alert mark: the frames of sub-animation `kind` of "miniani" played once at (x, y).
struct MinimapMark {
    MinimapMark* next = nullptr;
    int32_t x = 0; // Panel coordinates
    int32_t y = 0;
    int32_t kind = 0;                      // 0..2
    uint32_t startMs = 0;                  // when it was added
    int32_t frame = MINIMAP_MARK_NO_FRAME; // the frame shown
};

// A point of the minimap.
struct MinimapPoint {
    int32_t x;
    int32_t y;
};

// A rectangle of the minimap, relative to the origin.
struct MinimapFrame {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// The minimap's map cells per step for a map size in cells: 1, 2, 3 or 4.
int32_t minimapScale(int32_t mapWidth, int32_t mapHeight);
// The minimap pixel of a map cell, relative to the origin, at scale s.
MinimapPoint minimapPixelOfCell(int32_t cx, int32_t cy, int32_t s);
// The map cell a minimap pixel (relative to the origin) shows, at scale s.
MinimapPoint minimapCellOfPixel(int32_t mx, int32_t my, int32_t s);

// The view frame of a camera position and view size, relative to the origin, at scale s.
MinimapFrame minimapViewFrame(int32_t cameraX, int32_t cameraY, int32_t viewWidth, int32_t viewHeight,
                              int32_t s);
// The box the whole map's picture (border included) covers, relative to the origin, at scale s.
MinimapFrame minimapBox(int32_t mapWidth, int32_t mapHeight, int32_t s);

// What the minimap asks of the interface around it; tests put recorders in their place.
struct MinimapHooks {
    uint8_t (*modifierKeys)();                    // MODIFIER_* bits held now
    bool (*chatMapPoint)(int32_t cx, int32_t cy); // the chat line takes a map point; false: none open
    void (*mapPoint)(int32_t gx, int32_t gy);     // the input mode's order at a grid pixel
};
// Null puts back the interface's own.
void setMinimapHooks(const MinimapHooks* hooks);

class MinimapControl final : public Control {
  public:
    MinimapControl();
    ~MinimapControl() override;
    MinimapControl(const MinimapControl&) = delete;
    MinimapControl& operator=(const MinimapControl&) = delete;

    // The origin (window coordinates) and the scale of the loaded map; before addControl.
    void place(int32_t originX, int32_t originY);

    void onAttach(int32_t argument) override;
    void onDetach() override;
    void tick(uint32_t tickRan, uint32_t modalAbove) override;
    void draw() override;
    void onMouse(const InputEvent& event) override;
    int32_t cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) override;
    int32_t hintAt(int32_t atX, int32_t atY, HintAnswer* answer) override;

    // The whole minimap's bounding box is redrawn.
    void invalidate();
    // The view frame's rectangle for a camera position is redrawn.
    void invalidateViewFrame(int32_t cameraX, int32_t cameraY);
    // Adds an alert mark at a map cell (kind clamped to 0..2) and makes it the last alert.
    void blinkAtCell(int32_t cx, int32_t cy, int32_t kind);
    // The first alert mark (tests and the drawing).
    const MinimapMark* firstMark() const { return marks; }
    bool hasFocus() const;

    int32_t scale = 1;

  private:
    void drawBackground();
    void drawViewFrame();
    // A pixel of the view frame: inside the clip and the minimap's box, over the minimap or bare panel.
    void framePixel(int32_t px, int32_t py, uint16_t colour) const;
    void drawUnits();
    void drawMarks();
    void tickMarks();
    void freeMarks();
    // The mark's current frame rectangle is redrawn; false when the frame has no picture.
    bool invalidateMarkFrame(const MinimapMark& mark, int32_t frame);

    MinimapMark* marks = nullptr;
};

// The one minimap of the battle interface.
MinimapControl& theMinimap();
