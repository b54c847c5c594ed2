/*
 * Fills the mission records field by field; each read advances the shared reader, so the
 * statements must keep the file's field order.
 */
#include "game/units/mission_unit_record.h"

MissionUnitRecord MissionUnitRecord::read(ByteReader& in) {
    MissionUnitRecord record;
    record.squad = in.readU8();
    record.healthPercent = in.readU8();
    record.ammoPercent = in.readU8();
    record.experiencePercent = in.readU8();
    record.missionTag = in.readU8();
    record.moraleLevel = in.readU8();
    record.nameIndex = in.readU32();
    record.passengerCount = in.readU8();
    record.crewCount = in.readU8();
    // The cast restores the sign: 0xFFF0 becomes -16, whose cell (-16 >> 5) is -1 when the loader
    // tests the position.
    record.x = static_cast<int16_t>(in.readU16());
    record.y = static_cast<int16_t>(in.readU16());
    record.direction = in.readU8();
    record.owner = in.readU8();
    return record;
}

MissionSoldierRecord MissionSoldierRecord::read(ByteReader& in) {
    MissionSoldierRecord record;
    for (uint8_t& value : record.entry)
        value = in.readU8();
    record.nameIndex = in.readU32();
    return record;
}
