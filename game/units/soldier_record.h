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

class SaveIn;
class SaveOut;
class Unit;
class UnitDesc;
struct OccupantInfo;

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

    // The savegame's 21-byte image, the description by its savegame key. False when a write failed.
    [[nodiscard]] bool save(SaveOut& out) const;
    // Reads the image; the description is mapped at once. Key 0 gives an empty record; a key of no
    // loaded description refuses the load.
    [[nodiscard]] bool load(SaveIn& in);

    void zero();                           // every field 0
    void copy(const SoldierRecord& other); // every field
    void clear();                          // empty: description null, id 0; the values stay
    void newId();                          // the next record id of the session
    // The soldier's description and values, under a new id.
    void storeUnit(const Unit& soldier);
    // From a description and the six bytes of a mission's map crew entry (squad, health %, ammunition %,
    // skill %, missionTag, morale character "2" neutral, 655 a step), under a new id. At least 1 hit
    // point; the morale at most the description's "moralemax". A null description gives an empty
    // record.
    void initFromDesc(const UnitDesc* recordDesc, const uint8_t* mapCrewEntry);
    // Initialises the new unit (made from the record's description) from the record at pixel (x, y)
    // with a direction, with at least 1 hit point, and gives it the record's selection group.
    void restoreTo(int32_t x, int32_t y, int32_t direction, Unit& newUnit) const;
    // The skill that scales the soldier's abilities, 0..32768: morale plus experience, clamped.
    // influenced: the owner unit is under an officer's influence; then, unless the soldier is an
    // officer itself, at least 3277 plus half the experience.
    int32_t effectiveSkill(bool influenced) const;
    // The same rule without morale, 0..32768.
    int32_t baseSkill(bool influenced) const;
    // A soldier description with a positive "officerradius" minimum.
    bool isOfficer() const;
    // Every field of the entry but its link, which the container's list sets.
    void toInfo(OccupantInfo& info, bool influenced) const;
    // A mission script's order to bring a value (kind 0 health, 1 ammunition, 2 skill, 3 morale) at
    // least (raise) or at most to percent of its full value; other kinds and empty records are left.
    void adjustStat(int32_t kind, bool raise, int32_t percent);
};

// A fixed crew place: a SoldierRecord with the marker of an empty place behind it. A place made
// here is empty.
struct GunCrewRecord : SoldierRecord {
    uint8_t marker = GUN_CREW_PLACE_EMPTY; // GUN_CREW_PLACE_EMPTY or GUN_CREW_PLACE_FILLED
    uint8_t secondByte = 0;                // always 0 so far

    bool operator==(const GunCrewRecord&) const = default;

    // The savegame's 23-byte image: the record, the marker and the second byte.
    [[nodiscard]] bool save(SaveOut& out) const;
    [[nodiscard]] bool load(SaveIn& in);

    void clear(); // every field 0, the place empty
    // The record operations of the same name, and the place filled (empty when initFromDesc is given
    // no description).
    void storeUnit(const Unit& soldier);
    void initFromDesc(const UnitDesc* recordDesc, const uint8_t* mapCrewEntry);
    // Takes the record as it is (its id too) into the place, which is filled (empty for an empty
    // record).
    void assignRecord(const SoldierRecord& record);

  private:
    // Filled when the place holds a soldier, empty otherwise; the second byte 0.
    void markByRecord();
};

// One entry of the interface's occupant list.
struct OccupantInfo {
    const UnitDesc* desc = nullptr;
    uint16_t health = 0;
    uint16_t skill = 0; // the record's base skill under the owner's officer influence
    uint16_t rawSkill = 0;
    uint16_t ammo1 = 0;
    uint16_t ammo2 = 0;
    int16_t morale = 0;
    uint32_t id = 0;
    uint8_t selectionGroup = 0;
    uint8_t link = 0; // set by the container's occupant list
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
