#pragma once
// Input modes: what the control panel shows and what a panel button, a map click, a minimap click or
// a key means. Three module-level modes, exactly one current while the battle interface is open: the
// ground order mode (the default), the plane order mode (own planes selected) and air strike planning
// (a sortie of one of the local player's plane groups). Every order leaves as a Command in the
// command queue; nothing here changes the battle itself.
#include "game/view/screen/area.h"
#include "game/view/view.h"

#include <cstdint>

class Avia;
class Unit;
struct InputEvent;
struct OccupantInfo;

struct InputMode {
    virtual ~InputMode() = default;
    // Set up; false refuses the mode.
    [[nodiscard]] virtual bool enter() = 0;
    virtual void leave() = 0;
    // A key no window and no game key took; true when used.
    virtual bool onKey(const InputEvent& event);
    // A control event no window took.
    virtual bool onControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value);
    // True consumes the press; false lets the map window start a selection box.
    virtual bool onMapLeftDown(int32_t screenX, int32_t screenY);
    virtual bool onMapRightDown(int32_t screenX, int32_t screenY);
    virtual int32_t reserved() { return 0; }
    // A right click on the minimap at a map pixel point.
    virtual bool onMapPoint(int32_t mapX, int32_t mapY);
    virtual void drawOnMinimap() {}
    virtual void forgetUnit(const Unit* /*unit*/) {}
    virtual void tick() {}
    // Fills the cursor answer for a map point and the unit under the cursor; false gives no answer.
    virtual bool cursorAt(int32_t mapX, int32_t mapY, uint16_t unitId, CursorAnswer* answer);
    // Writes the hint text of a panel control into a HINT_TEXT_BYTES buffer (left empty for others).
    virtual void hintText(int32_t controlId, int32_t unused, uint32_t windowId, int32_t argument,
                          char* buffer);
};

// What the modes read of the interface state's summary.
struct ModeSummary {
    uint32_t kind = 0; // 0 nothing, 1 others' units, 2 own ground units, 3 own planes
    int32_t count = 0;
    Unit* leadUnit = nullptr;
    FlagSet96 offered{};
    uint32_t allHoldPosition = 1, anyHoldPosition = 0;
    uint32_t allHoldFire = 1, anyHoldFire = 0;
    uint32_t allSwitched = 1, anySwitched = 0;
    uint8_t familyA = 1, familyB = 1, familyC = 1;
};
constexpr uint32_t MODE_KIND_UNITS = 2;
constexpr uint32_t MODE_KIND_PLANES = 3;

// The interface state's questions as the modes ask them; tests put their own answers in its place.
class SelectionPort {
  public:
    virtual ~SelectionPort() = default;
    virtual ModeSummary summary() = 0;
    virtual uint8_t modifiers() = 0; // MODIFIER_* bits held this frame
    virtual int32_t canDoAt(int32_t action, int32_t x, int32_t y) = 0;
    virtual int32_t canDoAtWith(int32_t action, int32_t x, int32_t y, int32_t value) = 0;
    virtual int32_t canDoOn(int32_t action, uint16_t unitId) = 0;
    virtual bool isGiftTarget(uint16_t unitId) = 0;
    virtual int32_t classifyTarget(int32_t x, int32_t y, Unit* target, uint8_t modifiers) = 0;
    virtual int32_t performOnTarget(int32_t x, int32_t y, Unit* target, int32_t action) = 0;
    // The occupant list entry of an event's index; null when it is not below the occupant count.
    virtual const OccupantInfo* occupantAt(int32_t index) = 0;
    virtual void markOccupantPending(uint32_t recordId) = 0;
};
// The interface state's own answers.
SelectionPort& interfaceSelection();
// The port the modes ask; null puts the interface state's back.
void setSelectionPort(SelectionPort* port);
SelectionPort& selectionPort();

// The current mode; null while none is.
InputMode* currentInputMode();
InputMode* planeOrderMode();
InputMode* airStrikeMode();

// A screen point of the map window as a map pixel point, from the camera.
void screenToMap(int32_t screenX, int32_t screenY, int32_t* mapX, int32_t* mapY);
// The unit under a screen point (MapView::unitAt with the filter), null for none.
Unit* unitUnderScreen(int32_t screenX, int32_t screenY, int32_t filter);

// Queues a selection command with the parts its code announces (point, target); 1 when queued.
int queueSelectionCommand(uint16_t code, int32_t x, int32_t y, uint16_t target);

// The ground order mode's pending button id (0 none).
int32_t groundPendingId();
void setGroundPendingId(int32_t id);
int32_t planePendingId();

// Air strike planning: the plan being built.
struct StrikeWaypoint {
    uint32_t kind = 0; // STRIKE_MOVE, STRIKE_TARGET, STRIKE_POINT
    uint16_t x = 0;
    uint16_t y = 0;
    Unit* target = nullptr;
};
constexpr uint32_t STRIKE_MOVE = 2;
constexpr uint32_t STRIKE_TARGET = 3;
constexpr uint32_t STRIKE_POINT = 4;
constexpr int32_t STRIKE_WAYPOINTS = 60;
constexpr int32_t STRIKE_GROUPS = 5;
// Starts planning for a plane group of the local player: the mode is entered (false and the ground
// order mode when the group has no usable plane), then the new plan's command is queued.
bool startAirStrike(int32_t group);
int32_t strikeGroup();
int32_t strikePlanesToSend();
int32_t strikeWaypointCount();
const StrikeWaypoint& strikeWaypoint(int32_t index);
// True while the plan has a target waypoint (on a unit or another point): the launch button exists.
bool strikeCanLaunch();
// The planes a count button asks for, limited by the usable planes and the sortie limit, at least 1.
int32_t strikePlanesFor(int32_t asked, int32_t usable, int32_t sortieLimit);

// What every mode does with a 'PANL' event that it does not use itself; true when used.
bool sharedOnControl(uint32_t windowId, int32_t code, int32_t argument, int32_t value);
// Every mode's tick ends here: the spy and plane-group buttons of the panel.
void refreshSharedPlaneButtons();
// Keys every mode shares: PrintScreen (on its release) writes a screenshot; false.
bool sharedOnKey(const InputEvent& event);
// The hint texts that every mode shares.
void sharedHintText(int32_t controlId, char* buffer);

// A 3-pixel cross on the minimap at a map pixel point, in full green or full red of the display.
void minimapCross(int32_t mapX, int32_t mapY, bool green);

// Formats a data text with up to `count` integers into a buffer of `size` bytes: %d, %i and %u take
// the next value, %% is a percent sign, anything else is copied as it stands.
void formatCounts(char* buffer, int32_t size, const char* format, const int32_t* values, int32_t count);

// The in-game menu at a page, and its save and load pages.
void openMenuPage(int32_t page);
void openSaveMenuPage();
void openLoadMenuPage();
// One queued order of a flying plane as the minimap marks it.
struct PlaneOrderMark {
    uint32_t kind = 0; // 1 return to the airfield, 2 move, others
    int32_t x = 0;
    int32_t y = 0;
    Unit* target = nullptr;
};
namespace AviaList {
// Copies up to `capacity` of the plane's queued orders, in queue order; how many were copied.
int32_t queuedOrders(const Avia& plane, PlaneOrderMark* out, int32_t capacity);
// True while a plane group's sortie can take off and fly.
bool canLaunchSorties();
// True while a spy plane of the local player has a point order at the head of its queue.
bool localSpyHasOrder();
} // namespace AviaList
// A key the windows and the game keys left: the current mode's onKey; false without a mode.
bool inputModeOnKey(const InputEvent& event);

// Screenshots "sscr001.tga" .. "sscr998.tga".
constexpr int32_t SCREENSHOT_LAST = 998;
// The number of the next screenshot: the first whose file cannot be opened for reading, or the last
// when all exist.
int32_t nextScreenshotNumber();
// Writes the display into the next screenshot file; false (and a log line) when it cannot be written.
bool writeScreenshot();
