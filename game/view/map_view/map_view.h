#pragma once
// The map view: the camera over the battlefield and its bounds, the scrolling of the work picture as
// the camera moves, the terrain pass into the background picture, the objects pass into the work
// picture, the fog grid the back-end shades with, the map window's drag box and the unit under a
// screen point. The session calls MapView::init and MapView::done (view.h); the rest of the view and
// the tests use this header.
#include "game/view/view.h"

#include <cstdint>

struct CursorAnswer;
class Area;

// Fog levels of the grid points.
constexpr uint8_t FOG_SEEN = 128;
constexpr uint8_t FOG_EDGE = 64;
constexpr uint8_t FOG_UNSEEN = 0;
constexpr int32_t FOG_GRID_COLUMNS = 80;
constexpr int32_t FOG_GRID_ROWS = 112;
// Grid point (c, r) stands for the block whose top-left corner is at (16c - 144, 8r - 72).
constexpr int32_t FOG_GRID_LEFT = -144;
constexpr int32_t FOG_GRID_TOP = -72;
// Stored locations and the last alert: unset.
constexpr int32_t MAP_LOCATION_UNSET = 0x7FFFFFFF;
constexpr int32_t MAP_STORED_LOCATIONS = 8;
// The draw queue's items of the view.
constexpr int32_t MAP_VIEW_QUEUE_ITEMS = 4096;
// The map window's mouse region.
constexpr uint32_t MAP_WINDOW_REGION_FLAGS = 0x5FF;
// Picking from the map window: filter, reach and the reach that wins over a house.
constexpr int32_t MAP_PICK_FILTER = 2;
constexpr int32_t MAP_PICK_REACH = 24;
constexpr int32_t MAP_PICK_REACH_OVER_HOUSE = 12;
// The user palette entry of the drag box and of the fog.
constexpr int32_t USER_COLOUR_DRAG_BOX = 96;
constexpr int32_t USER_COLOUR_FOG = 31;
// Mouse event kinds of the map window.
constexpr uint32_t MAP_MOUSE_MOVE = 1;
constexpr uint32_t MAP_MOUSE_LEFT_DOWN = 8;
constexpr uint32_t MAP_MOUSE_LEFT_UP = 16;
constexpr uint32_t MAP_MOUSE_RIGHT_DOWN = 32;

struct MapBounds {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct DragBox {
    int32_t startX = -1; // -1: no box is being dragged
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    bool open() const { return startX != -1; }
};

// The fog level of a cell for the fog grid: seen, unseen or outside the playable area.
using FogCellTest = bool (*)(int32_t x, int32_t y, void* context);

namespace MapView {
// The camera as applied to the pictures (multiples of 16 and 8) and as asked for.
int32_t cameraX();
int32_t cameraY();
int32_t wantedX();
int32_t wantedY();
MapBounds bounds();
void setCamera(int32_t x, int32_t y);
// The first step of every redraw: the camera follows the wanted position by scrolling or by a jump.
// True when it moved by a jump (the whole view is redrawn).
bool applyCamera();
// The two passes of a redraw.
void terrainPass();
void objectsPass();

// Recomputes the fog grid for the camera and stores the changed levels into the back-end's grid,
// marking their blocks for restore and present. `seen` says whether a playable cell is seen.
void updateFogGrid(FogCellTest seen, void* context);
// The scratch fog grid, rows of FOG_GRID_COLUMNS.
const uint8_t* fogGrid();

int32_t unitAt(int32_t x, int32_t y, int32_t filter, int32_t reach, int32_t reachOverHouse);
void cursorAnswerAtMapPoint(int32_t gx, int32_t gy, Unit* unit, CursorAnswer* answer);

// Interface state read by the input modes and the minimap.
const DragBox& dragBox();
bool overlayChanged();
void setHighlightSites(bool on);
bool highlightSites();
int32_t storedLocationX(int32_t index);
int32_t storedLocationY(int32_t index);
void storeLocation(int32_t index, int32_t x, int32_t y);
void setLastAlert(int32_t x, int32_t y);
// The last alert's world position; MAP_LOCATION_UNSET before any alert.
int32_t lastAlertX();
int32_t lastAlertY();
uint32_t lastRedrawTick();
// The map window (for the screen's lists and the tests).
Area& window();
} // namespace MapView
