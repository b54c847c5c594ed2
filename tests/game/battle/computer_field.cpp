/*
 * Builds a small mission in memory and writes it as a game folder: an open map with one house, an
 * entry point for each side, the units, and the records that steer the computer's groups. Units
 * and records are tied by group number: the squad stored in a unit is the index of its record. The
 * records in turn name the zone that the map paints on its cells, so these numbers must change
 * together.
 */
#include "tests/game/battle/computer_field.h"

#include "game/world/land/land_types.h"
#include "tools/mission/mission_group_files.h"

#include <algorithm>
#include <vector>

namespace {

// The passive side's row and the computer's: out of each other's sight until the computer's armour,
// wandering in its zone, comes upon the passive side; the battle is still being fought well after
// the computer's first attack.
constexpr int32_t PASSIVE_ROW = 15;
constexpr int32_t COMPUTER_ROW = 24;
constexpr int32_t SQUAD_FIRST_COLUMN = 26;
constexpr int32_t SQUAD_ROW = COMPUTER_HOUSE_Y + 3;
constexpr int32_t SQUAD_SIZE = 4;
constexpr uint8_t PASSIVE_GROUP = 1;
constexpr uint8_t SOLDIER_SKILL_PERCENT = 30;

constexpr uint32_t MODE_ARMOUR_ZONES = 5;
constexpr uint32_t MODE_HOLD_ZONES = 2;
constexpr uint32_t FLAG_RANDOM_IN_ZONES = 1u << 0;
constexpr int32_t MODE_FLAGS_SHIFT = 4;

constexpr ArmourCrew COMPUTER_ARMOUR[] = {{"tank", 3}, {"tank2", 4}, {"samo", 4}, {"tank", 3}};
constexpr ArmourCrew PASSIVE_ARMOUR[] = {{"apc", 2}, {"tank", 3}};

MissionUnitEntry rifleman(uint8_t owner, uint8_t squad, int32_t column, int32_t row, uint8_t facing) {
    return {.name = "rifleman",
            .owner = owner,
            .x = pixelOfCell(column),
            .y = pixelOfCell(row),
            .direction = facing,
            .squad = squad,
            .experiencePercent = SOLDIER_SKILL_PERCENT};
}

// A vehicle of the kind whose crew and the vehicle itself belong to the group.
MissionUnitEntry groupVehicle(const ArmourCrew& kind, uint8_t owner, uint8_t group, int32_t column, int32_t row,
                              uint8_t facing) {
    MissionUnitEntry vehicle = crewedVehicle(kind, owner, column, row, facing);
    // The crew arrives in the owner's default squad, so the vehicle and each member are moved to
    // the group; otherwise they would not belong to the group whose record steers them.
    vehicle.squad = group;
    for (MissionSoldierEntry& member : vehicle.crew)
        member.squad = group;
    return vehicle;
}

MissionUnits computerFieldUnits() {
    MissionUnits mission;
    int32_t column = FIRST_COLUMN;
    for (const ArmourCrew& kind : COMPUTER_ARMOUR) {
        mission.units.push_back(
            groupVehicle(kind, COMPUTER_OWNER, COMPUTER_ARMOUR_GROUP, column, COMPUTER_ROW, FACING_NORTH));
        column += COLUMN_SPACING;
    }
    for (int32_t i = 0; i < SQUAD_SIZE; ++i)
        mission.units.push_back(
            rifleman(COMPUTER_OWNER, COMPUTER_SQUAD_GROUP, SQUAD_FIRST_COLUMN + i, SQUAD_ROW, FACING_NORTH));
    // Both armour rows start at the same column. The computer's four vehicles take columns 14, 16,
    // 18 and 20; the passive side's two take 14 and 16.
    column = FIRST_COLUMN;
    for (const ArmourCrew& kind : PASSIVE_ARMOUR) {
        mission.units.push_back(groupVehicle(kind, PASSIVE_OWNER, PASSIVE_GROUP, column, PASSIVE_ROW, FACING_SOUTH));
        column += COLUMN_SPACING;
    }
    // The column has already moved past the last vehicle, so the riflemen stand at 18 to 21,
    // beside the armour on the same row.
    for (int32_t i = 0; i < SQUAD_SIZE; ++i)
        mission.units.push_back(rifleman(PASSIVE_OWNER, PASSIVE_GROUP, column + i, PASSIVE_ROW, FACING_SOUTH));
    return mission;
}

MisGroupRecord zoneGroup(uint32_t mode, uint32_t flags, uint8_t number) {
    // The mode fills the low four bits and the flags start above it, so a mode must stay below 16.
    // Mode 5 with flag 1 gives 5 | 1 << 4 = 21; the shift binds before the or.
    return {.modeWord = mode | flags << MODE_FLAGS_SHIFT,
            .zoneA = COMPUTER_FIELD_ZONE,
            .zoneB = COMPUTER_FIELD_ZONE,
            .leaderA = number,
            .leaderB = number};
}

// Every group is nobody's to steer but the computer's two.
std::vector<MisGroupRecord> computerFieldGroups() {
    // The vector is sized to the full record count first, since the group numbers index straight
    // into it.
    std::vector<MisGroupRecord> groups(MIS_GROUPS_RECORDS);
    groups[COMPUTER_ARMOUR_GROUP] = zoneGroup(MODE_ARMOUR_ZONES, FLAG_RANDOM_IN_ZONES, COMPUTER_ARMOUR_GROUP);
    groups[COMPUTER_SQUAD_GROUP] = zoneGroup(MODE_HOLD_ZONES, 0, COMPUTER_SQUAD_GROUP);
    return groups;
}

// The entry points of the armour field: one a side, behind its units.
std::vector<EntryPointRecord> computerFieldEntries() {
    // The second entry mirrors the first across the field's 40 rows: 3 to 10 becomes 36 to 29, so
    // its y1 is smaller than its y0.
    return {{.x0 = 18, .y0 = 3, .x1 = 22, .y1 = 10, .width = 8},
            {.x0 = 18, .y0 = FIELD_SIZE - 4, .x1 = 22, .y1 = FIELD_SIZE - 11, .width = 8}};
}

MapFiles computerFieldMap() {
    MapFiles map = openField(FIELD_SIZE);
    // With every cell in the one zone, the computer's armour can wander as far as the passive
    // side's row.
    std::fill(map.zones.begin(), map.zones.end(), COMPUTER_FIELD_ZONE);
    // The house is placed by its cell's corner, without the half-cell offset that pixelOfCell adds
    // for units.
    map.objects.push_back({.x = static_cast<uint16_t>(COMPUTER_HOUSE_X * CELL_PIXELS),
                           .y = static_cast<uint16_t>(COMPUTER_HOUSE_Y * CELL_PIXELS),
                           .type = static_cast<uint8_t>(LAND_DOM),
                           .subType = static_cast<uint16_t>(DEMO_HOUSE_FARM)});
    return map;
}

} // namespace

bool writeComputerFieldFolder(const std::string& folder, std::string& error) {
    // The groups are written only after the rest of the folder has succeeded, so a failure in the
    // first step ends the work there.
    return writeFieldFolder(folder, computerFieldMap(), computerFieldEntries(), computerFieldUnits(), error) &&
           writeMisGroups(folder, computerFieldGroups(), ExchangeCut::whole(), error);
}
