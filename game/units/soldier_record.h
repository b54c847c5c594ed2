#pragma once
// Stored soldiers: a soldier that is not a unit of its own on the map (crew, passenger, gunner,
// occupant, paratrooper) lives on as a SoldierRecord until a unit is made from it again; a
// GunCrewRecord is the fixed crew place of a towed gun or of an emplacement's gunner.
//
// In memory the records are natural structs. Where they are saved they keep their fixed images,
// little-endian, no padding:
//
//   SoldierRecord, 21 bytes
//     offset  0  u32  description reference (0 = empty record), see UnitDescRefs
//             4  u16  health
//             6  u16  ammo1
//             8  u16  ammo2
//            10  u16  skill (Q15, 0..32768)
//            12  u8   squad
//            13  u8   missionTag
//            14  u8   selectionGroup
//            15  u32  id
//            19  i16  morale
//
//   GunCrewRecord, 23 bytes: the SoldierRecord image, then u8 marker and u8 secondByte.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "game/units/unit_desc_refs.h"

#include <cstdint>

class UnitDesc;

constexpr uint32_t SOLDIER_RECORD_SAVE_SIZE = 21;
constexpr uint32_t GUN_CREW_RECORD_SAVE_SIZE = SOLDIER_RECORD_SAVE_SIZE + 2;

constexpr uint32_t SOLDIER_RECORD_ID_NONE = 0; // the id of an empty record
constexpr uint16_t SOLDIER_SKILL_MAX = 32768;  // skill 1.0 in Q15
constexpr uint8_t GUN_CREW_PLACE_EMPTY = 255;
constexpr uint8_t GUN_CREW_PLACE_FILLED = 0;

// A soldier kept as values: its description and what makes it this soldier.
struct SoldierRecord {
    const UnitDesc* desc = nullptr; // null = empty record
    uint16_t health = 0;            // hit points
    uint16_t ammo1 = 0;             // ammunition of weapon 1
    uint16_t ammo2 = 0;             // ammunition of weapon 2; a medic's medical supplies
    uint16_t skill = 0;             // experience, 0..SOLDIER_SKILL_MAX
    uint8_t squad = 0;              // mission group
    uint8_t missionTag = 0;
    uint8_t selectionGroup = 0;
    uint32_t id = SOLDIER_RECORD_ID_NONE;
    int16_t morale = 0; // -32767..32767

    bool operator==(const SoldierRecord&) const = default;
};

// A fixed crew place: a SoldierRecord with the marker of an empty place behind it. A place made
// here is empty.
struct GunCrewRecord : SoldierRecord {
    uint8_t marker = GUN_CREW_PLACE_EMPTY; // GUN_CREW_PLACE_EMPTY or GUN_CREW_PLACE_FILLED
    uint8_t secondByte = 0;                // always 0 so far

    bool operator==(const GunCrewRecord&) const = default;
};

// Writes the 21-byte image; the description goes out as its reference from refs.
void writeSoldierRecord(ByteWriter& out, const SoldierRecord& record, const UnitDescRefs& refs);
// Reads the 21-byte image; false (the record untouched) when fewer than 21 bytes are left. A
// reference that refs does not know gives an empty record (description null, id 0); the other values
// stay as read.
[[nodiscard]] bool readSoldierRecord(ByteReader& in, const UnitDescRefs& refs, SoldierRecord& record);

// Writes the 23-byte image of a crew place.
void writeGunCrewRecord(ByteWriter& out, const GunCrewRecord& place, const UnitDescRefs& refs);
// Reads the 23-byte image of a crew place; false (the place untouched) when fewer than 23 bytes are
// left. A place whose description is unknown becomes an empty place (marker GUN_CREW_PLACE_EMPTY,
// second byte 0).
[[nodiscard]] bool readGunCrewRecord(ByteReader& in, const UnitDescRefs& refs, GunCrewRecord& place);

// The module's record id counter: every new record takes the next id, 1 first after a reset. Ids
// are never 0, which marks an empty record.
uint32_t newSoldierRecordId();
void resetSoldierRecordIds(); // the units' start: the next id is 1
// The counter as the savegame keeps it: the last id handed out.
uint32_t soldierRecordIdCounter();
void setSoldierRecordIdCounter(uint32_t value);
