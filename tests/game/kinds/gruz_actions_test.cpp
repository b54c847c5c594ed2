// What the lorry offers the interface and answers the group commands: its stocks decide what it can
// do, the obstacle spot test, and what its actions cost.
#include "game/kinds/transport/gruz_actions.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "tests/game/kinds/gruz_world.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gruz_world;

// Sets up lorries, guns, craters and blocked cells on the fixture grid and checks the answers of
// the lorry's action methods against tables or hand-worked costs. The same lorry usually serves a
// whole test, so each case sets the stocks, timers or visibility it depends on. Listing,
// permission, cost and click handling are asked separately because they can answer differently for
// the same state. Changes to the shared grid in the obstacle test are undone after each check, so
// that each one is judged alone.
class GruzActionsTest : public GruzWorld {};

TEST_F(GruzActionsTest, EmptyStocksOfferNothingTheyWouldSpend) {
    const MapCell home = map().at(5, 5);
    const MapCell crater = map().at(8, 5);
    mapGrid.cellMarks[cellIndex(crater.x, crater.y)] = 1; // a crater in quarter 0
    // The supply column follows ammo1, the others ammo2. With ammo2 at 5 obstacle 1 and the crater
    // are affordable, while obstacle 2 and the pontoon are not; bridge repair is still offered
    // there and drops out only in the row with 0.
    const struct {
        const char* name;
        uint16_t ammo1, ammo2;
        bool supply, bridge, ez1, ez2, pontoon, fillCrater;
    } cases[] = {
        {"full", gw::AMMO1, gw::AMMO2, true, true, true, true, true, true},
        {"no supply stock", 0, gw::AMMO2, false, true, true, true, true, true},
        {"no engineering stock", gw::AMMO1, 0, true, false, false, false, false, false},
        {"enough for obstacle 1 and craters only", gw::AMMO1, 5, true, true, true, false, false, true},
    };
    GruzUnit& lorry = makeLorry(gun_world::US, home);
    for (const auto& c : cases) {
        lorry.ammo1 = c.ammo1;
        lorry.ammo2 = c.ammo2;
        // Starts empty for each row, so no command carries over from the row before.
        FlagSet96 offered{};
        lorry.listActions(offered);
        EXPECT_EQ(lorry.canDoAction(GRUZ_ACTION_SUPPLY, 0, 0, nullptr) == ACTION_POSSIBLE, c.supply)
            << c.name;
        // Unlike the other commands, supply is offered in every row, even with ammo1 at 0; the
        // stock decides only whether canDoAction allows it.
        EXPECT_TRUE(offered.has(COMMAND_CODE_SUPPLY)) << c.name;
        EXPECT_EQ(offered.has(COMMAND_CODE_FIX_BRIDGE), c.bridge) << c.name;
        EXPECT_EQ(offered.has(COMMAND_CODE_BUILD_EZ1), c.ez1) << c.name;
        EXPECT_EQ(offered.has(COMMAND_CODE_BUILD_EZ2), c.ez2) << c.name;
        EXPECT_EQ(offered.has(COMMAND_CODE_BUILD_PONTOON), c.pontoon) << c.name;
        EXPECT_EQ(offered.has(COMMAND_CODE_FIX_CRATER), c.fillCrater) << c.name;
        const int32_t spotX = centreX(map().at(10, 10));
        const int32_t spotY = centreY(map().at(10, 10));
        // The value 0 selects the obstacle whose affordability is in the ez1 column. The spot is
        // open ground, so only the stock can refuse it.
        EXPECT_EQ(lorry.canDoAction(GRUZ_ACTION_BUILD, spotX, spotY, ActionTarget::ofValue(0)) ==
                      ACTION_POSSIBLE,
                  c.ez1)
            << c.name;
        EXPECT_EQ(lorry.canDoAction(GRUZ_ACTION_FIX_CRATER, centreX(crater), centreY(crater), nullptr) ==
                      ACTION_POSSIBLE,
                  c.fillCrater)
            << c.name;
    }
}

// The point's quarter q (bit 4 of x + 2 x bit 4 of y) picks, for each diagonal neighbour, the blocked
// quarters of that neighbour that forbid the obstacle.
TEST_F(GruzActionsTest, ObstacleSpotHonoursTheDiagonalMaskOfThePointsQuarter) {
    const MapCell cell = map().at(10, 8);
    // Numbered like the quarters: bit 0 of the index means right, bit 1 means down.
    constexpr int32_t DIAGONAL[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Indexed by the point's quarter, then by the diagonal. MASK[0][1] is 4, so for a point in
    // quarter 0 the neighbour at (1, -1) forbids the obstacle with bit 4, while its bits 1, 2 and
    // 8 leave the spot free.
    constexpr uint32_t MASK[4][4] = {{1, 4, 2, 1}, {8, 2, 2, 1}, {8, 4, 4, 1}, {8, 4, 2, 8}};
    for (int32_t q = 0; q < 4; ++q) {
        // Offset 20 has bit 4 set and offset 4 has not, so q comes back out of the pixel. For q 3
        // the point is (340, 276): both have bit 4 set, giving 1 + 2.
        const int32_t px = cell.x * 32 + ((q & 1) != 0 ? 20 : 4);
        const int32_t py = cell.y * 32 + ((q & 2) != 0 ? 20 : 4);
        // The spot must be free to begin with, or a refusal below would prove nothing about the
        // bit being tried.
        ASSERT_TRUE(gruzObstacleSpotIsFree(px, py)) << q;
        for (int32_t i = 0; i < 4; ++i)
            for (uint32_t bit = 1; bit <= 8; bit <<= 1) {
                uint32_t& flags =
                    mapGrid.cellFlags[cellIndex(cell.x + DIAGONAL[i][0], cell.y + DIAGONAL[i][1])];
                const uint32_t before = flags;
                flags |= bit;
                EXPECT_EQ(gruzObstacleSpotIsFree(px, py), (MASK[q][i] & bit) == 0)
                    << "quarter " << q << " diagonal " << i << " bit " << bit;
                // Restored before the next bit, so each of the 64 combinations is tried with a
                // single added bit.
                flags = before;
            }
    }
    // Any blocked quarter on the cell or an edge neighbour forbids it, as a fence post or a bridge does.
    const int32_t px = centreX(cell);
    const int32_t py = centreY(cell);
    for (const auto& [dx, dy] :
         {std::pair{0, 0}, std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        uint32_t& flags = mapGrid.cellFlags[cellIndex(cell.x + dx, cell.y + dy)];
        const uint32_t before = flags;
        flags |= 8;
        EXPECT_FALSE(gruzObstacleSpotIsFree(px, py)) << dx << "," << dy;
        flags = before;
    }
    // A barrier and a building each forbid the spot without any quarter bit being set. Each is
    // removed before the next check, and the last line shows that the spot is free again.
    mapGrid.cellFlags[cellIndex(cell.x, cell.y)] |= CELL_BARRIER;
    EXPECT_FALSE(gruzObstacleSpotIsFree(px, py));
    mapGrid.cellFlags[cellIndex(cell.x, cell.y)] &= ~CELL_BARRIER;
    mapGrid.cellBuildings[cellIndex(cell.x, cell.y)] = 1;
    EXPECT_FALSE(gruzObstacleSpotIsFree(px, py));
    mapGrid.cellBuildings[cellIndex(cell.x, cell.y)] = 0;
    EXPECT_TRUE(gruzObstacleSpotIsFree(px, py));
}

TEST_F(GruzActionsTest, SupplyCostsTheDriveOnlyForAUnitStandingIdle) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, map().at(9, 5));
    gun.ammo1 = 0;
    gun.fireTimer.timer = 0;         // not reloading
    const int32_t distance = 4 * 32; // pixels, along a row
    int32_t priority = 0;
    // The gun must need rounds before a cost makes sense; otherwise the first cost check would
    // fail for another reason.
    ASSERT_EQ(gun.supplyNeed(&lorry, priority), 3);
    ASSERT_EQ(lorry.skillValue(gruzDesc().moveSpeed.base, gruzDesc().moveSpeed.spread), gw::MOVE_SPEED);
    // 4 cells are 128 pixels, so the cost is 32768 / MOVE_SPEED in whole numbers. The assertion
    // above makes sure that the lorry's skill leaves its speed at exactly that value.
    EXPECT_EQ(lorry.actionCost(GRUZ_ACTION_SUPPLY, 0, 0, &gun, false), distance * 256 / gw::MOVE_SPEED);
    // Queued behind a busy order and one waiting order.
    lorry.order = ORDER_MOVE;
    static_cast<void>(lorry.queueOrderAt(ORDER_MOVE, 100, 100, nullptr));
    // With the last argument true, the orders ahead count too: the running one and the waiting one
    // together add 1500 to the drive.
    EXPECT_EQ(lorry.actionCost(GRUZ_ACTION_SUPPLY, 0, 0, &gun, true),
              distance * 256 / gw::MOVE_SPEED + 1000 + 500);
    // Busy (reloading): it needs something but not now.
    gun.fireTimer.timer = 50;
    // ammo1 is still 0, so the timer alone turns the cost into an impossible one.
    EXPECT_EQ(lorry.actionCost(GRUZ_ACTION_SUPPLY, 0, 0, &gun, false), ACTION_COST_IMPOSSIBLE);
    // Nothing to give.
    gun.fireTimer.timer = 0;
    // Now the gun is idle again but has its rounds, which makes the supply impossible rather than
    // free.
    gun.ammo1 = gun_world::AMMO1;
    EXPECT_EQ(lorry.actionCost(GRUZ_ACTION_SUPPLY, 0, 0, &gun, false), ACTION_COST_IMPOSSIBLE);
}

} // namespace

namespace {

// A click: a crater comes first, then a unit of ours or an ally's that needs something, then ground.
TEST_F(GruzActionsTest, AClickIsACraterASupplyOrAMove) {
    GruzUnit& lorry = makeLorry(gun_world::US, map().at(5, 5));
    GunUnit& ours = makeBareGun(GunType::ATG, gun_world::US, map().at(8, 5));
    ours.ammo1 = 0;
    // All eight bits are set, so our side sees the gun whichever bit is its own.
    ours.seenBy = 0xFF;
    GunUnit& theirs = makeBareGun(GunType::ATG, gun_world::THEM, map().at(8, 8));
    // As empty and as visible as our gun, so only its side can turn the click into a move.
    theirs.ammo1 = 0;
    theirs.seenBy = 0xFF;
    const MapCell crater = map().at(10, 10);
    mapGrid.cellMarks[cellIndex(crater.x, crater.y)] = 1;
    const struct {
        const char* name;
        int32_t x, y;
        Unit* clicked;
        int32_t answer;
    } cases[] = {
        {"a crater", centreX(crater), centreY(crater), nullptr, GRUZ_ACTION_FIX_CRATER},
        {"our gun without rounds", centreX(map().at(8, 5)), centreY(map().at(8, 5)), &ours,
         GRUZ_ACTION_SUPPLY},
        {"an enemy gun", centreX(map().at(8, 8)), centreY(map().at(8, 8)), &theirs, ACTION_MOVE},
        {"open ground", centreX(map().at(12, 3)), centreY(map().at(12, 3)), nullptr, ACTION_MOVE},
    };
    for (const auto& c : cases) {
        TargetQuery query;
        query.x = static_cast<int16_t>(c.x);
        query.y = static_cast<int16_t>(c.y);
        query.target = c.clicked;
        EXPECT_EQ(lorry.classifyTarget(query), c.answer) << c.name;
        // Performs the expected action rather than the one classifyTarget returned, so a wrong
        // classification does not hide the result of this call.
        EXPECT_EQ(lorry.performOnTarget(query, c.answer), ACTION_POSSIBLE) << c.name;
    }
    // A unit our side does not see is no one to serve.
    ours.seenBy = 0;
    TargetQuery query;
    query.x = static_cast<int16_t>(centreX(map().at(8, 5)));
    query.y = static_cast<int16_t>(centreY(map().at(8, 5)));
    // The same click as on our gun in the table, with the unit still passed as target; only its
    // visibility has changed.
    query.target = &ours;
    EXPECT_EQ(lorry.classifyTarget(query), ACTION_MOVE);
    // Naming the supply directly does not get round the visibility test: performOnTarget refuses
    // it too.
    EXPECT_EQ(lorry.performOnTarget(query, GRUZ_ACTION_SUPPLY), ACTION_IMPOSSIBLE);
}

} // namespace
