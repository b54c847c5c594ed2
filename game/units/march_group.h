#pragma once
// March groups: units ordered to move together share one record whose speed is the common march speed.
// A unit's marchGroup points to at most one record; the group routines count their members in.
#include <cstdint>

constexpr int32_t MARCH_SPEED_NONE = 32767; // the speed of a group before its members are counted

struct MarchGroup {
    MarchGroup* next = nullptr; // the global list, newest first
    int32_t speed = MARCH_SPEED_NONE;
    int32_t references = 0; // units whose marchGroup points here

    // A new record at the head of the list, without members; null without memory.
    static MarchGroup* create();
    // One member fewer: the common speed is recomputed, and a group left without members is unlinked
    // and freed.
    void release();
    // Vehicles (description flag 2) march at their slowest member's speed; the other units at their
    // fastest member's, which wins when it is slower than the slowest vehicle.
    void updateSpeed();
};

// The head of the list of march groups.
MarchGroup* marchGroupList();
// Frees every record (session start and end).
void freeMarchGroups();
