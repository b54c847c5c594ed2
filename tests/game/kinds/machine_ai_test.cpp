// The emplacement's computer-player think on an emplacement battlefield of 20 x 10 cells: whether the
// gunner stays or gets out (to a cell drawn around the emplacement, checked against the tests' model of
// the synchronised generator) for each mode of his group, standing in the zones or not. Zone 5 is the
// left corner of the map (columns and rows 0..4), zone 6 the right one (columns 15..19).
#include "tests/game/kinds/machine_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "tests/game/ai/generator_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

namespace mw = machine_world;
using namespace vehicle_ai;

constexpr uint8_t GUNNER_GROUP = 11;
constexpr uint8_t NEST_GROUP = 12;
constexpr uint8_t LEADER_GROUP = 13;
constexpr uint8_t MODE_NONE = 0;
constexpr uint32_t NO_FOREIGN_GUNS = 1u << 7;
constexpr int32_t LEAVE_RADIUS = 1;
constexpr int32_t DECIDE = 3;
constexpr int32_t WAIT_LEADER = 5; // the fixed "ai_soldwaittozonemove" of these tests

const MapCell IN_ZONE5 = TextMap::at(2, 2);
const MapCell OUTSIDE = TextMap::at(9, 7);

std::vector<MapCell> exitsOf(const Unit& unit) {
    std::vector<MapCell> exits;
    for (const OrderQueueNode& node : queuedOrders(unit))
        if (node.order == ORDER_UNLOAD)
            exits.push_back(orderCell(node));
    return exits;
}

class MachineAiTest : public MachineWorld {
  protected:
    MachineAiTest()
        : MachineWorld({"....................", "....................", "....................",
                        "....................", "....................", "....................",
                        "....................", "....................", "....................",
                        "...................."}) {
        miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_TO_ZONE_MOVE] = {WAIT_LEADER, 0};
    }

    // A fresh battle: an emplacement of the computer's side on the cell, its gunner of the gunner's
    // group in `mode` (zones 5 and 6), the emplacement itself of `nestGroup`.
    MachineUnit& nestAt(MapCell cell, uint8_t mode, uint32_t flags, uint8_t nestGroup) {
        takeEveryUnitOffTheMap();
        restartUnits();
        resetMissionGroups();
        MissionGroup& group = g_missionGroups[GUNNER_GROUP];
        group.reset();
        group.mode = mode;
        group.flags = flags;
        group.zones[0] = ZONE;
        group.zones[1] = OTHER_ZONE;
        group.leaderGroups[0] = LEADER_GROUP;
        group.leaderGroups[1] = LEADER_GROUP;
        MachineUnit& nest = makeNest(mw::THEM, cell, true);
        nest.gunner.squad = GUNNER_GROUP;
        nest.squad = nestGroup;
        nest.order = ORDER_STOP;
        g_orderPool.clear(nest.orderQueue);
        nest.waitLeader = 0;
        return nest;
    }

    // Every phase of one 16-tick cycle; the generator's state before the first think that queued an
    // exit, if any did.
    static std::optional<uint32_t> thinkOnePeriod(MachineUnit& nest) {
        for (int32_t phase = 0; phase < 16; ++phase) {
            const uint32_t before = syncRandom;
            nest.aiTick(phase);
            if (!exitsOf(nest).empty())
                return before;
        }
        return std::nullopt;
    }

    ThinkSetting setting_;
};

struct StayCase {
    const char* name;
    uint8_t mode;
    MapCell cell;
    uint32_t flags;
    bool ownNest; // the emplacement belongs to the gunner's group
    bool stays;
};

TEST_F(MachineAiTest, TheGunnerStaysWhereHisGroupsModeWantsHim) {
    const StayCase cases[] = {
        {"holding the zones, inside", GROUP_MODE_HOLD_ZONES, IN_ZONE5, 0, false, true},
        {"holding the zones, outside", GROUP_MODE_HOLD_ZONES, OUTSIDE, 0, false, false},
        {"holding one zone, outside it: kept anywhere", GROUP_MODE_HOLD_ZONE, OUTSIDE, 0, false, true},
        {"holding one zone, inside", GROUP_MODE_HOLD_ZONE, IN_ZONE5, 0, false, true},
        {"holding one zone, the group's own nest under bit 7", GROUP_MODE_HOLD_ZONE, OUTSIDE, NO_FOREIGN_GUNS,
         true, true},
        {"holding one zone, another group's nest under bit 7", GROUP_MODE_HOLD_ZONE, IN_ZONE5,
         NO_FOREIGN_GUNS, false, false},
        {"a mode no emplacement answers", MODE_NONE, IN_ZONE5, 0, true, false},
        {"escorting without a leader, inside", GROUP_MODE_ESCORT, IN_ZONE5, 0, false, true},
        {"escorting without a leader, outside", GROUP_MODE_ESCORT, OUTSIDE, 0, false, false},
    };
    for (const StayCase& c : cases) {
        SCOPED_TRACE(c.name);
        MachineUnit& nest = nestAt(c.cell, c.mode, c.flags, c.ownNest ? GUNNER_GROUP : NEST_GROUP);
        const std::optional<uint32_t> before = thinkOnePeriod(nest);
        if (c.stays) {
            EXPECT_FALSE(before.has_value());
            EXPECT_TRUE(nest.hasGunner());
        } else {
            ASSERT_TRUE(before.has_value());
            // The gunner's exit is the first draw of the think that sends him out.
            EXPECT_EQ(exitsOf(nest), std::vector<MapCell>{GeneratorModel{*before}.near(
                                         {nest.cellX, nest.cellY}, LEAVE_RADIUS)});
        }
    }
}

TEST_F(MachineAiTest, ABusyEmplacementOrOneWithoutGunnerDoesNotThink) {
    MachineUnit& busy = nestAt(OUTSIDE, MODE_NONE, 0, NEST_GROUP);
    busy.order = ORDER_ATTACK_GROUND;
    const uint32_t before = syncRandom;
    EXPECT_FALSE(thinkOnePeriod(busy).has_value());
    busy.order = ORDER_STOP;
    busy.gunner.clear();
    EXPECT_FALSE(thinkOnePeriod(busy).has_value());
    EXPECT_EQ(syncRandom, before);
}

TEST_F(MachineAiTest, AnEscortingGunnerStaysWithinEightCellsOfHisLeader) {
    MachineUnit& nest = nestAt(OUTSIDE, GROUP_MODE_ESCORT, 0, NEST_GROUP);
    Unit& leader = makeSoldier(mw::THEM, TextMap::at(9, 3));
    leader.squad = LEADER_GROUP;
    leader.seenBy = 0xFF;
    // The choice waits for the decision phase: until then the gunner, outside the zones, leaves.
    GeneratorModel model{syncRandom};
    nest.aiTick(DECIDE);
    (void)model.r15(); // the countdown
    (void)model.r15(); // the choice among one candidate
    EXPECT_EQ(syncRandom, model.state);
    EXPECT_EQ(nest.waitLeader, WAIT_LEADER);
    ASSERT_EQ(nest.aiUnit, &leader);
    EXPECT_TRUE(exitsOf(nest).empty()) << "four cells from his leader";
    leader.setCell(leader.cellX + 7, leader.cellY - 1); // 7 + 5 / 2 = 9 cells away
    const uint32_t before = syncRandom;
    nest.aiTick(0);
    EXPECT_EQ(exitsOf(nest), std::vector<MapCell>{GeneratorModel{before}.near({nest.cellX, nest.cellY}, 1)});
}

} // namespace
