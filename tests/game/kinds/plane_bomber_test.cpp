// The bomber: a sortie's fan, the height of its approach, where its run starts, the stick of bombs
// along its track, a bomb that cannot be made, the runs counted against its queue limit, what it
// reveals while bombing, a whole bombing flight, and its fields in the world digest.
#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/plane_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace pw = plane_world;

// The fixture bomber: runs start within 100 x 100 + 40 of the aim (squared start distance plus the
// plain bomb lead), the descent within four times that; three bombs a run, five ticks apart.
constexpr float RUN_START = 100.0f * 100.0f + 40.0f;
// Distances are compared squared, so four times the value means twice the reach: 4 x 10040 =
// 40160, about 200 pixels from the aim against about 100 for the run itself.
constexpr float DESCENT_START = 4.0f * RUN_START;
constexpr float BOMB_LEAD = 40.0f;
// This and the constants below repeat numbers written as text in bomberLines; change both
// together, or the checks measure against a bomber that is not the one built.
constexpr int32_t BOMBS = 3;
constexpr int32_t BOMB_RELOAD = 5;
constexpr int32_t BOMB_DAMAGE = 50;
constexpr float BOMB_ALTITUDE = 60.0f;
constexpr float BOMB_FLY_SPEED = 2.0f;

// The number of bombs comes in as text so that one description serves both the normal bomber and
// the one with an empty stick; everything else about the two stays equal.
std::vector<std::string> bomberLines(const std::string& bombs) {
    return {"- fixture bomber",     "file cargo",      "unitform none",
            "health 100",           "sight 3 5",       "altitude 100",
            "flyspeed 4",           "turnspeed 4",     "falldownspeed 10",
            "crashtime 160",        "bombid shell",    "bombdamage 50",
            "bombspeed 8",          "bombaccuracy 0",  "bombreloadtime 5",
            "bombsnumber " + bombs, "bombdistance 40", "bombstartdistance 100",
            "bombaltitude 60",      "bombflyspeed 2"};
}

// The shell's description, which the fixture bomber drops.
const Desc* shellDesc() {
    Desc* found = nullptr;
    // Gives null when the shots kind has no shell.
    return shotsKind().find("shell", &found, DescNone::REFUSED) ? found : nullptr;
}

// The shots of a description waiting to fly, newest first.
std::vector<const Shot*> waitingOf(const Desc* desc) {
    // Matching by description keeps out other waiting shots, such as those without a description
    // that fill the pool in one test. The result points at the list's own nodes, so a caller that
    // needs a shot after further ticks must copy it.
    std::vector<const Shot*> found;
    for (const Shot* shot = waitingShots(); shot != nullptr; shot = shot->next)
        if (shot->desc == desc)
            found.push_back(shot);
    return found;
}

// Most tests here do not fly the plane: they place it, hand its order a made-up distance through
// stepAt and look at what one step changed. Only the flight test runs whole world ticks.
class PlaneBomberTest : public PlaneWorld {
  protected:
    PlaneBomberTest()
        : PlaneWorld({{"avia", "bomber", "fx_bomber", bomberLines("3")},
                      {"avia", "bomber", "fx_emptybomber", bomberLines("0")}}) {}
    // The plane groups stocked here name this world's descriptions, which go with it.
    ~PlaneBomberTest() override {
        for (Player& player : players)
            for (PlayerPlaneGroup& group : player.planeGroups)
                group.type = nullptr;
    }

    // A bomber at the point and height heading along +x, whose one order before its return is a
    // bombing order at (px, py), started.
    AviaBomber& bomber(float x, float y, float height, int32_t px, int32_t py,
                       const char* name = "fx_bomber") {
        // The cast to a reference throws if the named description does not make a bomber, so a
        // wrong name stops the test here.
        auto& plane = dynamic_cast<AviaBomber&>(makePlane(pw::US, x, y, height, name));
        // The bombing order must go in before the return, since the tests read the head of the
        // queue: AVIA_ORDER_ACT while bombing, AVIA_ORDER_RETURN once it has ended.
        plane.pushOrder(AVIA_ORDER_ACT, px, py, nullptr);
        plane.queueReturn();
        return plane;
    }
    // One tick of the plane's order with the squared distance to its target that the tick would set.
    static int32_t stepAt(Avia& plane, float distanceSq) {
        // The distance is a static shared by all planes, so it is set anew right before each step.
        // The plane's real position plays no part in it, which lets a test hold the plane still
        // and still choose how near it is.
        AviaList::targetDistanceSq = distanceSq;
        return plane.orderStep();
    }
    // A bomber on its run: the run started this tick.
    AviaBomber& onRun() {
        AviaBomber& plane = bomber(600, 640, 70, 700, 640);
        // Half of RUN_START is 5020, well under the limit of 10040, so this one step starts the
        // run and loads the stick. No bomb falls in it, and the caller's next step is the first
        // that can drop one.
        EXPECT_EQ(stepAt(plane, RUN_START / 2), AVIA_KEEP);
        EXPECT_EQ(plane.bombsLeft, BOMBS);
        return plane;
    }
    static bool seenBySideOf(uint32_t owner, int32_t cellX, int32_t cellY) {
        // Each side has two bits in the byte, one in the low half and one four places up, and
        // either counts as seen. Side 1, for example, is looked up in bits 1 and 5.
        const uint8_t byte = mapGrid.cellVisibility[cellIndex(cellX, cellY)];
        const uint32_t side = players[owner].side;
        return ((byte >> side) & 1u) != 0 || ((byte >> (side + 4)) & 1u) != 0;
    }
    // Wipes the marks of every side over the whole map, so that whatever is seen afterwards comes
    // from the steps that follow.
    static void clearVisibility() {
        for (int32_t i = 0; i < mapInfo.width * mapInfo.height; ++i)
            mapGrid.cellVisibility[i] = 0;
    }
};

TEST_F(PlaneBomberTest, ASortiesBombersEnterAsAFanBehindTheEntryPointAndShareItAsHome) {
    players[pw::US].entryDirection = 4; // from -x, heading along +x
    stockGroup(pw::US, 3, "fx_bomber");
    const PlaneOrder order = {0, AVIA_ORDER_ACT, 640, 640, nullptr};
    AviaList::launchGroup(pw::US, 0, 3, &order, 1);
    ASSERT_EQ(planes().size(), 3u);
    // This comes to -(16 x width + 320): half a map width and ten cells beyond the western edge. A
    // map 64 cells wide would give -(74 x 32) + 1024 = -1344.
    const float entryX = static_cast<float>(-(mapInfo.width + 10) * 32 + mapInfo.width * 16);
    const float entryY = static_cast<float>(mapInfo.height * 16);
    // Newest first: the formation indexes 1, 0, -1 stand a sixth of a turn apart, 280 pixels behind.
    const float pi = 3.1415925f;
    // An angle of pi points straight back from a heading along +x. The middle plane is therefore
    // offset by (-280, 0), and its neighbours by about (-140, -242) and (-140, +242).
    const float angles[] = {pi + pi / 3.0f, pi, pi - pi / 3.0f};
    for (size_t i = 0; i < 3; ++i) {
        const auto& plane = dynamic_cast<const AviaBomber&>(*planes()[i]);
        EXPECT_NEAR(plane.x, entryX + 280.0f * std::cos(angles[i]), 0.01f) << i;
        EXPECT_NEAR(plane.y, entryY + 280.0f * std::sin(angles[i]), 0.01f) << i;
        // Home is the entry point itself and not the place in the fan where the plane was put, so
        // the three share one way out.
        EXPECT_EQ(plane.homeX, static_cast<int32_t>(entryX)) << i;
        EXPECT_EQ(plane.homeY, static_cast<int32_t>(entryY)) << i;
        EXPECT_EQ(plane.runsMade, 0) << i;
        EXPECT_EQ(plane.bombsLeft, 0) << i;
    }
}

TEST_F(PlaneBomberTest, ABombingOrderAimsAtASpreadPointOnTheDiagonalAtItsFlySpeed) {
    const uint32_t before = syncRandom;
    AviaBomber& plane = bomber(300, 300, 100, 700, 640);
    EXPECT_NE(syncRandom, before) << "the spread is drawn from the game generator";
    const float dx = plane.targetX - 700.0f;
    const float dy = plane.targetY - 640.0f;
    // Equal offsets on both axes mean that one spread value serves for x and y, which is why the
    // aim can only slide along the diagonal. The bounds below allow 128 whole values, from -63 to
    // 64.
    EXPECT_FLOAT_EQ(dx, dy);
    EXPECT_GE(dx, -63.0f);
    EXPECT_LE(dx, 64.0f);
    EXPECT_FLOAT_EQ(plane.wantedSpeed, pw::FLYER_SPEED);
    EXPECT_EQ(plane.bombsLeft, 0);
}

// Far out the plane seeks its altitude of 100, nearer in the bombing height of 60, moving one unit
// a step. The limit itself still counts as far. A plane already below 60 when near is not lifted:
// 45 stays 45.
TEST_F(PlaneBomberTest, TheHeightClimbsFarFromTheAimAndSinksNearItButNeverBelowWhereItFlies) {
    const struct {
        const char* name;
        float distanceSq;
        float height;
        float after;
    } cases[] = {
        {"far and low: climbs", DESCENT_START + 10000.0f, 50.0f, 51.0f},
        {"far at its altitude: stays", DESCENT_START + 10000.0f, 100.0f, 100.0f},
        {"at four times the run's start: still climbs", DESCENT_START, 70.0f, 71.0f},
        {"just within: sinks", DESCENT_START - 1.0f, 70.0f, 69.0f},
        {"near and above the bombing height: sinks", RUN_START * 2.0f, 61.0f, 60.0f},
        {"near at the bombing height: stays", RUN_START * 2.0f, BOMB_ALTITUDE, BOMB_ALTITUDE},
        {"near and already lower: keeps its height", RUN_START * 2.0f, 45.0f, 45.0f},
    };
    for (const auto& c : cases) {
        AviaBomber& plane = bomber(600, 640, c.height, 700, 640);
        EXPECT_EQ(stepAt(plane, c.distanceSq), AVIA_KEEP) << c.name;
        EXPECT_FLOAT_EQ(plane.height, c.after) << c.name;
        // Even the nearest case, 2 x 10040 = 20080, lies outside the run's start, so the height
        // changes seen here belong to the approach alone.
        EXPECT_EQ(plane.bombsLeft, 0) << c.name;
    }
}

// The lead is added to the square and not to the distance: 100 x 100 + 40 = 10040. Adding it first
// would give 140 x 140 = 19600, and the last case, at 19599, would then wrongly start a run. The
// comparison is strict, so 10040 itself does not start one.
TEST_F(PlaneBomberTest, TheRunStartsWithinTheSquaredStartDistancePlusThePlainBombLead) {
    const struct {
        const char* name;
        float distanceSq;
        bool starts;
    } cases[] = {
        {"within the start distance", 9999.0f, true},
        {"beyond it but within the lead", 10030.0f, true},
        {"just within the sum", RUN_START - 1.0f, true},
        {"at the sum", RUN_START, false},
        {"within the lead added before squaring", (100.0f + BOMB_LEAD) * (100.0f + BOMB_LEAD) - 1.0f, false},
    };
    for (const auto& c : cases) {
        AviaBomber& plane = bomber(600, 640, 70, 700, 640);
        EXPECT_EQ(stepAt(plane, c.distanceSq), AVIA_KEEP) << c.name;
        EXPECT_EQ(plane.bombsLeft, c.starts ? BOMBS : 0) << c.name;
        // A run is counted when it starts, before any bomb has fallen.
        EXPECT_EQ(plane.runsMade, c.starts ? 1 : 0) << c.name;
        EXPECT_FLOAT_EQ(plane.wantedSpeed, c.starts ? BOMB_FLY_SPEED : pw::FLYER_SPEED) << c.name;
        EXPECT_TRUE(waitingOf(shellDesc()).empty()) << c.name << ": the first bomb falls on the next tick";
    }
}

TEST_F(PlaneBomberTest, AStickOfBombsFallsAheadAlongTheTrackOneEveryReloadThenTheOrderEnds) {
    AviaBomber& plane = onRun();
    // With heading zero the lead lies wholly along +x, so each bomb should aim at (640, 640) from
    // a plane held at (600, 640).
    plane.heading = 0.0f;
    std::vector<int32_t> bombTicks;
    size_t known = 0;
    // The limit of 30 ends the loop even if the order never does; a full stick needs only 13 of
    // these steps.
    for (int32_t t = 1; t <= 30 && plane.headKind() == AVIA_ORDER_ACT; ++t) {
        EXPECT_EQ(stepAt(plane, RUN_START / 2), AVIA_KEEP) << t;
        const std::vector<const Shot*> bombs = waitingOf(shellDesc());
        if (bombs.size() == known)
            continue;
        // No step may drop more than one bomb. The list is newest first, so the front one is the
        // bomb that has just been added.
        ASSERT_EQ(bombs.size(), known + 1) << t;
        known = bombs.size();
        bombTicks.push_back(t);
        const Shot& bomb = *bombs.front();
        EXPECT_EQ(bomb.startX, 600);
        EXPECT_EQ(bomb.startY, 640);
        EXPECT_EQ(bomb.startZ, static_cast<int16_t>(plane.height));
        EXPECT_EQ(bomb.targetX, static_cast<int16_t>(600.0f + BOMB_LEAD));
        EXPECT_EQ(bomb.targetY, 640);
        EXPECT_EQ(bomb.targetZ, 0);
        // The bomb names neither a shooter nor a target unit; only its owner ties it to a side.
        EXPECT_EQ(bomb.shooterId, SHOT_SHOOTER_NONE);
        EXPECT_EQ(bomb.targetId, SHOT_UNIT_NONE);
        EXPECT_EQ(bomb.owner, pw::US);
        EXPECT_EQ(bomb.damage, BOMB_DAMAGE);
        EXPECT_GT(bomb.totalSteps, 1);
    }
    // The bombs come six steps apart, not five: a drop on step 1 sets the reload to 5, steps 2 to
    // 6 count it down, and step 7 drops the next. The third follows on step 13.
    EXPECT_EQ(bombTicks, (std::vector<int32_t>{1, 1 + BOMB_RELOAD + 1, 1 + 2 * (BOMB_RELOAD + 1)}));
    EXPECT_EQ(plane.bombsLeft, 0);
    EXPECT_EQ(plane.runsMade, 1);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN) << "the return is started";
    // The last order ended with the stick: the plane goes back to its group.
    AviaBomber& alone = dynamic_cast<AviaBomber&>(makePlane(pw::US, 600, 640, 70, "fx_bomber"));
    // No return is queued this time, so nothing is left once the bombing ends and the step itself
    // must report AVIA_TO_GROUP.
    alone.pushOrder(AVIA_ORDER_ACT, 700, 640, nullptr);
    int32_t last = AVIA_KEEP;
    for (int32_t t = 0; t < 30 && last == AVIA_KEEP; ++t)
        last = stepAt(alone, RUN_START / 2);
    EXPECT_EQ(last, AVIA_TO_GROUP);
}

TEST_F(PlaneBomberTest, ABombThatCannotBeMadeIsNotCountedAndIsTriedOnTheNextTick) {
    AviaBomber& plane = onRun();
    int32_t taken = 0;
    // Takes shots until the pool refuses, so the bomber's next drop is bound to fail.
    while (takeShot(nullptr, 0) != nullptr)
        ++taken;
    ASSERT_GT(taken, 0);
    EXPECT_EQ(stepAt(plane, RUN_START / 2), AVIA_KEEP);
    EXPECT_EQ(plane.bombsLeft, BOMBS);
    // The reload stays at zero after a failed drop. Were it set anyway, the plane would lose six
    // steps of its track before trying again.
    EXPECT_EQ(plane.bombReload, 0);
    // The shots without a description end as their delay is over, and the pool has room again.
    updateShots();
    EXPECT_EQ(stepAt(plane, RUN_START / 2), AVIA_KEEP);
    EXPECT_EQ(plane.bombsLeft, BOMBS - 1);
    EXPECT_EQ(plane.bombReload, BOMB_RELOAD);
    EXPECT_EQ(waitingOf(shellDesc()).size(), 1u);
}

TEST_F(PlaneBomberTest, WhileBombingItRevealsTheGroundBelowForItsSideOnly) {
    AviaBomber& plane = bomber(600, 640, 70, 700, 640);
    clearVisibility();
    (void)stepAt(plane, RUN_START * 2);
    // The step before this one was at 20080, outside the run's start. Of the two steps that
    // follow, the first starts the run and the second bombs.
    EXPECT_FALSE(seenBySideOf(pw::US, 600 / 32, 640 / 32)) << "not before the run";
    (void)stepAt(plane, RUN_START / 2);
    (void)stepAt(plane, RUN_START / 2);
    EXPECT_TRUE(seenBySideOf(pw::US, 600 / 32, 640 / 32));
    // From the cell below, (18, 20), this looks two cells away on both axes, at (20, 18).
    EXPECT_TRUE(seenBySideOf(pw::US, 600 / 32 + 2, 640 / 32 - 2)) << "a disc, not only the cell below";
    EXPECT_FALSE(seenBySideOf(pw::THEM, 600 / 32, 640 / 32));
}

// With shift the new order joins the queue, so runs made and bombings queued are added: 2 + 1 = 3
// is full, 1 + 1 = 2 is not. Without shift only the runs made count, so 2 with one queued still
// leaves room.
TEST_F(PlaneBomberTest, RunsMadeCountAgainstTheQueueLimitOfThreeBombings) {
    const struct {
        const char* name;
        int32_t runs;
        int32_t queued; // further bombing orders
        bool shift;
        bool offered;
    } cases[] = {
        {"fresh", 0, 0, false, true},
        {"two runs made", 2, 0, false, true},
        {"three runs made, nothing queued", 3, 0, false, false},
        {"three runs made, asked with shift", 3, 0, true, false},
        {"two runs and one queued, with shift", 2, 1, true, false},
        {"two runs and one queued, without shift", 2, 1, false, true},
        {"one run and one queued, with shift", 1, 1, true, true},
    };
    for (const auto& c : cases) {
        auto& plane = dynamic_cast<AviaBomber&>(makePlane(pw::US, 600, 640, 100, "fx_bomber"));
        for (int32_t i = 0; i < c.queued; ++i)
            plane.pushOrder(AVIA_ORDER_ACT, 700, 640, nullptr);
        plane.runsMade = c.runs;
        FlagSet96 actions;
        plane.listActions(actions, c.shift);
        EXPECT_EQ(actions.has(AVIA_OFFER_BOMB), c.offered) << c.name;
        EXPECT_TRUE(actions.has(AVIA_OFFER_CLEAR)) << c.name;
        // The offer in the list, the check of a single action and the default action must agree on
        // the limit, or the player could be shown a command that is then refused.
        EXPECT_EQ(plane.canDoAction(AVIA_ACTION_BOMB, 700, 640, ActionTarget{}, c.shift), c.offered ? 1 : 0)
            << c.name;
        EXPECT_EQ(plane.canDoAction(AVIA_ACTION_FLY, 700, 640, ActionTarget{}, c.shift), 1) << c.name;
        // The last argument holds key flags: 1 is shift and 4 is Ctrl. When bombing is no longer
        // offered, the default falls back to a plain flight.
        EXPECT_EQ(plane.defaultAction(700, 640, nullptr, c.shift ? 1u : 0u),
                  c.offered ? AVIA_ACTION_BOMB : AVIA_ACTION_FLY)
            << c.name;
        // With Ctrl a command means a plain flight.
        EXPECT_EQ(plane.defaultAction(700, 640, nullptr, 4u), AVIA_ACTION_FLY) << c.name;
    }
}

TEST_F(PlaneBomberTest, TheWaypointDropIsOfferedWithTwoOrdersOrMore) {
    AviaBomber& plane = bomber(600, 640, 100, 700, 640);
    FlagSet96 actions;
    plane.listActions(actions, false);
    // Two orders are queued here, the bombing and the return; after the clearing below only the
    // return remains.
    EXPECT_TRUE(actions.has(42));
    plane.clearOrders();
    plane.queueReturn();
    // A new set is used so that the entry found in the first one cannot show up in this check.
    FlagSet96 single;
    plane.listActions(single, false);
    EXPECT_FALSE(single.has(42));
}

TEST_F(PlaneBomberTest, ABomberWithoutABombFinishesItsBombingOrderAtOnce) {
    auto& plane = dynamic_cast<AviaBomber&>(makePlane(pw::US, 600, 640, 100, "fx_flyer"));
    plane.pushOrder(AVIA_ORDER_ACT, 700, 640, nullptr);
    plane.queueReturn();
    // A distance of zero is as near as can be, so only the lack of a bomb can keep the run from
    // starting.
    EXPECT_EQ(stepAt(plane, 0.0f), AVIA_KEEP);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
    EXPECT_EQ(plane.runsMade, 0);
}

TEST_F(PlaneBomberTest, ARunOfNoBombsEndsAsItStarts) {
    AviaBomber& plane = bomber(600, 640, 100, 700, 640, "fx_emptybomber");
    EXPECT_EQ(stepAt(plane, RUN_START / 2), AVIA_KEEP);
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
    // Unlike a bomber without a bomb, this one does start its run, so the run counts against the
    // limit although nothing fell.
    EXPECT_EQ(plane.runsMade, 1);
    EXPECT_EQ(plane.bombsLeft, 0);
    EXPECT_TRUE(waitingOf(shellDesc()).empty());
}

TEST_F(PlaneBomberTest, ABombingFlightDescendsDropsItsStickNearThePointAndFliesHome) {
    AviaBomber& plane = bomber(100, 640, 100, 900, 640);
    std::vector<Shot> bombs;
    float lowest = plane.height;
    for (int32_t t = 0; t < 1500 && plane.headKind() == AVIA_ORDER_ACT; ++t) {
        runWorldTicks(1);
        lowest = std::min(lowest, plane.height);
        // The waiting shots are gathered after every tick and copied, since their nodes do not
        // stay in the list. The count of exactly three below also shows that no bomb is still
        // waiting a tick later and gathered twice.
        for (const Shot* shot : waitingOf(shellDesc()))
            bombs.push_back(*shot);
    }
    ASSERT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
    ASSERT_EQ(bombs.size(), static_cast<size_t>(BOMBS));
    EXPECT_EQ(plane.runsMade, 1);
    EXPECT_LT(lowest, pw::FLYER_ALTITUDE) << "it came down for its run";
    // The descent stops at the bombing height, so the lowest point lies from 60 up to just under
    // 100.
    EXPECT_GE(lowest, BOMB_ALTITUDE);
    for (const Shot& bomb : bombs) {
        const float dx = static_cast<float>(bomb.targetX) - 900.0f;
        const float dy = static_cast<float>(bomb.targetY) - 640.0f;
        // The margin of 200 pixels leaves room for the spread of up to 64 on each axis, about 90
        // along the diagonal, and for the drops made before and after the aim.
        EXPECT_LT(dx * dx + dy * dy, 200.0f * 200.0f);
        EXPECT_LT(bomb.startZ, static_cast<int16_t>(pw::FLYER_ALTITUDE));
    }
    EXPECT_FLOAT_EQ(plane.wantedSpeed, pw::FLYER_SPEED) << "the return flies at the fly speed";
}

TEST_F(PlaneBomberTest, TheDigestSeesTheBombersOwnFields) {
    AviaBomber& plane = bomber(600, 640, 100, 700, 640);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"bombs left", [&] { plane.bombsLeft += 1; }},
        {"bomb reload", [&] { plane.bombReload += 1; }},
        {"runs made", [&] { plane.runsMade += 1; }},
    };
    for (const auto& c : cases) {
        // The digest is taken afresh for each case because the changes pile up: each one is
        // compared with the state just before it, so every field must show by itself.
        const uint64_t before = worldDigest();
        c.change();
        EXPECT_NE(worldDigest(), before) << c.name;
    }
}

} // namespace
