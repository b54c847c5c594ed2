// The demo's gun lines: on each bank an anti-tank gun, a howitzer and an anti-aircraft gun with a crew
// of two of the side's own soldiers, behind the bridge, facing the other bank, clear of the river, the
// bridge's approach, the map's objects and the other units, and out of the enemy's sight at the start.
#include "tools/demo/demo_folder.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t RIVER_FIRST_ROW = 31;
constexpr int32_t RIVER_LAST_ROW = 32;
constexpr int32_t BRIDGE_X = 36;
// A crew's sight at the start reaches at most this many cells (a rifleman's at the demo's skill, with
// the bonus of the local player's guns).
constexpr double CREW_SIGHT = 10.0;

// The kind a side's units of a type are: the first side's own, the second side's twin in its paint.
std::string kindOf(uint8_t owner, const char* type) {
    return owner == 0 ? std::string(type) : enemyKindName(type);
}

bool isGun(const MissionUnitEntry& unit) {
    return std::find_if(DEMO_GUNS.begin(), DEMO_GUNS.end(), [&](const char* name) {
               return unit.name == kindOf(unit.owner, name);
           }) != DEMO_GUNS.end();
}

int32_t cellOf(int16_t pixel) {
    return pixel / CELL;
}

double distance(const MissionUnitEntry& a, const MissionUnitEntry& b) {
    return std::hypot(cellOf(a.x) - cellOf(b.x), cellOf(a.y) - cellOf(b.y));
}

int32_t chebyshev(const MissionUnitEntry& a, const MissionUnitEntry& b) {
    return std::max(std::abs(cellOf(a.x) - cellOf(b.x)), std::abs(cellOf(a.y) - cellOf(b.y)));
}

TEST(DemoGuns, EachBankHasEveryGunKindWithACrewOfItsOwnSide) {
    const MissionUnits mission = demoMissionUnits();
    for (uint8_t owner = 0; owner < 2; ++owner) {
        SCOPED_TRACE(owner);
        std::vector<std::string> kinds;
        for (const MissionUnitEntry& unit : mission.units) {
            if (!isGun(unit) || unit.owner != owner)
                continue;
            kinds.push_back(unit.name);
            ASSERT_EQ(unit.crew.size(), 2u) << unit.name;
            const std::string soldier = std::string(owner == 0 ? "" : INFANTRY_ENEMY_PREFIX) + "rifleman";
            for (const MissionSoldierEntry& member : unit.crew) {
                EXPECT_EQ(member.name, soldier) << unit.name;
                EXPECT_GT(member.healthPercent, 0) << unit.name;
            }
            EXPECT_TRUE(unit.passengers.empty()) << unit.name;
            // Facing the other bank: south for the north bank's guns, north for the south bank's.
            EXPECT_EQ(unit.direction, owner == 0 ? 8 : 24) << unit.name;
            const int32_t row = cellOf(unit.y);
            if (owner == 0) {
                EXPECT_LT(row, RIVER_FIRST_ROW - 2) << unit.name;
            } else {
                EXPECT_GT(row, RIVER_LAST_ROW + 2) << unit.name;
            }
            // Behind the bridge, off its approach.
            EXPECT_LE(std::abs(cellOf(unit.x) - BRIDGE_X), 6) << unit.name;
            EXPECT_NE(cellOf(unit.x), BRIDGE_X) << unit.name;
        }
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::string>{kindOf(owner, "flak"), kindOf(owner, "howitzer"),
                                                   kindOf(owner, "pak")}));
    }
}

TEST(DemoGuns, GunsStandClearOfTheOtherUnitsTheMapsObjectsAndTheEnemysSight) {
    const MissionUnits mission = demoMissionUnits();
    const MapFiles map = demoMissionMap();
    for (const MissionUnitEntry& gun : mission.units) {
        if (!isGun(gun))
            continue;
        SCOPED_TRACE(gun.name + " of " + std::to_string(gun.owner));
        for (const MissionUnitEntry& other : mission.units) {
            if (&other == &gun)
                continue;
            // A cell of room all round for the crew figures and for turning; only the side's van
            // that stands ready to tow the anti-tank gun comes closer.
            const bool tower = gun.name == kindOf(gun.owner, "pak") &&
                               other.name == kindOf(other.owner, "van") && other.owner == gun.owner;
            if (!tower) {
                EXPECT_GE(chebyshev(gun, other), 2) << other.name;
            }
            if (other.owner != gun.owner && other.owner < 2) {
                EXPECT_GT(distance(gun, other), CREW_SIGHT) << other.name;
            }
        }
        for (const LandObjectRecord& object : map.objects) {
            const int32_t dx = static_cast<int32_t>(object.x) / CELL - cellOf(gun.x);
            const int32_t dy = static_cast<int32_t>(object.y) / CELL - cellOf(gun.y);
            EXPECT_GT(std::max(std::abs(dx), std::abs(dy)), 1) << "object of type " << int{object.type};
        }
    }
}

} // namespace
