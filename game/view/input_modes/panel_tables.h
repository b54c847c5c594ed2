#pragma once
// The order-button tables of the panel: which button each slot shows for which offered command code,
// which buttons wait for a click on the map and what that click needs, and the plane panel. Tables,
// walked by the modes and by the tests; nothing here touches a window.
#include "game/view/view.h"

#include <cstdint>

// Button kinds of a panel record.
constexpr int32_t PANEL_CHECK = 'C';
constexpr int32_t PANEL_PUSH = 'P';
// The slot of a table's closing record.
constexpr int32_t PANEL_TABLE_END = -1;

// The 12 order slots: slot s lies in panel rectangle s + PANEL_SLOT_RECT_BASE and answers to key table
// entry s ("00" .. "23").
constexpr int32_t PANEL_SLOTS = 12;
constexpr int32_t PANEL_SLOT_RECT_BASE = 2;

// One record of a panel table: in the plane table the slot is the rectangle itself.
struct PanelRecord {
    int32_t slot;
    int32_t kind; // PANEL_CHECK or PANEL_PUSH
    int32_t code; // the interface command code that must be offered
    int32_t id;   // the button id
    int32_t picture;
    int32_t hint;
};

constexpr int32_t GROUND_RECORD_COUNT = 53;
inline constexpr PanelRecord GROUND_PANEL[GROUND_RECORD_COUNT + 1] = {
    {0, PANEL_CHECK, 3, 29, 51, 8},     {0, PANEL_CHECK, 26, 47, 51, 8},
    {0, PANEL_CHECK, 34, 48, 51, 8},    {1, PANEL_CHECK, 4, 30, 53, 9},
    {1, PANEL_CHECK, 11, 38, 73, 14},   {1, PANEL_CHECK, 47, 55, 103, 146},
    {2, PANEL_CHECK, 5, 31, 55, 10},    {2, PANEL_CHECK, 40, 51, 165, 138},
    {2, PANEL_CHECK, 45, 54, 97, 144},  {2, PANEL_CHECK, 46, 56, 99, 145},
    {2, PANEL_CHECK, 48, 58, 101, 147}, {2, PANEL_CHECK, 44, 53, 95, 143},
    {3, PANEL_PUSH, 27, 18, 87, 27},    {3, PANEL_CHECK, 12, 39, 81, 15},
    {3, PANEL_CHECK, 14, 44, 77, 4},    {3, PANEL_CHECK, 18, 40, 67, 19},
    {3, PANEL_CHECK, 49, 57, 105, 148}, {4, PANEL_CHECK, 10, 35, 59, 13},
    {4, PANEL_CHECK, 8, 34, 59, 13},    {4, PANEL_CHECK, 9, 36, 59, 13},
    {4, PANEL_CHECK, 23, 37, 59, 13},   {4, PANEL_PUSH, 15, 12, 79, 5},
    {4, PANEL_CHECK, 19, 41, 69, 20},   {5, PANEL_CHECK, 7, 33, 57, 12},
    {5, PANEL_CHECK, 6, 32, 57, 11},    {5, PANEL_CHECK, 20, 42, 71, 21},
    {5, PANEL_CHECK, 25, 45, 85, 26},   {6, PANEL_PUSH, 28, 19, 89, 28},
    {6, PANEL_PUSH, 21, 17, 83, 18},    {6, PANEL_PUSH, 16, 15, 63, 16},
    {6, PANEL_CHECK, 13, 46, 75, 3},    {7, PANEL_PUSH, 29, 20, 91, 29},
    {7, PANEL_PUSH, 17, 16, 65, 17},    {7, PANEL_PUSH, 55, 21, 123, 129},
    {8, PANEL_PUSH, 54, 22, 121, 128},  {8, PANEL_PUSH, 59, 22, 131, 128},
    {8, PANEL_PUSH, 36, 49, 107, 134},  {8, PANEL_CHECK, 24, 59, 111, 141},
    {9, PANEL_CHECK, 41, 52, 113, 139}, {9, PANEL_PUSH, 53, 23, 119, 127},
    {9, PANEL_PUSH, 58, 23, 129, 127},  {9, PANEL_PUSH, 62, 23, 137, 127},
    {10, PANEL_PUSH, 37, 50, 109, 135}, {10, PANEL_PUSH, 52, 24, 117, 126},
    {10, PANEL_PUSH, 57, 24, 127, 126}, {10, PANEL_PUSH, 61, 24, 135, 126},
    {10, PANEL_PUSH, 64, 24, 141, 126}, {11, PANEL_PUSH, 51, 25, 115, 125},
    {11, PANEL_PUSH, 56, 25, 125, 125}, {11, PANEL_PUSH, 60, 25, 133, 125},
    {11, PANEL_PUSH, 63, 25, 139, 125}, {11, PANEL_PUSH, 2, 11, 61, 2},
    {11, PANEL_PUSH, 35, 27, 61, 2},    {PANEL_TABLE_END, 0, 0, 0, 0, 0},
};

inline constexpr PanelRecord PLANE_PANEL[10] = {
    {2, PANEL_CHECK, 43, 13, 93, 142},  {3, PANEL_CHECK, 47, 17, 103, 146},
    {4, PANEL_CHECK, 44, 14, 95, 143},  {4, PANEL_CHECK, 45, 15, 97, 144},
    {4, PANEL_CHECK, 46, 16, 99, 145},  {4, PANEL_CHECK, 48, 18, 101, 147},
    {5, PANEL_CHECK, 49, 19, 105, 148}, {9, PANEL_PUSH, 42, 12, 39, 42},
    {13, PANEL_PUSH, 2, 11, 61, 149},   {PANEL_TABLE_END, 0, 0, 0, 0, 0},
};

// The index of the record that a slot shows for the offered codes: the first offered record of the
// slot; -1 when none of the slot's records is offered.
int32_t offeredRecordOfSlot(const PanelRecord* table, int32_t slot, const FlagSet96& offered);

// What a pending button asks before its click becomes a command.
enum class PendingTest : uint8_t {
    NONE,               // nothing: every click queues
    AT_POINT,           // the action at the map point
    AT_POINT_WITH,      // the action at the map point with the button's mode value
    ON_UNIT,            // the action on the unit under the cursor
    ON_UNIT_ELSE_POINT, // the action on the unit, else the second action at the point
    GIFT,               // the unit under the cursor can be given units
};

// What happens to the pending id after a click that queued its command.
enum class PendingKeep : uint8_t {
    CLEAR,         // cleared
    WHILE_SHIFT,   // stays while Shift is held
    WHILE_SEVERAL, // cleared only when exactly one unit is selected
};

// The cursor of a pending button: a cursor index, or the default answer of the selection.
constexpr int32_t PENDING_CURSOR_DEFAULT = -1;
// Sub-animations: the test's value, 1 when it passes, or a fixed value.
constexpr int32_t PENDING_SUB_TEST = -1;
constexpr int32_t PENDING_SUB_PASS = -2;
constexpr int32_t PENDING_SUB_BUILD = -3; // 2 * mode value + 1 when the test passes
// Target filters of MapView::unitAt.
constexpr int32_t PENDING_NO_UNIT = -1;

struct PendingButton {
    int32_t id;
    PendingTest test;
    int32_t action;
    int32_t elseAction;   // ON_UNIT_ELSE_POINT: the point's action; AT_POINT_WITH: the mode value
    int32_t filter;       // the unit under the cursor (MapView::unitAt filter), PENDING_NO_UNIT none
    int32_t cursor;       // cursor index or PENDING_CURSOR_DEFAULT
    int32_t elseCursor;   // ON_UNIT_ELSE_POINT: the cursor when the unit fails
    int32_t subAnimation; // PENDING_SUB_* or a fixed value
    uint16_t command;
    PendingKeep keep;
};

constexpr int32_t PENDING_BUTTON_COUNT = 31;
// id, test, action, else action or mode, unit filter, cursor, else cursor, sub-animation, command, keep.
inline constexpr PendingButton PENDING_BUTTONS[PENDING_BUTTON_COUNT] = {
    {29, PendingTest::AT_POINT, 2, 0, PENDING_NO_UNIT, 4, 0, PENDING_SUB_TEST, 0x4009, PendingKeep::CLEAR},
    {30, PendingTest::ON_UNIT_ELSE_POINT, 9, 23, 0, 11, 22, PENDING_SUB_TEST, 0xC00A, PendingKeep::CLEAR},
    {31, PendingTest::AT_POINT, 22, 0, PENDING_NO_UNIT, 24, 0, PENDING_SUB_TEST, 0x400B, PendingKeep::CLEAR},
    {32, PendingTest::AT_POINT, 11, 0, PENDING_NO_UNIT, 13, 0, PENDING_SUB_TEST, 0x400D,
     PendingKeep::WHILE_SHIFT},
    {33, PendingTest::AT_POINT, 10, 0, PENDING_NO_UNIT, 12, 0, PENDING_SUB_TEST, 0x400C,
     PendingKeep::WHILE_SEVERAL},
    {34, PendingTest::AT_POINT, 24, 0, 0, 23, 0, PENDING_SUB_TEST, 0xC005, PendingKeep::WHILE_SHIFT},
    {35, PendingTest::AT_POINT, 28, 0, PENDING_NO_UNIT, 23, 0, PENDING_SUB_TEST, 0x4006, PendingKeep::CLEAR},
    {36, PendingTest::AT_POINT, 26, 0, 0, 23, 0, PENDING_SUB_TEST, 0xC007, PendingKeep::CLEAR},
    {37, PendingTest::AT_POINT, 27, 0, 0, 23, 0, PENDING_SUB_TEST, 0xC008, PendingKeep::CLEAR},
    {38, PendingTest::ON_UNIT, 5, 0, 1, 7, 0, PENDING_SUB_TEST, 0x800E, PendingKeep::WHILE_SHIFT},
    {39, PendingTest::AT_POINT, 32, 0, PENDING_NO_UNIT, 25, 0, PENDING_SUB_TEST, 0x4013, PendingKeep::CLEAR},
    {40, PendingTest::AT_POINT_WITH, 31, 0, PENDING_NO_UNIT, 26, 0, PENDING_SUB_BUILD, 0x4016,
     PendingKeep::WHILE_SHIFT},
    {41, PendingTest::AT_POINT_WITH, 31, 1, PENDING_NO_UNIT, 26, 0, PENDING_SUB_BUILD, 0x4017,
     PendingKeep::WHILE_SHIFT},
    {42, PendingTest::AT_POINT_WITH, 31, 2, PENDING_NO_UNIT, 26, 0, PENDING_SUB_BUILD, 0x4018,
     PendingKeep::WHILE_SHIFT},
    {43, PendingTest::GIFT, 0, 0, 2, 27, 0, PENDING_SUB_TEST, 0x801C, PendingKeep::CLEAR},
    {44, PendingTest::NONE, 0, 0, PENDING_NO_UNIT, 28, 0, 2, 0x4010, PendingKeep::WHILE_SHIFT},
    {45, PendingTest::NONE, 0, 0, PENDING_NO_UNIT, 29, 0, 2, 0x401F, PendingKeep::WHILE_SHIFT},
    {46, PendingTest::AT_POINT, 12, 0, PENDING_NO_UNIT, 14, 0, PENDING_SUB_TEST, 0x4012,
     PendingKeep::WHILE_SHIFT},
    {47, PendingTest::AT_POINT, 1, 0, PENDING_NO_UNIT, 4, 0, PENDING_SUB_TEST, 0x4022, PendingKeep::CLEAR},
    {48, PendingTest::AT_POINT, 40, 0, 2, 4, 0, PENDING_SUB_TEST, 0xC025, PendingKeep::CLEAR},
    {49, PendingTest::NONE, 0, 0, PENDING_NO_UNIT, 28, 0, 2, 0x4027, PendingKeep::WHILE_SHIFT},
    {50, PendingTest::NONE, 0, 0, PENDING_NO_UNIT, 28, 0, 2, 0x4028, PendingKeep::WHILE_SHIFT},
    {51, PendingTest::AT_POINT, 13, 0, PENDING_NO_UNIT, 15, 0, PENDING_SUB_PASS, 0x402B,
     PendingKeep::WHILE_SHIFT},
    {52, PendingTest::AT_POINT, 44, 0, PENDING_NO_UNIT, 4, 0, PENDING_SUB_TEST, 0x402C, PendingKeep::CLEAR},
    {53, PendingTest::AT_POINT, 17, 0, PENDING_NO_UNIT, PENDING_CURSOR_DEFAULT, 0, PENDING_SUB_TEST, 0x4032,
     PendingKeep::CLEAR},
    {54, PendingTest::AT_POINT, 16, 0, PENDING_NO_UNIT, PENDING_CURSOR_DEFAULT, 0, PENDING_SUB_TEST, 0x4033,
     PendingKeep::CLEAR},
    {55, PendingTest::ON_UNIT, 19, 0, 0, PENDING_CURSOR_DEFAULT, 0, PENDING_SUB_TEST, 0x8035,
     PendingKeep::CLEAR},
    {56, PendingTest::AT_POINT, 15, 0, PENDING_NO_UNIT, PENDING_CURSOR_DEFAULT, 0, PENDING_SUB_TEST, 0x4034,
     PendingKeep::CLEAR},
    {57, PendingTest::AT_POINT, 20, 0, PENDING_NO_UNIT, 30, 0, PENDING_SUB_PASS, 0x4038, PendingKeep::CLEAR},
    {58, PendingTest::AT_POINT, 18, 0, PENDING_NO_UNIT, PENDING_CURSOR_DEFAULT, 0, PENDING_SUB_TEST, 0x4036,
     PendingKeep::CLEAR},
    {59, PendingTest::ON_UNIT, 4, 0, 2, 6, 0, PENDING_SUB_TEST, 0xC02D, PendingKeep::CLEAR},
};
// The ids 29..59 that wait for a click.
constexpr int32_t PENDING_FIRST_ID = 29;
constexpr int32_t PENDING_LAST_ID = 59;
// The pending button of an id; null for ids that act at once.
const PendingButton* pendingButton(int32_t id);

// The ground buttons that queue at once, with the command and its fixed point x.
enum class ImmediateKind : uint8_t {
    PLAIN,            // the code alone
    POINT_X,          // point (x, 0)
    POINT_X_ALL_HOLD, // x = 1 - all hold position
    POINT_X_ALL_FIRE, // x = 1 - all hold fire
    POINT_X_SWITCHED, // x = 1 - all switched
    TARGET_ZERO,      // target 0
    FORMATION,        // the formation command x
    ACTION33,         // 0x001A, or with Alt the formation command 2
};
struct ImmediateButton {
    int32_t id;
    uint16_t command;
    ImmediateKind kind;
    int32_t x;
};
constexpr int32_t IMMEDIATE_BUTTON_COUNT = 18;
inline constexpr ImmediateButton IMMEDIATE_BUTTONS[IMMEDIATE_BUTTON_COUNT] = {
    {11, 0x000F, ImmediateKind::PLAIN, 0},
    {12, 0x0011, ImmediateKind::PLAIN, 0},
    {13, 0x4015, ImmediateKind::POINT_X_ALL_HOLD, 0},
    {14, 0x4014, ImmediateKind::POINT_X_ALL_FIRE, 0},
    {15, 0x001A, ImmediateKind::ACTION33, 2},
    {16, 0x001B, ImmediateKind::PLAIN, 0},
    {17, 0, ImmediateKind::FORMATION, 0},
    {18, 0x0020, ImmediateKind::PLAIN, 0},
    {19, 0x4021, ImmediateKind::POINT_X, 0},
    {20, 0x4021, ImmediateKind::POINT_X, 1},
    {21, 0x4023, ImmediateKind::POINT_X, 4},
    {22, 0x4023, ImmediateKind::POINT_X, 3},
    {23, 0x4023, ImmediateKind::POINT_X, 2},
    {24, 0x4023, ImmediateKind::POINT_X, 1},
    {25, 0x4023, ImmediateKind::POINT_X, 0},
    {26, 0x0024, ImmediateKind::TARGET_ZERO, 0},
    {27, 0x0026, ImmediateKind::TARGET_ZERO, 0},
    {28, 0x4029, ImmediateKind::POINT_X_SWITCHED, 0},
};
const ImmediateButton* immediateButton(int32_t id);

// Pending ids that, pressed with Alt, queue their command at once at point (0, 0) and target 0.
constexpr int32_t ALT_AT_ONCE_IDS[] = {34, 35, 36, 37, 44, 49, 50};
bool queuesAtOnceWithAlt(int32_t id);

// The plane order mode's pending buttons 13..19.
struct PlanePendingButton {
    int32_t id;
    PendingTest test; // AT_POINT_WITH (value 0), AT_POINT or ON_UNIT
    int32_t action;
    int32_t cursor;
    int32_t subAnimation;
    uint16_t command;
};
constexpr int32_t PLANE_PENDING_COUNT = 7;
inline constexpr PlanePendingButton PLANE_PENDING_BUTTONS[PLANE_PENDING_COUNT] = {
    {13, PendingTest::AT_POINT_WITH, 14, 16, PENDING_SUB_TEST, 0x4031},
    {14, PendingTest::AT_POINT, 17, 19, PENDING_SUB_TEST, 0x4032},
    {15, PendingTest::AT_POINT, 16, 18, PENDING_SUB_TEST, 0x4033},
    {16, PendingTest::AT_POINT, 15, 17, PENDING_SUB_TEST, 0x4034},
    {17, PendingTest::ON_UNIT, 19, 21, PENDING_SUB_TEST, 0x8035},
    {18, PendingTest::AT_POINT, 18, 20, PENDING_SUB_TEST, 0x4036},
    {19, PendingTest::AT_POINT, 20, 30, PENDING_SUB_PASS, 0x4038},
};
const PlanePendingButton* planePendingButton(int32_t id);
