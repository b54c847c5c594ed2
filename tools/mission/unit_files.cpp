/*
 * Encodes a mission's units as three linked exchange files: the name table, the unit records and
 * the support entries. The records hold indexes into the table rather than names, so
 * missionUnitNames alone decides the numbering, and it is run anew on the same units for each
 * file. The units must not change between those runs, or the indexes would no longer match the
 * table.
 */
#include "tools/mission/unit_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

namespace {
constexpr char MIS_UNITNAMES[] = "mis_unitnames";
constexpr char MIS_MAPUNITS[] = "mis_mapunits";
constexpr char MIS_SUPPORT[] = "mis_support";

// A name that is not in the table gives names.size(), one past the last index, with no error. A
// table from missionUnitNames holds every unit and soldier name, so the lookup succeeds there.
uint32_t indexOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<uint32_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

void addName(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

void writeSoldier(ByteWriter& out, const MissionSoldierEntry& soldier,
                  const std::vector<std::string>& names) {
    out.writeU8(soldier.squad);
    out.writeU8(soldier.healthPercent);
    out.writeU8(soldier.ammoPercent);
    out.writeU8(soldier.skillPercent);
    out.writeU8(soldier.missionTag);
    out.writeU8(soldier.moraleLevel);
    out.writeU32(soldier.nameIndex.value_or(indexOf(names, soldier.name)));
}

// The fixed part takes 6 + 4 + 2 + 4 + 2 = 18 bytes, then each soldier adds 10. The crew must be
// written first, although the passenger count is stored ahead of the crew count.
void writeUnit(ByteWriter& out, const MissionUnitEntry& unit, const std::vector<std::string>& names) {
    out.writeU8(unit.squad);
    out.writeU8(unit.healthPercent);
    out.writeU8(unit.ammoPercent);
    out.writeU8(unit.experiencePercent);
    out.writeU8(unit.missionTag);
    out.writeU8(unit.moraleLevel);
    out.writeU32(unit.nameIndex.value_or(indexOf(names, unit.name)));
    out.writeU8(unit.passengerCount.value_or(static_cast<uint8_t>(unit.passengers.size())));
    out.writeU8(unit.crewCount.value_or(static_cast<uint8_t>(unit.crew.size())));
    out.writeU16(static_cast<uint16_t>(unit.x));
    out.writeU16(static_cast<uint16_t>(unit.y));
    out.writeU8(unit.direction);
    out.writeU8(unit.owner);
    for (const MissionSoldierEntry& soldier : unit.crew)
        writeSoldier(out, soldier, names);
    for (const MissionSoldierEntry& soldier : unit.passengers)
        writeSoldier(out, soldier, names);
}
} // namespace

std::vector<std::string> missionUnitNames(const MissionUnits& units) {
    std::vector<std::string> names;
    for (const MissionUnitEntry& unit : units.units) {
        addName(names, unit.name);
        for (const MissionSoldierEntry& soldier : unit.crew)
            addName(names, soldier.name);
        for (const MissionSoldierEntry& soldier : unit.passengers)
            addName(names, soldier.name);
    }
    // Extra names are added without a duplicate check, and a lookup finds the first match. Units A
    // and B, extra name A and support name C give A, B, A, C, so C gets index 3.
    for (const std::string& name : units.extraNames)
        names.push_back(name);
    // The support's names come last, so that adding support moves no index of the units.
    for (const std::string& name : supportUnitNames(units.support))
        addName(names, name);
    return names;
}

std::vector<uint8_t> encodeUnitNames(const MissionUnits& units) {
    ByteWriter out;
    for (const std::string& name : missionUnitNames(units))
        writeFixedText(out, name, UNIT_FILE_NAME_FIELD);
    return out.take();
}

std::vector<uint8_t> encodeMapUnits(const MissionUnits& units) {
    const std::vector<std::string> names = missionUnitNames(units);
    ByteWriter out;
    // A given count changes this field alone; all the unit records still follow.
    out.writeU32(units.count.value_or(static_cast<uint32_t>(units.units.size())));
    for (const MissionUnitEntry& unit : units.units)
        writeUnit(out, unit, names);
    return out.take();
}

bool writeMissionUnits(const std::string& gameFolder, const MissionUnits& units, ExchangeCut namesCut,
                       ExchangeCut unitsCut, std::string& error) {
    std::vector<uint8_t> support;
    // The chain stops at the first failure, and files written before it stay in the folder.
    return writeExchangeFile(gameFolder, MIS_UNITNAMES, encodeUnitNames(units), namesCut, error) &&
           writeExchangeFile(gameFolder, MIS_MAPUNITS, encodeMapUnits(units), unitsCut, error) &&
           encodeMisSupport(units.support, missionUnitNames(units), support, error) &&
           writeExchangeFile(gameFolder, MIS_SUPPORT, support, ExchangeCut::whole(), error);
}
