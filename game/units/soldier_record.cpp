// Saved images of the stored soldier records, and the module's record id counter.
#include "game/units/soldier_record.h"

// The last record id handed out; 0 after a reset.
static uint32_t g_soldierRecordIdCounter = 0;

void writeSoldierRecord(ByteWriter& out, const SoldierRecord& record, const UnitDescRefs& refs) {
    out.writeU32(record.desc ? refs.refOf(*record.desc) : 0);
    out.writeU16(record.health);
    out.writeU16(record.ammo1);
    out.writeU16(record.ammo2);
    out.writeU16(record.skill);
    out.writeU8(record.squad);
    out.writeU8(record.missionTag);
    out.writeU8(record.selectionGroup);
    out.writeU32(record.id);
    out.writeU16(static_cast<uint16_t>(record.morale));
}

bool readSoldierRecord(ByteReader& in, const UnitDescRefs& refs, SoldierRecord& record) {
    if (in.remaining() < SOLDIER_RECORD_SAVE_SIZE)
        return false;
    SoldierRecord read;
    const uint32_t ref = in.readU32();
    read.health = in.readU16();
    read.ammo1 = in.readU16();
    read.ammo2 = in.readU16();
    read.skill = in.readU16();
    read.squad = in.readU8();
    read.missionTag = in.readU8();
    read.selectionGroup = in.readU8();
    read.id = in.readU32();
    read.morale = static_cast<int16_t>(in.readU16());
    if (!in.ok())
        return false;
    read.desc = ref != 0 ? refs.descOf(ref) : nullptr;
    // A soldier whose description is gone cannot be made into a unit again: the record is empty, and
    // its id must not find it.
    if (!read.desc)
        read.id = SOLDIER_RECORD_ID_NONE;
    record = read;
    return true;
}

void writeGunCrewRecord(ByteWriter& out, const GunCrewRecord& place, const UnitDescRefs& refs) {
    writeSoldierRecord(out, place, refs);
    out.writeU8(place.marker);
    out.writeU8(place.secondByte);
}

bool readGunCrewRecord(ByteReader& in, const UnitDescRefs& refs, GunCrewRecord& place) {
    // Checked whole before the soldier part is taken, so that a short image changes nothing.
    if (in.remaining() < GUN_CREW_RECORD_SAVE_SIZE)
        return false;
    GunCrewRecord read;
    SoldierRecord& soldier = read;
    if (!readSoldierRecord(in, refs, soldier))
        return false;
    read.marker = in.readU8();
    read.secondByte = in.readU8();
    if (!in.ok())
        return false;
    // A place without a soldier must say so by its marker too, whatever the image said.
    if (!read.desc) {
        read.marker = GUN_CREW_PLACE_EMPTY;
        read.secondByte = 0;
    }
    place = read;
    return true;
}

uint32_t newSoldierRecordId() {
    ++g_soldierRecordIdCounter;
    // Past 2^32 - 1 ids the counter would hand out 0, the id of an empty record.
    if (g_soldierRecordIdCounter == SOLDIER_RECORD_ID_NONE)
        ++g_soldierRecordIdCounter;
    return g_soldierRecordIdCounter;
}

void resetSoldierRecordIds() {
    g_soldierRecordIdCounter = 0;
}

uint32_t soldierRecordIdCounter() {
    return g_soldierRecordIdCounter;
}

void setSoldierRecordIdCounter(uint32_t value) {
    g_soldierRecordIdCounter = value;
}
