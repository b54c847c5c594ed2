/*
 * Builds the game folders in which two equal armoured platoons face each other across an open
 * square field. The map, entry points and units are first assembled in memory, then written over a
 * folder that the demo's writers have filled, so the demo's files must come first. Writers are
 * chained with &&: the first failure ends the chain and returns false, leaving the files already
 * written in place.
 */
#include "tests/game/battle/armour_field.h"

#include "game/world/land/land_types.h"
#include "tools/mission/force_files.h"
#include "tools/mission/mission_script_files.h"

#include <algorithm>

namespace {

constexpr uint8_t CREW_SKILL_PERCENT = 30;
constexpr uint8_t NETWORK_FIELD_ZONE = 1;

// Both sides get the same vehicles in the same order and columns, so each vehicle has its
// counterpart straight across the field. Units are listed side by side: all of owner 0, then all
// of owner 1.
MissionUnits armourPlatoons() {
    MissionUnits mission;
    const struct {
        uint8_t owner;
        int32_t row;
        uint8_t facing;
    } sides[] = {{0, NORTH_ROW, FACING_SOUTH}, {1, SOUTH_ROW, FACING_NORTH}};
    for (const auto& side : sides) {
        int32_t column = FIRST_COLUMN;
        for (const ArmourCrew& vehicle : PLATOON) {
            mission.units.push_back(crewedVehicle(vehicle, side.owner, column, side.row, side.facing));
            column += COLUMN_SPACING;
        }
    }
    return mission;
}

// The field's entry points: one for each side, behind its platoon.
std::vector<EntryPointRecord> armourEntries() {
    // The second entry mirrors the first across the field's middle: row y becomes FIELD_SIZE - 1 -
    // y, so 3 gives FIELD_SIZE - 4 and 10 gives FIELD_SIZE - 11.
    return {{.x0 = 18, .y0 = 3, .x1 = 22, .y1 = 10, .width = 8},
            {.x0 = 18, .y0 = FIELD_SIZE - 4, .x1 = 22, .y1 = FIELD_SIZE - 11, .width = 8}};
}

// The map, its entry points and the units as the mission, over a game folder the demo's writers made.
bool writeFieldMission(const std::string& folder, const MapFiles& map,
                       const std::vector<EntryPointRecord>& entries, const MissionUnits& units,
                       std::string& error) {
    return writeMapFiles(folder, map, {}, error) &&
           writeMisFlags(folder, entries, ExchangeCut::whole(), error) &&
           writeMissionUnits(folder, units, ExchangeCut::whole(), ExchangeCut::whole(), error) &&
           writeMisForces(folder, {}, ExchangeCut::whole(), error);
}

} // namespace

MapFiles openField(int32_t size) {
    MapFiles map = MapFiles::blank(size, size);
    map.mapNumber = FIELD_MAP_NUMBER;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            // The low half alternates like a chessboard: cells (0,0) and (1,1) get 0, (1,0) and
            // (0,1) get 1. The upper half is 31 everywhere.
            map.rhombs[cell] = (31u << 16) | static_cast<uint32_t>((x + y) % 2);
            map.flags2[cell] = 1;
        }
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    return map;
}

MissionUnitEntry crewedVehicle(const ArmourCrew& kind, uint8_t owner, int32_t column, int32_t row,
                               uint8_t facing) {
    // Owner 0 gets squad 1 and owner 1 squad 2; the vehicle and its whole crew share that number,
    // so the sides never share a squad.
    const auto squad = static_cast<uint8_t>(owner + 1);
    const MissionSoldierEntry soldier{.name = "rifleman", .squad = squad, .skillPercent = CREW_SKILL_PERCENT};
    return {.name = kind.kind,
            .owner = owner,
            .x = pixelOfCell(column),
            .y = pixelOfCell(row),
            .direction = facing,
            .squad = squad,
            .crew = std::vector<MissionSoldierEntry>(static_cast<size_t>(kind.crew), soldier)};
}

bool writeFieldFolder(const std::string& folder, const MapFiles& map,
                      const std::vector<EntryPointRecord>& entries, const MissionUnits& units,
                      std::string& error) {
    return writeDemoDataFolder(folder, error) && writeFieldMission(folder, map, entries, units, error);
}

bool writeArmourFieldFolder(const std::string& folder, std::string& error) {
    return writeFieldFolder(folder, openField(FIELD_SIZE), armourEntries(), armourPlatoons(), error);
}

// A network game deals its players the entry points whose end cells lie in a zone: the whole field is
// one.
bool writeArmourFieldNetworkFolder(const std::string& folder, const DemoNetworkSeats& seats,
                                   std::string& error) {
    MapFiles map = openField(FIELD_SIZE);
    // The zones must be filled before writeFieldMission, which writes the map as it stands.
    std::fill(map.zones.begin(), map.zones.end(), NETWORK_FIELD_ZONE);
    // The field has no mission points, so the demo's flags game and its script stay out of it.
    return writeDemoNetworkFolder(folder, seats, error) &&
           writeFieldMission(folder, map, armourEntries(), armourPlatoons(), error) &&
           writeMisScripts(folder, MissionScriptFile{}, ExchangeCut::whole(), error);
}
