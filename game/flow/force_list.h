#pragma once
// The forces each player (0..7) carries from one mission to the next: per player a list of
// ForceRecords, newest first. A vehicle with occupants is its own record followed by its crew records
// and then its passenger records, which carry FORCE_OCCUPANT for both counts; a single unit carries 0
// for both. The lists are read from "XCHNG\TOGAME\mis_forces" at the start of single play, changed by
// the mission scripts (flow.h, namespace ForceList), kept in the savegame and written to
// "XCHNG\FROMGAME\mis_forces" at the end.
//
// "mis_forces", little-endian, for players 0..7 in order: u32 count n, then n records of 36 bytes:
//   offset  0  16 bytes  unit description name, zero-padded (a name of all 16 bytes has no terminator)
//          16  u16       health
//          18  u16       ammo1
//          20  u16       ammo2
//          22  u16       experience (Q15)
//          24  i16       morale
//          26  u8        mission group
//          27  u8        map zone
//          28  i32       crew count (FORCE_OCCUPANT for a crew or passenger record)
//          32  i32       passenger count (the same)
//
// Trust: the file comes from the front end, which copies it from the last mission or a campaign's
// state; every count is checked against the records that follow and the list's room where it is read,
// and a record that claims occupants is followed by that many occupant records. Behind that boundary,
// in memory and in the savegame, the lists keep that shape.
#include "game/flow/flow.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class DigestSink;
class UnitDesc;

constexpr const char* FORCES_TAG = "FORCES";
constexpr const char* TOGAME_MIS_FORCES = "XCHNG\\TOGAME\\mis_forces";
constexpr const char* FROMGAME_MIS_FORCES = "XCHNG\\FROMGAME\\mis_forces";
constexpr const char* NO_TOGAME_FORCES = "no togame.forces";
constexpr uint32_t FORCE_FILE_NAME_SIZE = 16;
constexpr uint32_t FORCE_FILE_RECORD_SIZE = 36;
// The most records a list holds; a file or savegame that claims more is refused, and a list that is
// full takes no more units.
constexpr uint32_t FORCE_LIST_ROOM = 32768;

struct ForceRecord {
    const UnitDesc* desc = nullptr; // never null in a list
    uint16_t health = 0;
    uint16_t ammo1 = 0;
    uint16_t ammo2 = 0;
    uint16_t experience = 0; // Q15
    int16_t morale = 0;      // -32767..32767
    uint8_t group = 0;       // mission group
    uint8_t zone = 0;        // map zone where the unit stood
    int32_t crewCount = 0;   // crew records that follow; FORCE_OCCUPANT for an occupant record
    int32_t passengerCount = 0;

    bool operator==(const ForceRecord&) const = default;
    // A vehicle or single unit, as opposed to a crew or passenger record.
    bool isUnit() const { return crewCount != FORCE_OCCUPANT; }
};

namespace ForceList {
// The number of the player's records, and record i of them in list order (0 the head; for a player
// 0..7 and an index below the count); 0 records for a player outside 0..7.
size_t recordCount(uint32_t player);
const ForceRecord& recordAt(uint32_t player, size_t index);
// The player's records in list order, head first.
std::vector<ForceRecord> copyRecords(uint32_t player);
// Replaces the player's list by records in list order, which checkShape has accepted (the readers).
void assign(uint32_t player, std::span<const ForceRecord> records);
// Empties every list.
void clearAll();
// Why a list cannot be kept, or null when it can: counts that are neither both FORCE_OCCUPANT nor both
// at least 0, or a unit that claims more occupants than follow it (or records that are not
// occupants). Occupant records that no unit claims are let be: they count for nothing and are never
// placed.
const char* checkShape(std::span<const ForceRecord> records);
// Hands the eight lists to a digest of the world; nothing while every list is empty.
void digest(DigestSink& sink);
} // namespace ForceList
