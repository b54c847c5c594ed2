// Air strike planning: the waypoints of a sortie of one of the local player's plane groups, the count,
// undo, launch and cancel buttons, and the plane-group commands that build the plan on every machine.
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/controls/button.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/input_modes/input_modes_local.h"
#include "game/view/interface/interface_resources.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/window_ids.h"
#include "game/view/sound_ref.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// Plane-group commands of the plan.
constexpr uint16_t PLAN_UNDO = 0x2105;
constexpr uint16_t PLAN_LAUNCH = 0x2106;
constexpr uint16_t PLAN_NEW = 0x2140;
constexpr uint16_t PLAN_COUNT = 0x2141;
constexpr uint16_t PLAN_MOVE = 0x2142;
constexpr uint16_t PLAN_POINT = 0x2143;
constexpr uint16_t PLAN_TARGET = 0x2184;
// The group description's default-action classes that make a target or a move waypoint.
constexpr int32_t CLASS_TARGET = 19;
constexpr int32_t CLASS_MOVE = 14;
constexpr int32_t TARGET_FILTER = 2;

// The buttons of the mode.
constexpr int32_t COUNT_FIRST_ID = 10;
// Button i has id 10 + i, rectangle 2 + i, picture 41 + 2 * i and hint 37 + i, so the third button
// (i = 2) is id 12, rectangle 4, picture 45, hint 39.
constexpr int32_t COUNT_BUTTONS = 5;
constexpr int32_t COUNT_FIRST_RECT = 2;
constexpr int32_t COUNT_FIRST_PICTURE = 41;
constexpr int32_t COUNT_FIRST_HINT = 37;
constexpr const char* COUNT_KEYS[COUNT_BUTTONS] = {"00", "01", "02", "03", "10"};
struct PlanButton {
    int32_t id;
    int32_t rect;
    int32_t picture;
    const char* key;
    int32_t hint;
};
constexpr PlanButton UNDO_BUTTON{15, 9, 39, "12", 42};
constexpr PlanButton LAUNCH_BUTTON{16, 12, 35, "22", 44};
constexpr PlanButton CANCEL_BUTTON{17, 13, 37, "23", 45};

// Null when the group has no type or its type is no AviaDesc; callers check for it.
const AviaDesc* groupType(const PlayerPlaneGroup& group) {
    return dynamic_cast<const AviaDesc*>(group.type);
}

void playPlaneSound(const SoundRef (&table)[PLANE_SOUND_ENTRIES], int32_t group) {
    const SoundRef* sound = planeSound(table, players[Net::localPlayer % PLAYER_COUNT].nation, group);
    if (sound != nullptr && sound->scheme != nullptr)
        (void)SoundSystem::play(sound->scheme, sound->volume, sound->delay);
}

// Keeps a plan button while `present`.
void keepButton(const PlanButton& button, bool present) {
    // Adds only a missing button and deletes only one that exists, so it can be called on every
    // refresh without doubling a button.
    PanelWindow& panel = Panel::window();
    Control* old = panel.findControl(static_cast<uint8_t>(button.id));
    if (!present && old != nullptr)
        panel.deleteControl(*old);
    if (present && old == nullptr)
        (void)addPanelButton(PANEL_PUSH, button.id, button.rect, 2, button.picture, button.key, button.hint,
                             0);
}

// The mode keeps a local copy of the plan for drawing and for the buttons, while each change is
// also pushed as a command. Code that changes the waypoints or the plane count must do both, or
// the local picture and the commanded plan drift apart. The group is chosen by prepare before the
// mode is set, because enter already reads it.
class AirStrikeMode final : public InputMode {
  public:
    bool enter() override {
        // A group without a usable plane refuses the mode before anything is touched.
        if (group().usableCount() <= 0)
            return false;
        waypointCount_ = 0;
        keepButton(CANCEL_BUTTON, true);
        refreshButtons();
        playPlaneSound(interfaceSettings().sounds.planesSelected, group_);
        planes_ = 1;
        // No real count equals -1, so the next tick refreshes the buttons once.
        rememberedUsable_ = -1;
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
        if (code >= COUNT_FIRST_ID && code < COUNT_FIRST_ID + COUNT_BUTTONS) {
            // The button gives the number asked for, which the usable planes and the sortie size
            // then limit. Code 13 asks for 4; with 3 usable planes and a sortie size of 2, planes_
            // becomes 2 and button 11 is shown checked. Without a description the limit is 1.
            const AviaDesc* type = groupType(group());
            planes_ = strikePlanesFor(code - COUNT_FIRST_ID + 1, group().usableCount(),
                                      type != nullptr ? type->sortieSize : 1);
            (void)CommandQueue::pushPoint(PLAN_COUNT, static_cast<uint16_t>(planes_), 0);
            refreshButtons();
            return true;
        }
        if (code == UNDO_BUTTON.id) {
            // With an empty plan nothing is pushed and the count cannot fall below 0, but the
            // press still counts as handled.
            if (waypointCount_ > 0) {
                (void)CommandQueue::push(PLAN_UNDO);
                --waypointCount_;
                refreshButtons();
                Minimap::invalidate();
            }
            return true;
        }
        if (code == LAUNCH_BUTTON.id) {
            playPlaneSound(interfaceSettings().sounds.planesSent, group_);
            (void)CommandQueue::push(PLAN_LAUNCH);
            (void)setInputMode(groundOrderMode());
            return true;
        }
        if (code == CANCEL_BUTTON.id) {
            (void)setInputMode(groundOrderMode());
            return true;
        }
        return sharedOnControl(windowId, code, argument, value);
    }

    // A left press is taken without effect; waypoints come from the right button and from
    // onMapPoint.
    bool onMapLeftDown(int32_t, int32_t) override { return true; }

    bool onMapRightDown(int32_t screenX, int32_t screenY) override {
        int32_t x = 0;
        int32_t y = 0;
        screenToMap(screenX, screenY, &x, &y);
        addWaypoint(x, y, unitUnderScreen(screenX, screenY, TARGET_FILTER));
        return true;
    }

    // No unit is passed, so this way never makes a STRIKE_TARGET waypoint, whatever class the
    // place has.
    bool onMapPoint(int32_t mapX, int32_t mapY) override {
        addWaypoint(mapX, mapY, nullptr);
        return true;
    }

    bool cursorAt(int32_t x, int32_t y, uint16_t unitId, CursorAnswer* answer) override {
        // The same classification as addWaypoint uses, so the cursor shows what a click would do.
        // Class 0 leaves the answer unwritten; class 14 gives index 16 and class 19 gives index
        // 21.
        const int32_t cls = classOf(x, y, unitId != 0 ? unitById(unitId) : nullptr);
        if (cls == 0)
            return false;
        answer->index = cls + 2;
        answer->subAnimation = 2;
        return true;
    }

    void drawOnMinimap() override {
        for (int32_t i = 0; i < waypointCount_; ++i) {
            const StrikeWaypoint& point = waypoints_[i];
            int32_t x = point.x;
            int32_t y = point.y;
            // A target shows where it is while the local player can see it, else where it was marked.
            if (point.target != nullptr && point.target->isVisibleTargetFor(Net::localPlayer)) {
                x = point.target->pixelX();
                y = point.target->pixelY();
            }
            minimapCross(x, y, point.kind == STRIKE_MOVE);
        }
    }

    // Drops pointers to a unit that must no longer be used. The waypoint itself stays, keeps its
    // kind and is drawn where it was marked, so the count still agrees with the pushed commands.
    void forgetUnit(const Unit* unit) override {
        for (int32_t i = 0; i < waypointCount_; ++i)
            if (waypoints_[i].target == unit)
                waypoints_[i].target = nullptr;
    }

    void tick() override {
        const int32_t usable = group().usableCount();
        // Buttons are refreshed only when the usable count changes, not on every tick.
        if (usable != rememberedUsable_) {
            rememberedUsable_ = usable;
            refreshButtons();
        }
        refreshSharedPlaneButtons();
    }

    // A new plan for a group: one plane, no waypoint.
    void prepare(int32_t group) {
        group_ = group;
        planes_ = 1;
        waypointCount_ = 0;
    }

    int32_t group_ = 0;
    int32_t planes_ = 1;
    // Only the entries below this count belong to the plan; undo lowers the count and leaves the
    // old entry in the array.
    int32_t waypointCount_ = 0;
    StrikeWaypoint waypoints_[STRIKE_WAYPOINTS]{};
    int32_t rememberedUsable_ = -1;

  private:
    // The modulo keeps the player index inside the table; group_ was range-checked by
    // startAirStrike.
    PlayerPlaneGroup& group() { return players[Net::localPlayer % PLAYER_COUNT].planeGroups[group_]; }

    // Move waypoints are left out: a plan of move, point, target gives 2. The number goes into
    // defaultAction, so the class of a place can depend on the plan so far.
    int32_t targetWaypoints() const {
        int32_t n = 0;
        for (int32_t i = 0; i < waypointCount_; ++i)
            n += waypoints_[i].kind == STRIKE_TARGET || waypoints_[i].kind == STRIKE_POINT ? 1 : 0;
        return n;
    }

    int32_t classOf(int32_t x, int32_t y, Unit* target) {
        const AviaDesc* type = groupType(group());
        if (type == nullptr)
            return 0;
        return type->defaultAction(x, y, target, Net::localPlayer, selectionPort().modifiers(),
                                   targetWaypoints());
    }

    void addWaypoint(int32_t x, int32_t y, Unit* target) {
        // A full plan ignores further clicks, and no command is pushed for them.
        if (waypointCount_ >= STRIKE_WAYPOINTS)
            return;
        const int32_t cls = classOf(x, y, target);
        StrikeWaypoint& point = waypoints_[waypointCount_];
        // Clears what an undone waypoint may have left here, above all its target pointer.
        point = StrikeWaypoint{};
        // The coordinates are cut to 16 bits once, and the point commands send these stored
        // values, so both sides hold the same place.
        point.x = static_cast<uint16_t>(x);
        point.y = static_cast<uint16_t>(y);
        // CLASS_TARGET without a unit falls through to the last branch and becomes a STRIKE_POINT.
        if (cls == CLASS_TARGET && target != nullptr) {
            point.kind = STRIKE_TARGET;
            point.target = target;
            (void)CommandQueue::pushTarget(PLAN_TARGET, target->id);
        } else if (cls == CLASS_MOVE) {
            point.kind = STRIKE_MOVE;
            (void)CommandQueue::pushPoint(PLAN_MOVE, point.x, point.y);
        } else {
            point.kind = STRIKE_POINT;
            (void)CommandQueue::pushPoint(PLAN_POINT, point.x, point.y);
        }
        // Raised before the refresh, because the undo and launch buttons depend on the count.
        ++waypointCount_;
        refreshButtons();
        Minimap::invalidate();
    }

    void refreshButtons() {
        PanelWindow& panel = Panel::window();
        const int32_t usable = group().usableCount();
        for (int32_t i = 0; i < COUNT_BUTTONS; ++i) {
            const int32_t id = COUNT_FIRST_ID + i;
            Control* old = panel.findControl(static_cast<uint8_t>(id));
            const int32_t frame = planes_ == i + 1 ? 1 : 0;
            // With 3 usable planes the buttons for 1 to 3 stay and those for 4 and 5 are removed.
            // A button already there only changes its frame.
            if (i >= usable) {
                if (old != nullptr)
                    panel.deleteControl(*old);
            } else if (auto* button = dynamic_cast<Button*>(old)) {
                button->setFrame(frame);
            } else {
                (void)addPanelButton(PANEL_CHECK, id, COUNT_FIRST_RECT + i, 2, COUNT_FIRST_PICTURE + 2 * i,
                                     COUNT_KEYS[i], COUNT_FIRST_HINT + i, frame);
            }
        }
        // strikeCanLaunch reads g_strike, not this object; that works because g_strike is the only
        // instance.
        keepButton(LAUNCH_BUTTON, strikeCanLaunch());
        keepButton(UNDO_BUTTON, waypointCount_ > 0);
    }
};

AirStrikeMode g_strike;

} // namespace

InputMode* airStrikeMode() {
    return &g_strike;
}

bool startAirStrike(int32_t group) {
    if (group < 0 || group >= STRIKE_GROUPS)
        return false;
    // The order matters: the group must be set before the mode starts, and PLAN_NEW is pushed only
    // once the mode was accepted, so a refused start sends no command.
    g_strike.prepare(group);
    if (!setInputMode(&g_strike))
        return false;
    (void)CommandQueue::pushPoint(PLAN_NEW, static_cast<uint16_t>(group), 0);
    return true;
}

int32_t strikeGroup() {
    return g_strike.group_;
}

int32_t strikePlanesToSend() {
    return g_strike.planes_;
}

int32_t strikeWaypointCount() {
    return g_strike.waypointCount_;
}

// The index is clamped, so the reference is always valid: -1 gives the first entry. Entries from
// strikeWaypointCount() on are not part of the plan.
const StrikeWaypoint& strikeWaypoint(int32_t index) {
    return g_strike.waypoints_[std::clamp(index, 0, STRIKE_WAYPOINTS - 1)];
}

// A plan of move waypoints alone cannot launch; it needs at least one target or point.
bool strikeCanLaunch() {
    for (int32_t i = 0; i < g_strike.waypointCount_; ++i)
        if (g_strike.waypoints_[i].kind == STRIKE_TARGET || g_strike.waypoints_[i].kind == STRIKE_POINT)
            return true;
    return false;
}

// The smallest of the three, but at least 1: asked 5, usable 3, limit 2 gives 2, and usable 0
// still gives 1.
int32_t strikePlanesFor(int32_t asked, int32_t usable, int32_t sortieLimit) {
    return std::max(1, std::min({asked, usable, sortieLimit}));
}
