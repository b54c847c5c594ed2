// The capture-the-flags mode's tick and script hooks on a small world of flags, players and units:
// holders and captures, the options that rule the hold counters, the rewards of a capture, the score
// race, the end of the local player's game, and the script errors.
#include "tests/game/flow/flags_world.h"

#include <functional>
#include <initializer_list>

namespace {

using namespace flags_world;

constexpr uint32_t TICKS_PER_CAPTURE_TIME = 250; // a capture time of 10 seconds
// The mode accepts plane groups 0 to 4. Allowance rewards in these tests go to other groups, so
// the two kinds of reward cannot be mistaken for each other.
constexpr int32_t REWARD_PLANE_GROUP = 2;

// One side's units on flags during a phase of the game.
struct Stand {
    // The owner is a player, not a side: LOCAL and ALLY hold together for side 0, ENEMY and
    // ENEMY_TWO for side 1.
    uint32_t owner;
    int32_t flag;
    // At the capture range of 1 used by the capture table, even 1 cell here is too far away to
    // hold the flag.
    int32_t dx = 0; // cells beside the flag
};
struct Phase {
    // Counted from the start of the row, not of the phase. In {199}, {399}, {500} the phases cover
    // ticks 0 to 199, 200 to 399 and 400 to 500. The first sees 12 checks (14 to 190), the last 6
    // (414 to 494). An unbroken hold needs 17 checks to capture, so the two phases suffice
    // together if the counter survives the gap, while the last alone does not.
    uint32_t until; // the last tick of the phase
    // An empty list is a phase in which nobody stands at a flag.
    std::vector<Stand> stands;
};

struct CaptureCase {
    const char* name;
    uint32_t optionBits;
    // In seconds, at 25 ticks each: 20 gives tick 500. The first check after it is 14 + 16 * 31 =
    // 510, and 256 ticks later comes the capture at 766.
    uint32_t startDelay;
    // Nonzero closes a group to both sides after its first capture, which is why allowedSides is
    // expected to be 0 there and not 0b1110.
    int32_t once;
    std::vector<Phase> phases;
    // Equals the planes of each player of side 0, because a capture brings exactly one plane. With
    // the repeat bit a capture every 256 ticks gives 3 by tick 800: at 270, 526 and 782.
    int32_t localCaptures; // of the western group by side 0, counted by the planes it brought
    int32_t enemyCaptures; // by side 1
    // One bit for each side, side 0 lowest. A capture clears the bit of the side that made it, so
    // 0b1110 means side 0 has captured and 0b1100 that both sides have. With the repeat bit the
    // mask stays 0b1111.
    uint32_t allowedSides; // of the western group at the end
};

// The western group is flags 0 and 1, and a side must hold both. Two different players stand here,
// so the rows also show that holding is counted by side and not by player.
const Stand LOCAL_SIDE_HOLDS[] = {{LOCAL, 0}, {ALLY, 1}};
const Stand ENEMY_SIDE_HOLDS[] = {{ENEMY, 0}, {ENEMY_TWO, 1}};
const std::vector<Stand> localHolds(std::begin(LOCAL_SIDE_HOLDS), std::end(LOCAL_SIDE_HOLDS));
const std::vector<Stand> enemyHolds(std::begin(ENEMY_SIDE_HOLDS), std::end(ENEMY_SIDE_HOLDS));

// Side 0 holds the western flags from tick 0; it captures them at the 16-tick checks (ticks 14 + 16 n)
// once it has held them 250 ticks since the check that saw it first (tick 14): at tick 270.
const CaptureCase CAPTURE_CASES[] = {
    {"holding every flag of a group captures it at the first check after 250 ticks",
     0,
     0,
     0,
     {{270, localHolds}},
     1,
     0,
     0b1110},
    {"a tick before that check nothing is captured yet", 0, 0, 0, {{269, localHolds}}, 0, 0, 0b1111},
    {"a flag within range of two sides belongs to nobody and blocks its group",
     0,
     0,
     0,
     {{600, {{LOCAL, 0}, {ALLY, 1}, {ENEMY, 1}}}},
     0,
     0,
     0b1111},
    {"a unit beside a flag does not hold it at capture range 1",
     0,
     0,
     0,
     {{600, {{LOCAL, 0}, {ALLY, 1, 1}}}},
     0,
     0,
     0b1111},
    {"with once a captured group is never captured again, by no side",
     0,
     0,
     1,
     {{300, localHolds}, {1200, enemyHolds}},
     1,
     0,
     0},
    {"without once only the capturing side loses the right; the other side captures later",
     0,
     0,
     0,
     {{300, localHolds}, {1200, enemyHolds}},
     1,
     1,
     0b1100},
    {"with the repeat bit a side that keeps holding is rewarded again every capture time",
     FLAGS_OPTION_REPEAT,
     0,
     0,
     {{800, localHolds}},
     3,
     0,
     0b1111},
    {"captures count only from the start delay on: the first check after tick 500 is tick 510",
     0,
     20,
     0,
     {{765, localHolds}},
     0,
     0,
     0b1111},
    {"after the start delay a group is captured 256 ticks after the first check",
     0,
     20,
     0,
     {{766, localHolds}},
     1,
     0,
     0b1110},
    {"while nobody captures a side's hold counter waits for it",
     0,
     0,
     0,
     {{199, localHolds}, {399, {}}, {500, localHolds}},
     1,
     0,
     0b1110},
    {"option 2 resets the hold counters also while nobody captures",
     FLAGS_OPTION_RESET_ALWAYS,
     0,
     0,
     {{199, localHolds}, {399, {}}, {500, localHolds}},
     0,
     0,
     0b1111},
    {"another side capturing resets a side's hold counter",
     0,
     0,
     0,
     {{199, localHolds}, {399, enemyHolds}, {500, localHolds}},
     0,
     0,
     0b1111},
    {"option 1 keeps the hold counters while another side captures",
     FLAGS_OPTION_KEEP_HOLD,
     0,
     0,
     {{199, localHolds}, {399, enemyHolds}, {500, localHolds}},
     1,
     0,
     0b1110},
};

// Fixture for the mode's tests. The players, the arrivals and the command queue live outside the
// mode and outlast it, so a test that loops over a table must clear what one row leaves behind
// before the next row reads it.
class FlagsModeTest : public FlagsWorld {
  protected:
    // Two groups, each rewarding a capture with one plane; the western one is the one fought over.
    std::unique_ptr<CGameFlags> twoGroups(const FlagsModeOptions& options) {
        // The order of the script calls fixes the indices: the western group becomes groups[0] and
        // the eastern groups[1]. The second group is needed even where nobody fights over it,
        // because capturing the only group ends the game and brings no rewards.
        auto mode = newMode(options);
        mode->scriptFlagPairA(WEST, 1, REWARD_PLANE_GROUP);
        mode->scriptFlagPairA(EAST, 1, REWARD_PLANE_GROUP);
        // The groups are named first and the flags bound afterwards; the tests that build their
        // own mode keep the same order.
        bindFlags(*mode);
        return mode;
    }
    // Planes add up in the player over captures and over modes, so the count is a number of
    // captures only if the groups were empty at the start.
    static int32_t planesOf(uint32_t player, int32_t group = REWARD_PLANE_GROUP) {
        return players[player].planeGroups[group].planeCount();
    }
    // Runs a single frame at the given tick and skips the ticks before it, so a rule due at one
    // tick of 16 or 32 can be tested alone. It does not move nextTick_, which belongs to runUntil.
    void frameAt(CGameFlags& mode, uint32_t tick) {
        session.tickCount = tick;
        mode.frame();
    }
};

TEST_F(FlagsModeTest, CapturesFollowTheHoldersTheCaptureTimeAndTheOptions) {
    for (const CaptureCase& c : CAPTURE_CASES) {
        SCOPED_TRACE(c.name);
        // captureTime is in seconds: 10 gives 250 ticks, which the 16-tick checks round up to 256.
        auto mode = twoGroups({.optionBits = c.optionBits, .captureTime = 10, .startDelay = c.startDelay});
        mode->once = c.once;
        // runUntil goes on from nextTick_, so each row must set it back or its phases would lie in
        // the past. Between the phases of one row it is left alone, so that the hold counters see
        // continuous time.
        nextTick_ = 0;
        for (const Phase& phase : c.phases) {
            // The stands of a phase replace those of the phase before. Without this the units of
            // the earlier holder would stay and make the flags contested.
            clearUnits();
            for (const Stand& s : phase.stands)
                standAtFlag(s.owner, s.flag, s.dx);
            runUntil(*mode, phase.until);
        }
        EXPECT_EQ(planesOf(LOCAL), c.localCaptures);
        EXPECT_EQ(planesOf(ALLY), c.localCaptures) << "every player of the side is rewarded";
        EXPECT_EQ(planesOf(ENEMY), c.enemyCaptures);
        // Tells apart rows with equal plane counts: one capture leaves 0b1110 normally, but 0 with
        // once.
        EXPECT_EQ(mode->groups[0].allowedSides, c.allowedSides);
        EXPECT_EQ(mode->groups[1].allowedSides, FLAG_ALL_SIDES) << "nobody stood at the eastern flag";
        clearUnits();
        // The mode is made anew for each row but the players are not. Planes left here would be
        // counted as captures of the next row.
        for (Player& player : players)
            for (PlayerPlaneGroup& planes : player.planeGroups)
                planes.freePlanes();
    }
}

TEST_F(FlagsModeTest, HoldersAreTheSidesNearAFlagAndAContestedFlagIsNobodys) {
    auto mode = twoGroups({.captureTime = 10});
    // The distance must be smaller than the range: 2 holds a flag, 3 does not. It is the longer
    // axis plus half the shorter, in whole numbers.
    mode->captureRange = 3;
    standAtFlag(LOCAL, 0, 2);      // octagonal distance 2: within range 3
    stand(ENEMY, 27, 22);          // flag 1 at (26, 20): distance 2 + 1 / 2 = 2
    // Side 0 already holds flag 0. If this unit counted, flag 1 would be contested and
    // sideFlags[1] would lose its bit.
    stand(ALLY, 26, 23);           // distance 3 from flag 1: out of range
    standAtFlag(ENEMY_TWO, 2, -2); // flag 2
    standAtFlag(LOCAL, 2, 1);      // flag 2 again, another side
    stand(UNIT_OWNER_NOBODY, 20, 20);
    // If this unit counted, flag 0 would be contested and sideOfFlag[0] would be -1.
    standAtFlag(ENEMY, 0).state |= UNIT_DEAD; // the dead hold nothing
    // Tick 14 is the first check of the holders, so one pass fills sideFlags and sideOfFlag.
    runUntil(*mode, 14);
    // One bit for each flag the side holds alone. The contested flag 2 appears in neither side's
    // mask.
    EXPECT_EQ(mode->sideFlags[0], 0b0001u);
    EXPECT_EQ(mode->sideFlags[1], 0b0010u);
    EXPECT_EQ(mode->sideOfFlag[0], 0);
    EXPECT_EQ(mode->sideOfFlag[1], 1);
    EXPECT_EQ(mode->sideOfFlag[2], -1) << "contested";
    EXPECT_EQ(mode->groups[0].capturingSide, -1) << "no side holds both western flags";
    EXPECT_EQ(mode->groups[1].capturingSide, -1) << "the eastern flag is contested";
}

TEST_F(FlagsModeTest, ACaptureRewardsEveryPlayerOfTheSideAndTellsOnlyTheLocalOne) {
    seat(4, PLAYER_LEFT, 0, 4); // on the side, but out of the game
    auto mode = newMode({.captureTime = 10});
    // One number for each of the five nations. They differ, so the arrivals show which nation's
    // number was taken.
    const int32_t support[5] = {SUPPORT_FIRST, SUPPORT_FIRST + 1, SUPPORT_FIRST + 2, SUPPORT_FIRST + 3,
                                SUPPORT_FIRST + 4};
    // Two calls share the delay 75 and one has 150: three arrivals for each player, but only two
    // messages, since equal delays are announced once.
    mode->scriptFlagSupport(WEST, support, 75, FLAG_ENTRY_NOT_GIVEN);
    mode->scriptFlagSupport(WEST, support, 75, FLAG_ENTRY_NOT_GIVEN);
    mode->scriptFlagSupport(WEST, support, 150, FLAG_ENTRY_NOT_GIVEN);
    mode->scriptFlagPairA(WEST, 3, REWARD_PLANE_GROUP);
    mode->scriptFlagPairB(WEST, 5, 1);
    mode->scriptFlagValue(WEST, static_cast<int32_t>(PHRASE));
    // Makes the western group one of two, so that its capture brings rewards instead of ending the
    // game.
    mode->scriptFlagPairA(EAST, 1, 0);
    bindFlags(*mode);
    for (const Stand& s : localHolds)
        standAtFlag(s.owner, s.flag);
    runUntil(*mode, 269);
    ASSERT_TRUE(Arrivals::list.empty());

    runUntil(*mode, 270);
    // Three calls for each of the two players still playing: nation 4 takes the first support number,
    // nation 0 the second; each through its player's start entry point and that point's zone.
    ASSERT_EQ(Arrivals::list.size(), 6u);
    int32_t arrivalsOf[2] = {};
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list) {
        // Must come before the count: arrivalsOf has room for players 0 and 1 only, and an arrival
        // for the player who left would write past it.
        ASSERT_LT(arrival->owner, 2u);
        ++arrivalsOf[arrival->owner];
        // The owner can serve as the offset because player 0 is of nation 4, which takes the first
        // number, and player 1 of nation 0, which takes the second.
        EXPECT_EQ(arrival->entry, Support::table[SUPPORT_FIRST + static_cast<int32_t>(arrival->owner)]);
        EXPECT_EQ(arrival->entryPoint, ENTRY_OF[arrival->owner]);
    }
    EXPECT_EQ(arrivalsOf[LOCAL], 3);
    EXPECT_EQ(arrivalsOf[ALLY], 3);
    EXPECT_EQ(Arrivals::list.back()->countdown, 75) << "the first call comes first with its delay";
    for (const uint32_t player : {LOCAL, ALLY}) {
        EXPECT_EQ(planesOf(player), 3);
        EXPECT_EQ(players[player].planeGroups[1].allowance(), 5);
    }
    // The enemy is on the other side, while player 4 is on the capturing side but no longer
    // playing. Both must go without.
    for (const uint32_t player : {ENEMY, 4u}) {
        EXPECT_EQ(planesOf(player), 0);
        EXPECT_EQ(players[player].planeGroups[1].allowance(), 0);
    }
    // The local player's machine tells it: the capture with the group's symbol, each support delay
    // once, and the group's phrase.
    const auto captured = posted(textOf(75));
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_STREQ(MessageLog::textOfValue(captured[0]->values[2]), "\x81");
    const auto coming = posted(textOf(76));
    ASSERT_EQ(coming.size(), 2u);
    EXPECT_EQ(coming[0]->values[2], 75u);
    EXPECT_EQ(coming[1]->values[2], 150u);
    EXPECT_EQ(posted(PHRASE_TEXT).size(), 1u);
}

TEST_F(FlagsModeTest, ACaptureOnAnotherMachineSpeaksNoPhraseThere) {
    // Makes this the enemy's machine. Side 0 still captures, so only what depends on the local
    // player may change.
    Net::localPlayer = ENEMY;
    auto mode = newMode({.captureTime = 10});
    mode->scriptFlagValue(WEST, static_cast<int32_t>(PHRASE));
    mode->scriptFlagPairA(WEST, 1, REWARD_PLANE_GROUP);
    mode->scriptFlagPairA(EAST, 1, REWARD_PLANE_GROUP);
    bindFlags(*mode);
    for (const Stand& s : localHolds)
        standAtFlag(s.owner, s.flag);
    runUntil(*mode, 270);
    EXPECT_EQ(planesOf(LOCAL), 1) << "the rewards are shared state, the same on every machine";
    EXPECT_TRUE(posted(PHRASE_TEXT).empty());
    EXPECT_TRUE(posted(textOf(75)).empty());
}

TEST_F(FlagsModeTest, CapturingTheOnlyGroupEndsTheGameForTheOtherSides) {
    struct Case {
        const char* name;
        uint32_t local;
        int32_t endAsked;
    };
    // Each machine asks only for the end of its own player's game, so the winner's machine stays
    // silent and the loser's asks for defeat.
    for (const Case& c : {Case{"the capturing side's machine asks nothing", LOCAL, -1},
                          Case{"the other side's machine asks for its defeat", ENEMY, GAME_END_DEFEAT}}) {
        SCOPED_TRACE(c.name);
        Net::localPlayer = c.local;
        // Drops the commands of the row before, so that its defeat is not taken for one of this
        // row.
        CommandQueue::reset();
        auto mode = newMode({.captureTime = 10});
        mode->scriptFlagPairA(WEST, 1, REWARD_PLANE_GROUP);
        bindFlags(*mode);
        clearUnits();
        for (const Stand& s : localHolds)
            standAtFlag(s.owner, s.flag);
        // Without this unit side 1 would have no forces, which is a reason of its own to lose.
        // Flag 2 is outside the western group, so the capture is not disturbed.
        standAtFlag(ENEMY, 2); // the enemy still has units
        nextTick_ = 0;
        runUntil(*mode, 269);
        EXPECT_EQ(endAsked(), -1);
        runUntil(*mode, 270);
        EXPECT_EQ(endAsked(), c.endAsked);
        EXPECT_EQ(planesOf(LOCAL), 0) << "a single group brings no rewards";
    }
}

// The score race at its tick (28 of every 32): each side's value from its players' scores.
struct ScoreCase {
    const char* name;
    // The row {100, 500, 120, 0} compares 100 with 120, since the computer's 500 is left out.
    // Negative scores are added as they are: 30 and -40 make -10.
    int32_t scores[4]; // players 0 (human), 1 (computer) of side 0, players 2, 3 (humans) of side 1
    uint32_t optionBits;
    // The leading side must reach this value and be ahead of the other: 100 against 100 has no
    // winner, and neither has 40 against 60 when 100 is needed.
    uint32_t winScore;
    // -1 means that no end was asked for. It stands both for a race without a winner and for a
    // race the local side wins.
    int32_t endAsked; // by the local player 0
};

const ScoreCase SCORE_CASES[] = {
    {"scores 100 and 100 give no winner", {100, 0, 70, 30}, 0, 100, -1},
    {"the other side leading at winScore makes the local side lose",
     {50, 0, 100, 20},
     0,
     100,
     GAME_END_DEFEAT},
    {"the local side leading asks nothing: the others lose on their machines", {130, 0, 20, 10}, 0, 100, -1},
    {"no side reaching winScore gives no winner", {40, 0, 30, 30}, 0, 100, -1},
    {"a computer player's score does not count for its side", {100, 500, 120, 0}, 0, 100, GAME_END_DEFEAT},
    {"a negative score lowers the local side below the other", {-10, 0, 5, 0}, 0, 1, GAME_END_DEFEAT},
    {"a negative score lowers the other side below the local one", {5, 0, 30, -40}, 0, 1, -1},
    {"the best-player option counts each side's best player",
     {100, 0, 60, 60},
     FLAGS_OPTION_BEST_PLAYER,
     50,
     -1},
    {"without it the players' scores add up", {100, 0, 60, 60}, 0, 50, GAME_END_DEFEAT},
};

TEST_F(FlagsModeTest, TheScoreRaceEndsTheGameForTheSidesBehindTheWinner) {
    // Both sides need a living unit, or a game end for lack of forces could be mistaken for the
    // result of the race.
    standAtFlag(LOCAL, 3);
    standAtFlag(ENEMY, 3, 1);
    for (const ScoreCase& c : SCORE_CASES) {
        SCOPED_TRACE(c.name);
        CommandQueue::reset();
        auto mode = newMode({.optionBits = c.optionBits, .winScore = c.winScore});
        for (uint32_t p = 0; p < 4; ++p)
            mode->score[p] = c.scores[p];
        // The scores already decide the race here, so silence at tick 27 shows that the tick, and
        // not the score, holds it back.
        frameAt(*mode, 27);
        EXPECT_EQ(endAsked(), -1) << "the race runs at tick 28 of every 32";
        frameAt(*mode, 28);
        EXPECT_EQ(endAsked(), c.endAsked);
    }
}

TEST_F(FlagsModeTest, ASideLeftAloneWinsAndAsksOnce) {
    standAtFlag(LOCAL, 3);
    auto mode = newMode({});
    runUntil(*mode, 40);
    EXPECT_EQ(endAsked(), -1) << "the other side still plays";
    // Two different ways of being out of the game; neither may count as a side still playing.
    players[ENEMY].kind = PLAYER_LEFT;
    players[ENEMY_TWO].kind = PLAYER_REMOVED;
    runUntil(*mode, 80);
    EXPECT_EQ(endAsked(), GAME_END_VICTORY);
    EXPECT_EQ(endCommandsQueued(), 1) << "the rule holds every tick, the command is asked for once";
}

// The local player's forces at their check (tick 15 of every 16) and the end countdown.
struct ForcesCase {
    const char* name;
    // In seconds, like noUnitsTime: 10 starts the countdown at 250 ticks, 4 at 100. A time of 0
    // switches the reason off.
    uint32_t noFlagsTime;
    uint32_t noUnitsTime;
    bool localUnit;
    // Keeps the side in the game while the local player has no units, which separates the
    // countdown from an immediate defeat.
    bool allyUnit;
    bool localArrival; // support on its way for the local player
    bool sideHoldsFlag;
    // -1 means that no countdown is running.
    int32_t countdownBefore;
    // The check takes the smaller of the running value and the new time, then the same tick counts
    // one down: 1000 becomes 250 and then 249, while 100 stays 100 and then 99.
    int32_t countdownAfter; // the check's value, less the tick's count down
    int32_t endAsked;
};

const ForcesCase FORCES_CASES[] = {
    {"holding no flag starts the countdown", 10, 0, true, false, false, false, -1, 249, -1},
    {"a running countdown is only shortened, never lengthened", 10, 0, true, false, false, false, 100, 99,
     -1},
    {"a longer running countdown is shortened", 10, 0, true, false, false, false, 1000, 249, -1},
    {"a time of 0 starts nothing", 0, 0, true, false, false, false, -1, -1, -1},
    {"without units the shorter of the two times runs", 10, 4, false, true, false, false, -1, 99, -1},
    {"units and a held flag stop the countdown", 10, 4, true, false, false, true, 500, -1, -1},
    {"a held flag without own units keeps it running", 10, 4, false, true, false, true, 500, 99, -1},
    {"a side without units or support loses", 10, 4, false, false, false, true, -1, 99, GAME_END_DEFEAT},
    {"support on its way counts as units", 10, 4, false, false, true, true, 500, -1, -1},
};

TEST_F(FlagsModeTest, TheLocalPlayersForcesStartShortenAndStopTheEndCountdown) {
    for (const ForcesCase& c : FORCES_CASES) {
        SCOPED_TRACE(c.name);
        CommandQueue::reset();
        clearArrivals();
        clearUnits();
        // Keeps side 1 in the game, so that the local side is not left alone and declared the
        // winner.
        standAtFlag(ENEMY, 2);
        if (c.localUnit)
            standAtFlag(LOCAL, 3);
        if (c.allyUnit)
            standAtFlag(ALLY, 3, 1);
        if (c.localArrival)
            flagArrivalForTest(LOCAL);
        auto mode = newMode({.noFlagsTime = c.noFlagsTime, .noUnitsTime = c.noUnitsTime});
        mode->endCountdown = c.countdownBefore;
        // Set by hand because the holders are found at tick 14, which this test skips. A mask that
        // is not 0 means that the side holds a flag.
        mode->sideFlags[0] = c.sideHoldsFlag ? WEST : 0;
        frameAt(*mode, 15);
        EXPECT_EQ(mode->endCountdown, c.countdownAfter);
        EXPECT_EQ(endAsked(), c.endAsked);
    }
}

TEST_F(FlagsModeTest, TheEndCountdownRemindsEveryHalfMinuteAndEndsTheGameAtZero) {
    standAtFlag(LOCAL, 3);
    standAtFlag(ENEMY, 2);
    auto mode = newMode({});
    // 30 seconds are 750 ticks. The value is looked at before it is counted down: tick 1 sees 751
    // and leaves 750, tick 2 sees 750, reminds and leaves 749. Ticks 1 to 4 also stay clear of the
    // forces check at tick 15, which could change the countdown.
    mode->endCountdown = 751;
    frameAt(*mode, 1);
    EXPECT_TRUE(posted(textOf(77)).empty());
    frameAt(*mode, 2);
    const auto reminders = posted(textOf(77));
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0]->values[2], 750u);
    EXPECT_EQ(mode->endCountdown, 749);
    // The same order at the end: tick 3 sees 1 and leaves 0 without asking, and tick 4 sees 0 and
    // asks for the defeat.
    mode->endCountdown = 1;
    frameAt(*mode, 3);
    EXPECT_EQ(endAsked(), -1);
    frameAt(*mode, 4);
    EXPECT_EQ(endAsked(), GAME_END_DEFEAT);
    EXPECT_EQ(mode->endCountdown, 0) << "it stays at 0 until the end comes";
}

// A script error: the calls, the text the mode reports, and the check that the last call was refused.
struct ScriptErrorCase {
    const char* name;
    // Calls before the faulty one must be legal and silent, since the test expects exactly one
    // reported line.
    std::function<void(CGameFlags&)> calls;
    const char* reported;
    // Looks at what the calls left in the mode. A refused first call must not leave an empty group
    // behind, hence the many checks for groupCount 0.
    std::function<bool(const CGameFlags&)> refused;
};

// The same number for each nation, as these rows look only at counts and entry points.
const int32_t SUPPORT_SET[5] = {SUPPORT_FIRST, SUPPORT_FIRST, SUPPORT_FIRST, SUPPORT_FIRST, SUPPORT_FIRST};

void repeat(int32_t times, const std::function<void()>& call) {
    for (int32_t i = 0; i < times; ++i)
        call();
}

const ScriptErrorCase SCRIPT_ERROR_CASES[] = {
    {"a ninth support call",
     [](CGameFlags& m) { repeat(9, [&] { m.scriptFlagSupport(WEST, SUPPORT_SET, 0, -2); }); }, "T151 ",
     [](const CGameFlags& m) { return m.groups[0].supportCount == 8; }},
    {"a support number outside the table",
     [](CGameFlags& m) {
         // One bad number among good ones refuses the whole call; the table ends before 64.
         const int32_t set[5] = {1, 2, 64, 3, 4};
         m.scriptFlagSupport(WEST, set, 0, -2);
     },
     "T151 ", [](const CGameFlags& m) { return m.groupCount == 0; }},
    {"a sixth planes reward", [](CGameFlags& m) { repeat(6, [&] { m.scriptFlagPairA(WEST, 1, 0); }); },
     "T152 ", [](const CGameFlags& m) { return m.groups[0].planeCount == 5; }},
    {"planes for a plane group outside 0..4", [](CGameFlags& m) { m.scriptFlagPairA(WEST, 1, 5); }, "T152 ",
     [](const CGameFlags& m) { return m.groupCount == 0; }},
    {"a planes count no group can hold", [](CGameFlags& m) { m.scriptFlagPairA(WEST, 70000, 1); }, "T152 ",
     [](const CGameFlags& m) { return m.groupCount == 0; }},
    {"a sixth allowance reward", [](CGameFlags& m) { repeat(6, [&] { m.scriptFlagPairB(WEST, 1, 0); }); },
     "T153 ", [](const CGameFlags& m) { return m.groups[0].allowanceCount == 5; }},
    {"an allowance for a plane group outside 0..4", [](CGameFlags& m) { m.scriptFlagPairB(WEST, 1, -1); },
     "T153 ", [](const CGameFlags& m) { return m.groupCount == 0; }},
    {"a ninth phrase", [](CGameFlags& m) { repeat(9, [&] { m.scriptFlagValue(WEST, 0); }); }, "T154 ",
     [](const CGameFlags& m) { return m.groups[0].phraseCount == 8; }},
    {"a phrase the mission does not have",
     [](CGameFlags& m) { m.scriptFlagValue(WEST, static_cast<int32_t>(PHRASE_COUNT)); }, "T154 ",
     [](const CGameFlags& m) { return m.groupCount == 0; }},
    {"a thirteenth group",
     [](CGameFlags& m) {
         // Twelve groups of one object each, then one more.
         for (int32_t f = 4; f < 17; ++f)
             g_misObjects[f] = MisObject{static_cast<int16_t>(10 + 2 * f), 50};
         // The flags are on the map before they are named, since a mask without a flag there is
         // refused with the same text. Flags 4 to 15 fill the twelve groups, so the last one has
         // mask 1 << 15 and flag 16 is the one too many.
         for (int32_t f = 4; f < 17; ++f)
             m.scriptFlagValue(1u << f, 0);
     },
     "T155 ", [](const CGameFlags& m) { return m.groupCount == 12 && m.groups[11].flagMask == 1u << 15; }},
    {"a mask naming no flag on the map", [](CGameFlags& m) { m.scriptFlagValue(0x10000, 0); }, "T155 ",
     [](const CGameFlags& m) { return m.groupCount == 0; }},
    {"a mask overlapping another group's",
     [](CGameFlags& m) {
         m.scriptFlagValue(WEST, 0);
         // Shares flag 1 with the western mask 0b0011. The report gives both masks in decimal, 3
         // and 6, and the phrase is not added to the existing group.
         m.scriptFlagValue(0b0110, 0);
     },
     "dupmask 3,6", [](const CGameFlags& m) { return m.groupCount == 1 && m.groups[0].phraseCount == 1; }},
    {"a flag of a group near the map's edge",
     [](CGameFlags& m) {
         m.scriptFlagValue(EDGE | WEST, 0);
         const int32_t set[5] = {};
         m.startArrivals(set, 0);
     },
     "T158 3", [](const CGameFlags& m) { return m.groupCount == 1; }},
    {"a group named again with another entry point",
     [](CGameFlags& m) {
         m.scriptFlagSupport(WEST, SUPPORT_SET, 0, 3);
         // Only the entry point is in conflict. The support of both calls is kept, so the count is
         // 2.
         m.scriptFlagSupport(WEST, SUPPORT_SET, 0, 4);
     },
     "T159 ",
     [](const CGameFlags& m) {
         return m.groups[0].entry == FLAG_ENTRY_CONFLICT && m.groups[0].supportCount == 2;
     }},
    {"an entry point that is not on the map",
     [](CGameFlags& m) {
         // A width of 0 marks an entry point as not on the map. The test loop does not restore it,
         // so later rows must not rely on entry point 7.
         g_entryPoints[7].width = 0;
         m.scriptFlagSupport(WEST, SUPPORT_SET, 0, 7);
     },
     "T160 ",
     [](const CGameFlags& m) {
         return m.groups[0].entry == FLAG_ENTRY_NOT_GIVEN && m.groups[0].supportCount == 1;
     }},
    {"an entry point outside the table", [](CGameFlags& m) { m.scriptFlagSupport(WEST, SUPPORT_SET, 0, 16); },
     "T160 ",
     [](const CGameFlags& m) {
         return m.groups[0].entry == FLAG_ENTRY_NOT_GIVEN && m.groups[0].supportCount == 1;
     }},
};

TEST_F(FlagsModeTest, ScriptErrorsReportTheirTextsUnderTheModesTitleAndRefuseTheCall) {
    for (const ScriptErrorCase& c : SCRIPT_ERROR_CASES) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture, so lines of the row before would break the exact
        // comparison below.
        log_.clear();
        auto mode = newMode({});
        c.calls(*mode);
        EXPECT_EQ(log_.linesStartingWith("CGAME_FLAGS: "),
                  std::vector<std::string>{std::string("CGAME_FLAGS: ") + c.reported});
        EXPECT_TRUE(c.refused(*mode));
        // Takes away the flags of the thirteenth-group row; flags 0 to 3 belong to the world and
        // stay. A later row needs flag 16 to be absent, because its mask 0x10000 must name no flag
        // on the map.
        for (int32_t f = 4; f < FLAG_COUNT; ++f)
            g_misObjects[f] = MisObject{0, 0};
    }
}

TEST_F(FlagsModeTest, AGroupNamedAgainByItsMaskTakesEveryRewardInTheScriptsNationOrder) {
    auto mode = newMode({});
    const int32_t support[5] = {SUPPORT_FIRST, SUPPORT_FIRST + 1, SUPPORT_FIRST + 2, SUPPORT_FIRST + 3,
                                SUPPORT_FIRST + 4};
    // The support table is shared, so its use count is compared with the value before the calls
    // and not with a fixed number.
    const uint32_t usesBefore = Support::table[SUPPORT_FIRST]->useCount;
    mode->scriptFlagSupport(WEST, support, 50, 3);
    mode->scriptFlagPairA(WEST, 2, 4);
    mode->scriptFlagPairB(WEST, 7, 3);
    mode->scriptFlagValue(WEST, static_cast<int32_t>(PHRASE));
    mode->scriptFlagValue(EAST, 0);
    // Comes after the eastern group was made, so the mode must find the group by its mask and not
    // just take the newest one. The entry point is again 3, which is no conflict.
    mode->scriptFlagSupport(WEST, support, 50, 3);
    EXPECT_TRUE(log_.linesStartingWith("CGAME_FLAGS: ").empty());
    ASSERT_EQ(mode->groupCount, 2);
    const FlagGroup& west = mode->groups[0];
    EXPECT_EQ(west.flagMask, WEST);
    EXPECT_EQ(west.allowedSides, FLAG_ALL_SIDES);
    EXPECT_EQ(west.entry, 3);
    EXPECT_EQ(west.supportCount, 2);
    // s1 is nation 4's, s2 nation 0's, s3 nation 2's, s4 nation 3's, s5 nation 1's.
    const int32_t numberOfNation[5] = {1, 4, 2, 3, 0};
    for (int32_t nation = 0; nation < 5; ++nation)
        EXPECT_EQ(west.support[1][nation], Support::table[SUPPORT_FIRST + numberOfNation[nation]]) << nation;
    EXPECT_EQ(west.supportDelay[0], 50u);
    EXPECT_EQ(Support::table[SUPPORT_FIRST]->useCount, usesBefore + 2)
        << "each call is a user of its entries";
    EXPECT_EQ(west.planeCount, 1);
    // The script gives the count first and the plane group second, so (2, 4) is 2 planes for group
    // 4.
    EXPECT_EQ(west.planes[0].planeGroup, 4u);
    EXPECT_EQ(west.planes[0].value, 2u);
    EXPECT_EQ(west.allowance[0].planeGroup, 3u);
    EXPECT_EQ(west.allowance[0].value, 7u);
    EXPECT_EQ(west.phraseCount, 1);
    EXPECT_EQ(west.phrases[0], PHRASE);
    EXPECT_EQ(mode->groups[1].flagMask, EAST);
    EXPECT_EQ(mode->groups[1].entry, FLAG_ENTRY_NOT_GIVEN);
}

TEST_F(FlagsModeTest, StartArrivalsBringEachPlayingPlayerItsNationsSupportAtItsEntryPoint) {
    seat(4, PLAYER_LEFT, 0, 4);
    auto mode = newMode({});
    const int32_t support[5] = {SUPPORT_FIRST, SUPPORT_FIRST + 1, SUPPORT_FIRST + 2, SUPPORT_FIRST + 3,
                                SUPPORT_FIRST + 4};
    // Works without any group: the support goes to players by nation, whoever holds the flags. The
    // fifth number is for nation 1, which none of players 0 to 3 has.
    mode->startArrivals(support, 100);
    ASSERT_EQ(Arrivals::list.size(), 4u) << "players 0..3; the player who left gets none";
    // Nations 4, 0, 2, 3 take s1, s2, s3, s4.
    const int32_t numberOfPlayer[4] = {0, 1, 2, 3};
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list) {
        ASSERT_LT(arrival->owner, 4u);
        EXPECT_EQ(arrival->entry, Support::table[SUPPORT_FIRST + numberOfPlayer[arrival->owner]]);
        EXPECT_EQ(arrival->entryPoint, ENTRY_OF[arrival->owner]);
        EXPECT_EQ(arrival->countdown, 100);
    }
    EXPECT_TRUE(log_.linesStartingWith("CGAME_FLAGS: ").empty()) << "no group has a flag near the edge";
}

TEST_F(FlagsModeTest, TheCaptureRuleOfAScriptSetsTheRepeatBit) {
    // Starts with another option set, to show that the rule adds its bit and leaves the others as
    // they are.
    auto mode = newMode({.optionBits = FLAGS_OPTION_KEEP_HOLD});
    mode->setCaptureRule();
    EXPECT_EQ(mode->options.optionBits, FLAGS_OPTION_KEEP_HOLD | FLAGS_OPTION_REPEAT);
}

} // namespace
