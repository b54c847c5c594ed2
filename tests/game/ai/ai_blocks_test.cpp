// The computer player's building blocks as golden traces on the command tests' open map: for each
// case the unit, its group and its countdowns going in, the orders it holds afterwards, the countdowns
// and state coming out, and how many draws of the synchronised generator the block took. Cells drawn
// at random are checked against a model of the generator: one step state * 1103515245 + 12345, 15
// bits from bit 16, an offset within r of a cell being (r15 x (2r + 1)) >> 15 minus r.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_stats.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/ai/generator_model.h"
#include "tests/game/units/command_units.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The thinking unit's own group differs from both leader groups, so a unit put into GROUP is no
// leader candidate unless a test changes the numbers on purpose.
constexpr uint8_t GROUP = 3;
constexpr uint8_t LEADERS_A = 7;
constexpr uint8_t LEADERS_B = 8;
constexpr uint8_t ZONE = 5;
constexpr int32_t WAIT_ATTACK = 5; // the test's waits have no spread: a draw gives the base
constexpr int32_t WAIT_ZONE = 6;
constexpr int32_t WAIT_MOVE = 9;
// With radius 4 an offset is (r15 x 9) >> 15 minus 4: a draw of 16384 gives 4 - 4 = 0 and the
// largest draw, 32767, gives 8 - 4 = 4.
constexpr int32_t ATTACK_RADIUS = 4;
constexpr int32_t KEEP = 8;

// Draws the neighbours take on the open map: a cell near another costs two, a cell of a one-cell zone
// three (the zone to start with, then the cell's column and row).
constexpr int32_t NEAR_DRAWS = 2;
constexpr int32_t ONE_CELL_ZONE_DRAWS = 3;

// How many steps lead the generator from one state to another (up to a bound).
int32_t stepsBetween(uint32_t from, uint32_t to) {
    GeneratorModel model{from};
    for (int32_t steps = 0; steps < 100000; ++steps) {
        // The state is compared before the model steps, so an untouched generator counts as 0
        // draws.
        if (model.state == to)
            return steps;
        model.r15();
    }
    // No trace expects -1 draws, so a generator that was reseeded instead of stepped fails the
    // comparison in play().
    return -1;
}

// Queued orders carry their point in pixels, while the running order set by setRunning() carries
// it in cells. The two helpers keep these units apart; swapping them would make the expected
// points wrong by a factor of CELL_PIXELS.
uint32_t pixelPoint(MapCell cell) {
    return packOrderPoint(static_cast<uint16_t>(cell.x * CELL_PIXELS),
                          static_cast<uint16_t>(cell.y * CELL_PIXELS));
}
uint32_t cellPoint(MapCell cell) {
    return packOrderPoint(static_cast<uint16_t>(cell.x), static_cast<uint16_t>(cell.y));
}

const MapCell HOME = TextMap::at(6, 6);        // where the thinking unit stands
const MapCell ZONE_CELL = TextMap::at(30, 30); // the one cell of zone 5
const MapCell TARGET = TextMap::at(20, 12);    // the group's mean target
// Outside zone 5 and well beyond KEEP cells from TARGET, so an attack-move to it counts neither as
// heading home nor as still being near the targets.
const MapCell FAR_CELL = TextMap::at(2, 30);

// An order the unit should hold: a fixed pixel point, or a cell the model draws near a centre after
// skipping some draws.
struct Expect {
    UnitOrder order;
    MapCell cell;
    int32_t nearRadius = -1; // -1: the cell itself
    // The countdown's own draw comes first, so a cell drawn after it has skip 1; with a leader
    // picked in between it has skip 2.
    int32_t skip = 0;        // model draws before this cell's
};

// Storage for the countdowns that the blocks work on, and also the form of the expected result.
// The zero defaults let a trace name just the fields that end up non-zero, and a field left out is
// still checked to be zero.
struct Waits {
    uint8_t state = 0;
    uint8_t startAttack = 0;
    uint8_t toZone = 0;
    uint16_t randomMove = 0;
    bool operator==(const Waits&) const = default;
};
// GoogleTest finds this by argument lookup when a comparison fails. The byte fields are widened to
// int because a stream would print a uint8_t as a character.
void PrintTo(const Waits& w, std::ostream* os) {
    *os << "{state " << int{w.state} << ", attack " << int{w.startAttack} << ", zone " << int{w.toZone}
        << ", move " << w.randomMove << "}";
}

// Prepares what outlives a single case (wait settings, zone 5, the computer player) in the
// constructor, and leaves what each case may spoil to begin(). A test calls begin() itself, or
// play() does, before it touches unit_, which is null until then.
class AiBlocksTest : public CommandTest {
  public:
    // The copy is taken in the initialiser list, before the body overwrites the wait pairs. A
    // spread of 0 fixes the value of a fresh countdown but not its cost: the traces still count
    // one draw for it.
    AiBlocksTest() : savedSettings_(miscTables.settings) {
        miscTables.settings.aiWaitPairs[AI_TANK_WAIT_START_ATTACK] = {WAIT_ATTACK, 0};
        miscTables.settings.aiWaitPairs[AI_TANK_WAIT_TO_ZONE_MOVE] = {WAIT_ZONE, 0};
        miscTables.settings.aiWaitPairs[AI_TANK_WAIT_RND_MOVE] = {WAIT_MOVE, 0};
        players[OWNER_ENEMY].kind = PLAYER_COMPUTER;
        const uint32_t zoneFlags = uint32_t{ZONE} << CELL_ZONE_SHIFT;
        uint32_t& flags = mapGrid.cellFlags[cellIndex(ZONE_CELL.x, ZONE_CELL.y)];
        // Only the zone bits of the cell are replaced and its other flags stay. The bounds are
        // computed after the cell is marked, as they would otherwise not include zone 5.
        flags = (flags & ~CELL_ZONE_MASK) | zoneFlags;
        computeZoneBounds();
        resetMissionGroups();
        for (PlayerStats& stats : g_playerStats)
            stats = PlayerStats{};
    }
    // The settings, the map's flags, the groups and the statistics are globals that later tests in
    // the same process read. The zone bits are cleared before the bounds are computed again, so
    // that no bounds of zone 5 stay behind.
    ~AiBlocksTest() override {
        miscTables.settings = savedSettings_;
        uint32_t& flags = mapGrid.cellFlags[cellIndex(ZONE_CELL.x, ZONE_CELL.y)];
        flags &= ~CELL_ZONE_MASK;
        computeZoneBounds();
        resetMissionGroups();
        for (PlayerStats& stats : g_playerStats)
            stats = PlayerStats{};
    }

    // A fresh world for one case: the thinking unit of the computer player in the group, stopped, one
    // order already queued (so that a cleared queue shows), and the group holding zone 5.
    void begin() {
        reset();
        for (MissionGroup& group : g_missionGroups) {
            group = MissionGroup{};
            group.reset();
        }
        for (PlayerStats& stats : g_playerStats)
            stats = PlayerStats{};
        unit_ = &make(tank_, OWNER_ENEMY, HOME, false);
        unit_->squad = GROUP;
        unit_->clearOrders();
        // Must match ROTATE below, point and order alike: play() expects that entry at the head of
        // the queue whenever a trace says that the queue is kept.
        unit_->queueOrderAt(ORDER_ROTATE, 1, 1, nullptr);
        // Both entries name the same zone, so the draw that picks the first zone to look in costs
        // a step of the generator without changing the cell found.
        group().zones[0] = ZONE;
        group().zones[1] = ZONE;
        group().leaderGroups[0] = LEADERS_A;
        group().leaderGroups[1] = LEADERS_B;
        waits_ = Waits{};
        // Large enough that hitAgo() can subtract its ticks without wrapping or reaching 0, which
        // stands for a unit that was not hit: 1000 - 30 is still 970.
        g_unitTick = 1000;
    }

    MissionGroup& group() { return g_missionGroups[GROUP]; }
    // The result refers to the fields of waits_ and holds no values of its own, so what a block
    // counts down or clears shows in waits_ when play() compares it.
    AiWaits waits() { return {waits_.state, waits_.startAttack, waits_.toZone, waits_.randomMove}; }
    // Returned as a reference to the array, which keeps its length of two in the type and lets
    // callers reach the group's own entries.
    uint8_t (&leaderGroups())[2] { return group().leaderGroups; }

    // A unit of a leader group that the computer player sees.
    CommandUnit& leaderAt(MapCell cell, uint8_t squad = LEADERS_A) {
        // Meets the conditions for a leader: alive, in a leader group and seen by the computer
        // player's side. Tests take away one condition at a time from the returned unit, so each
        // refusal has a single cause.
        CommandUnit& leader = make(tank_, OWNER_ALLY, cell, false);
        leader.squad = squad;
        leader.seenBy = playerSideBit[OWNER_ENEMY];
        return leader;
    }

    // Writes the current order directly and leaves the queue alone, so the ROTATE queued by
    // begin() still shows whether a block cleared the queue.
    void setRunning(UnitOrder order, MapCell cell) {
        unit_->order = order;
        unit_->orderPoint = cellPoint(cell);
    }

    static const QueuedOrder ROTATE;

    // Both leader masks are full, so the kind of a unit bars no leader in the traces; the tests of
    // the masks pass their own to chooseLeader(). The three wait indices are the ones whose pairs
    // the constructor fills, which makes the drawn countdowns 5, 6 and 9.
    AiKind kind_{.attackRadius = ATTACK_RADIUS,
                 .keepDistance = KEEP,
                 .leaderMaskLow = 0xFFFFFFFFu,
                 .leaderMaskHigh = 0xFFFFFFFFu,
                 .moveOrder = aiOrderAttackMoveOrMove,
                 .reactionOrder = aiOrderAttackMove,
                 .moveOrders = {ORDER_ATTACK_MOVE, ORDER_MOVE},
                 .zoneHeadingOrders = {ORDER_ATTACK_MOVE, ORDER_MOVE},
                 .sideFriendsMask = static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
                 .sideEnemiesMask = static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES),
                 .waitStartAttack = AI_TANK_WAIT_START_ATTACK,
                 .waitToZone = AI_TANK_WAIT_TO_ZONE_MOVE,
                 .waitRandomMove = AI_TANK_WAIT_RND_MOVE};

  public:
    CommandUnit* unit_ = nullptr;
    Waits waits_;

  private:
    MiscSettings savedSettings_;
};

const QueuedOrder AiBlocksTest::ROTATE{ORDER_ROTATE, packOrderPoint(1, 1), 0};

// Declared ahead because a Trace holds functions that take the fixture, while the fixture's play()
// takes a Trace.
class AiTraceTest;

// One row of the table: arrange prepares the case, act makes the call under test, and the
// remaining fields are the whole outcome. Draws made in arrange are not counted.
struct Trace {
    const char* name;
    std::function<void(AiTraceTest&)> arrange;
    std::function<void(AiTraceTest&)> act;
    // An exact count, since a synchronised generator must step equally often everywhere: a block
    // that gives the right order after one draw too many is still wrong.
    int32_t draws;
    bool keepsQueue;            // the order queued before is still there, first
    std::vector<Expect> orders; // queued after it
    // ORDER_STOP is expected wherever the block cleared the unit's orders, even if arrange had set
    // one running, since clearing ends the current order too.
    UnitOrder running;          // the current order afterwards
    Waits after;
};

// Plays one trace from a fresh world.
class AiTraceTest : public AiBlocksTest {
  public:
    // Runs arrange, notes the generator's state, runs act, and compares draws, queue, running
    // order and countdowns. All checks are EXPECTs, so one failing trace does not hide the next
    // ones, and the scoped name tells which row failed.
    void play(const Trace& trace) {
        SCOPED_TRACE(trace.name);
        begin();
        trace.arrange(*this);
        const uint32_t before = syncRandom;
        trace.act(*this);
        EXPECT_EQ(stepsBetween(before, syncRandom), trace.draws);
        std::vector<QueuedOrder> expected;
        if (trace.keepsQueue)
            expected.push_back(ROTATE);
        for (const Expect& e : trace.orders) {
            MapCell cell = e.cell;
            if (e.nearRadius >= 0) {
                // Each expected cell is drawn by a new model starting from the state before act,
                // not where the previous cell ended; skip therefore counts from the start of the
                // block's draws.
                GeneratorModel model{before};
                for (int32_t i = 0; i < e.skip; ++i)
                    model.r15();
                cell = model.near(e.cell, e.nearRadius);
            }
            expected.push_back({e.order, pixelPoint(cell), 0});
        }
        // The queue is compared as a whole, so an extra order, a missing one or a wrong sequence
        // fails as well as a wrong point.
        EXPECT_EQ(queuedOrders(*unit_), expected);
        EXPECT_EQ(unit_->order, trace.running);
        EXPECT_EQ(waits_, trace.after);
    }
};

using Fn = std::function<void(AiTraceTest&)>;

TEST_F(AiTraceTest, BlocksQueueTheirOrdersAndTakeTheirDrawsAsTraced) {
    // The blocks under test use targetX and targetY as the mean cell as they stand: the count is 3
    // here, yet the expected orders lie round TARGET itself. The test of aiReportTarget() below
    // shows the same fields holding sums while targets are being reported.
    const auto withTargets = [](AiTraceTest& t) {
        t.group().targetCount = 3;
        t.group().targetX = static_cast<int16_t>(TARGET.x);
        t.group().targetY = static_cast<int16_t>(TARGET.y);
    };
    // A unit from begin() cannot attack-move until this is set. Traces that leave it out show what
    // a block does when the order it wants is refused.
    const auto accepts = [](AiTraceTest& t) { t.unit_->can[ACTION_ATTACK_MOVE] = ACTION_POSSIBLE; };
    const Fn attack = [](AiTraceTest& t) {
        (void)aiStartGroupAttack(*t.unit_, t.group(), t.kind_, t.waits(), true);
    };
    const Fn attackBarred = [](AiTraceTest& t) {
        (void)aiStartGroupAttack(*t.unit_, t.group(), t.kind_, t.waits(), false);
    };
    // The last argument says whether the unit is at home and decides which countdown is shortened
    // when an attack is called off: the random move at home, the return to the zones otherwise.
    const Fn cancelAtHome = [](AiTraceTest& t) {
        aiCancelGroupAttack(*t.unit_, t.group(), t.kind_, t.waits(), true);
    };
    const Fn cancelAway = [](AiTraceTest& t) {
        aiCancelGroupAttack(*t.unit_, t.group(), t.kind_, t.waits(), false);
    };
    const auto zones = ZonePair{ZONE, ZONE};
    const Fn wander = [zones](AiTraceTest& t) {
        aiRandomMoveInZones(*t.unit_, zones, t.group().flags, t.kind_, t.waits());
    };
    const Fn goBack = [zones](AiTraceTest& t) {
        aiReturnToZones(*t.unit_, zones, t.group().flags, t.kind_, t.waits());
    };
    // A kind that moves by attack-move or formation move but counts only its attack-moves as heading
    // for the zones.
    const Fn goBackAttackOnly = [zones](AiTraceTest& t) {
        // Works on a copy, so kind_ stays as it is for the other traces. The heading pair has two
        // slots, and the attack-move fills both to leave the formation move out.
        AiKind kind = t.kind_;
        kind.moveOrder = aiOrderAttackMoveOrFormation;
        kind.moveOrders[1] = ORDER_MOVE_FORMATION;
        kind.zoneHeadingOrders[1] = ORDER_ATTACK_MOVE;
        aiReturnToZones(*t.unit_, zones, t.group().flags, kind, t.waits());
    };
    const Fn toLeader = [](AiTraceTest& t) { aiReturnToLeader(*t.unit_, t.kind_, t.waits()); };
    const Fn nearLeader = [](AiTraceTest& t) {
        aiRandomMoveNearLeader(*t.unit_, t.leaderGroups(), t.group().flags, t.kind_, t.waits());
    };
    const Fn react = [](AiTraceTest& t) { (void)aiHitReaction(*t.unit_, t.kind_); };
    // A countdown of 1 is the value at which a cancel may act. The other two differ and divide
    // evenly by four, 12 / 4 = 3 and 40 / 4 = 10, so the result shows which of them was shortened.
    const auto staleAttack = [](AiTraceTest& t) {
        t.waits_.startAttack = 1;
        t.waits_.state = AI_ATTACK_MOVING;
        t.waits_.toZone = 12;
        t.waits_.randomMove = 40;
        t.setRunning(ORDER_ATTACK_MOVE, FAR_CELL);
    };
    // The flag makes the side test look at enemies, and one manned unit of the local player in
    // zone 5 makes it fail. With the flags at 0, as begin() leaves them, the test passes.
    const auto enemyInZone = [](AiTraceTest& t) {
        t.group().flags = GROUP_FLAG_SIDE_ENEMIES;
        g_playerStats[OWNER_LOCAL].mannedInZone[ZONE] = 1;
    };
    // The subtraction happens when the returned function runs, after begin() has set g_unitTick.
    // The hit traces pin the window from both sides: 16 and 29 ticks cause a reaction, 15 and 30
    // do not.
    const auto hitAgo = [](uint32_t ticks) {
        return [ticks](AiTraceTest& t) { t.unit_->lastHitTick = g_unitTick - ticks; };
    };
    // In the same row as HOME, so that adding to x alone gives plain distances in the traces about
    // going to a leader.
    const MapCell leaderCell = TextMap::at(20, 6); // 14 cells from HOME
    const UnitOrder STOP = ORDER_STOP;
    const UnitOrder AMOVE = ORDER_ATTACK_MOVE;

    const Trace traces[] = {
        // Group attack.
        {"a running attack countdown only counts down",
         [](AiTraceTest& t) { t.waits_.startAttack = 2; },
         attack,
         0,
         true,
         {},
         STOP,
         {.startAttack = 1}},
        {"without targets the countdown is drawn and nothing follows",
         [](AiTraceTest&) {},
         attack,
         1,
         true,
         {},
         STOP,
         {.startAttack = WAIT_ATTACK}},
        {"with targets the unit clears its queue and attack-moves near their mean cell",
         [=](AiTraceTest& t) {
             withTargets(t);
             accepts(t);
         },
         attack,
         1 + NEAR_DRAWS,
         false,
         {{AMOVE, TARGET, ATTACK_RADIUS, 1}},
         STOP,
         {.state = AI_ATTACK_MOVING, .startAttack = WAIT_ATTACK}},
        {"a unit already on the group's attack-move is left alone",
         [=](AiTraceTest& t) {
             withTargets(t);
             accepts(t);
             // The state and the running order together mark the group's attack. The next trace
             // keeps the same order but leaves the state at 0, and there the unit is sent anew.
             t.waits_.state = AI_ATTACK_MOVING;
             t.setRunning(ORDER_ATTACK_MOVE, FAR_CELL);
         },
         attack,
         1,
         true,
         {},
         AMOVE,
         {.state = AI_ATTACK_MOVING, .startAttack = WAIT_ATTACK}},
        {"an attack-move of its own does not count as the group's",
         [=](AiTraceTest& t) {
             withTargets(t);
             accepts(t);
             t.setRunning(ORDER_ATTACK_MOVE, FAR_CELL);
         },
         attack,
         1 + NEAR_DRAWS,
         false,
         {{AMOVE, TARGET, ATTACK_RADIUS, 1}},
         STOP,
         {.state = AI_ATTACK_MOVING, .startAttack = WAIT_ATTACK}},
        {"an attack-move the unit cannot make clears the group-attack state",
         [=](AiTraceTest& t) {
             // Without accepts() the order is refused, but the cell has been drawn by then: 1 + 2
             // = 3 draws. Testing for the refusal before drawing would change the generator's
             // sequence.
             withTargets(t);
             t.waits_.state = AI_ATTACK_MOVING;
         },
         attack,
         1 + NEAR_DRAWS,
         true,
         {},
         STOP,
         {.startAttack = WAIT_ATTACK}},
        {"a unit barred from attacking still runs the countdown",
         [=](AiTraceTest& t) {
             withTargets(t);
             accepts(t);
         },
         attackBarred,
         1,
         true,
         {},
         STOP,
         {.startAttack = WAIT_ATTACK}},
        // Attack cancel.
        {"a stale attack is kept while the countdown is not exactly 1",
         [=](AiTraceTest& t) {
             staleAttack(t);
             // Nothing is shortened and the 2 stays a 2: cancelling does not count this countdown
             // down, aiStartGroupAttack() does.
             t.waits_.startAttack = 2;
         },
         cancelAtHome,
         0,
         true,
         {},
         AMOVE,
         {.state = AI_ATTACK_MOVING, .startAttack = 2, .toZone = 12, .randomMove = 40}},
        {"a stale attack at home is called off and the random move comes four times sooner",
         [=](AiTraceTest& t) {
             // Calling off resets the state and the attack countdown to 0, so the next
             // aiStartGroupAttack() draws at once instead of waiting.
             withTargets(t);
             staleAttack(t);
         },
         cancelAtHome,
         0,
         false,
         {},
         STOP,
         {.toZone = 12, .randomMove = 10}},
        {"a stale attack away from home brings the return four times sooner",
         [=](AiTraceTest& t) {
             withTargets(t);
             staleAttack(t);
         },
         cancelAway,
         0,
         false,
         {},
         STOP,
         {.toZone = 3, .randomMove = 40}},
        {"an attack whose point is within the keep distance of the targets goes on",
         [=](AiTraceTest& t) {
             withTargets(t);
             staleAttack(t);
             // Seven cells from the targets is less than the keep distance of 8, so the attack
             // goes on; the next trace puts the point at exactly 8 and the attack ends. The limit
             // itself counts as too far.
             t.setRunning(ORDER_ATTACK_MOVE, {TARGET.x + KEEP - 1, TARGET.y});
         },
         cancelAtHome,
         0,
         true,
         {},
         AMOVE,
         {.state = AI_ATTACK_MOVING, .startAttack = 1, .toZone = 12, .randomMove = 40}},
        {"an attack at the keep distance is called off",
         [=](AiTraceTest& t) {
             withTargets(t);
             staleAttack(t);
             t.setRunning(ORDER_ATTACK_MOVE, {TARGET.x + KEEP, TARGET.y});
         },
         cancelAtHome,
         0,
         false,
         {},
         STOP,
         {.toZone = 12, .randomMove = 10}},
        {"an attack near where the targets were is called off once the group has none",
         [=](AiTraceTest& t) {
             staleAttack(t);
             // The point is where other traces put the targets, but the group's count is 0, so
             // nearness no longer matters.
             t.setRunning(ORDER_ATTACK_MOVE, TARGET);
         },
         cancelAtHome,
         0,
         false,
         {},
         STOP,
         {.toZone = 12, .randomMove = 10}},
        {"an attack-move the group did not issue is never called off",
         [=](AiTraceTest& t) {
             withTargets(t);
             staleAttack(t);
             t.waits_.state = 0;
         },
         cancelAtHome,
         0,
         true,
         {},
         AMOVE,
         {.startAttack = 1, .toZone = 12, .randomMove = 40}},
        // Random move in the zones.
        {"a stopped unit allowed to wander goes to a cell of the zones without clearing its queue",
         [=](AiTraceTest& t) {
             // Four draws: the countdown, the zone to start with, the column and the row. The move
             // is queued behind the ROTATE order, unlike the return to the zones, which clears the
             // queue first.
             accepts(t);
             t.group().flags = GROUP_FLAG_RANDOM_IN_ZONES;
         },
         wander,
         1 + ONE_CELL_ZONE_DRAWS,
         true,
         {{AMOVE, ZONE_CELL}},
         STOP,
         {.randomMove = WAIT_MOVE}},
        {"a kind that can neither attack-move nor move there queues nothing",
         [=](AiTraceTest& t) { t.group().flags = GROUP_FLAG_RANDOM_IN_ZONES; },
         wander,
         1 + ONE_CELL_ZONE_DRAWS,
         true,
         {},
         STOP,
         {.randomMove = WAIT_MOVE}},
        {"without the group's leave no countdown runs", accepts, wander, 0, true, {}, STOP, {}},
        {"a unit with an order does not wander",
         [=](AiTraceTest& t) {
             accepts(t);
             t.group().flags = GROUP_FLAG_RANDOM_IN_ZONES;
             // Being busy is tested before the countdown, which therefore stays at 0 and costs no
             // draw.
             t.setRunning(ORDER_MOVE, FAR_CELL);
         },
         wander,
         0,
         true,
         {},
         ORDER_MOVE,
         {}},
        {"a running wander countdown only counts down",
         [=](AiTraceTest& t) {
             t.group().flags = GROUP_FLAG_RANDOM_IN_ZONES;
             t.waits_.randomMove = 3;
         },
         wander,
         0,
         true,
         {},
         STOP,
         {.randomMove = 2}},
        // Return to the zones.
        {"a unit outside its zones goes back when the side test passes",
         [=](AiTraceTest& t) { accepts(t); },
         goBack,
         1 + ONE_CELL_ZONE_DRAWS,
         false,
         {{AMOVE, ZONE_CELL}},
         STOP,
         {.toZone = WAIT_ZONE}},
        {"a failing side test stops a unit heading into the zones",
         [=](AiTraceTest& t) {
             // The countdown is drawn even though the side test fails, hence one draw, while no
             // zone cell is looked for.
             enemyInZone(t);
             t.setRunning(ORDER_ATTACK_MOVE, ZONE_CELL);
         },
         goBack,
         1,
         false,
         {},
         STOP,
         {.toZone = WAIT_ZONE}},
        {"a failing side test leaves a unit going elsewhere alone",
         [=](AiTraceTest& t) {
             enemyInZone(t);
             t.setRunning(ORDER_ATTACK_MOVE, FAR_CELL);
         },
         goBack,
         1,
         true,
         {},
         AMOVE,
         {.toZone = WAIT_ZONE}},
        {"a unit already heading into the zones keeps its order",
         [=](AiTraceTest& t) {
             accepts(t);
             t.setRunning(ORDER_MOVE, ZONE_CELL);
         },
         goBack,
         1,
         true,
         {},
         ORDER_MOVE,
         {.toZone = WAIT_ZONE}},
        {"a kind whose only heading order is the attack-move sends a formation move into the zones again",
         [=](AiTraceTest& t) {
             accepts(t);
             // The formation move is missing from this kind's heading orders, so the unit does not
             // count as under way and is sent again. The next trace stops the same order, which
             // shows that stopping goes by the moveOrders list instead.
             t.setRunning(ORDER_MOVE_FORMATION, ZONE_CELL);
         },
         goBackAttackOnly,
         1 + ONE_CELL_ZONE_DRAWS,
         false,
         {{AMOVE, ZONE_CELL}},
         STOP,
         {.toZone = WAIT_ZONE}},
        {"that kind still stops its formation move into the zones when the side test fails",
         [=](AiTraceTest& t) {
             enemyInZone(t);
             t.setRunning(ORDER_MOVE_FORMATION, ZONE_CELL);
         },
         goBackAttackOnly,
         1,
         false,
         {},
         STOP,
         {.toZone = WAIT_ZONE}},
        {"a running return countdown only counts down",
         [](AiTraceTest& t) { t.waits_.toZone = 4; },
         goBack,
         0,
         true,
         {},
         STOP,
         {.toZone = 3}},
        // Return to the leader.
        {"a unit far from its leader clears its queue and goes to a cell near it",
         [=](AiTraceTest& t) {
             accepts(t);
             // The leader is set by hand: aiReturnToLeader() works with the leader the unit has
             // and is not asked to choose one, so no draw is spent on a pick.
             t.unit_->aiUnit = &t.leaderAt(leaderCell);
         },
         toLeader,
         1 + NEAR_DRAWS,
         false,
         {{AMOVE, leaderCell, AI_LEADER_SCATTER, 1}},
         STOP,
         {.toZone = WAIT_ZONE}},
        {"a unit 7 cells from its leader stays",
         [=](AiTraceTest& t) {
             accepts(t);
             t.unit_->aiUnit = &t.leaderAt({HOME.x + 7, HOME.y});
         },
         toLeader,
         1,
         true,
         {},
         STOP,
         {.toZone = WAIT_ZONE}},
        {"a unit already going to within 9 cells of its leader keeps going",
         [=](AiTraceTest& t) {
             accepts(t);
             t.unit_->aiUnit = &t.leaderAt(leaderCell);
             // What counts is how far the order's point lies from the leader, not how far the unit
             // is from it: 9 cells keeps the order, and 10 in the next trace replaces it.
             t.setRunning(ORDER_MOVE, {leaderCell.x + 9, leaderCell.y});
         },
         toLeader,
         1,
         true,
         {},
         ORDER_MOVE,
         {.toZone = WAIT_ZONE}},
        {"a unit going 10 cells off its leader is sent again",
         [=](AiTraceTest& t) {
             accepts(t);
             t.unit_->aiUnit = &t.leaderAt(leaderCell);
             t.setRunning(ORDER_MOVE, {leaderCell.x + 10, leaderCell.y});
         },
         toLeader,
         1 + NEAR_DRAWS,
         false,
         {{AMOVE, leaderCell, AI_LEADER_SCATTER, 1}},
         STOP,
         {.toZone = WAIT_ZONE}},
        // Random move around the leader.
        {"a stopped escort allowed to wander picks a leader and goes near it",
         [=](AiTraceTest& t) {
             accepts(t);
             t.group().flags = GROUP_FLAG_RANDOM_NEAR_LEADER;
             // Both candidates stand on one cell, so the expected point is the same whichever is
             // picked. The pick still takes a draw, which makes 1 + 1 + 2 = 4 and puts the cell
             // after two.
             t.leaderAt(leaderCell, LEADERS_A);
             t.leaderAt(leaderCell, LEADERS_B);
         },
         nearLeader,
         1 + 1 + NEAR_DRAWS,
         false,
         {{AMOVE, leaderCell, AI_LEADER_SCATTER, 2}},
         STOP,
         {.randomMove = WAIT_MOVE}},
        {"an escort without a leader to pick stays and draws no pick",
         [=](AiTraceTest& t) {
             accepts(t);
             t.group().flags = GROUP_FLAG_RANDOM_NEAR_LEADER;
         },
         nearLeader,
         1,
         true,
         {},
         STOP,
         {.randomMove = WAIT_MOVE}},
        {"an escort whose group does not allow it does not wander",
         [=](AiTraceTest& t) {
             accepts(t);
             t.leaderAt(leaderCell);
         },
         nearLeader,
         0,
         true,
         {},
         STOP,
         {}},
        // Hit reaction.
        {"a hit 15 ticks ago is too fresh", hitAgo(15), react, 0, true, {}, STOP, {}},
        {"a hit 16 ticks ago sends the unit to a cell nearby",
         hitAgo(16),
         react,
         NEAR_DRAWS,
         true,
         {{AMOVE, HOME, AI_HIT_REACTION_RADIUS, 0}},
         STOP,
         {}},
        {"a hit 29 ticks ago still does",
         hitAgo(29),
         react,
         NEAR_DRAWS,
         true,
         {{AMOVE, HOME, AI_HIT_REACTION_RADIUS, 0}},
         STOP,
         {}},
        {"a hit 30 ticks ago is forgotten", hitAgo(30), react, 0, true, {}, STOP, {}},
        {"a unit never hit does not react",
         [](AiTraceTest& t) {
             // At tick 20 a last hit of 0 would be 20 ticks old, inside the window from 16 to 29.
             // Only the special meaning of 0 keeps the unit from reacting.
             t.unit_->lastHitTick = 0;
             g_unitTick = 20;
         },
         react,
         0,
         true,
         {},
         STOP,
         {}},
        {"a unit with an order does not react",
         [=](AiTraceTest& t) {
             hitAgo(20)(t);
             t.setRunning(ORDER_MOVE, FAR_CELL);
         },
         react,
         0,
         true,
         {},
         ORDER_MOVE,
         {}},
    };
    for (const Trace& trace : traces)
        play(trace);
}

TEST_F(AiTraceTest, ReportedTargetsAddTheirCellsAndACountToTheGroup) {
    begin();
    CommandUnit& first = make(tank_, OWNER_LOCAL, TextMap::at(10, 3), false);
    CommandUnit& second = make(tank_, OWNER_LOCAL, TextMap::at(14, 9), false);
    const uint32_t before = syncRandom;
    aiReportTarget(group(), &first);
    // A null target must add neither a cell nor a count, so callers may report whatever their
    // search gave. The totals below hold the two real units alone.
    aiReportTarget(group(), nullptr);
    aiReportTarget(group(), &second);
    EXPECT_EQ(group().targetCount, 2u);
    EXPECT_EQ(group().targetX, first.cellX + second.cellX);
    EXPECT_EQ(group().targetY, first.cellY + second.cellY);
    EXPECT_EQ(syncRandom, before);
}

TEST_F(AiTraceTest, ALeaderIsKeptOnlyWhileSeenAndInALeaderGroup) {
    struct Case {
        const char* name;
        std::function<void(Unit&)> change;
        bool kept;
    };
    const Case cases[] = {
        {"seen and in the first group", [](Unit&) {}, true},
        {"seen and in the second group", [](Unit& leader) { leader.squad = LEADERS_B; }, true},
        {"no longer seen by the owner", [](Unit& leader) { leader.seenBy = 0; }, false},
        {"changed to another group", [](Unit& leader) { leader.squad = GROUP; }, false},
        {"dead", [](Unit& leader) { leader.state |= UNIT_DEAD; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        CommandUnit& leader = leaderAt(TextMap::at(9, 6));
        unit_->aiUnit = &leader;
        // The change comes after the unit has taken its leader, so this tests losing a leader, not
        // choosing one. A lost leader is also cleared from aiUnit, and no draw is made for a
        // replacement.
        c.change(leader);
        const uint32_t before = syncRandom;
        EXPECT_EQ(aiKeepLeader(*unit_, leaderGroups()), c.kept ? &leader : nullptr);
        EXPECT_EQ(unit_->aiUnit, c.kept ? &leader : nullptr);
        EXPECT_EQ(syncRandom, before);
    }
}

TEST_F(AiTraceTest, ChooseLeaderTakesTheKthCandidateFromTheEndOfTheUnitList) {
    // Five eligible units made in order, so that the list (newest first) holds them backwards, and
    // units that are no candidates between them.
    begin();
    std::vector<Unit*> eligible;
    Unit* lastMade = nullptr;
    for (int32_t i = 0; i < 5; ++i) {
        eligible.push_back(&leaderAt(TextMap::at(10 + i, 10), i % 2 == 0 ? LEADERS_A : LEADERS_B));
        leaderAt(TextMap::at(10 + i, 12), GROUP);                           // another group
        leaderAt(TextMap::at(10 + i, 14)).seenBy = 0;                       // unseen
        lastMade = &make(gun_, OWNER_ALLY, TextMap::at(10 + i, 16), false); // another kind
        lastMade->squad = LEADERS_A;
        lastMade->seenBy = playerSideBit[OWNER_ENEMY];
    }
    // The thinking unit now passes the tests of group, sight and kind, so nothing but being the
    // chooser itself keeps it out; counting it would make six candidates.
    unit_->squad = LEADERS_A; // the unit itself is never its own leader
    unit_->seenBy = playerSideBit[OWNER_ENEMY];
    ASSERT_EQ(unitList, lastMade); // the list holds the newest first
    const uint32_t tankOnly = 1u << UDF_TANK;
    for (uint32_t seed : {1u, 77u, 0x12345678u, 0xFFFFFFFFu, START_SEED}) {
        SCOPED_TRACE(seed);
        syncRandom = seed;
        GeneratorModel model{seed};
        // The product shifted by 15 lies in 0 to 4. Seed 1 steps to 1103527590, whose r15 is
        // 16838; 16838 x 5 = 84190, shifted down gives 2, so the third unit made is the leader.
        const int32_t k = (model.r15() * 5) >> 15;
        chooseLeader(*unit_, leaderGroups(), tankOnly, 0);
        // Counted from the last candidate in list order backwards: the k-th made.
        EXPECT_EQ(unit_->aiUnit, eligible[static_cast<size_t>(k)]);
        EXPECT_EQ(syncRandom, model.state);
    }
}

TEST_F(AiTraceTest, ChooseLeaderWithoutCandidatesDropsTheLeaderAndDrawsNothing) {
    begin();
    CommandUnit& old = leaderAt(TextMap::at(9, 6));
    unit_->aiUnit = &old;
    // The old leader is out of sight and the other unit is in the wrong group. The full masks rule
    // out the kind as the reason, and with nobody to pick from the generator must not step.
    old.seenBy = 0;
    leaderAt(TextMap::at(11, 6), GROUP);
    const uint32_t before = syncRandom;
    chooseLeader(*unit_, leaderGroups(), 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(unit_->aiUnit, nullptr);
    EXPECT_EQ(syncRandom, before);
}

TEST_F(AiTraceTest, TheHighKindMaskAcceptsKindsOfTheUpperClassFlags) {
    begin();
    CommandDesc upper("upper", {UDF_MOVING, 40});
    CommandUnit& candidate = make(upper, OWNER_ALLY, TextMap::at(9, 6), false);
    candidate.squad = LEADERS_A;
    candidate.seenBy = playerSideBit[OWNER_ENEMY];
    chooseLeader(*unit_, leaderGroups(), 1u << UDF_TANK, 0);
    EXPECT_EQ(unit_->aiUnit, nullptr);
    // Flag 40 is bit 40 - 32 = 8 of the high mask. The low mask is the same in both calls, so the
    // high bit alone admits the candidate.
    chooseLeader(*unit_, leaderGroups(), 1u << UDF_TANK, 1u << (40 - 32));
    EXPECT_EQ(unit_->aiUnit, &candidate);
}

TEST_F(AiTraceTest, AGroupNumberOutsideTheTableHasNoGroup) {
    begin();
    // The last valid number is MISSION_GROUP_COUNT - 1. The first number past it and the largest
    // byte value must both give null instead of an address beyond the table.
    unit_->squad = MISSION_GROUP_COUNT - 1;
    EXPECT_EQ(aiGroupOf(*unit_), &g_missionGroups[MISSION_GROUP_COUNT - 1]);
    unit_->squad = MISSION_GROUP_COUNT;
    EXPECT_EQ(aiGroupOf(*unit_), nullptr);
    unit_->squad = 255;
    EXPECT_EQ(aiGroupOf(*unit_), nullptr);
}

TEST_F(AiTraceTest, ZoneNumbersBeyondTheMapsZonesMatchNoCell) {
    begin();
    // One matching entry of the pair is enough; the number that names no zone does not spoil it.
    EXPECT_TRUE(aiCellInZones(ZONE_CELL.x, ZONE_CELL.y, {ZONE, 200}));
    EXPECT_FALSE(aiCellInZones(ZONE_CELL.x, ZONE_CELL.y, {200, 255}));
    EXPECT_FALSE(aiCellInZones(-1, 3, {0, 0}));
    // A group whose zone bytes name no zone finds no cell to go to and takes no order.
    group().zones[0] = 200;
    group().zones[1] = 255;
    group().flags = GROUP_FLAG_RANDOM_IN_ZONES;
    // The unit is able to attack-move, so the lack of a cell is the only reason that no order
    // follows.
    unit_->can[ACTION_ATTACK_MOVE] = ACTION_POSSIBLE;
    aiRandomMoveInZones(*unit_, aiZonesOf(group()), group().flags, kind_, waits());
    aiReturnToZones(*unit_, aiZonesOf(group()), group().flags, kind_, waits());
    // The queued order survives both calls: the return to the zones must not clear the queue
    // before it has found a cell to go to.
    EXPECT_EQ(queuedOrders(*unit_), std::vector<QueuedOrder>{ROTATE});
}

} // namespace
