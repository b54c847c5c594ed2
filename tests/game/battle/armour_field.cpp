#include "tests/game/battle/armour_field.h"

#include "game/flow/net.h"
#include "game/flow/command_queue.h"
#include "game/units/units.h"
#include "game/world/land/land_types.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/unit_files.h"

#include <vector>

namespace {

constexpr uint8_t FACING_SOUTH = 8;
constexpr uint8_t FACING_NORTH = 24;
constexpr uint8_t CREW_SKILL_PERCENT = 30;
constexpr uint16_t COMMAND_MOVE = 0x4009;

// An open field of two alternating grass tiles in full light: nothing blocks sight, movement or shots.
MapFiles openField() {
    MapFiles map = MapFiles::blank(FIELD_SIZE, FIELD_SIZE);
    map.mapNumber = FIELD_MAP_NUMBER;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            map.rhombs[cell] = (31u << 16) | static_cast<uint32_t>((x + y) % 2);
            map.flags2[cell] = 1;
        }
    for (const char* name : LAND_TYPE_NAMES)
        map.landNames.emplace_back(name);
    return map;
}

MissionUnits armourPlatoons() {
    MissionUnits mission;
    const struct {
        uint8_t owner;
        int32_t row;
        uint8_t facing;
    } sides[] = {{0, NORTH_ROW, FACING_SOUTH}, {1, SOUTH_ROW, FACING_NORTH}};
    for (const auto& side : sides) {
        const auto squad = static_cast<uint8_t>(side.owner + 1);
        const MissionSoldierEntry soldier{
            .name = "rifleman", .squad = squad, .skillPercent = CREW_SKILL_PERCENT};
        int32_t column = FIRST_COLUMN;
        for (const ArmourCrew& vehicle : PLATOON) {
            mission.units.push_back(
                {.name = vehicle.kind,
                 .owner = side.owner,
                 .x = pixelOfCell(column),
                 .y = pixelOfCell(side.row),
                 .direction = side.facing,
                 .squad = squad,
                 .crew = std::vector<MissionSoldierEntry>(static_cast<size_t>(vehicle.crew), soldier)});
            column += COLUMN_SPACING;
        }
    }
    return mission;
}

// The field, its entry points and the platoons over a game folder the demo's writers made.
bool writeArmourMission(const std::string& folder, std::string& error) {
    const std::vector<EntryPointRecord> entries = {
        {.x0 = 18, .y0 = 3, .x1 = 22, .y1 = 10, .width = 8},
        {.x0 = 18, .y0 = FIELD_SIZE - 4, .x1 = 22, .y1 = FIELD_SIZE - 11, .width = 8}};
    return writeMapFiles(folder, openField(), {}, error) &&
           writeMisFlags(folder, entries, ExchangeCut::whole(), error) &&
           writeMissionUnits(folder, armourPlatoons(), ExchangeCut::whole(), ExchangeCut::whole(), error);
}

} // namespace

bool writeArmourFieldFolder(const std::string& folder, std::string& error) {
    return writeDemoFolder(folder, error) && writeArmourMission(folder, error);
}

bool writeArmourFieldNetworkFolder(const std::string& folder, const DemoNetworkSeats& seats,
                                   std::string& error) {
    return writeDemoNetworkFolder(folder, seats, error) && writeArmourMission(folder, error);
}

void sendLocalPlatoonToMeeting() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == Net::localPlayer && unit->isAlive())
            unit->state |= UNIT_SELECTED;
    (void)CommandQueue::pushSelectionPoint(COMMAND_MOVE, static_cast<uint16_t>(pixelOfCell(FIRST_COLUMN + 4)),
                                           static_cast<uint16_t>(pixelOfCell(MEETING_ROW)));
}
