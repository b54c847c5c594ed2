// The ground order mode, the default: the panel's order buttons for the own selected ground units and
// what a click on the map or the minimap orders them to do.
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/session/session.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/view/controls/button.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/input_modes/input_modes_local.h"
#include "game/view/input_modes/panel_tables.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/window_ids.h"

namespace {

// The fixed buttons beside the order slots.
constexpr int32_t HOLD_POSITION_ID = 13;
constexpr int32_t HOLD_FIRE_ID = 14;
// Both switch ids are placed in SWITCH_RECT, so the panel holds at most one of them; buildPanel
// empties the rectangle before adding either.
constexpr int32_t SWITCH_ID = 28;
constexpr int32_t SWITCH_PLAIN_ID = 26;
constexpr int32_t HOLD_POSITION_RECT = 53;
constexpr int32_t HOLD_FIRE_RECT = 54;
constexpr int32_t SWITCH_RECT = 55;
constexpr int32_t GIVE_PENDING_ID = 43;
constexpr int32_t PONTOON_PENDING_ID = 42;
// The unit filter of a click without a pending button.
constexpr int32_t DEFAULT_CLICK_FILTER = 2;
// Goes through queueSelectionCommand, which reads from the code's own bits whether the point and
// the unit travel with it.
constexpr uint16_t DEFAULT_CLICK_COMMAND = 0xC004;
constexpr uint16_t UNLOAD_ONE_COMMAND = 0x401E;
constexpr uint16_t PICK_OCCUPANT_COMMAND = 0x402A;
// Occupant windows: 'ZL00' is the vehicle itself, 'ZL00' + i the occupant list's entry i - 1.
constexpr uint32_t OCCUPANT_WINDOW_BASE = fourCharId("ZL00");
// Exclusive bound: offsets 1 to 255 count as occupants, while offset 0, the vehicle itself, is
// left to the shared handling.
constexpr uint32_t OCCUPANT_WINDOW_LIMIT = 256;
// The high bit of an entry's link hides it; the low seven bits are a 1-based number of another
// entry, 0 for no redirection.
constexpr uint8_t SEAT_HIDDEN = 0x80;
constexpr uint8_t SEAT_NUMBER_MASK = 0x7F;
// An occupant event carries the record id in its low 16 bits, and values from here up mean the
// left button: 0x10025 is a left click on record 0x25, 0x25 alone the other button.
constexpr int32_t LEFT_BUTTON_VALUE = 0x10000;

// A switch button family: the code that offers it and its picture and hint.
struct SwitchFamily {
    int32_t code;
    int32_t picture;
    int32_t hint;
};
// The rows must stay in the order of the families array in buildPanel, which pairs the two by
// index; an earlier row wins over a later one.
constexpr SwitchFamily SWITCH_FAMILIES[] = {{39, 167, 137}, {38, 170, 136}, {50, 173, 140}};
constexpr SwitchFamily PLAIN_SWITCHES[] = {{30, 176, 130}, {31, 178, 131}, {32, 180, 132}, {33, 182, 133}};

// Frame of a three-state button: 0 when all have the state, 1 when some do, 2 when none does.
// `all` is tested first, so a summary still at its defaults (all 1, any 0) gives 0.
int32_t triState(uint32_t all, uint32_t any) {
    return all != 0 ? 0 : (any != 0 ? 1 : 2);
}

// Packs the fields that change buttons beyond kind and offered codes into nine bits, so tick can
// compare them at once; allHoldPosition and anyHoldPosition alone give 32 + 64 = 96. A new summary
// field that affects a button needs a bit here, or its change will not rebuild the panel.
uint32_t panelSignature(const ModeSummary& s) {
    return (s.familyA ? 1u : 0u) | (s.familyB ? 2u : 0u) | (s.familyC ? 4u : 0u) | (s.allSwitched ? 8u : 0u) |
           (s.anySwitched ? 16u : 0u) | (s.allHoldPosition ? 32u : 0u) | (s.anyHoldPosition ? 64u : 0u) |
           (s.allHoldFire ? 128u : 0u) | (s.anyHoldFire ? 256u : 0u);
}

bool sameCodes(const FlagSet96& a, const FlagSet96& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2];
}

// At most one order button waits at a time, held by id in pending_, and the next map or minimap
// click tries to complete it. The panel is built from summary_, which must therefore be stored
// before buildPanel runs; signature_ lets tick see when a rebuild is due.
class GroundOrderMode final : public InputMode {
  public:
    // Does not refuse, and setInputMode relies on that when it falls back to this mode without
    // checking the result.
    bool enter() override {
        pending_ = 0;
        summary_ = selectionPort().summary();
        buildPanel();
        return true;
    }

    // Order buttons live in group 0, so the shared plane buttons in the higher group survive the
    // change of mode.
    void leave() override { Panel::window().deleteControlsUpTo(0); }

    bool onKey(const InputEvent& event) override {
        // A function without a key yields 0, and the test against 0 keeps an event whose low byte
        // is 0 from matching it. The key sets the give order rather than toggling it, so a
        // repeated press leaves it waiting.
        const uint32_t give = panelKey(KEY_GIVE);
        if (session.networkGame != 0 && give != 0 && (event.code & UTF_KEY_DOWN) != 0 &&
            (event.code & 0xFFu) == give) {
            setPending(GIVE_PENDING_ID);
            return true;
        }
        return sharedOnKey(event);
    }

    // Window checks come before button lookups because codes are only meaningful as button ids for
    // the panel's own window. What neither table knows falls through to the handling shared by the
    // modes.
    bool onControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override {
        if (windowId > OCCUPANT_WINDOW_BASE && windowId < OCCUPANT_WINDOW_BASE + OCCUPANT_WINDOW_LIMIT)
            return onOccupantWindow(static_cast<int32_t>(windowId - OCCUPANT_WINDOW_BASE), value);
        if (windowId != WINDOW_ID_PANEL)
            return sharedOnControl(windowId, code, argument, value);
        if (const ImmediateButton* button = immediateButton(code)) {
            queueImmediate(*button);
            return true;
        }
        if (pendingButton(code) != nullptr) {
            // With Alt the command leaves with point 0,0 and no target, and an order already
            // waiting stays as it is.
            if ((selectionPort().modifiers() & MODIFIER_ALT) != 0 && queuesAtOnceWithAlt(code)) {
                (void)queueSelectionCommand(pendingButton(code)->command, 0, 0, 0);
                return true;
            }
            // Pressing the waiting button again cancels it: with 43 pending, code 43 sets 0, while
            // code 42 moves the wait to 42.
            setPending(pending_ == code ? 0 : code);
            return true;
        }
        return sharedOnControl(windowId, code, argument, value);
    }

    // The screen point is passed along with the map point because units are picked on the screen
    // but orders are given in map coordinates.
    bool onMapRightDown(int32_t screenX, int32_t screenY) override {
        int32_t x = 0;
        int32_t y = 0;
        screenToMap(screenX, screenY, &x, &y);
        return click(x, y, true, screenX, screenY);
    }

    // Without a screen point no unit can be picked, so a pending button that needs a unit fails
    // its test here and the click is used up without an order.
    bool onMapPoint(int32_t mapX, int32_t mapY) override { return click(mapX, mapY, false, 0, 0); }

    void tick() override {
        const ModeSummary s = selectionPort().summary();
        // setInputMode calls leave() on this mode and makes the other one current, so nothing more
        // may be done to the panel afterwards.
        if (s.kind == MODE_KIND_PLANES) {
            (void)setInputMode(planeOrderMode());
            return;
        }
        const uint32_t signature = panelSignature(s);
        // Rebuilding only on a difference keeps the buttons in place from tick to tick. Both
        // copies are stored first, since buildPanel reads summary_.
        if (s.kind != summary_.kind || !sameCodes(s.offered, summary_.offered) || signature != signature_) {
            summary_ = s;
            signature_ = signature;
            buildPanel();
        }
        // Fields outside the comparison, such as count and leadUnit, are brought up to date even
        // without a rebuild.
        summary_ = s;
        refreshSharedPlaneButtons();
    }

    // A waiting button with a cursor of its own decides the answer by the same test that a click
    // will use; otherwise the target under the cursor is classified. Class 0 gives no answer.
    bool cursorAt(int32_t x, int32_t y, uint16_t unitId, CursorAnswer* answer) override {
        SelectionPort& port = selectionPort();
        if (port.summary().kind != MODE_KIND_UNITS)
            return false;
        const PendingButton* button = pendingButton(pending_);
        if (button != nullptr && button->cursor != PENDING_CURSOR_DEFAULT) {
            bool unitPassed = false;
            const int32_t result = testOf(*button, x, y, unitId, &unitPassed);
            // Matches click, which drops the unit from the order when it does not pass and aims at
            // the point alone.
            answer->index = button->test == PendingTest::ON_UNIT_ELSE_POINT && !unitPassed
                                ? button->elseCursor
                                : button->cursor;
            answer->subAnimation = subAnimationOf(button->subAnimation, result, button->elseAction);
            return true;
        }
        Unit* unit = unitId != 0 ? unitById(unitId) : nullptr;
        const int32_t cls = port.classifyTarget(x, y, unit, port.modifiers());
        if (cls == 0)
            return false;
        // Cursor indexes for target classes start at 3: class 1 shows index 3, class 4 index 6.
        answer->index = cls + 2;
        answer->subAnimation = port.performOnTarget(x, y, unit, cls);
        return true;
    }

    int32_t pending() const { return pending_; }

    // The old pending button shows frame 0, the new one frame 1; the pontoon sites are lit while the
    // pontoon button waits.
    void setPending(int32_t id) {
        // The old button is reset before the new one is raised, so setting the id that already
        // waits still ends on frame 1.
        showFrame(pending_, 0);
        pending_ = id;
        showFrame(pending_, 1);
        const bool lit = pending_ == PONTOON_PENDING_ID;
        // Compared with the map's own state, so the minimap is redrawn only when the lighting
        // really changes.
        if (lit != MapView::highlightSites()) {
            MapView::setHighlightSites(lit);
            Minimap::invalidate();
        }
    }

  private:
    static void showFrame(int32_t id, int32_t frame) {
        if (id == 0)
            return;
        // dynamic_cast gives null for a null pointer as well as for a control that is not a
        // Button, so a pending order without a button on the panel is harmless here.
        if (auto* button = dynamic_cast<Button*>(Panel::window().findControl(static_cast<uint8_t>(id))))
            button->setFrame(frame);
    }

    // The test's value; for a unit-else-point test whether the unit passed.
    static int32_t testOf(const PendingButton& button, int32_t x, int32_t y, uint16_t unitId,
                          bool* unitPassed) {
        // 0 means the order is not possible; other values pass and may pick the cursor's
        // sub-animation. unitPassed is written only in the unit-else-point case, so callers must
        // set it to false beforehand.
        SelectionPort& port = selectionPort();
        switch (button.test) {
        case PendingTest::NONE:
            return 2;
        case PendingTest::AT_POINT:
            return port.canDoAt(button.action, x, y);
        case PendingTest::AT_POINT_WITH:
            return port.canDoAtWith(button.action, x, y, button.elseAction);
        case PendingTest::ON_UNIT:
            return unitId != 0 ? port.canDoOn(button.action, unitId) : 0;
        case PendingTest::ON_UNIT_ELSE_POINT: {
            const int32_t onUnit = unitId != 0 ? port.canDoOn(button.action, unitId) : 0;
            *unitPassed = onUnit != 0;
            return onUnit != 0 ? onUnit : port.canDoAt(button.elseAction, x, y);
        }
        case PendingTest::GIFT:
            return unitId != 0 && port.isGiftTarget(unitId) ? 1 : 0;
        }
        return 0;
    }

    // For PENDING_SUB_BUILD each mode owns a pair of sub-animations, failed then passed: mode 3
    // gives 6 or 7. A rule that is none of the named ones is itself the sub-animation number.
    static int32_t subAnimationOf(int32_t rule, int32_t result, int32_t mode) {
        switch (rule) {
        case PENDING_SUB_TEST:
            return result;
        case PENDING_SUB_PASS:
            return result != 0 ? 1 : 0;
        case PENDING_SUB_BUILD:
            return 2 * mode + (result != 0 ? 1 : 0);
        default:
            return rule;
        }
    }

    bool click(int32_t x, int32_t y, bool fromScreen, int32_t screenX, int32_t screenY) {
        SelectionPort& port = selectionPort();
        const PendingButton* button = pendingButton(pending_);
        // Nothing waits, so the default command goes out; only here does the result depend on
        // whether the queue took it. A minimap click sends unit id 0.
        if (button == nullptr) {
            Unit* unit = fromScreen ? unitUnderScreen(screenX, screenY, DEFAULT_CLICK_FILTER) : nullptr;
            return queueSelectionCommand(DEFAULT_CLICK_COMMAND, x, y, unit != nullptr ? unit->id : 0) != 0;
        }
        Unit* unit = fromScreen && button->filter != PENDING_NO_UNIT
                         ? unitUnderScreen(screenX, screenY, button->filter)
                         : nullptr;
        const uint16_t unitId = unit != nullptr ? unit->id : 0;
        bool unitPassed = false;
        if (testOf(*button, x, y, unitId, &unitPassed) == 0)
            return true; // the click is used up, the button stays pending
        // An attack whose unit does not pass attacks the point alone.
        const uint16_t target =
            button->test == PendingTest::ON_UNIT_ELSE_POINT && !unitPassed ? uint16_t{0} : unitId;
        (void)queueSelectionCommand(button->command, x, y, target);
        // WHILE_SHIFT keeps the button as long as Shift is held. WHILE_SEVERAL clears it only at a
        // count of exactly 1, so with three units selected the next click can give the same order
        // again. Other keep rules clear it after one order.
        bool clear = true;
        if (button->keep == PendingKeep::WHILE_SHIFT)
            clear = (port.modifiers() & MODIFIER_SHIFT) == 0;
        else if (button->keep == PendingKeep::WHILE_SEVERAL)
            clear = port.summary().count == 1;
        if (clear)
            setPending(0);
        return true;
    }

    void queueImmediate(const ImmediateButton& button) {
        // Asked afresh rather than taken from summary_, so a toggle works on the selection as it
        // is at the press.
        const ModeSummary s = selectionPort().summary();
        switch (button.kind) {
        case ImmediateKind::PLAIN:
            (void)CommandQueue::pushSelection(button.command);
            return;
        case ImmediateKind::POINT_X:
            (void)CommandQueue::pushSelectionPoint(button.command, static_cast<uint16_t>(button.x), 0);
            return;
        // The toggles send the new state as the point's x: 0 only when all units already have it,
        // otherwise 1. If two of five units hold position, the press sends 1 and brings the rest
        // into line.
        case ImmediateKind::POINT_X_ALL_HOLD:
            (void)CommandQueue::pushSelectionPoint(button.command, s.allHoldPosition != 0 ? 0 : 1, 0);
            return;
        case ImmediateKind::POINT_X_ALL_FIRE:
            (void)CommandQueue::pushSelectionPoint(button.command, s.allHoldFire != 0 ? 0 : 1, 0);
            return;
        case ImmediateKind::POINT_X_SWITCHED:
            (void)CommandQueue::pushSelectionPoint(button.command, s.allSwitched != 0 ? 0 : 1, 0);
            return;
        case ImmediateKind::TARGET_ZERO:
            (void)CommandQueue::pushSelectionTarget(button.command, 0);
            return;
        case ImmediateKind::FORMATION:
            (void)CommandQueue::pushFormation(static_cast<uint32_t>(button.x));
            return;
        // Alt turns this button into a formation order with the record's x as the formation.
        case ImmediateKind::ACTION33:
            if ((selectionPort().modifiers() & MODIFIER_ALT) != 0)
                (void)CommandQueue::pushFormation(static_cast<uint32_t>(button.x));
            else
                (void)CommandQueue::pushSelection(button.command);
            return;
        }
    }

    bool onOccupantWindow(int32_t index, int32_t value) {
        SelectionPort& port = selectionPort();
        // A waiting order is cancelled even if the event turns out to name nobody.
        setPending(0);
        // Entry and seat numbers come from events: an index not below the occupant count names nobody.
        const OccupantInfo* entry = port.occupantAt(index - 1);
        if (entry == nullptr || (entry->link & SEAT_HIDDEN) != 0)
            return true;
        uint32_t recordId = entry->id;
        // A link number sends the click to another entry's record: link 3 reads occupantAt(2).
        if ((entry->link & SEAT_NUMBER_MASK) != 0) {
            const OccupantInfo* seat = port.occupantAt((entry->link & SEAT_NUMBER_MASK) - 1);
            if (seat == nullptr)
                return true;
            recordId = seat->id;
        }
        // The event must still name the record found in the list; otherwise it is used up without
        // an order.
        if ((static_cast<uint32_t>(value) & 0xFFFFu) != (recordId & 0xFFFFu))
            return true;
        if (value < LEFT_BUTTON_VALUE) {
            (void)CommandQueue::pushSelectionPoint(UNLOAD_ONE_COMMAND, static_cast<uint16_t>(recordId), 0);
            port.markOccupantPending(recordId);
        } else {
            (void)CommandQueue::pushSelectionPoint(PICK_OCCUPANT_COMMAND, static_cast<uint16_t>(recordId), 1);
            // The pick shows at once; the command makes it the unit's when its turn runs.
            if (Unit* lead = port.summary().leadUnit; lead != nullptr)
                lead->highlightOccupant(true, recordId);
        }
        return true;
    }

    // The id is compared before the control is deleted, so pending_ cannot go on naming a removed
    // button.
    void deleteOrderControl(Control& control) {
        if (control.id == pending_)
            pending_ = 0;
        Panel::window().deleteControl(control);
    }

    void buildPanel() {
        PanelWindow& panel = Panel::window();
        const ModeSummary& s = summary_;
        // Without own ground units there is nothing to order, so the whole order group goes, and
        // the waiting order with it.
        if (s.kind != MODE_KIND_UNITS) {
            panel.deleteControlsUpTo(0);
            pending_ = 0;
            return;
        }
        placeTable(GROUND_PANEL, SlotLayout::ORDER_SLOTS, s.offered, pending_);
        placeTriState(HOLD_POSITION_ID, HOLD_POSITION_RECT, 29, KEY_HOLD_POSITION, 6,
                      s.offered.has(CODE_HOLD_POSITION_OFFER),
                      triState(s.allHoldPosition, s.anyHoldPosition));
        placeTriState(HOLD_FIRE_ID, HOLD_FIRE_RECT, 32, KEY_HOLD_FIRE, 7, s.offered.has(CODE_HOLD_FIRE_OFFER),
                      triState(s.allHoldFire, s.anyHoldFire));
        // The switch button is made anew at each build, since its id, picture and hint can all
        // differ from the last one.
        if (Control* old = panel.findControlInRect(SWITCH_RECT))
            deleteOrderControl(*old);
        const uint8_t families[] = {s.familyA, s.familyB, s.familyC};
        // The families are tried before the plain switches, and the first match ends the search
        // for the single rectangle.
        bool placed = false;
        for (int32_t i = 0; i < 3 && !placed; ++i)
            if (families[i] != 0 && s.offered.has(SWITCH_FAMILIES[i].code)) {
                addPanelButton(PANEL_CHECK, SWITCH_ID, SWITCH_RECT, 3, SWITCH_FAMILIES[i].picture, KEY_SWITCH,
                               SWITCH_FAMILIES[i].hint, triState(s.allSwitched, s.anySwitched));
                placed = true;
            }
        // Plain switches have two frames and start at 0; they show no mixed state.
        for (const SwitchFamily& plain : PLAIN_SWITCHES)
            if (!placed && s.offered.has(plain.code)) {
                addPanelButton(PANEL_CHECK, SWITCH_PLAIN_ID, SWITCH_RECT, 2, plain.picture, KEY_SWITCH,
                               plain.hint, 0);
                placed = true;
            }
        // Give can also be started by key, so its end cannot rest on the deletion of a button; it
        // waits on only while this code is offered.
        if (!s.offered.has(CODE_NOTHING_OFFERED) && pending_ == GIVE_PENDING_ID)
            pending_ = 0;
    }

    // A button of the same id stays and only changes its frame; any other control in the rectangle
    // is deleted first. With `present` false the rectangle ends up empty.
    void placeTriState(int32_t id, int32_t rect, int32_t picture, const char* key, int32_t hint, bool present,
                       int32_t frame) {
        if (Control* old = Panel::window().findControlInRect(rect)) {
            if (present && old->id == id) {
                if (auto* button = dynamic_cast<Button*>(old))
                    button->setFrame(frame);
                return;
            }
            deleteOrderControl(*old);
        }
        if (present)
            addPanelButton(PANEL_CHECK, id, rect, 3, picture, key, hint, frame);
    }

    // Id of the waiting order button, 0 for none.
    int32_t pending_ = 0;
    ModeSummary summary_{};
    uint32_t signature_ = 0;
};

// The only instance, living as long as the program; callers get a plain pointer and must not
// delete it.
GroundOrderMode g_ground;

} // namespace

InputMode* groundOrderMode() {
    return &g_ground;
}

int32_t groundPendingId() {
    return g_ground.pending();
}

// Goes through setPending so that button frames and site lighting follow. The id is not checked:
// one unknown to the pending table makes the next click a default one.
void setGroundPendingId(int32_t id) {
    g_ground.setPending(id);
}
