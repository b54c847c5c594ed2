// The demo's machine-gun nests: each side's manned by one soldier of its side, with a supply crate
// within the three cells its gunner walks to; the one between the lines listed without a crew, so that
// it starts nobody's.
#include "tools/demo/demo_folder.h"
#include "tools/desc/enemy_kinds.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t CRATE_REACH = 3; // cells from the nest to a crate its gunner fetches from

bool at(const MissionUnitEntry& unit, DemoCell cell) {
    return unit.x / CELL == cell.x && unit.y / CELL == cell.y;
}

const MissionUnitEntry* unitAt(const MissionUnits& mission, const std::string& name, DemoCell cell) {
    const auto found =
        std::find_if(mission.units.begin(), mission.units.end(),
                     [&](const MissionUnitEntry& unit) { return unit.name == name && at(unit, cell); });
    return found == mission.units.end() ? nullptr : &*found;
}
} // namespace

TEST(DemoNests, EachSidesNestIsMannedWithACrateWithinReachAndTheThirdStartsEmpty) {
    const MissionUnits mission = demoMissionUnits();
    for (const DemoNest& nest : DEMO_NESTS) {
        SCOPED_TRACE(std::to_string(nest.cell.x) + "," + std::to_string(nest.cell.y));
        // The enemy's nest is its twin in its own paint; the free one keeps the first side's look.
        const MissionUnitEntry* unit =
            unitAt(mission, nest.owner == 1 ? enemyKindName("mgnest") : std::string("mgnest"), nest.cell);
        ASSERT_NE(unit, nullptr);
        EXPECT_TRUE(unit->passengers.empty());
        if (nest.owner == DEMO_NOBODY) {
            EXPECT_TRUE(unit->crew.empty());
            continue;
        }
        EXPECT_EQ(unit->owner, nest.owner);
        ASSERT_EQ(unit->crew.size(), 1u);
        const std::string prefix = nest.owner == 0 ? "" : INFANTRY_ENEMY_PREFIX;
        EXPECT_EQ(unit->crew[0].name, prefix + "rifleman");
        ASSERT_NE(unitAt(mission, "supply", nest.crate), nullptr);
        EXPECT_LE(std::max(std::abs(nest.crate.x - nest.cell.x), std::abs(nest.crate.y - nest.cell.y)),
                  CRATE_REACH);
    }
}
