// Selecting with the mouse: a drag box or a click on the map view, with Shift adding or toggling, a
// double click taking every unit of the clicked unit's selection type (on screen, or with Ctrl on the
// whole map), and Alt selecting planes instead of ground units. Only the local selected bits change.
#include "game/flow/command_queue.h"
#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/interface/interface_state_local.h"
#include "game/view/map_view/map_view.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_queries.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Which units a click may pick.
constexpr int32_t PICK_FILTER = 3;
constexpr int32_t PICK_REACH = 24;
constexpr int32_t PICK_REACH_OVER_HOUSE = 12;
// A unit whose selectionType() has this value is picked alone: a double click on it does not
// spread to others.
constexpr int32_t NO_SELECTION_TYPE = -1;
// The search keeps only planes nearer than this, so it acts as "no distance yet" and sets no
// practical reach for a plane click.
constexpr int32_t PLANE_PICK_START = 10000000;

// The edges are inclusive, hence the + 1: left 10 and right 10 make one column. One side over the
// limit is enough to make a box.
bool isBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return right - left + 1 > SELECT_CLICK_SIZE || bottom - top + 1 > SELECT_CLICK_SIZE;
}

// Measured from the last click that stamped lastClickTime. Drag boxes return before the stamp, so
// a box never counts as the first click of a pair.
bool isDoubleClick() {
    return interfaceFrameClock() - g_interfaceState.lastClickTime < InterfaceState::doubleClickTime();
}

// Takes view coordinates, so callers subtract the map origin first. The right and bottom limits
// are exclusive, unlike those of inside().
bool inView(int32_t x, int32_t y) {
    return x >= 0 && x < MapView::width() && y >= 0 && y < MapView::height();
}

bool inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// A plane's place on the screen plane: its position projected, flying planes drawn at their height
// (flying planes carry no height yet: 0).
int32_t planeScreenX(const Avia& plane) {
    // Each coordinate is made whole before the two are combined. A plane at x 300, y 100 lands at
    // screen x 200 and screen y (300 + 100) / 2 = 200.
    return static_cast<int32_t>(plane.x) - static_cast<int32_t>(plane.y);
}
int32_t planeScreenY(const Avia& plane) {
    return (static_cast<int32_t>(plane.x) + static_cast<int32_t>(plane.y)) / 2;
}

// Expects the box with the map origin already added. It only adds to the selection, so the caller
// clears first.
void selectBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (Unit* unit = unitsInScreenRect(left, top, right, bottom); unit != nullptr; unit = unit->nextInList) {
        if (unit->desc->hasFlag(UDF_HOUSE) || !unit->isVisibleToLocalPlayer())
            continue;
        // The unit's own screen point decides, whatever else the rectangle query returned.
        if (inside(unitScreenX(*unit), unitScreenY(*unit), left, top, right, bottom))
            setLeadSelected(unit, true);
    }
}

void selectSameType(int32_t type, uint32_t modifiers) {
    const bool wholeMap = (modifiers & MODIFIER_CTRL) != 0;
    const int32_t ox = MapView::originX();
    const int32_t oy = MapView::originY();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isVisibleToLocalPlayer() || unit->selectionType() != type)
            continue;
        if (!wholeMap && !inView(unitScreenX(*unit) - ox, unitScreenY(*unit) - oy))
            continue;
        setLeadSelected(unit, true);
    }
}

} // namespace

// The rectangle is in view coordinates. Both branches have early returns, so the interface update
// stands here, where each path reaches it.
void InterfaceState::selectInRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  uint32_t modifiers) {
    if ((modifiers & MODIFIER_ALT) != 0)
        selectPlanesInRect(left, top, right, bottom, modifiers);
    else
        selectUnitsInRect(left, top, right, bottom, modifiers);
    update(true);
}

void InterfaceState::selectUnitsInRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       uint32_t modifiers) {
    if (isBox(left, top, right, bottom)) {
        // With Shift this leaves the selected bits alone, which is what makes a box add to the
        // selection instead of replacing it.
        clearSelection(modifiers);
        const int32_t ox = MapView::originX();
        const int32_t oy = MapView::originY();
        selectBox(left + ox, top + oy, right + ox, bottom + oy);
        return;
    }
    // A click is a tiny rectangle, so its middle is tested: left 100 and right 103 give 101. No
    // map origin is added here, unlike for the box.
    const int32_t id = MapView::unitAt((left + right) / 2, (top + bottom) / 2, PICK_FILTER, PICK_REACH,
                                       PICK_REACH_OVER_HOUSE);
    // The range is checked before the id is narrowed to 16 bits; otherwise 65537 would turn into
    // unit 1.
    Unit* unit = id > 0 && id <= 0xFFFF ? unitById(static_cast<uint16_t>(id)) : nullptr;
    if (unit == nullptr) {
        clearSelection(modifiers);
        g_interfaceState.lastClickTime = interfaceFrameClock();
        return;
    }
    const int32_t type = unit->selectionType();
    // Read before clearSelection(), which without Shift wipes the bit that both the double click
    // and the toggle depend on.
    const bool wasSelected = unit->isSelected();
    // The unit must already be selected, normally by the first click of the pair. A quick click on
    // an unselected unit is handled as a single one.
    if (type != NO_SELECTION_TYPE && isDoubleClick() && wasSelected) {
        clearSelection(modifiers);
        selectSameType(type, modifiers);
    } else {
        clearSelection(modifiers);
        setLeadSelected(unit, (modifiers & MODIFIER_SHIFT) != 0 ? !wasSelected : true);
    }
    g_interfaceState.lastClickTime = interfaceFrameClock();
}

void InterfaceState::selectPlanesInRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        uint32_t modifiers) {
    const int32_t ox = MapView::originX();
    const int32_t oy = MapView::originY();
    if (isBox(left, top, right, bottom)) {
        clearSelection(modifiers);
        for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
            if (inside(planeScreenX(*plane), planeScreenY(*plane), left + ox, top + oy, right + ox,
                       bottom + oy))
                plane->flags |= AVIA_SELECTED;
        return;
    }
    const int32_t cx = (left + right) / 2 + ox;
    const int32_t cy = (top + bottom) / 2 + oy;
    Avia* nearest = nullptr;
    int32_t best = PLANE_PICK_START;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
        const int32_t dx = std::abs(planeScreenX(*plane) - cx);
        const int32_t dy = std::abs(planeScreenY(*plane) - cy);
        // A cheap distance without a square root: the longer side plus half the shorter. For 30
        // and 40 it gives 40 + 15 = 55, where the true distance is 50.
        const int32_t distance = std::max(dx, dy) + std::min(dx, dy) / 2;
        // Strictly less, so of two equally near planes the earlier one in the list is kept.
        if (distance < best) {
            best = distance;
            nearest = plane;
        }
    }
    if (nearest == nullptr) {
        clearSelection(modifiers);
        return;
    }
    const bool wasSelected = (nearest->flags & AVIA_SELECTED) != 0;
    clearSelection(modifiers);
    if (isDoubleClick() && wasSelected) {
        // Flying planes carry no type code yet: every living plane counts as the clicked one's type.
        const bool wholeMap = (modifiers & MODIFIER_CTRL) != 0;
        for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
            if (plane->health <= 0)
                continue;
            if (!wholeMap && !inView(planeScreenX(*plane) - ox, planeScreenY(*plane) - oy))
                continue;
            plane->flags |= AVIA_SELECTED;
        }
    } else if ((modifiers & MODIFIER_SHIFT) != 0) {
        // Toggling works because clearSelection() kept the plane's bit under Shift; after a real
        // clear it could only switch on.
        nearest->flags ^= AVIA_SELECTED;
    } else {
        nearest->flags |= AVIA_SELECTED;
    }
    g_interfaceState.lastClickTime = interfaceFrameClock();
}

// The occupant pick is dropped in either case, Shift or not; Shift only protects the selected bits
// of units and planes. The highlight is tested on the lead unit before the bits change.
void InterfaceState::clearSelection(uint32_t modifiers) {
    InterfaceSummary& s = g_interfaceState.summary;
    s.selectedOccupant = -1;
    if (s.leadUnit != nullptr && s.leadUnit->hasHighlightedOccupant()) {
        (void)CommandQueue::pushSelectionPointTarget(COMMAND_DROP_OCCUPANT_PICK, 0, 0, 0);
        s.leadUnit->highlightOccupant(false, 0);
    }
    if ((modifiers & MODIFIER_SHIFT) != 0)
        return;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        setLeadSelected(unit, false);
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        plane->flags &= ~AVIA_SELECTED;
}
