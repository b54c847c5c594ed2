// What the rocket lorry offers the interface: its commands, what a click means, whether it can fire at
// or drive to a point, and what a salvo costs it for the group commands' choice.
#include "tests/game/kinds/katya_world.h"

#include "game/flow/command_queue.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/view/interface/interface_state.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace gw = gun_world;
namespace kw = katya_world;

// The third answer beside possible and impossible: the point is too far, but the lorry can drive
// nearer and then fire.
constexpr int32_t CLOSE_IN = 1;

class KatyaActionsTest : public KatyaWorld {
  protected:
    // The modifier keys are static state shared by all tests, so they are released even when a
    // test leaves early.
    ~KatyaActionsTest() override { InterfaceState::setModifierKeys(0); }

    // Sets the progress and the flag together, so the lorry counts as raised at once without
    // running the ticks of its deployment.
    static void raise(KatyaUnit& lorry) {
        lorry.deployProgress = KATYA_DEPLOYED_FULLY;
        lorry.deployed = 1;
    }
};

TEST_F(KatyaActionsTest, TheSalvoAnswerFollowsDeadZoneRangeAndAmmunition) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    struct Case {
        int32_t distance;
        int32_t answer;
    };
    // Both limits belong to the firing zone: exactly DEAD_ZONE and exactly RANGE may fire, and one
    // pixel outside them changes the answer. The points lie on the lorry's own row, so the x
    // offset is the full distance.
    for (const Case& c : {Case{kw::DEAD_ZONE - 1, ACTION_IMPOSSIBLE}, Case{kw::DEAD_ZONE, ACTION_POSSIBLE},
                          Case{kw::RANGE, ACTION_POSSIBLE}, Case{kw::RANGE + 1, CLOSE_IN}}) {
        EXPECT_EQ(
            lorry.canDoAction(ACTION_ROCKET_SALVO, lorry.pixelX() + c.distance, lorry.pixelY(), nullptr),
            c.answer)
            << c.distance;
    }
    // The distance of 200 is inside the firing zone, which leaves the empty ammunition as the only
    // reason to refuse.
    lorry.ammo1 = 0;
    EXPECT_EQ(lorry.canDoAction(ACTION_ROCKET_SALVO, lorry.pixelX() + 200, lorry.pixelY(), nullptr),
              ACTION_IMPOSSIBLE);
}

TEST_F(KatyaActionsTest, ARaisedLorryIsNotSentToDrive) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    const int32_t x = lorry.pixelX() + 64;
    EXPECT_EQ(lorry.canDoAction(ACTION_MOVE, x, lorry.pixelY(), nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(offered(lorry),
              (std::set<int32_t>{COMMAND_CODE_STOP, COMMAND_CODE_MOVE, COMMAND_CODE_ROCKET_SALVO}));
    raise(lorry);
    EXPECT_EQ(lorry.canDoAction(ACTION_MOVE, x, lorry.pixelY(), nullptr), ACTION_IMPOSSIBLE);
    // Performing the move must refuse just as the query does, because a command can reach the
    // lorry without the query being asked first.
    EXPECT_EQ(lorry.performOnTarget({static_cast<int16_t>(x), static_cast<int16_t>(lorry.pixelY()), nullptr},
                                    ACTION_MOVE),
              ACTION_IMPOSSIBLE);
    EXPECT_EQ(offered(lorry), (std::set<int32_t>{COMMAND_CODE_STOP, COMMAND_CODE_ROCKET_SALVO}));
    // Being raised already took away the move, so losing the salvo as well leaves only the stop.
    lorry.ammo1 = 0;
    EXPECT_EQ(offered(lorry), (std::set<int32_t>{COMMAND_CODE_STOP}));
}

TEST_F(KatyaActionsTest, AClickDrivesFiresWithAltAndMeansNothingNearTheEdge) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    const MapCell inside = TextMap::at(12, 8);
    // The casts are required: braces do not allow an int32_t variable to narrow silently to the
    // query's 16-bit coordinates.
    const TargetQuery click{static_cast<int16_t>(centreX(inside)), static_cast<int16_t>(centreY(inside)),
                            nullptr};
    EXPECT_EQ(lorry.classifyTarget(click), ACTION_MOVE);
    // A copy of the same point, so the modifier alone turns the drive into a salvo.
    TargetQuery withAlt = click;
    withAlt.modifiers = MODIFIER_ALT;
    EXPECT_EQ(lorry.classifyTarget(withAlt), ACTION_ROCKET_SALVO);
    // The click's own keys count, never the keys this machine holds now: a command runs alike on every
    // peer.
    InterfaceState::setModifierKeys(MODIFIER_ALT);
    EXPECT_EQ(lorry.classifyTarget(click), ACTION_MOVE);
    InterfaceState::setModifierKeys(0);
    // x is 3 * 32 + 15 = 111, which falls in column 3 near the left edge. The row is that of the
    // valid click, so the column alone makes the click mean nothing.
    const TargetQuery edge{static_cast<int16_t>(3 * 32 + 15), static_cast<int16_t>(centreY(inside)), nullptr};
    EXPECT_EQ(lorry.classifyTarget(edge), 0);
    EXPECT_EQ(lorry.performOnTarget(edge, ACTION_ROCKET_SALVO), ACTION_IMPOSSIBLE);
}

TEST_F(KatyaActionsTest, AClickedPointIsFiredAtNowAfterClosingInOrNotAtAll) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(5, 8));
    struct Case {
        int32_t distance;
        int32_t answer;
    };
    // One lorry takes all the clicks without being reset, so each answer has to come from the
    // distance and not from the order a previous click left behind.
    for (const Case& c : {Case{kw::DEAD_ZONE - 1, ACTION_IMPOSSIBLE}, Case{kw::DEAD_ZONE, ACTION_POSSIBLE},
                          Case{kw::RANGE + 1, CLOSE_IN}}) {
        const TargetQuery click{static_cast<int16_t>(lorry.pixelX() + c.distance),
                                static_cast<int16_t>(lorry.pixelY()), nullptr};
        EXPECT_EQ(lorry.performOnTarget(click, ACTION_ROCKET_SALVO), c.answer) << c.distance;
    }
}

TEST_F(KatyaActionsTest, ASalvoCostsByTheOrderInHandAndTheWayToDrive) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    const int32_t y = lorry.pixelY();
    const int32_t inRange = lorry.pixelX() + 200;
    // A speed of 512 in 1/256 pixel a tick is 2 pixels a tick, so the 100 pixels beyond range add
    // the 50 ticks of driving to the cost.
    const int32_t beyond = lorry.pixelX() + kw::RANGE + 100; // 100 pixels x 256 / 512 = 50 more
    struct Case {
        UnitOrder order;
        bool raised;
        int32_t base;
    };
    // An idle lorry costs nothing extra, raised or not. A running salvo costs 10000, and a move
    // costs 500 with the launcher down but 10000 with it raised.
    for (const Case& c :
         {Case{ORDER_STOP, false, 0}, Case{ORDER_SALVO, false, 10000}, Case{ORDER_MOVE, false, 500},
          Case{ORDER_MOVE, true, 10000}, Case{ORDER_STOP, true, 0}}) {
        lorry.order = c.order;
        lorry.deployed = c.raised ? 1 : 0;
        EXPECT_EQ(lorry.actionCost(ACTION_ROCKET_SALVO, inRange, y, nullptr, true), c.base) << c.order;
        // The drive is added on top of the base and does not replace it: a moving lorry with its
        // launcher down costs 500 + 50 = 550 here.
        EXPECT_EQ(lorry.actionCost(ACTION_ROCKET_SALVO, beyond, y, nullptr, true), c.base + 50) << c.order;
    }
    // Back to the cheapest state, so that only the missing ammunition can make the salvo
    // impossible.
    lorry.order = ORDER_STOP;
    lorry.deployed = 0;
    lorry.ammo1 = 0;
    EXPECT_EQ(lorry.actionCost(ACTION_ROCKET_SALVO, inRange, y, nullptr, false), ACTION_COST_IMPOSSIBLE);
}

TEST_F(KatyaActionsTest, ALorryWithoutSpeedCannotReachAPointOutOfRange) {
    KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(3, 5));
    // Changed after the lorry was made, so the cost has to read the speed from the description
    // when asked. The driving time divides by that speed, so zero needs an answer of its own.
    katyaDesc().moveSpeed = {0, 0};
    const int32_t y = lorry.pixelY();
    EXPECT_EQ(lorry.actionCost(ACTION_ROCKET_SALVO, lorry.pixelX() + kw::RANGE + 100, y, nullptr, false),
              ACTION_COST_IMPOSSIBLE);
    // A point already in range needs no driving, so the missing speed does not matter and the idle
    // lorry's cost stays 0.
    EXPECT_EQ(lorry.actionCost(ACTION_ROCKET_SALVO, lorry.pixelX() + 200, y, nullptr, false), 0);
}

} // namespace
