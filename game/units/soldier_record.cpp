// Stored soldier records: how a soldier becomes a record and a unit again, its skill and the scripts'
// stat orders on it, the saved images, and the module's record id counter.
#include "game/units/soldier_record.h"

#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>

// The last record id handed out; 0 after a reset.
static uint32_t g_soldierRecordIdCounter = 0;

namespace {

constexpr int32_t SKILL_FULL = SOLDIER_SKILL_MAX;
// The least skill of a soldier under an officer's influence (0.1 in Q15).
constexpr int32_t SKILL_INFLUENCED_FLOOR = 3277;
constexpr int32_t MORALE_LOWEST = -32767;
constexpr int32_t MORALE_HIGHEST = 32767;
constexpr int32_t MORALE_SPAN = 65535;
constexpr int32_t MORALE_PER_PERCENT = 655; // also one step of a map entry's morale character
constexpr uint8_t MORALE_CHARACTER_NEUTRAL = '2';
constexpr int32_t HEALTH_HIGHEST = 32767; // a unit reads its hit points as signed
constexpr int32_t AMMO_HIGHEST = 65535;

// The places of a mission's map crew entry.
enum MapCrewEntryByte : int {
    CREW_ENTRY_SQUAD = 0,
    CREW_ENTRY_HEALTH_PERCENT = 1,
    CREW_ENTRY_AMMO_PERCENT = 2,
    CREW_ENTRY_SKILL_PERCENT = 3,
    CREW_ENTRY_MISSION_TAG = 4,
    CREW_ENTRY_MORALE = 5,
};

// The stat orders' kinds.
enum StatKind : int32_t {
    STAT_HEALTH = 0,
    STAT_AMMO = 1,
    STAT_SKILL = 2,
    STAT_MORALE = 3,
};

int16_t clampMorale(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, MORALE_LOWEST, MORALE_HIGHEST));
}

// The influenced skill rule on a value: at least the floor, plus half the experience, at most 1.0.
int32_t influencedSkill(int32_t value, int32_t skill) {
    return std::min(std::max(value, SKILL_INFLUENCED_FLOOR) + skill / 2, SKILL_FULL);
}

} // namespace

void SoldierRecord::zero() {
    *this = SoldierRecord{};
}

void SoldierRecord::copy(const SoldierRecord& other) {
    *this = other;
}

void SoldierRecord::clear() {
    desc = nullptr;
    id = SOLDIER_RECORD_ID_NONE;
}

void SoldierRecord::newId() {
    id = newSoldierRecordId();
}

void SoldierRecord::storeUnit(const Unit& soldier) {
    desc = soldier.desc;
    health = soldier.health;
    ammo1 = soldier.ammo1;
    ammo2 = soldier.ammo2;
    skill = soldier.experience;
    squad = soldier.squad;
    missionTag = soldier.missionTag;
    selectionGroup = soldier.selectionGroup;
    morale = soldier.morale;
    newId();
}

void SoldierRecord::initFromDesc(const UnitDesc* recordDesc, const uint8_t* mapCrewEntry) {
    // Without a description there is no soldier to keep.
    if (recordDesc == nullptr) {
        zero();
        return;
    }
    const UnitDesc& d = *recordDesc;
    const int64_t healthPercent = mapCrewEntry[CREW_ENTRY_HEALTH_PERCENT];
    const int64_t ammoPercent = mapCrewEntry[CREW_ENTRY_AMMO_PERCENT];
    const int64_t skillPercent = mapCrewEntry[CREW_ENTRY_SKILL_PERCENT];

    desc = recordDesc;
    // Even a soldier listed with no health comes alive.
    health = static_cast<uint16_t>(std::clamp<int64_t>(healthPercent * d.health / 100, 1, HEALTH_HIGHEST));
    skill = static_cast<uint16_t>(std::min<int64_t>(skillPercent * SKILL_FULL / 100, SKILL_FULL));
    ammo1 = static_cast<uint16_t>(std::clamp<int64_t>(d.ammo1 * ammoPercent / 100, 0, AMMO_HIGHEST));
    ammo2 = static_cast<uint16_t>(std::clamp<int64_t>(d.ammo2 * ammoPercent / 100, 0, AMMO_HIGHEST));
    squad = mapCrewEntry[CREW_ENTRY_SQUAD];
    missionTag = mapCrewEntry[CREW_ENTRY_MISSION_TAG];
    selectionGroup = 0;
    newId();
    const int16_t listed = clampMorale((int64_t{mapCrewEntry[CREW_ENTRY_MORALE]} - MORALE_CHARACTER_NEUTRAL) *
                                       MORALE_PER_PERCENT);
    morale = std::min(listed, clampMorale(d.moraleMax));
}

void SoldierRecord::restoreTo(int32_t x, int32_t y, int32_t direction, Unit& newUnit) const {
    UnitInitRecord init;
    init.squad = squad;
    init.missionTag = missionTag;
    // A record may have been stored at 0 hit points; the soldier that leaves it is alive.
    init.health = health != 0 ? health : 1;
    init.experience = skill;
    init.ammo1 = ammo1;
    init.ammo2 = ammo2;
    init.morale = morale;
    init.x = static_cast<uint32_t>(x);
    init.y = static_cast<uint32_t>(y);
    init.direction = static_cast<uint32_t>(direction);
    newUnit.initFromRecord(init);
    newUnit.selectionGroup = selectionGroup;
}

int32_t SoldierRecord::effectiveSkill(bool influenced) const {
    const int32_t value = int32_t{morale} + skill;
    // An officer is the source of the influence, never raised by it.
    if (!influenced || isOfficer())
        return std::clamp(value, 0, SKILL_FULL);
    return influencedSkill(value, skill);
}

int32_t SoldierRecord::baseSkill(bool influenced) const {
    if (!influenced || isOfficer())
        return skill;
    return influencedSkill(skill, skill);
}

bool SoldierRecord::isOfficer() const {
    return desc != nullptr && desc->hasFlag(UDF_SOLDIER) && desc->officerRadius.base > 0;
}

void SoldierRecord::toInfo(OccupantInfo& info, bool influenced) const {
    info.desc = desc;
    info.health = health;
    info.skill = static_cast<uint16_t>(baseSkill(influenced));
    info.rawSkill = skill;
    info.ammo1 = ammo1;
    info.ammo2 = ammo2;
    info.morale = morale;
    info.id = id;
    info.selectionGroup = selectionGroup;
}

void SoldierRecord::adjustStat(int32_t kind, bool raise, int32_t percent) {
    if (desc == nullptr)
        return;
    // Moves a value to the target only in the asked direction.
    const auto wrongSide = [raise](int64_t value, int64_t target) {
        return raise ? value < target : value > target;
    };
    switch (kind) {
    case STAT_HEALTH: {
        const int64_t target = int64_t{desc->health} * percent / 100;
        if (wrongSide(health, target))
            health = static_cast<uint16_t>(std::clamp<int64_t>(target, 1, HEALTH_HIGHEST));
        break;
    }
    case STAT_AMMO: {
        const auto adjustAmmo = [&](uint16_t& ammo, int32_t maximum) {
            if (maximum <= 0)
                return;
            const int64_t target = std::clamp<int64_t>(int64_t{maximum} * percent / 100, 0, AMMO_HIGHEST);
            if (wrongSide(ammo, target))
                ammo = static_cast<uint16_t>(target);
        };
        adjustAmmo(ammo1, desc->ammo1);
        adjustAmmo(ammo2, desc->ammo2);
        break;
    }
    case STAT_SKILL: {
        const int64_t target = std::clamp<int64_t>(int64_t{percent} * SKILL_FULL / 100, 0, SKILL_FULL);
        if (wrongSide(skill, target))
            skill = static_cast<uint16_t>(target);
        break;
    }
    case STAT_MORALE: {
        const int64_t current = (int64_t{morale} - MORALE_LOWEST) * 100 / MORALE_SPAN;
        int64_t value = morale;
        if (wrongSide(current, percent))
            value = (int64_t{percent} - 50) * MORALE_PER_PERCENT;
        morale = clampMorale(std::min<int64_t>(value, desc->moraleMax));
        break;
    }
    default:
        break;
    }
}

void GunCrewRecord::clear() {
    zero();
    marker = GUN_CREW_PLACE_EMPTY;
    secondByte = 0;
}

void GunCrewRecord::storeUnit(const Unit& soldier) {
    SoldierRecord::storeUnit(soldier);
    marker = GUN_CREW_PLACE_FILLED;
    secondByte = 0;
}

void GunCrewRecord::initFromDesc(const UnitDesc* recordDesc, const uint8_t* mapCrewEntry) {
    SoldierRecord::initFromDesc(recordDesc, mapCrewEntry);
    markByRecord();
}

void GunCrewRecord::assignRecord(const SoldierRecord& record) {
    copy(record);
    markByRecord();
}

void GunCrewRecord::markByRecord() {
    // A place is filled only by a soldier: a gun must never make a unit out of an empty record.
    marker = desc != nullptr ? GUN_CREW_PLACE_FILLED : GUN_CREW_PLACE_EMPTY;
    secondByte = 0;
}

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
