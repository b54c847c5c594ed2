// The plane order mode: the panel's order buttons for the own selected planes and what a click on
// the map or the minimap orders them to do.
#include "engine/random/random.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/controls/button.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/input_modes/input_modes_local.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/window_ids.h"

namespace {

// Turns the panel buttons and map clicks of the plane selection into queued commands. Buttons come
// from PLANE_PANEL according to the offered command codes. Ids 11 and 12 queue at once, while ids
// 13 to 19 become the pending id, which onControl sets and the next accepted map click uses up.
// cursorAt and click both ask testOf, so the cursor shows the same verdict that the click will
// get. tick follows the selection and hands over to the ground mode once it no longer holds
// planes.
constexpr int32_t CLEAR_ID = 11;
constexpr int32_t START_ID = 12;
constexpr uint16_t CLEAR_COMMAND = 0x0030;
constexpr uint16_t START_COMMAND = 0x0037;
constexpr uint16_t DEFAULT_COMMAND = 0xC030;
// Every click on the main map looks up its unit with this filter, whichever button is pending.
constexpr int32_t DEFAULT_FILTER = 0;
// One frame in 16 redraws the minimap so that the order marks follow the planes.
constexpr uint32_t MINIMAP_FRAME_SHIFT = 16;
constexpr uint32_t MINIMAP_FRAME_MASK = 0xF;
constexpr uint32_t MINIMAP_FRAME_VALUE = 3;
// Capacity of the array in drawOnMinimap, passed to queuedOrders as its limit.
constexpr int32_t PLANE_ORDER_MARKS = 64;
constexpr uint32_t PLANE_ORDER_RETURN = 1;
constexpr uint32_t PLANE_ORDER_MOVE = 2;

class PlaneOrderMode final : public InputMode {
  public:
    // offered_ must be filled before placeTable chooses the buttons, and it is also the baseline
    // that tick compares against.
    bool enter() override {
        pending_ = 0;
        offered_ = selectionPort().summary().offered;
        placeTable(PLANE_PANEL, SlotLayout::RECTANGLES, offered_, pending_);
        Minimap::invalidate();
        return true;
    }

    void leave() override {
        Panel::window().deleteControlsUpTo(ORDER_CONTROL_GROUP);
        Minimap::invalidate();
    }

    bool onControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override {
        if (windowId != WINDOW_ID_PANEL)
            return sharedOnControl(windowId, code, argument, value);
        // The two immediate buttons leave pending_ alone, so an order still waiting for its click
        // survives them.
        if (code == CLEAR_ID) {
            (void)CommandQueue::pushSelection(CLEAR_COMMAND);
            return true;
        }
        if (code == START_ID) {
            (void)CommandQueue::pushSelection(START_COMMAND);
            return true;
        }
        if (planePendingButton(code) != nullptr) {
            // A second press cancels: with 14 pending, 14 gives 0, while 15 moves the wait to
            // button 15.
            setPending(pending_ == code ? 0 : code);
            return true;
        }
        return sharedOnControl(windowId, code, argument, value);
    }

    bool onMapRightDown(int32_t screenX, int32_t screenY) override {
        int32_t x = 0;
        int32_t y = 0;
        screenToMap(screenX, screenY, &x, &y);
        return click(x, y, unitUnderScreen(screenX, screenY, DEFAULT_FILTER));
    }

    // No unit comes with this point, so the ON_UNIT button 17 cannot pass its test here and stays
    // pending.
    bool onMapPoint(int32_t mapX, int32_t mapY) override { return click(mapX, mapY, nullptr); }

    void tick() override {
        const ModeSummary s = selectionPort().summary();
        // The return matters: going on would place plane buttons after the ground mode has been
        // set.
        if (s.kind != MODE_KIND_PLANES) {
            (void)setInputMode(groundOrderMode());
            return;
        }
        // All three words of the 96-bit set are compared, and the table is placed again only on a
        // change. placeTable takes pending_ by reference and clears it when the pending button
        // disappears.
        if (s.offered.words[0] != offered_.words[0] || s.offered.words[1] != offered_.words[1] ||
            s.offered.words[2] != offered_.words[2]) {
            offered_ = s.offered;
            placeTable(PLANE_PANEL, SlotLayout::RECTANGLES, offered_, pending_);
        }
        // Bits 16 to 19 of the random number give 0..15, and only the value 3 redraws. The rate is
        // thus an average, not a fixed interval.
        if (((nextRandom(localRandom) >> MINIMAP_FRAME_SHIFT) & MINIMAP_FRAME_MASK) == MINIMAP_FRAME_VALUE)
            Minimap::invalidate();
        refreshSharedPlaneButtons();
    }

    bool cursorAt(int32_t x, int32_t y, uint16_t unitId, CursorAnswer* answer) override {
        SelectionPort& port = selectionPort();
        if (port.summary().kind != MODE_KIND_PLANES)
            return false;
        if (const PlanePendingButton* button = planePendingButton(pending_)) {
            const int32_t result = testOf(*button, x, y, unitId);
            answer->index = button->cursor;
            // Button 19 uses PENDING_SUB_PASS, which turns a nonzero result into 1. The other
            // plane buttons show the result itself as the sub-animation.
            answer->subAnimation = button->subAnimation == PENDING_SUB_PASS ? (result != 0 ? 1 : 0) : result;
            return true;
        }
        Unit* unit = unitId != 0 ? unitById(unitId) : nullptr;
        const int32_t cls = port.classifyTarget(x, y, unit, port.modifiers());
        if (cls == 0)
            return false;
        // Class 0 was refused above, so the lowest positive class, 1, gives cursor index 3.
        answer->index = cls + 2;
        answer->subAnimation = port.performOnTarget(x, y, unit, cls);
        return true;
    }

    // Every queued order of the own selected planes but the return to the airfield gets a cross.
    void drawOnMinimap() override {
        PlaneOrderMark orders[PLANE_ORDER_MARKS];
        for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
            if ((plane->flags & AVIA_SELECTED) == 0 || plane->owner != Net::localPlayer)
                continue;
            const int32_t n = AviaList::queuedOrders(*plane, orders, PLANE_ORDER_MARKS);
            for (int32_t i = 0; i < n; ++i) {
                const PlaneOrderMark& order = orders[i];
                if (order.kind == PLANE_ORDER_RETURN)
                    continue;
                // An order on a unit is marked at the unit's present position, and only while the
                // local player can see it. A hidden target gets no cross at all; the order's own
                // point is not used instead.
                if (order.target != nullptr) {
                    if (order.target->isVisibleTargetFor(Net::localPlayer))
                        minimapCross(order.target->pixelX(), order.target->pixelY(),
                                     order.kind == PLANE_ORDER_MOVE);
                    continue;
                }
                minimapCross(order.x, order.y, order.kind == PLANE_ORDER_MOVE);
            }
        }
    }

    int32_t pending() const { return pending_; }

  private:
    // Zero means refused. The default branch serves AT_POINT, the only other test in the plane
    // table.
    static int32_t testOf(const PlanePendingButton& button, int32_t x, int32_t y, uint16_t unitId) {
        SelectionPort& port = selectionPort();
        switch (button.test) {
        case PendingTest::AT_POINT_WITH:
            return port.canDoAtWith(button.action, x, y, 0);
        case PendingTest::ON_UNIT:
            return unitId != 0 ? port.canDoOn(button.action, unitId) : 0;
        default:
            return port.canDoAt(button.action, x, y);
        }
    }

    // The old button's frame must be reset before pending_ is overwritten, since pending_ is what
    // names it. Id 0 is skipped by showFrame, so clearing needs no special case.
    void setPending(int32_t id) {
        showFrame(pending_, 0);
        pending_ = id;
        showFrame(pending_, 1);
    }

    static void showFrame(int32_t id, int32_t frame) {
        if (id == 0)
            return;
        // The cast yields null when the control is missing or is no Button, and then only the
        // picture change is skipped.
        if (auto* button = dynamic_cast<Button*>(Panel::window().findControl(static_cast<uint8_t>(id))))
            button->setFrame(frame);
    }

    // Returns true when the click is used up. Without a pending button the answer is whether the
    // default command was queued.
    bool click(int32_t x, int32_t y, Unit* unit) {
        const uint16_t unitId = unit != nullptr ? unit->id : 0;
        const PlanePendingButton* button = planePendingButton(pending_);
        if (button == nullptr)
            return queueSelectionCommand(DEFAULT_COMMAND, x, y, unitId) != 0;
        // A refused click is swallowed and the button stays pending, so the player can try another
        // spot without the default order being given.
        if (testOf(*button, x, y, unitId) == 0)
            return true;
        (void)queueSelectionCommand(button->command, x, y, unitId);
        // Cleared whether or not the command was queued; Shift does not keep a plane button
        // pending.
        setPending(0);
        return true;
    }

    // 0 while no button waits, otherwise an id from 13 to 19.
    int32_t pending_ = 0;
    FlagSet96 offered_{};
};

PlaneOrderMode g_plane;

} // namespace

InputMode* planeOrderMode() {
    return &g_plane;
}

int32_t planePendingId() {
    return g_plane.pending();
}
