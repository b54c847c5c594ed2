#pragma once
// The mission's units as the exchange folder lists them: "XCHNG\TOGAME\mis_unitnames", a table of
// 16-byte unit description names, and "XCHNG\TOGAME\mis_mapunits", a u32 count of unit records, each
// followed by its crew records and then its passenger records. Little-endian, no padding:
//
//   MissionUnitRecord, 18 bytes
//     offset  0  u8   squad (mission group)
//             1  u8   health, percent of the description's "health"
//             2  u8   ammunition, percent of "ammo1" and "ammo2"
//             3  u8   experience, percent
//             4  u8   mission tag
//             5  u8   morale level, 50 neutral
//             6  u32  name index into mis_unitnames
//            10  u8   passenger count
//            11  u8   crew count
//            12  i16  x, pixels
//            14  i16  y, pixels
//            16  u8   direction (a vehicle's body direction 0..31)
//            17  u8   owner 0..12
//
//   MissionSoldierRecord, 10 bytes (a crew member or passenger)
//     offset  0  u8   squad, health %, ammunition %, skill %, mission tag, morale level: the map crew
//                     entry that a stored soldier is made from
//             6  u32  name index into mis_unitnames
//
// The files come from the front end or from a peer: the loader checks every index, owner, count and
// position before it is used.
#include "engine/bytes/byte_reader.h"

#include <cstdint>

constexpr const char* TOGAME_MIS_UNITNAMES = "XCHNG\\TOGAME\\mis_unitnames";
constexpr const char* TOGAME_MIS_MAPUNITS = "XCHNG\\TOGAME\\mis_mapunits";
constexpr uint32_t MISSION_UNIT_NAME_SIZE = 16;
constexpr uint32_t MISSION_UNIT_RECORD_SIZE = 18;
constexpr uint32_t MISSION_SOLDIER_RECORD_SIZE = 10;
constexpr uint32_t MISSION_CREW_ENTRY_SIZE = 6;
constexpr uint8_t MISSION_OWNER_NOBODY = 12; // the highest owner a record may name
constexpr uint8_t MISSION_MORALE_NEUTRAL = 50;

struct MissionUnitRecord {
    uint8_t squad = 0;
    uint8_t healthPercent = 0;
    uint8_t ammoPercent = 0;
    uint8_t experiencePercent = 0;
    uint8_t missionTag = 0;
    uint8_t moraleLevel = MISSION_MORALE_NEUTRAL;
    uint32_t nameIndex = 0;
    uint8_t passengerCount = 0;
    uint8_t crewCount = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint8_t direction = 0;
    uint8_t owner = 0;

    bool operator==(const MissionUnitRecord&) const = default;

    // Reads one record; a short reader marks itself failed.
    static MissionUnitRecord read(ByteReader& in);
};

struct MissionSoldierRecord {
    // Squad, health %, ammunition %, skill %, mission tag and morale level, in the order a stored
    // soldier is made from.
    uint8_t entry[MISSION_CREW_ENTRY_SIZE] = {0, 0, 0, 0, 0, MISSION_MORALE_NEUTRAL};
    uint32_t nameIndex = 0;

    bool operator==(const MissionSoldierRecord&) const = default;

    static MissionSoldierRecord read(ByteReader& in);
};
