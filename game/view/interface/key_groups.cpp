// The numbered groups 0..9 of the game keys: Ctrl+digit makes the selection the group, Ctrl+Shift+digit
// adds it to the group, the digit selects the group and, pressed twice within the double-click time,
// centres the camera on it; the next-unit key steps through the selected units. The groups are the
// local player's own: they change no game state.
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/interface/interface_state_local.h"
#include "game/view/map_view/map_view.h"
#include "platform/win32/win32.h"

namespace {

bool isGroup(int32_t group) {
    return group >= 0 && group < SELECT_GROUPS;
}

// A play-back whose camera follows the recording keeps the view where the recording looked.
void centreOn(int32_t screenX, int32_t screenY) {
    if (Replay::mode() == Replay::MODE_PLAYBACK && !Replay::viewerHasCamera())
        return;
    MapView::setCamera(screenX - MapView::width() / 2, screenY - MapView::height() / 2);
}

} // namespace

void InterfaceState::assignGroup(int32_t group, uint32_t modifiers) {
    if (!isGroup(group) || g_interfaceState.summary.selectionKind != SELECTION_KIND_UNITS)
        return;
    const auto number = static_cast<uint8_t>(group + 1);
    const bool adding = (modifiers & MODIFIER_SHIFT) != 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->isSelected())
            unit->selectionGroup = number;
        else if (!adding && unit->selectionGroup == number)
            unit->selectionGroup = 0;
    }
}

void InterfaceState::selectGroup(int32_t group, uint32_t modifiers) {
    if (!isGroup(group))
        return;
    clearSelection(modifiers);
    const auto number = static_cast<uint8_t>(group + 1);
    const bool withOccupants = (modifiers & MODIFIER_ALT) != 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isVisibleToLocalPlayer() && unit->isInSelectionGroup(number, withOccupants))
            setLeadSelected(unit, true);
    int64_t sumX = 0;
    int64_t sumY = 0;
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isSelected())
            continue;
        sumX += unit->cellX;
        sumY += unit->cellY;
        ++count;
    }
    const uint32_t now = timeGetTime();
    if (count > 0 && g_interfaceState.lastGroupKey == group &&
        now - g_interfaceState.lastGroupKeyTime < doubleClickTime()) {
        const auto meanX = static_cast<int32_t>(sumX / count);
        const auto meanY = static_cast<int32_t>(sumY / count);
        centreOn((meanX - meanY) * CELL_PIXELS, ((meanX + meanY) * CELL_PIXELS) / 2);
    }
    g_interfaceState.lastGroupKey = group;
    g_interfaceState.lastGroupKeyTime = now;
    update(true);
}

void InterfaceState::nextUnit() {
    Unit* cursor = g_interfaceState.nextUnitCursor;
    if (unitList == nullptr)
        return;
    Unit* unit = cursor != nullptr ? cursor->nextUnit : unitList;
    // One round of the list at most: back at the cursor (or, without one, at the end) nothing is found.
    for (;;) {
        if (unit == nullptr) {
            if (cursor == nullptr)
                return;
            unit = unitList;
        }
        if (unit == cursor)
            return;
        if (unit->isSelected())
            break;
        unit = unit->nextUnit;
    }
    centreOn(unitScreenX(*unit), unitScreenY(*unit));
    g_interfaceState.nextUnitCursor = unit;
}

Unit* InterfaceState::nextUnitCursor() {
    return g_interfaceState.nextUnitCursor;
}
