// The current input mode and the calls that reach it: the map window, the minimap, the interface pump
// and the panel's hint callback.
#include "game/view/input_modes/input_mode.h"

#include "game/flow/command_queue.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/window_ids.h"

namespace {

// Not owned: setInputMode leaves a mode but does not delete it.
InputMode* g_current = nullptr;
// Null stands for the interface state's own answers.
SelectionPort* g_port = nullptr;

} // namespace

bool InputMode::onKey(const InputEvent& event) {
    return sharedOnKey(event);
}

bool InputMode::onControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value) {
    return sharedOnControl(windowId, code, argument, value);
}

bool InputMode::onMapLeftDown(int32_t, int32_t) {
    return false;
}

bool InputMode::onMapRightDown(int32_t, int32_t) {
    return false;
}

bool InputMode::onMapPoint(int32_t, int32_t) {
    return false;
}

bool InputMode::cursorAt(int32_t, int32_t, uint16_t, CursorAnswer*) {
    return false;
}

void InputMode::hintText(int32_t controlId, int32_t, uint32_t, int32_t, char* buffer) {
    sharedHintText(controlId, buffer);
}

void setSelectionPort(SelectionPort* port) {
    g_port = port;
}

SelectionPort& selectionPort() {
    return g_port != nullptr ? *g_port : interfaceSelection();
}

InputMode* currentInputMode() {
    return g_current;
}

// The old mode leaves before the new one enters, so its buttons are gone when the new panel is
// built. The new mode is already current while its enter() runs. Null just closes the current mode
// and counts as success.
bool setInputMode(InputMode* mode) {
    if (g_current != nullptr)
        g_current->leave();
    g_current = mode;
    if (mode == nullptr || mode->enter())
        return true;
    // A mode that refused gets no leave() call, so its enter() must tidy up after itself before
    // returning false.
    g_current = groundOrderMode();
    (void)g_current->enter();
    return false;
}

void screenToMap(int32_t screenX, int32_t screenY, int32_t* mapX, int32_t* mapY) {
    // Two pixels right add 1 to map x and take 1 from map y; one pixel down adds 1 to both. With
    // the camera at 100,50 and the screen point 20,10, h is 60 and the map point is 120,0.
    const int32_t h = (MapView::cameraX() + screenX) >> 1;
    *mapX = h + MapView::cameraY() + screenY;
    *mapY = MapView::cameraY() - h + screenY;
}

Unit* unitUnderScreen(int32_t screenX, int32_t screenY, int32_t filter) {
    const int32_t id = MapView::unitAt(screenX, screenY, filter, MAP_PICK_REACH, MAP_PICK_REACH_OVER_HOUSE);
    return id != 0 ? unitById(static_cast<uint16_t>(id)) : nullptr;
}

// Coordinates are cut to 16 bits without a check, so -1 would become 65535; callers must pass
// points inside the map. The case with both parts is tested first, or such a code would lose its
// target.
int queueSelectionCommand(uint16_t code, int32_t x, int32_t y, uint16_t target) {
    const auto px = static_cast<uint16_t>(x);
    const auto py = static_cast<uint16_t>(y);
    const bool point = (code & COMMAND_HAS_POINT) != 0;
    const bool aimed = (code & COMMAND_HAS_TARGET) != 0;
    if (point && aimed)
        return CommandQueue::pushSelectionPointTarget(code, px, py, target);
    if (point)
        return CommandQueue::pushSelectionPoint(code, px, py);
    if (aimed)
        return CommandQueue::pushSelectionTarget(code, target);
    return CommandQueue::pushSelection(code);
}

int32_t inputModeMapLeftDown(int32_t x, int32_t y) {
    return g_current != nullptr && g_current->onMapLeftDown(x, y) ? 1 : 0;
}

// 0 both when no mode is current and when the mode leaves the press unused.
int32_t inputModeMapRightDown(int32_t x, int32_t y) {
    return g_current != nullptr && g_current->onMapRightDown(x, y) ? 1 : 0;
}

int32_t inputModeCursorAt(int32_t gx, int32_t gy, uint16_t unitId, CursorAnswer* answer) {
    return g_current != nullptr && g_current->cursorAt(gx, gy, unitId, answer) ? 1 : 0;
}

// The mode may replace g_current during this call, as the ground mode does for planes, so nothing
// here reads it afterwards.
void inputModeTick() {
    if (g_current != nullptr)
        g_current->tick();
}

void inputModeOnControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value) {
    if (g_current != nullptr)
        (void)g_current->onControl(windowId, code, argument, value);
}

void inputModeMapPoint(int32_t gx, int32_t gy) {
    if (g_current != nullptr)
        (void)g_current->onMapPoint(gx, gy);
}

void inputModeDrawOnMinimap() {
    if (g_current != nullptr)
        g_current->drawOnMinimap();
}

void panelHintCallback(int32_t, uint32_t windowId, int32_t controlId, int32_t value, char* buffer) {
    // Emptied first, so other windows and controls without a hint show no leftover text.
    buffer[0] = '\0';
    if (g_current != nullptr && windowId == WINDOW_ID_PANEL)
        g_current->hintText(controlId, -1, windowId, value, buffer);
}
