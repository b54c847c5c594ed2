#pragma once
// The armoured battle's field, shared by the battle tests that play it: an open field of the mission
// tools with two platoons, one vehicle of every armoured kind a side and its crew of riflemen, facing
// each other out of sight and reach.
#include "game/units/unit.h"
#include "tools/demo/demo_folder.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/unit_files.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t FIELD_SIZE = 40;
constexpr uint32_t FIELD_MAP_NUMBER = 7;
// The platoons face each other across 22 rows, farther than any gun reaches or any vehicle sees; the
// local player's platoon is sent to a row from which every gun reaches the other and every vehicle
// sees it.
constexpr int32_t NORTH_ROW = 6;
constexpr int32_t SOUTH_ROW = 28;
constexpr int32_t MEETING_ROW = 25;
constexpr int32_t FIRST_COLUMN = 14;
constexpr int32_t COLUMN_SPACING = 2;

struct ArmourCrew {
    const char* kind;
    int32_t crew;
};
constexpr ArmourCrew PLATOON[] = {{"tank", 3}, {"tank2", 4}, {"apc", 2}, {"mzenit", 3}, {"samo", 4}};
constexpr uint8_t FACING_SOUTH = 8;
constexpr uint8_t FACING_NORTH = 24;

inline int16_t pixelOfCell(int32_t cell) {
    return static_cast<int16_t>(cell * CELL_PIXELS + CELL_PIXELS / 2);
}

// An open field of size x size cells, two alternating grass tiles in full light: nothing blocks sight,
// movement or shots.
MapFiles openField(int32_t size);
// A vehicle of the kind on the cell, facing as given, with its crew of riflemen of the owner's squad.
MissionUnitEntry crewedVehicle(const ArmourCrew& kind, uint8_t owner, int32_t column, int32_t row,
                               uint8_t facing);
// The demo's game data and players with the map, its entry points and the units as the mission.
bool writeFieldFolder(const std::string& folder, const MapFiles& map,
                      const std::vector<EntryPointRecord>& entries, const MissionUnits& units,
                      std::string& error);
// The demo's game data and players with the field and the two platoons as the mission.
bool writeArmourFieldFolder(const std::string& folder, std::string& error);
// The same as a network game of two players, each platoon under a human player of its own side.
bool writeArmourFieldNetworkFolder(const std::string& folder, const DemoNetworkSeats& seats,
                                   std::string& error);
