// The demo mission's logic fits its map and units: the enemy holds its river line with manned units
// and the player has none there at the start, so that the game is won only by crossing; every enemy
// group is steered in the zone its units stand in; and every phrase the scripts say is in the map's
// phrase table.
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr uint32_t LITERAL_BIT = 0x80000000u;
constexpr uint32_t OPCODE_SAY = 15;
constexpr uint32_t MODE_NONE = 0;

DemoCell cellOf(const MissionUnitEntry& unit) {
    return {unit.x / CELL, unit.y / CELL};
}

bool isCrate(const MissionUnitEntry& unit) {
    return unit.name == "supply";
}
} // namespace

TEST(DemoMissionLogic, TheEnemyHoldsItsRiverLineAndThePlayerHasNoOneThereAtTheStart) {
    int32_t enemyThere = 0;
    for (const MissionUnitEntry& unit : demoMissionUnits().units) {
        const DemoCell cell = cellOf(unit);
        if (demoZoneAt(cell.x, cell.y) != DEMO_RIVER_LINE_ZONE || isCrate(unit))
            continue;
        SCOPED_TRACE(unit.name + " at " + std::to_string(cell.x) + "," + std::to_string(cell.y));
        EXPECT_EQ(unit.owner, DEMO_ENEMY_OWNER);
        ++enemyThere;
    }
    EXPECT_GE(enemyThere, 2);
    // The river line lies on the south bank, next to the river and west of the bridge.
    EXPECT_EQ(demoZoneAt(DEMO_RIVER_LINE_END_X - 1, DEMO_RIVER_LINE_FIRST_ROW), DEMO_RIVER_LINE_ZONE);
    EXPECT_EQ(demoZoneAt(DEMO_RIVER_LINE_END_X, DEMO_RIVER_LINE_LAST_ROW), DEMO_SOUTH_ZONE);
    // Where it ends, the bridge's south end is a zone of its own, its mission point on the bridge.
    EXPECT_EQ(demoZoneAt(DEMO_RIVER_LINE_END_X, DEMO_RIVER_LINE_FIRST_ROW), DEMO_BRIDGE_END_ZONE);
    EXPECT_EQ(demoZoneAt(DEMO_BRIDGE_POINT_X, DEMO_BRIDGE_POINT_Y), DEMO_BRIDGE_END_ZONE);
    EXPECT_EQ(demoZoneAt(DEMO_BRIDGE_END_LAST_X + 1, DEMO_BRIDGE_END_FIRST_Y), DEMO_SOUTH_ZONE);
    ASSERT_EQ(demoMissionMap().misObjects.size(), 1u);
    EXPECT_EQ(demoMissionMap().misObjects[0].x, DEMO_BRIDGE_POINT_X);
    EXPECT_EQ(demoMissionMap().misObjects[0].y, DEMO_BRIDGE_POINT_Y);
    EXPECT_EQ(demoZoneAt(0, DEMO_RIVER_LINE_LAST_ROW + 1), DEMO_SOUTH_ZONE);
    EXPECT_EQ(demoZoneAt(0, 0), DEMO_NORTH_ZONE);
}

// Every enemy group but two holds the zone its units stand in: the guns are to be towed into the river
// line, and the plane unit flies its sorties against the north bank.
TEST(DemoMissionLogic, EveryEnemyGroupIsSteeredInTheZoneItsUnitsStandInButTheGunsAndThePlanes) {
    const std::vector<MisGroupRecord> groups = demoMissionGroups();
    ASSERT_EQ(groups.size(), MIS_GROUPS_RECORDS);
    std::set<uint8_t> enemyGroups;
    for (const MissionUnitEntry& unit : demoMissionUnits().units) {
        ASSERT_LT(unit.squad, groups.size()) << unit.name;
        const MisGroupRecord& group = groups[unit.squad];
        if (unit.owner != DEMO_ENEMY_OWNER) {
            // The player's groups are the player's to steer.
            EXPECT_EQ(group.modeWord, MODE_NONE) << unit.name << " of group " << int{unit.squad};
            continue;
        }
        const DemoCell cell = cellOf(unit);
        SCOPED_TRACE(unit.name + " of group " + std::to_string(unit.squad));
        EXPECT_NE(group.modeWord, MODE_NONE);
        if (unit.squad == DEMO_GROUP_GUNS + DEMO_ENEMY_OWNER) {
            EXPECT_EQ(group.zoneA, DEMO_RIVER_LINE_ZONE);
            EXPECT_NE(demoZoneAt(cell.x, cell.y), DEMO_RIVER_LINE_ZONE);
        } else if (unit.squad == DEMO_GROUP_PLANES + DEMO_ENEMY_OWNER) {
            EXPECT_EQ(group.zoneA, DEMO_NORTH_ZONE);
            EXPECT_EQ(group.zoneB, DEMO_NORTH_ZONE);
        } else {
            EXPECT_EQ(group.zoneA, demoZoneAt(cell.x, cell.y));
        }
        enemyGroups.insert(unit.squad);
    }
    EXPECT_GE(enemyGroups.size(), 8u);
}

TEST(DemoMissionLogic, EveryPhraseTheScriptsSayIsInThePhraseTable) {
    MissionScriptFile file;
    std::string error;
    ASSERT_TRUE(demoMissionScripts(DemoMissionTimes{}, file, error)) << error;
    ASSERT_EQ(file.slots.size(), static_cast<size_t>(DEMO_SCRIPT_COUNT));
    const size_t phrases = demoMissionMap().phrases.phrases.size();
    ASSERT_EQ(phrases, demoPhraseTexts().size());
    std::set<uint32_t> said;
    for (const MissionScriptSlot& slot : file.slots)
        for (size_t i = 1; i < slot.words.size(); ++i)
            if (slot.words[i] == OPCODE_SAY && (slot.words[i - 1] & LITERAL_BIT) != 0)
                said.insert(slot.words[i - 1] & ~LITERAL_BIT);
    EXPECT_EQ(said, (std::set<uint32_t>{DEMO_PHRASE_ORDERS, DEMO_PHRASE_WARNING, DEMO_PHRASE_LAST_WARNING,
                                       DEMO_PHRASE_REINFORCEMENTS, DEMO_PHRASE_TRAIN, DEMO_PHRASE_ENEMY_RETURNS}));
    for (uint32_t phrase : said)
        EXPECT_LT(phrase, phrases);
}
