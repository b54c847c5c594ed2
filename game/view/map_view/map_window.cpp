// The map window: drag-box selection, the input mode's clicks, and the cursor and hint of the unit
// under the pointer.
#include "game/flow/command_queue.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view_local.h"
#include "game/view/screen/cursor_clip.h"
#include "game/view/screen/screen.h"

namespace {
MapWindow g_window;

// The field cursor: the answer for the open ground, and the cursor a unit's relation animates.
constexpr int32_t FIELD_CURSOR = 2;

// Every end of a drag comes through here: left button up, right button down, lost capture, or a
// new left press while a box is still open. It undoes what the left press set up and selects
// nothing itself.
void closeDragBox() {
    // Cleared before the capture is released, so if that release leads to onCaptureLost, open() is
    // already false and the box isn't closed twice.
    g_mapView.dragBox.startX = -1;
    releaseCursorClip();
    if (Screen::clipCount() > 0)
        Screen::lowerClipCount();
    Screen::releaseCapture(&g_window);
    g_mapView.overlayChanged = true;
}

// The pointer's grid pixels, as the units keep their positions.
void gridPointOf(int32_t x, int32_t y, int32_t* gx, int32_t* gy) {
    // With the camera at (320, 400) and the pointer at (100, 60), wx is 420, so gx = 210 + 400 +
    // 60 = 670 and gy = 400 - 210 + 60 = 250. MapView::unitAt repeats this arithmetic, so change
    // both together.
    const int32_t wx = g_mapView.cameraX + x;
    *gx = wx / 2 + g_mapView.cameraY + y;
    *gy = g_mapView.cameraY - wx / 2 + y;
}
} // namespace

MapWindow& mapWindow() {
    return g_window;
}

void MapWindow::invalidateAll() {
    Screen::screenGrid().markRect(SCREEN_BACKGROUND, 0, 0, g_mapView.viewWidth - 1, g_mapView.viewHeight - 1);
}

void MapWindow::onMouse(const InputEvent& event) {
    DragBox& box = g_mapView.dragBox;
    switch (event.code) {
    case MAP_MOUSE_MOVE:
        if (box.open()) {
            box.endX = event.x;
            box.endY = event.y;
            g_mapView.overlayChanged = true;
        }
        return;
    case MAP_MOUSE_LEFT_DOWN:
        // The input mode sees the press first; a nonzero answer means it took the click and no box
        // starts.
        if (inputModeMapLeftDown(event.x, event.y) != 0)
            return;
        if (box.open())
            closeDragBox();
        // The capture is asked for before the box opens and the cursor is clipped, so a refusal
        // leaves nothing to undo.
        if (Screen::setCapture(this) == 0)
            return;
        box = DragBox{event.x, event.y, event.x, event.y};
        clipCursorTo(0, 0, g_mapView.viewWidth, g_mapView.viewHeight);
        Screen::raiseClipCount();
        g_mapView.overlayChanged = true;
        return;
    case MAP_MOUSE_LEFT_UP:
        if (box.open()) {
            // A drag can run in any direction, so the corners are sorted: from (300, 200) to (120,
            // 260) gives x 120 to 300 and y 200 to 260.
            const int32_t x0 = box.startX < box.endX ? box.startX : box.endX;
            const int32_t x1 = box.startX < box.endX ? box.endX : box.startX;
            const int32_t y0 = box.startY < box.endY ? box.startY : box.endY;
            const int32_t y1 = box.startY < box.endY ? box.endY : box.startY;
            InterfaceState::selectInRect(x0, y0, x1, y1, InterfaceState::modifierKeys());
            closeDragBox();
        }
        return;
    case MAP_MOUSE_RIGHT_DOWN:
        // During a drag the right button only cancels the box; the input mode gets the click when
        // no box is open.
        if (box.open())
            closeDragBox();
        else
            inputModeMapRightDown(event.x, event.y);
        return;
    default:
        return;
    }
}

// Losing the capture drops the box without selecting, since the button release may no longer
// arrive here.
void MapWindow::onCaptureLost() {
    if (g_mapView.dragBox.open())
        closeDragBox();
    Area::onCaptureLost();
}

int32_t MapWindow::cursorAt(int32_t atX, int32_t atY, CursorAnswer* answer) {
    if (g_mapView.dragBox.open()) {
        *answer = CursorAnswer{FIELD_CURSOR, 0, 0};
        return 1;
    }
    const int32_t id = MapView::unitAt(atX, atY, MAP_PICK_FILTER, MAP_PICK_REACH, MAP_PICK_REACH_OVER_HOUSE);
    int32_t gx = 0;
    int32_t gy = 0;
    gridPointOf(atX, atY, &gx, &gy);
    MapView::cursorAnswerAtMapPoint(gx, gy, id != 0 ? unitById(static_cast<uint16_t>(id)) : nullptr, answer);
    return 1;
}

int32_t MapWindow::hintAt(int32_t atX, int32_t atY, HintAnswer* answer) {
    // On a 0 return the answer is left untouched.
    if (g_mapView.dragBox.open())
        return 0;
    const int32_t id = MapView::unitAt(atX, atY, MAP_PICK_FILTER, MAP_PICK_REACH, MAP_PICK_REACH_OVER_HOUSE);
    if (id == 0)
        return 0;
    *answer = HintAnswer{};
    answer->kind = HINT_UNIT;
    answer->value = id;
    return 1;
}

// The input mode has the first say, then the unit's relation to the local player, then the plain
// field cursor. The unit may be null, which the input mode sees as id 0.
void MapView::cursorAnswerAtMapPoint(int32_t gx, int32_t gy, Unit* unit, CursorAnswer* answer) {
    if (inputModeCursorAt(gx, gy, unit != nullptr ? unit->id : 0, answer) != 0)
        return;
    if (unit != nullptr) {
        uint32_t words[3] = {};
        unit->relationToLocalPlayer(words);
        *answer = CursorAnswer{static_cast<int32_t>(words[0]), static_cast<int32_t>(words[1]),
                               static_cast<int32_t>(words[2])};
        return;
    }
    *answer = CursorAnswer{FIELD_CURSOR, 0, 0};
}
