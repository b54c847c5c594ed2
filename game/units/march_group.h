#pragma once
// March groups: units ordered to move together share one record whose speed is the common march speed.
// A unit's marchGroup points to at most one record; the group routines count their members in.
#include <cstdint>

class Stream;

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
// Frees every record (session start and end), and the relocation table of a load.
void freeMarchGroups();

// Savegames name a group by its identity: its position in the list, 1 for the head; 0 for none.
uint32_t marchGroupSaveId(const MarchGroup* group);
// u32 count, then per record in list order: u32 identity, u32 speed, u32 references. False when a
// write failed.
[[nodiscard]] bool saveMarchGroups(Stream& stream);
// Empties the list and reads the records back, each a new group entered under its saved identity.
// False, with the list empty, when the stream ends early, the count is more than it can hold, or a
// record has no references or a speed above MARCH_SPEED_NONE or below 0, which no group has while a
// game can be saved.
[[nodiscard]] bool loadMarchGroups(Stream& stream);
// Once the units and the groups are read: false when a group has fewer references than loaded units
// whose savedMarchGroup names it. Releasing those members would free the group while some still point
// at it. (More references than members is what a battle leaves when a member dies in the group.)
[[nodiscard]] bool loadedMarchGroupsHoldTheirMembers();
// Every unit's marchGroup becomes the group loaded under its savedMarchGroup identity (none when no
// group has it); the relocation table is freed afterwards.
void relocateMarchGroups();
