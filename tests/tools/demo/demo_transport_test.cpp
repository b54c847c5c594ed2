// The demo's transport on each bank: a van ready to tow the side's anti-tank gun (the gun one cell
// straight behind it), an armoured carrier with a squad aboard, a jeep with riflemen aboard and a
// scout van, each manned by the side's own soldiers.
#include "tools/demo/demo_folder.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/desc/transport_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr double TURN = 2.0 * 3.14159265358979323846;

int32_t cellOf(int16_t pixel) {
    return pixel / CELL;
}

// The side's unit of a kind: the first side's own kind, the second side's twin in its paint.
const MissionUnitEntry* find(const MissionUnits& mission, const std::string& name, uint8_t owner) {
    const std::string kind = owner == 0 ? name : enemyKindName(name);
    for (const MissionUnitEntry& unit : mission.units)
        if (unit.name == kind && unit.owner == owner)
            return &unit;
    return nullptr;
}

std::string rifleman(uint8_t owner) {
    return std::string(owner == 0 ? "" : INFANTRY_ENEMY_PREFIX) + "rifleman";
}

// The direction 0..31 from one cell to another, 0 along +x turning toward +y.
int32_t directionBetween(const MissionUnitEntry& from, const MissionUnitEntry& to) {
    const double angle = std::atan2(cellOf(to.y) - cellOf(from.y), cellOf(to.x) - cellOf(from.x));
    return static_cast<int32_t>(std::lround(angle / TURN * 32 + 32)) % 32;
}

TEST(DemoTransport, EachSidesVanStandsReadyToTowItsAntiTankGun) {
    const MissionUnits mission = demoMissionUnits();
    for (uint8_t owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        const MissionUnitEntry* van = find(mission, "van", owner);
        const MissionUnitEntry* gun = find(mission, "pak", owner);
        ASSERT_NE(van, nullptr);
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(
            std::max(std::abs(cellOf(van->x) - cellOf(gun->x)), std::abs(cellOf(van->y) - cellOf(gun->y))),
            1);
        // Straight behind: the way from the gun to the van is the way the van faces.
        EXPECT_EQ(directionBetween(*gun, *van), van->direction);
        EXPECT_EQ(van->direction, DEMO_TOWING_VAN_DIRECTION);
        ASSERT_EQ(van->crew.size(), 1u);
        EXPECT_EQ(van->crew[0].name, rifleman(owner));
        EXPECT_TRUE(van->passengers.empty());
    }
}

TEST(DemoTransport, EachSideHasACarrierWithASquadAJeepWithRiflemenAndAScoutVan) {
    const MissionUnits mission = demoMissionUnits();
    for (uint8_t owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        const auto carrier =
            std::find_if(mission.units.begin(), mission.units.end(), [&](const MissionUnitEntry& u) {
                const std::string apc = owner == 0 ? "apc" : enemyArmourName("apc");
                return u.name == apc && u.owner == owner && !u.passengers.empty();
            });
        ASSERT_NE(carrier, mission.units.end());
        EXPECT_GE(carrier->passengers.size(), 4u);

        const MissionUnitEntry* jeep = find(mission, "jeep", owner);
        ASSERT_NE(jeep, nullptr);
        ASSERT_EQ(jeep->crew.size(), 1u);
        ASSERT_EQ(jeep->passengers.size(), 3u);
        for (const MissionSoldierEntry& passenger : jeep->passengers)
            EXPECT_EQ(passenger.name, rifleman(owner));

        const MissionUnitEntry* scout = find(mission, "scoutvan", owner);
        ASSERT_NE(scout, nullptr);
        ASSERT_EQ(scout->crew.size(), 1u);
        EXPECT_EQ(scout->crew[0].name, rifleman(owner));
        // On the side's own bank, away from the river.
        for (const MissionUnitEntry* unit : {jeep, scout}) {
            if (owner == 0) {
                EXPECT_LT(cellOf(unit->y), 28) << unit->name;
            } else {
                EXPECT_GT(cellOf(unit->y), 35) << unit->name;
            }
        }
    }
}

} // namespace

namespace {
constexpr uint32_t SITE_BITS = 0x00070000u; // cell flag bits 16-18: the pontoon site kind

TEST(DemoTransport, OneColumnOfTheRiverIsALineOfPontoonSitesAndNoOtherCellIs) {
    const MapFiles map = demoMissionMap();
    int32_t sites = 0;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const uint32_t kind = (map.flags[map.cell(x, y)] & SITE_BITS) >> 16;
            if (kind == 0)
                continue;
            ++sites;
            EXPECT_EQ(x, DEMO_PONTOON_X) << y;
            EXPECT_EQ(kind, DEMO_PONTOON_SITE_KIND) << x << "," << y;
            // Only water cells are sites.
            EXPECT_NE(map.obstacles[map.cell(x, y)], 0) << x << "," << y;
        }
    EXPECT_EQ(sites, 2) << "the river is two rows wide";
}
} // namespace

namespace {
TEST(DemoTransport, EachSideHasASupplyLorryAndARocketLorryMannedByItsOwnSoldiers) {
    const MissionUnits mission = demoMissionUnits();
    const struct {
        const char* name;
        size_t crew;
        DemoCell north, south;
    } kinds[] = {{"lorry", 1, DEMO_NORTH_LORRY, DEMO_SOUTH_LORRY},
                 {"katyusha", 2, DEMO_NORTH_ROCKETS, DEMO_SOUTH_ROCKETS}};
    for (const auto& kind : kinds)
        for (uint8_t owner = 0; owner < 2; ++owner) {
            SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(owner));
            const MissionUnitEntry* unit = find(mission, kind.name, owner);
            ASSERT_NE(unit, nullptr);
            const DemoCell cell = owner == 0 ? kind.north : kind.south;
            EXPECT_EQ(cellOf(unit->x), cell.x);
            EXPECT_EQ(cellOf(unit->y), cell.y);
            ASSERT_EQ(unit->crew.size(), kind.crew);
            for (const MissionSoldierEntry& member : unit->crew)
                EXPECT_EQ(member.name, rifleman(owner));
            // On the side's own bank, clear of every other unit.
            EXPECT_TRUE(owner == 0 ? cell.y < 28 : cell.y > 35);
            for (const MissionUnitEntry& other : mission.units)
                if (&other != unit) {
                    EXPECT_GE(
                        std::max(std::abs(cellOf(other.x) - cell.x), std::abs(cellOf(other.y) - cell.y)), 2)
                        << other.name;
                }
        }
}
} // namespace

namespace {
// A soldier of the demo's infantry squads, by the name the mission gives him on a side.
// A member of the bank's infantry squad, which stands in a row from its first column; a house squad
// may stand in the same row further along.
bool isSquadMember(const MissionUnitEntry& unit, uint8_t owner) {
    const std::string prefix = owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
    const int32_t column = cellOf(unit.x) - DEMO_SQUAD_FIRST_X;
    return column >= 0 && column < static_cast<int32_t>(std::size(DEMO_SQUAD)) &&
           std::any_of(std::begin(DEMO_SQUAD), std::end(DEMO_SQUAD),
                       [&](const char* member) { return unit.name == prefix + member; });
}

// The distance in cells by which the lorry's scan measures: the longer axis and half the shorter.
int32_t scanDistance(int32_t dx, int32_t dy) {
    const int32_t ax = std::abs(dx);
    const int32_t ay = std::abs(dy);
    return std::max(ax, ay) + std::min(ax, ay) / 2;
}

// The squads fire their rounds across the river: each side's supply lorry waits near enough to serve
// every member of its squad without leaving its home's reach, on free land of its own bank.
TEST(DemoTransport, EachSupplyLorryServesItsWholeSquadFromItsHome) {
    const MissionUnits mission = demoMissionUnits();
    const MapFiles map = demoMissionMap();
    const int32_t rows[] = {DEMO_SQUAD_NORTH_ROW, DEMO_SQUAD_SOUTH_ROW};
    for (uint8_t owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        const MissionUnitEntry* lorry = find(mission, "lorry", owner);
        ASSERT_NE(lorry, nullptr);
        const int32_t homeX = cellOf(lorry->x);
        const int32_t homeY = cellOf(lorry->y);
        EXPECT_EQ(map.obstacles[map.cell(homeX, homeY)], 0) << "the home point is open ground";
        size_t members = 0;
        for (const MissionUnitEntry& unit : mission.units) {
            if (unit.owner != owner || cellOf(unit.y) != rows[owner] || !isSquadMember(unit, owner))
                continue;
            ++members;
            EXPECT_LE(scanDistance(cellOf(unit.x) - homeX, cellOf(unit.y) - homeY), BASIC_LORRY_SCAN_RANGE)
                << unit.name << " at " << cellOf(unit.x) << "," << cellOf(unit.y);
        }
        EXPECT_EQ(members, std::size(DEMO_SQUAD));
    }
}
} // namespace
