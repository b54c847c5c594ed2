/*
 * Builds the folder of one battle mission: the demo's data with two descriptions extended, then
 * the map, entry points, units and forces. riverField and fieldUnits assemble the map and the
 * units in memory from the TERRAIN_ constants, which the battle tests read as well, so moving a
 * cell there moves it for both. writeTerrainFieldFolder runs the steps in order and stops at the
 * first that fails.
 */
#include "tests/game/battle/terrain_field.h"

#include "game/world/land/land_types.h"
#include "game/world/map/map_grid.h"
#include "tools/demo/demo_folder.h"
#include "tools/desc/desc_writer.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/force_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/unit_files.h"

#include <cstring>
#include <vector>

namespace {

// Facings count clockwise from east at 0, 8 to a quarter turn.
constexpr uint8_t FACING_SOUTH = 8;
constexpr uint8_t FACING_EAST = 0;
constexpr uint8_t FACING_NORTH = 24;
constexpr uint8_t CREW_SKILL_PERCENT = 30;

// The demo's rhomb set: two grass tiles that alternate, and water; water is ground type 1 of its set,
// under a surface that only units walking on water enter.
constexpr uint32_t FULL_LIGHT = 31u << 16;
constexpr uint32_t TILE_WATER = 2;
constexpr uint32_t GROUND_WATER = 1;
constexpr uint32_t WATER_SURFACE = 1u << 15;
constexpr uint16_t DEEP_WATER_EVERY_QUARTER = 0x00F0;

// A mine layer cell: bit 0 the mine, bits 5-6 its kind; no side knows of it.
constexpr uint8_t TIMED_MINE = 0x01 | 1 << 5;

// What the field's descriptions add to the demo's: the shell breaks bridges, and a timed mine counts
// long enough to be still counting when the battle is saved.
const std::vector<std::string> SHELL_BREAKS_BRIDGES = {"destroyland most"};
// The line reads "expldelay 700". The savegame test saves from tick 400 and gives up at 500, then
// plays 1,000 ticks more, so the delay must outlast the save and still run out before the end.
const std::vector<std::string> LONG_MINE_DELAY = {"expldelay " + std::to_string(TERRAIN_MINE_DELAY)};

bool isRiver(int32_t y) {
    return y >= TERRAIN_RIVER_FIRST_ROW && y <= TERRAIN_RIVER_LAST_ROW;
}

MapFiles riverField() {
    MapFiles map = MapFiles::blank(TERRAIN_FIELD_SIZE, TERRAIN_FIELD_SIZE);
    map.mapNumber = TERRAIN_MAP_NUMBER;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            map.flags2[cell] = 1; // landing ground
            // The light sits above the tile number, so an or joins them: the grass at (3, 4) gets
            // tile 7 % 2 = 1, a river cell tile 2.
            map.rhombs[cell] = FULL_LIGHT | (isRiver(y) ? TILE_WATER : static_cast<uint32_t>((x + y) % 2));
            if (isRiver(y)) {
                map.flags[cell] = GROUND_WATER << CELL_GROUND_KIND_SHIFT | WATER_SURFACE;
                map.obstacles[cell] = DEEP_WATER_EVERY_QUARTER;
            }
        }
    for (const TerrainCell& mine : TERRAIN_TIMED_MINES)
        map.mines[map.cell(mine.x, mine.y)] = TIMED_MINE;
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    map.objects.push_back({.x = static_cast<uint16_t>(TERRAIN_BRIDGE.x * CELL_PIXELS),
                           .y = static_cast<uint16_t>(TERRAIN_BRIDGE.y * CELL_PIXELS),
                           .type = static_cast<uint8_t>(LAND_MOST)});
    return map;
}

// The crew of a kind as the armour field has it.
size_t crewOf(const char* kind) {
    for (const ArmourCrew& vehicle : PLATOON)
        if (std::strcmp(vehicle.kind, kind) == 0)
            return static_cast<size_t>(vehicle.crew);
    // A kind that PLATOON does not list gets 0, and crewedVehicle then builds it with an empty
    // crew.
    return 0;
}

MissionUnitEntry crewedVehicle(const char* kind, uint8_t owner, TerrainCell at, uint8_t facing) {
    // The vehicle and its riflemen share one squad number: owner 0 gets squad 1, owner 1 squad 2.
    const auto squad = static_cast<uint8_t>(owner + 1);
    const MissionSoldierEntry rifleman{
        .name = "rifleman", .squad = squad, .skillPercent = CREW_SKILL_PERCENT};
    return {.name = kind,
            .owner = owner,
            .x = pixelOfCell(at.x),
            .y = pixelOfCell(at.y),
            .direction = facing,
            .squad = squad,
            .crew = std::vector<MissionSoldierEntry>(crewOf(kind), rifleman)};
}

MissionUnits fieldUnits() {
    MissionUnits mission;
    mission.units.push_back(crewedVehicle("tank", 0, TERRAIN_SHOOTER, FACING_SOUTH));
    TerrainCell at = TERRAIN_COLUMN_FIRST;
    for (const char* kind : TERRAIN_COLUMN) {
        mission.units.push_back(crewedVehicle(kind, 0, at, FACING_EAST));
        at.x += TERRAIN_COLUMN_SPACING;
    }
    at = TERRAIN_ENEMY_FIRST;
    for (const char* kind : TERRAIN_ENEMY) {
        mission.units.push_back(crewedVehicle(kind, 1, at, FACING_NORTH));
        at.x += TERRAIN_COLUMN_SPACING;
    }
    return mission;
}

} // namespace

bool writeTerrainFieldFolder(const std::string& folder, std::string& error) {
    // The two entry points mirror each other over the same columns: one runs from row 3 to 10, the
    // other from 36 to 29.
    const std::vector<EntryPointRecord> entries = {
        {.x0 = 18, .y0 = 3, .x1 = 22, .y1 = 10, .width = 8},
        {.x0 = 18, .y0 = TERRAIN_FIELD_SIZE - 4, .x1 = 22, .y1 = TERRAIN_FIELD_SIZE - 11, .width = 8}};
    if (!writeDemoDataFolder(folder, error))
        return false;
    // The lines are added to descriptions of the demo folder, so this follows writeDemoDataFolder.
    // appendLines takes no error string, hence the message set here.
    const DescWriter data(folder + "/data");
    if (!data.appendLines("shots\\shell", SHELL_BREAKS_BRIDGES) ||
        !data.appendLines("misc\\mines", LONG_MINE_DELAY)) {
        error = "cannot vary the descriptions in " + folder;
        return false;
    }
    return writeMapFiles(folder, riverField(), {}, error) &&
           writeMisFlags(folder, entries, ExchangeCut::whole(), error) &&
           writeMissionUnits(folder, fieldUnits(), ExchangeCut::whole(), ExchangeCut::whole(), error) &&
           writeMisForces(folder, {}, ExchangeCut::whole(), error);
}
