#pragma once
// The battle interface's picture of the local player's selection: what is selected, what it offers
// (the summary that the panel and the input modes read every frame), the lead unit's occupant list,
// the occupants whose get-out command waits for its turn, and the questions asked of the whole
// selection. Everything here is local to this computer: the selection bits, the numbered groups and
// the pending occupants change no game state, so peers with different selections stay in step; the
// battle changes only through the commands the input modes queue.
#include "game/view/view.h"

#include <cstdint>

class Avia;
struct OccupantInfo;
struct TargetQuery;

// Selection kinds of the summary.
constexpr uint32_t SELECTION_KIND_NOTHING = 0;
constexpr uint32_t SELECTION_KIND_FOREIGN = 1; // only units or planes of other owners
constexpr uint32_t SELECTION_KIND_UNITS = 2;   // own ground units
constexpr uint32_t SELECTION_KIND_PLANES = 3;  // own planes

// Interface command codes that the summary itself adds.
constexpr int32_t CODE_HOLD_POSITION = 0;
constexpr int32_t CODE_HOLD_FIRE = 1;
constexpr int32_t CODE_TOW = 21;     // a tower and a towed gun are selected together
constexpr int32_t CODE_NOTHING = 22; // the selection offers nothing (not in network games)
constexpr int32_t CODE_SWITCH_VEHICLE = 38;
constexpr int32_t CODE_SWITCH_SOLDIER = 39;
constexpr int32_t CODE_MARCH = 41; // a march mix is selected
constexpr int32_t CODE_SWITCH_LORRY = 50;

// A drag of at most this many pixels each way is a click.
constexpr int32_t SELECT_CLICK_SIZE = 8;
// The numbered groups 0..9 (stored in a unit as group + 1).
constexpr int32_t SELECT_GROUPS = 10;
// The starting capacity of the occupant and pending lists.
constexpr int32_t INTERFACE_LIST_START = 32;
// The command that drops the pick of an occupant inside the lead unit.
constexpr uint16_t COMMAND_DROP_OCCUPANT_PICK = 0x402A;

// What the selection is and offers, recomputed by InterfaceState::update.
struct InterfaceSummary {
    uint32_t selectionKind = SELECTION_KIND_NOTHING;
    int32_t count = 0;         // own selected ground units (kind 2) or planes (kind 3)
    Unit* leadUnit = nullptr;  // the unit whose occupants the panel shows
    int32_t occupantCount = 0; // valid entries of the occupant list
    FlagSet96 offered{};       // the union of the selection's offered command codes
    uint32_t allHoldPosition = 1;
    uint32_t allHoldFire = 1;
    uint32_t anyHoldPosition = 0;
    uint32_t anyHoldFire = 0;
    int32_t selectedOccupant = -1; // the occupant picked inside a house, -1 none
    uint8_t switchA = 1;           // soldiers' switch (code 39)
    uint8_t switchB = 1;           // armed vehicles' switch (code 38)
    uint8_t switchC = 1;           // lorries' switch (code 50)
    uint32_t allSwitched = 1;
    uint32_t anySwitched = 0;
    bool canTow = false;      // an own selected unit can tow (action 7)
    bool hasTowedGun = false; // an own selected unit is a towed gun
};

// One entry of the pending-occupant list.
struct PendingOccupant {
    uint32_t recordId = 0; // 0: free
    uint16_t expiry = 0;   // the tick from which the entry is dropped
};

namespace InterfaceState {
// The summary of the last update.
const InterfaceSummary& summary();
// The occupant list of the lead unit: summary().occupantCount valid entries.
const OccupantInfo* occupants();
int32_t occupantCapacity();
// The occupant list entry of an index taken from an event; null when it is not below the count.
const OccupantInfo* occupantAt(int32_t index);
// The occupant picked inside a house (-1 none); an index not below the count is ignored.
void setSelectedOccupant(int32_t index);
// Adds a command code to what the selection offers (the lead unit's occupant panel adds its buttons).
void offerAction(int32_t code);

// Shift 1, Alt 2, Ctrl 4 from the keyboard state; what every queued command carries.
uint8_t readModifierKeys();
// Stores the modifier bits of the frame (the pump's first step).
void setModifierKeys(uint8_t bits);

// Selection (modifier bits as MODIFIER_*).
void selectUnitsInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t modifiers);
void selectPlanesInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t modifiers);
void clearSelection(uint32_t modifiers);
// Numbered groups 0..9; other numbers are ignored.
void assignGroup(int32_t group, uint32_t modifiers);
void selectGroup(int32_t group, uint32_t modifiers);
void nextUnit();
Unit* nextUnitCursor();

// Marks the occupant as ordered out until its command's turn has passed; false when the list cannot
// grow.
bool markOccupantPending(uint32_t recordId);
int32_t pendingCount();

// Questions asked of the whole selection (0 impossible .. 2 possible).
int32_t canSelectionDo(int32_t action, int32_t x, int32_t y, Unit* target);
int32_t canSelectionDoAt(int32_t action, int32_t x, int32_t y);
int32_t canSelectionDoOn(int32_t action, uint16_t unitId);
int32_t canSelectionDoAtWith(int32_t action, int32_t x, int32_t y, int32_t value);
bool isGiftTarget(uint16_t unitId);
int32_t classifyTarget(const TargetQuery& click, uint32_t modifiers);
int32_t performOnTarget(const TargetQuery& click, int32_t action);

// The system's double-click time in ms.
uint32_t doubleClickTime();
} // namespace InterfaceState
