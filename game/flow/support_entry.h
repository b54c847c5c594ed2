#pragma once
// Support entries and the lost-support lists: what a mission, a support call or the carried forces
// bring onto the map later, and the units of called support that were lost and may return.
//
// A support entry is a list of unit lines, each with its own crew and passenger records. The 64
// entries of the mission ("XCHNG\TOGAME\mis_support") sit in the support table by number; entries made
// by a support call or from the carried forces stand only in the entry list. Every entry is counted
// by its users (the table and each arrival that brings it) and freed when the last lets go. The entry
// list keeps a fixed order (newest first) that savegames write and read back; the digest walks it too.
#include <cstdint>
#include <memory>
#include <vector>

class UnitDesc;
struct ForceRecord; // a carried unit (force_list.h)

constexpr int32_t SUPPORT_ENTRY_COUNT = 64;
constexpr int32_t LOST_SUPPORT_LIST_COUNT = 12; // one per player 0..11
// The most lines an entry holds: the savegame counts them in 16 bits.
constexpr uint32_t SUPPORT_LINES_MOST = 65535;
constexpr const char* TOGAME_MIS_SUPPORT = "XCHNG\\TOGAME\\mis_support";
constexpr const char* SUPPORT_LOAD_TAG = "RESERV";

// The six value bytes of a line or a crew or passenger record, in their file order.
constexpr int SUPPORT_VALUE_COUNT = 6;
enum SupportValue : int {
    SUPPORT_GROUP = 0,
    SUPPORT_HEALTH = 1,     // percent of the description's health
    SUPPORT_AMMO = 2,       // percent of its ammunition maxima
    SUPPORT_EXPERIENCE = 3, // percent
    SUPPORT_NUMBER = 4,     // the support number a unit keeps (non-zero: lost support returns)
    SUPPORT_MORALE = 5,     // level, 50 neutral
};

// A crew member or passenger of a line.
struct SupportMember {
    uint8_t values[SUPPORT_VALUE_COUNT] = {};
    UnitDesc* desc = nullptr;
};

struct SupportUnitLine {
    uint8_t values[SUPPORT_VALUE_COUNT] = {};
    UnitDesc* desc = nullptr;
    std::vector<SupportMember> crew;
    std::vector<SupportMember> passengers;
};

struct SupportEntry {
    std::vector<SupportUnitLine> lines;
    uint32_t useCount = 1;
};

// A unit of called support that was lost: it may return with a support call for its group.
struct LostSupportRecord {
    const UnitDesc* desc = nullptr;
    uint8_t group = 0;
    uint8_t supportNumber = 0;
    uint32_t tick = 0; // the world tick of the loss
};

namespace Support {
// The support table: the mission's entries by number; null for none.
extern SupportEntry* table[SUPPORT_ENTRY_COUNT];
// Every entry, newest first; an entry stays here while it has users.
extern std::vector<std::unique_ptr<SupportEntry>> entries;
// Per player, newest loss first.
extern std::vector<LostSupportRecord> lost[LOST_SUPPORT_LIST_COUNT];

// A new entry at the head of the list with one user; null without memory.
SupportEntry* newEntry();
// One user lets go of the entry; the last one frees it.
void release(SupportEntry* entry);
// The entry's position in the list + 1 (its savegame key); 0 for null or an entry not listed.
uint32_t entryKey(const SupportEntry* entry);
// Frees every entry and every lost-support record, and empties the table.
void clearAll();
// The value bytes of a carried unit in the group (-1: its own): health, ammunition, experience and
// morale as percents, support number 0. A description of no health counts as whole, one of no
// ammunition as fully stocked.
void carriedValues(const ForceRecord& unit, int32_t group, uint8_t (&values)[SUPPORT_VALUE_COUNT]);
// Support number `support` (0..63) takes a new entry with one line per vehicle or single unit of the
// records, each with the crew and passenger records that follow it; the entry it named loses the
// table's use. Records without a description are left out.
void replaceWithCarried(int32_t support, const std::vector<ForceRecord>& records, int32_t group);
} // namespace Support

// Whether losing a unit of the description counts as lost support: vehicles (guns too), soldiers and
// other walkers, and planes.
bool isReturningKind(const UnitDesc& desc);
