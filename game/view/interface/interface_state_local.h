#pragma once
// The interface state's own record, shared by its sources (state, selection, numbered groups).
#include "game/view/interface/interface_state.h"

#include <cstdint>

struct InterfaceStateData {
    InterfaceSummary summary{};
    OccupantInfo* occupants = nullptr; // "InInfo"
    int32_t occupantCapacity = 0;
    PendingOccupant* pending = nullptr; // "ZGMask"
    int32_t pendingCapacity = 0;
    int32_t pendingCount = 0;
    uint32_t lastClickTime = 0; // frame clock of the last selecting click
    Unit* nextUnitCursor = nullptr;
    uint32_t lastGroupKeyTime = 0;
    int32_t lastGroupKey = -1;
};

extern InterfaceStateData g_interfaceState;

// The unit whose selected bit stands for the unit: its lead unit, followed until a unit leads
// itself; null when a lead answers null.
Unit* selectionLead(Unit* unit);
// Sets or clears the selected bit of the unit's lead.
void setLeadSelected(Unit* unit, bool on);
// A unit's position on the screen plane (map pixels, camera not subtracted).
int32_t unitScreenX(const Unit& unit);
int32_t unitScreenY(const Unit& unit);
// The millisecond clock of the current frame.
uint32_t interfaceFrameClock();
