// The mission's units from the exchange folder, and the unit operations that turn a mission record
// into a placed unit with its crew and passengers.
//
// The files may come from a peer: a record with a name index past the names, an unterminated name, an
// owner above 12 or a position off the map is skipped with a log line (its crew and
// passenger records with it, so the file position stays in step); a file that ends inside its records
// fails the load.
#include "game/units/mission_unit_record.h"

#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "game/flow/flow.h"
#include "game/units/cell_unit.h"
#include "game/units/units.h"
#include "game/units/vehicle.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* UNITS_LOAD_TAG = "KZ_UNITS_LOAD";
constexpr const char* NO_UNIT_NAMES = "no togame.unitnames";
constexpr const char* NO_MAP_UNITS = "no togame.mapunits";
constexpr const char* DAMAGED_MAP_UNITS = "damaged togame.mapunits";
constexpr const char* SKIPPED_RECORD = "KZ_UNITS_LOAD: unit record %u skipped: %s\n";
constexpr const char* SKIPPED_SOLDIER = "KZ_UNITS_LOAD: soldier record skipped: %s\n";

constexpr int32_t MORALE_PER_LEVEL = 655;
constexpr int32_t MORALE_LOWEST = -32767;
constexpr int32_t MORALE_HIGHEST = 32767;
constexpr int32_t HEALTH_HIGHEST = 32767; // a unit reads its hit points as signed
constexpr int32_t AMMO_HIGHEST = 65535;
constexpr int32_t EXPERIENCE_FULL = 32768;
constexpr int32_t CELL_CENTRE = 15;      // a vehicle stands on its cell's centre pixel
constexpr int32_t HALF_CELL_PIXELS = 16; // a one-cell unit stands on the centre of its half-cell
constexpr int32_t HALF_CELL_CENTRE = 7;

// The name table of the mission being loaded; empty outside loadMissionUnits.
std::vector<uint8_t> g_unitNames;

// The name at an index, or null (with the reason) for an index past the table or a name that fills
// its field without a terminator.
const char* unitName(uint32_t index, const char*& reason) {
    const size_t count = g_unitNames.size() / MISSION_UNIT_NAME_SIZE;
    if (index >= count) {
        reason = "name index past the names";
        return nullptr;
    }
    const auto* name =
        reinterpret_cast<const char*>(g_unitNames.data() + size_t{index} * MISSION_UNIT_NAME_SIZE);
    if (memchr(name, 0, MISSION_UNIT_NAME_SIZE) == nullptr) {
        reason = "name without a terminator";
        return nullptr;
    }
    return name;
}

// Why a unit record cannot stand for a unit, or null when it can.
const char* recordFault(const MissionUnitRecord& record, const char*& name) {
    const char* reason = nullptr;
    name = unitName(record.nameIndex, reason);
    if (name == nullptr)
        return reason;
    if (record.owner > MISSION_OWNER_NOBODY)
        return "owner above 12";
    // The border rings are map cells too: a record there is placed like any other.
    if (!isInsideMap(record.x >> 5, record.y >> 5))
        return "position off the map";
    return nullptr;
}

bool readNames() {
    FileStream file;
    if (!file.open(TOGAME_MIS_UNITNAMES, OPEN_READ) || !readStreamToEnd(file, g_unitNames)) {
        showError(UNITS_LOAD_TAG, "%s", NO_UNIT_NAMES);
        return false;
    }
    return true;
}

// The crew records, then the passenger records, of a unit record: added to the unit, or skipped
// without one.
void readSoldiers(ByteReader& in, const MissionUnitRecord& record, Unit* unit) {
    for (uint8_t i = 0; i < record.crewCount && in.ok(); ++i) {
        const MissionSoldierRecord crew = MissionSoldierRecord::read(in);
        if (unit != nullptr && in.ok())
            unit->addMapCrew(crew);
    }
    for (uint8_t i = 0; i < record.passengerCount && in.ok(); ++i) {
        const MissionSoldierRecord passenger = MissionSoldierRecord::read(in);
        if (unit != nullptr && in.ok())
            unit->addMapPassenger(passenger);
    }
}

// Creates and places the units of the records; false when the file ends inside its records.
bool placeUnits(ByteReader& in) {
    const uint32_t count = in.readU32();
    // Every record takes at least its own 18 bytes: a count the file cannot hold is a damaged file.
    if (!in.ok() || count > in.remaining() / MISSION_UNIT_RECORD_SIZE)
        return false;
    for (uint32_t n = 0; n < count; ++n) {
        const MissionUnitRecord record = MissionUnitRecord::read(in);
        if (!in.ok())
            return false;
        const char* name = nullptr;
        Unit* unit = nullptr;
        if (const char* fault = recordFault(record, name); fault != nullptr)
            logf(SKIPPED_RECORD, n, fault);
        else
            unit = createUnitByName(name, record.owner);
        if (unit != nullptr)
            unit->setupFromMapRecord(record);
        readSoldiers(in, record, unit);
        if (!in.ok())
            return false;
        // An armoured vehicle listed without anyone aboard belongs to nobody; its id stays.
        if (unit != nullptr && record.crewCount == 0 && record.passengerCount == 0 &&
            unit->desc->hasFlag(UDF_ARMOUR) && unit->desc->crewNumber > 0)
            unit->owner = MISSION_OWNER_NOBODY;
    }
    return true;
}

bool readUnits() {
    FileStream file;
    std::vector<uint8_t> bytes;
    if (!file.open(TOGAME_MIS_MAPUNITS, OPEN_READ) || !readStreamToEnd(file, bytes)) {
        showError(UNITS_LOAD_TAG, "%s", NO_MAP_UNITS);
        return false;
    }
    ByteReader in(bytes.data(), bytes.size());
    if (!placeUnits(in)) {
        showError(UNITS_LOAD_TAG, "%s", DAMAGED_MAP_UNITS);
        return false;
    }
    return true;
}

// The unit description a soldier record names; null, with a log line, when it names none.
UnitDesc* soldierDesc(const MissionSoldierRecord& record) {
    const char* reason = nullptr;
    const char* name = unitName(record.nameIndex, reason);
    if (name == nullptr) {
        logf(SKIPPED_SOLDIER, reason);
        return nullptr;
    }
    Desc* found = nullptr;
    if (!unitsKind().find(name, &found, DescNone::REFUSED) || found == nullptr)
        return nullptr;
    return static_cast<UnitDesc*>(found);
}

// Whether a soldier of the description can be stored: its graphics load.
bool graphicsAvailable(UnitDesc* desc) {
    return desc != nullptr && desc->loadSprites();
}

int32_t percentOf(int32_t percent, int32_t full, int32_t highest) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{percent} * full / 100, 0, highest));
}

} // namespace

bool loadMissionUnits() {
    g_unitNames.clear();
    const bool loaded = readNames() && readUnits() && loadEntryPoints() && loadSupport();
    if (loaded)
        logLoadedUnits();
    g_unitNames.clear();
    g_unitNames.shrink_to_fit();
    return loaded;
}

void Unit::setupFromMapRecord(const MissionUnitRecord& record) {
    setupFromMapRecordAt(record, record.x, record.y, record.direction);
}

void Vehicle::setupFromMapRecord(const MissionUnitRecord& record) {
    setupFromMapRecordAt(record, (record.x & ~(CELL_PIXELS - 1)) + CELL_CENTRE,
                         (record.y & ~(CELL_PIXELS - 1)) + CELL_CENTRE, record.direction);
}

void CellUnit::setupFromMapRecord(const MissionUnitRecord& record) {
    setupFromMapRecordAt(record, (record.x & ~(HALF_CELL_PIXELS - 1)) + HALF_CELL_CENTRE,
                         (record.y & ~(HALF_CELL_PIXELS - 1)) + HALF_CELL_CENTRE, record.direction);
}

void Unit::setupFromMapRecordAt(const MissionUnitRecord& record, int32_t x, int32_t y, int32_t direction) {
    const int32_t listed = (int32_t{record.moraleLevel} - MISSION_MORALE_NEUTRAL) * MORALE_PER_LEVEL;
    const int32_t morale = std::clamp(std::min(listed, desc->moraleMax), MORALE_LOWEST, MORALE_HIGHEST);
    const UnitInitRecord init{
        .squad = record.squad,
        .missionTag = record.missionTag,
        .health =
            static_cast<uint16_t>(std::max(1, percentOf(record.healthPercent, desc->health, HEALTH_HIGHEST))),
        .experience =
            static_cast<uint16_t>(percentOf(record.experiencePercent, EXPERIENCE_FULL, EXPERIENCE_FULL)),
        .ammo1 = static_cast<uint16_t>(percentOf(record.ammoPercent, desc->ammo1, AMMO_HIGHEST)),
        .ammo2 = static_cast<uint16_t>(percentOf(record.ammoPercent, desc->ammo2, AMMO_HIGHEST)),
        .morale = static_cast<int16_t>(morale),
        .x = static_cast<uint32_t>(x),
        .y = static_cast<uint32_t>(y),
        .direction = static_cast<uint32_t>(direction),
    };
    initFromRecord(init);
}

void Unit::addMapCrew(const MissionSoldierRecord& record) {
    if (UnitDesc* recordDesc = soldierDesc(record); recordDesc != nullptr)
        addCrewRecord(record, recordDesc);
}

void Unit::addCrewRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc) {
    if (container.crewCount < container.crewCapacity && graphicsAvailable(recordDesc))
        container.addRecord(nullptr, recordDesc, record.entry, true);
}

void Unit::addMapPassenger(const MissionSoldierRecord& record) {
    if (UnitDesc* recordDesc = soldierDesc(record); recordDesc != nullptr)
        addPassengerRecord(record, recordDesc);
}

void Unit::addPassengerRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc) {
    if (container.passengerCount < container.passengerCapacity && graphicsAvailable(recordDesc))
        container.addRecord(nullptr, recordDesc, record.entry, false);
}
