// The demo's buildings: the farmhouses on both banks with a squad of their bank's side beside each,
// and a network of two portal gates on each bank, all on the map as houses.
#include "game/world/land/land_types.h"
#include "tools/demo/demo_folder.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t RIVER_FIRST_ROW = 31; // the north bank lies above it
constexpr int32_t FARM_CELLS = 2;       // a farmhouse's block is 2 by 2 cells

int32_t cellOf(int16_t pixel) {
    return pixel / CELL;
}

uint8_t bankOwner(const DemoCell& cell) {
    return cell.y < RIVER_FIRST_ROW ? 0 : 1;
}

bool insideFarm(const DemoCell& farm, int32_t x, int32_t y) {
    return x >= farm.x && x < farm.x + FARM_CELLS && y >= farm.y && y < farm.y + FARM_CELLS;
}

// The units standing next to the farmhouse's block (within one cell of it, not on it).
std::vector<const MissionUnitEntry*> besideFarm(const MissionUnits& mission, const DemoCell& farm) {
    std::vector<const MissionUnitEntry*> found;
    for (const MissionUnitEntry& unit : mission.units) {
        const int32_t x = cellOf(unit.x);
        const int32_t y = cellOf(unit.y);
        const bool near =
            x >= farm.x - 1 && x <= farm.x + FARM_CELLS && y >= farm.y - 1 && y <= farm.y + FARM_CELLS;
        if (near && !insideFarm(farm, x, y))
            found.push_back(&unit);
    }
    return found;
}

size_t squadSize(const MissionUnits& mission, uint8_t squad) {
    return static_cast<size_t>(
        std::count_if(mission.units.begin(), mission.units.end(),
                      [&](const MissionUnitEntry& unit) { return unit.squad == squad; }));
}

TEST(DemoHouses, EveryFarmhouseHasASquadOfItsBanksSideBesideIt) {
    const MissionUnits mission = demoMissionUnits();
    int32_t farms[2] = {};
    for (const DemoBuilding& building : DEMO_BUILDINGS) {
        if (building.type != DEMO_HOUSE_FARM)
            continue;
        SCOPED_TRACE(testing::Message() << building.cell.x << "," << building.cell.y);
        const uint8_t owner = bankOwner(building.cell);
        ++farms[owner];
        // Other units may stand by the farmhouse too: its squad is the one whose three members all do.
        std::map<uint8_t, std::vector<const MissionUnitEntry*>> bySquad;
        for (const MissionUnitEntry* unit : besideFarm(mission, building.cell))
            bySquad[unit->squad].push_back(unit);
        const auto found = std::find_if(bySquad.begin(), bySquad.end(), [&](const auto& entry) {
            return entry.second.size() == size_t{DEMO_HOUSE_SQUAD_SIZE} &&
                   squadSize(mission, entry.first) == size_t{DEMO_HOUSE_SQUAD_SIZE};
        });
        ASSERT_NE(found, bySquad.end()) << "no whole squad of three beside the farmhouse";
        const std::vector<const MissionUnitEntry*>& squad = found->second;
        const std::string rifleman = std::string(owner == 0 ? "" : INFANTRY_ENEMY_PREFIX) + "rifleman";
        for (const MissionUnitEntry* unit : squad) {
            EXPECT_EQ(unit->name, rifleman);
            EXPECT_EQ(unit->owner, owner);
        }
    }
    EXPECT_GE(farms[0], 1) << "a garrisonable house on the north bank";
    EXPECT_GE(farms[1], 1) << "and on the south bank";
}

TEST(DemoHouses, EachHouseSquadIsASquadOfItsOwnAddedAfterTheOtherUnits) {
    // The aeroplanes on the airfield and the carriers by the howitzers came after the house squads:
    // they stand last and keep the ids of everything before them.
    MissionUnits mission = demoMissionUnits();
    const auto cameLater = [](const std::string& name) {
        return name == DEMO_PLANE || name == enemyKindName(DEMO_PLANE) || name == "apc" ||
               name == enemyKindName("apc");
    };
    while (!mission.units.empty() && cameLater(mission.units.back().name))
        mission.units.pop_back();
    const size_t squads = std::size(DEMO_HOUSE_SQUADS);
    const size_t added = squads * DEMO_HOUSE_SQUAD_SIZE;
    ASSERT_GT(mission.units.size(), added);
    std::map<uint8_t, int32_t> members;
    const size_t first = mission.units.size() - added;
    for (size_t i = first; i < mission.units.size(); ++i)
        ++members[mission.units[i].squad];
    EXPECT_EQ(members.size(), squads);
    // No unit before them shares their squads.
    for (size_t i = 0; i < first; ++i)
        EXPECT_EQ(members.count(mission.units[i].squad), 0u) << mission.units[i].name;
}

TEST(DemoHouses, EachBankHasANetworkOfTwoPortalGates) {
    std::map<int32_t, std::vector<DemoCell>> networks;
    for (const DemoBuilding& building : DEMO_BUILDINGS)
        if (building.type != DEMO_HOUSE_FARM)
            networks[building.type].push_back(building.cell);
    ASSERT_EQ(networks.size(), 2u);
    std::vector<uint8_t> banks;
    for (const auto& [type, cells] : networks) {
        SCOPED_TRACE(type);
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(bankOwner(cells[0]), bankOwner(cells[1])) << "both gates of a network on one bank";
        banks.push_back(bankOwner(cells[0]));
    }
    EXPECT_NE(banks[0], banks[1]);
    EXPECT_LT(DEMO_GATE_GROUP, DEMO_DEPOT_GROUP);
    EXPECT_GE(DEMO_GATE_GROUP, 6) << "a portal";
    EXPECT_GE(DEMO_DEPOT_GROUP, 10) << "a portal that takes vehicles";
}

TEST(DemoHouses, TheMapHoldsEveryBuildingAsAHouseAndNoUnitStandsInOne) {
    const MapFiles map = demoMissionMap();
    for (const DemoBuilding& building : DEMO_BUILDINGS) {
        SCOPED_TRACE(testing::Message() << building.cell.x << "," << building.cell.y);
        const auto object = std::find_if(map.objects.begin(), map.objects.end(), [&](const auto& record) {
            return record.type == LAND_DOM && record.x == building.cell.x * CELL &&
                   record.y == building.cell.y * CELL;
        });
        ASSERT_NE(object, map.objects.end());
        EXPECT_EQ(object->subType, building.type);
    }
    for (const MissionUnitEntry& unit : demoMissionUnits().units)
        for (const DemoBuilding& building : DEMO_BUILDINGS)
            EXPECT_FALSE(insideFarm(building.cell, cellOf(unit.x), cellOf(unit.y)))
                << unit.name << " at " << cellOf(unit.x) << "," << cellOf(unit.y);
}

} // namespace
