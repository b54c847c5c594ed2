// A work order that reaches the lorry while it drives home, or as it rolls into its home cell, takes
// the lorry to the work: the way home is no goal of the work.
#include "game/kinds/transport/gruz_actions.h"
#include "game/units/move_goal.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "tests/game/kinds/gruz_world.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gruz_world;

constexpr int32_t START_X = 5;
constexpr int32_t HOME_X = 12;
constexpr int32_t CRATER_X = 8;
constexpr int32_t TICK_LIMIT = 600;

class GruzWorkGoalTest : public GruzWorld {};

TEST_F(GruzWorkGoalTest, ACraterOrderGivenOnTheWayHomeIsWorked) {
    const struct {
        const char* name;
        int32_t row;
        bool atHome; // the order comes as the lorry rolls into its home cell, before it stops there
    } cases[] = {{"on the way home", 4, false}, {"entering the home cell", 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MapCell start = map().at(START_X, c.row);
        const MapCell home = map().at(HOME_X, c.row);
        GruzUnit& lorry = makeLorry(gun_world::US, start);
        lorry.idle();
        // Its home another cell: the idle lorry drives there.
        lorry.orderPoint = packOrderPoint(static_cast<uint16_t>(home.x), static_cast<uint16_t>(home.y));
        const auto reached = [&] {
            if (c.atHome)
                return lorry.cellX == home.x;
            return lorry.cellX > start.x + 1;
        };
        for (int32_t i = 0; i < TICK_LIMIT && !reached(); ++i)
            runTicks(1);
        ASSERT_TRUE(reached());
        ASSERT_EQ(lorry.goal.kind, GOAL_KIND_POINT);

        const MapCell crater = map().at(CRATER_X, c.row + 2);
        mapGrid.cellMarks[cellIndex(crater.x, crater.y)] = 1;
        static_cast<void>(lorry.queueOrderAt(ORDER_FIXCRATER, static_cast<uint16_t>(crater.x * 32 + 8),
                                             static_cast<uint16_t>(crater.y * 32 + 8), nullptr));
        for (int32_t i = 0; i < TICK_LIMIT && hasCrater(crater.x, crater.y); ++i)
            runTicks(1);
        EXPECT_FALSE(hasCrater(crater.x, crater.y));
        EXPECT_EQ(lorry.ammo2, gw::AMMO2 - gw::FIXRAIL_COST);
        EXPECT_EQ(octagonalDistance(lorry.cellX - crater.x, lorry.cellY - crater.y), 1);
    }
}

} // namespace
