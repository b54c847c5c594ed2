// The capture-the-flags mode's start and a player's end: its settings section, the seating of the
// players on dealt start positions, the flags bound to their groups, the players' headings, the flag
// colours from "user.pl" and the first view, and what the end of the game takes from a player.
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "engine/text/text.h"
#include "game/flow/arrival.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view_local.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/test_units.h"
#include "tools/desc/cgame_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/sprite/user_palette_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 64;
constexpr int32_t FIELD_ZONE = 1;
constexpr int32_t FLAG_COLOURS = 13;
// Entries are two bytes wide, so entry 128 begins at byte 256 and the 13 flag colours end at byte
// 282.
constexpr uint32_t FLAG_COLOURS_FIRST_ENTRY = 128; // byte 256 of "user.pl"
constexpr uint32_t TEXT_NO_START_POSITION = 156;
constexpr uint32_t TEXT_FLAG_IN_TWO_GROUPS = 157;
const std::string FLAGS_TAG = "CGAME_FLAGS: ";

// Sets up a 64 by 64 map with sixteen usable entry points, an empty player table and its own game
// folder and texts. The tests then run the mode's steps one at a time: load(), resetStats(),
// initState(), afterStart() and endGameFor(). The globals it alters are put back or cleared in the
// destructor.
class FlagsStartTest : public FileTest {
  protected:
    FlagsStartTest() : writer_(root_ + "/game") {
        // The folder must exist before it is mounted.
        makeFolder("game");
        mountDirectory((root_ + "/game/").c_str(), "");
        savedSeed_ = syncRandom;
        savedMap_ = mapInfo;
        mapInfo.width = MAP_CELLS;
        mapInfo.height = MAP_CELLS;
        clearMapLayers();
        // Every playable cell lies in one zone, so the entry points' end cells keep them usable.
        for (int32_t y = MAP_BORDER; y < MAP_CELLS - MAP_BORDER; ++y)
            for (int32_t x = MAP_BORDER; x < MAP_CELLS - MAP_BORDER; ++x)
                mapGrid.cellFlags[cellIndex(x, y)] |= static_cast<uint32_t>(FIELD_ZONE) << CELL_ZONE_SHIFT;
        for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e)
            g_entryPoints[e] = entryAt(ringCell(e));
        resetPlayers();
        // The mode reads the room's options through this pointer. It leads to a member of the
        // fixture, so the destructor sets it to null again.
        session.sharedRecord = &shared_;
        Net::localPlayer = 0;
        CommandQueue::reset();
        // The entries of texts_ that are not set stay null; these two are the ones the tests
        // expect in the log.
        texts_[TEXT_NO_START_POSITION] = "no start position left";
        texts_[TEXT_FLAG_IN_TWO_GROUPS] = "a flag in two groups:";
        savedTexts_ = gameTexts;
        savedTextCount_ = gameTextCount;
        gameTexts = texts_.data();
        gameTextCount = static_cast<uint32_t>(texts_.size());
        savedView_ = g_mapView;
    }
    ~FlagsStartTest() override {
        // The view, the texts and the shared record are replaced first, as their pointers may lead
        // into members of this fixture.
        g_mapView = savedView_;
        gameTexts = savedTexts_;
        gameTextCount = savedTextCount_;
        session.sharedRecord = nullptr;
        CommandQueue::reset();
        resetPlayers();
        for (EntryPoint& entry : g_entryPoints)
            entry = EntryPoint{};
        clearMapLayers();
        mapInfo = savedMap_;
        syncRandom = savedSeed_;
        unmountAll();
    }

    struct Cell {
        int32_t x, y;
    };
    // No player plays, none has planes, and no side counts a player.
    static void resetPlayers() {
        // The planes are cleared first, because the assignment after it overwrites the groups that
        // hold them.
        for (Player& player : players) {
            player.clearPlanes();
            player = Player{};
        }
        for (Side& side : sides)
            side = Side{};
    }
    // The files written since the game folder was mounted become readable.
    void remount() const {
        unmountAll();
        mountDirectory((root_ + "/game/").c_str(), "");
    }
    // Sixteen end cells around the field, four to an edge.
    static Cell ringCell(int32_t e) {
        // Walks the ring clockwise with y pointing down, in steps of 0, 14, 28 and 42. Entry 3 is
        // (50, 5), entry 4 is (58, 8), entry 8 is (55, 58) and entry 15 is (5, 13).
        const int32_t step = 14 * (e % 4);
        switch (e / 4) {
        case 0:
            return {8 + step, 5};
        case 1:
            return {58, 8 + step};
        case 2:
            return {55 - step, 58};
        default:
            return {5, 55 - step};
        }
    }
    static EntryPoint entryAt(Cell cell) {
        EntryPoint entry;
        // Both corners are the same cell, so the end cell is the same whichever corner is read.
        entry.x0 = entry.x1 = cell.x;
        entry.y0 = entry.y1 = cell.y;
        entry.width = 3;
        entry.side = 3; // left from an earlier game: the start deals afresh
        entry.player = 7;
        return entry;
    }
    // A player of the kind on the side; those with an army count among the side's players.
    static void seat(uint32_t p, uint8_t kind, uint8_t side) {
        // The side's counter matters to the start: it decides how many positions the side is
        // dealt. Observers are left out of it.
        players[p].kind = kind;
        players[p].side = side;
        if (kind == PLAYER_HUMAN || kind == PLAYER_COMPUTER)
            ++sides[side].counter;
    }
    // Returns the mode's own log lines without their tag. A line break at the end of a message
    // stays, so an expected text must include it where there is one.
    std::vector<std::string> flagsErrors() const {
        std::vector<std::string> found;
        for (const std::string& line : log_.linesStartingWith(FLAGS_TAG))
            found.push_back(line.substr(FLAGS_TAG.size()));
        return found;
    }
    // The size cuts the palette file short, which lets a test end it at an exact byte. The remount
    // at the end makes it readable.
    void writeUserPl(size_t bytes) const {
        std::vector<uint8_t> file = writeUserPalette(colours_);
        file.resize(bytes);
        writeFile("game/user.pl", file);
        remount();
    }

    DescWriter writer_;
    SharedRecord shared_{};
    UserColours colours_ = demoUserColours();
    // Large enough for the two text numbers in use, 156 and 157.
    std::array<const char*, 200> texts_{};
    const char** savedTexts_ = nullptr;
    uint32_t savedTextCount_ = 0;
    uint32_t savedSeed_ = 0;
    MapInfo savedMap_{};
    MapViewState savedView_{};
};

// ---- The settings section ----

TEST_F(FlagsStartTest, TheSettingsSectionSetsRangeOnceAndAnimationAndRefusesOtherKeys) {
    // The description lives on the stack and is put at the head of the kind's list, where the key
    // "animat flagani" can find it by name.
    AnimatDesc flagAnimation("flagani");
    flagAnimation.kind = &animatKind();
    flagAnimation.next = animatKind().head;
    animatKind().head = &flagAnimation;
    // Three of these keys are refused: winscore is not one of the section's keys, the second
    // capturerange has no number, and nosuchani is no known animation. The two times are accepted
    // without a complaint but change no option.
    ASSERT_TRUE(writeCGameDescriptions(
        writer_, {.flags = {"capturerange 3", "once 1", "noflagstime 20", "nounitstime 30", "animat flagani",
                            "winscore 5", "capturerange", "animat nosuchani"}}));
    remount();
    CGameFlags mode;
    EXPECT_EQ(mode.captureRange, 1);
    // Refused keys are reported without failing the load, and the good values read before them
    // stay.
    EXPECT_TRUE(mode.load());
    // Unlinked before the function ends, as the list would otherwise keep a pointer to a local
    // object.
    animatKind().head = flagAnimation.next;
    EXPECT_EQ(mode.captureRange, 3);
    EXPECT_EQ(mode.once, 1);
    EXPECT_EQ(mode.flagAnimation, &flagAnimation);
    EXPECT_EQ(mode.options.noFlagsTime, 0u) << "the room's options rule the countdowns";
    EXPECT_EQ(mode.options.noUnitsTime, 0u);
    std::vector<std::string> refused;
    for (const std::string& line : log_.linesStartingWith(std::string(CGAME_TAG) + ": "))
        refused.push_back(line);
    EXPECT_EQ(refused, (std::vector<std::string>{"CGAME: Error in \"cgame\\cgame_flags\" key: winscore\n",
                                                 "CGAME: Error in \"cgame\\cgame_flags\" key: capturerange\n",
                                                 "CGAME: Error in \"cgame\\cgame_flags\" key: animat\n"}));
}

TEST_F(FlagsStartTest, AnAnimationOfNoneLeavesTheFlagsUndrawn) {
    ASSERT_TRUE(writeCGameDescriptions(writer_, {.flags = {"animat none"}}));
    remount();
    CGameFlags mode;
    // Starts with an animation already set, so the test tells writing null apart from leaving the
    // field alone.
    AnimatDesc stale("stale");
    mode.flagAnimation = &stale;
    EXPECT_TRUE(mode.load());
    EXPECT_EQ(mode.flagAnimation, nullptr);
    EXPECT_TRUE(log_.linesStartingWith(std::string(CGAME_TAG) + ": ").empty());
}

// ---- The start: statistics, tables and the players' seats ----

TEST_F(FlagsStartTest, TheStartSeatsEveryPlayerWithAnArmyOnADealtPositionOfItsSide) {
    // Sides 0 and 2 get two players each, in mixed order, so a position handed out by player
    // number alone would land on the wrong side.
    seat(0, PLAYER_HUMAN, 0);
    seat(1, PLAYER_HUMAN, 2);
    seat(2, PLAYER_COMPUTER, 2);
    seat(3, PLAYER_HUMAN, 0);
    seat(4, PLAYER_LEFT, 0); // an observer: no army, no seat
    g_entryPoints[5].x1 = 2; // an end cell outside the margin: the entry point is no start position
    // In the order of the option fields, from the option bits to the winning score; the values all
    // differ, so a swapped pair would show.
    const uint32_t options[6] = {9, 10, 20, 30, 40, 500};
    std::copy(std::begin(options), std::end(options), shared_.setup.flagsOptions);

    // The start runs twice from the same seed, as on two peers, and the seats of both runs are
    // compared at the end.
    std::vector<int32_t> seats[2];
    for (int machine = 0; machine < 2; ++machine) {
        SCOPED_TRACE(machine);
        syncRandom = 0x5EED;
        // The sides dealt by the first run stay in the entry points for the second, so equal seats
        // also show that old sides do not influence the deal.
        for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e)
            g_entryPoints[e].player = 7;
        CGameFlags mode;
        // Leftovers of an earlier game in many of the mode's tables; the start must wipe them
        // rather than add to them.
        mode.score[3] = 40;
        mode.kills[1][2] = 5;
        mode.losses[0][0] = 6;
        mode.groupCount = 4;
        mode.groups[2].flagMask = 12;
        mode.groupOfFlag[3] = 2;
        mode.sideOfFlag[3] = 1;
        mode.entryOfPlayer[4] = 9;
        mode.endCountdown = 250;
        ASSERT_TRUE(mode.resetStats());

        EXPECT_EQ(mode.score[3], 0u);
        EXPECT_EQ(mode.kills[1][2], 0u);
        EXPECT_EQ(mode.losses[0][0], 0u);
        EXPECT_EQ(mode.groupCount, 0);
        EXPECT_EQ(mode.groups[2].flagMask, 0u);
        EXPECT_EQ(mode.groupOfFlag[3], -1);
        EXPECT_EQ(mode.sideOfFlag[3], -1);
        EXPECT_EQ(mode.endCountdown, -1);
        EXPECT_EQ(mode.options.optionBits, 9u);
        EXPECT_EQ(mode.options.captureTime, 10u);
        EXPECT_EQ(mode.options.startDelay, 20u);
        EXPECT_EQ(mode.options.noFlagsTime, 30u);
        EXPECT_EQ(mode.options.noUnitsTime, 40u);
        EXPECT_EQ(mode.options.winScore, 500u);

        std::set<int32_t> taken;
        for (uint32_t p = 0; p < 4; ++p) {
            const int32_t e = mode.entryOfPlayer[p];
            ASSERT_GE(e, 0);
            ASSERT_LT(e, ENTRY_POINT_COUNT);
            // The seating is noted on both ends, in the mode's table and in the entry point
            // itself, and the two must agree.
            EXPECT_EQ(g_entryPoints[e].player, p);
            EXPECT_EQ(g_entryPoints[e].side, players[p].side);
            taken.insert(e);
            seats[machine].push_back(e);
        }
        // A set drops duplicates, so four members mean that no two players share a position.
        EXPECT_EQ(taken.size(), 4u);
        EXPECT_EQ(mode.entryOfPlayer[4], 0) << "cleared, and the observer gets none";
        // A width of 0 marks the entry point as unusable. As it is not among the taken ones, the
        // loop below expects it to be without side and player too.
        EXPECT_EQ(g_entryPoints[5].width, 0);
        for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e) {
            if (taken.count(e) == 0) {
                EXPECT_EQ(g_entryPoints[e].side, ENTRY_POINT_SIDE_NONE) << e;
                EXPECT_EQ(g_entryPoints[e].player, ENTRY_POINT_PLAYER_NONE) << e;
            }
        }
        EXPECT_TRUE(flagsErrors().empty());
    }
    EXPECT_EQ(seats[0], seats[1]) << "every peer seats the players alike";
}

// The first player of a side in player order takes the side's first position in entry order.
TEST_F(FlagsStartTest, ASidesPlayersTakeItsPositionsInEntryOrder) {
    // The gaps between the player numbers show that the order of the players counts, not their
    // numbers.
    seat(2, PLAYER_HUMAN, 1);
    seat(5, PLAYER_HUMAN, 1);
    seat(6, PLAYER_HUMAN, 1);
    syncRandom = 99;
    CGameFlags mode;
    ASSERT_TRUE(mode.resetStats());
    EXPECT_LT(mode.entryOfPlayer[2], mode.entryOfPlayer[5]);
    EXPECT_LT(mode.entryOfPlayer[5], mode.entryOfPlayer[6]);
}

TEST_F(FlagsStartTest, APlayerWithoutAFreePositionOfItsSideFailsTheStart) {
    // A player can miss out in two ways: its side was dealt too few positions, or there are none
    // to deal.
    const struct {
        const char* name;
        bool usableEntries;
        uint8_t counted; // the players the side table counts on side 0
    } cases[] = {
        {"the side table counts one player of two", true, 1},
        {"no entry point is usable", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // Row 1 lies in the border of the map, outside the playable cells, which makes the entry
        // point unusable.
        for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e)
            g_entryPoints[e] = entryAt(c.usableEntries ? ringCell(e) : Cell{ringCell(e).x, 1});
        // Set by hand instead of through seat(), because the side's counter is meant to disagree
        // with the players here.
        players[0].kind = players[1].kind = PLAYER_HUMAN;
        players[0].side = players[1].side = 0;
        sides[0].counter = c.counted;
        CGameFlags mode;
        EXPECT_FALSE(mode.resetStats());
        // One line even when both players lack a position: the start stops at the first.
        EXPECT_EQ(flagsErrors(), std::vector<std::string>{"no start position left"});
    }
}

// ---- The state after the scripts' start: flags bound to groups, the players' headings ----

TEST_F(FlagsStartTest, EachFlagIsBoundToItsGroupAndTheHoldsStartAfresh) {
    CGameFlags mode;
    // The result, the exit request, the hold counters and the side's flags begin with old values
    // that initState() must reset.
    mode.result = GAME_END_VICTORY;
    mode.exitRequest = GAME_EXIT_QUIT;
    mode.groupCount = 2;
    // Bit n stands for flag n: 0b101 is flags 0 and 2, and 0x80000042 is flags 1, 6 and 31, the
    // highest one included.
    mode.groups[0].flagMask = 0b101;
    mode.groups[1].flagMask = 0x80000042u;
    mode.groups[2].flagMask = 0b1000; // beyond the groups in use
    mode.groups[1].holdTicks[3] = 120;
    mode.groups[0].holdTicks[0] = 7;
    mode.sideFlags[2] = 0xFF;
    ASSERT_TRUE(mode.initState());
    // Flag 3 stays at -1, since the third group's mask is ignored while groupCount is 2.
    std::array<int32_t, FLAG_COUNT> expected;
    expected.fill(-1);
    expected[0] = expected[2] = 0;
    expected[1] = expected[6] = expected[31] = 1;
    EXPECT_EQ(std::vector<int32_t>(std::begin(mode.groupOfFlag), std::end(mode.groupOfFlag)),
              std::vector<int32_t>(expected.begin(), expected.end()));
    EXPECT_EQ(mode.groups[1].holdTicks[3], 0u);
    EXPECT_EQ(mode.groups[0].holdTicks[0], 0u);
    EXPECT_EQ(mode.sideFlags[2], 0u);
    EXPECT_EQ(mode.result, GAME_RESULT_UNDECIDED);
    EXPECT_EQ(mode.exitRequest, GAME_EXIT_NONE);
    EXPECT_TRUE(flagsErrors().empty());

    // Bound again, as after a load, the same binding raises nothing.
    ASSERT_TRUE(mode.initState());
    EXPECT_TRUE(flagsErrors().empty());
}

// Flag 2 is in groups 0 and 2, and flag 3 in groups 1 and 2. Each is reported once, the later
// group keeps it, and initState() still succeeds.
TEST_F(FlagsStartTest, AFlagInTwoGroupsIsReportedWithItsNumber) {
    CGameFlags mode;
    mode.groupCount = 3;
    mode.groups[0].flagMask = 0b0110;
    mode.groups[1].flagMask = 0b1000;
    mode.groups[2].flagMask = 0b1100;
    ASSERT_TRUE(mode.initState());
    EXPECT_EQ(flagsErrors(),
              (std::vector<std::string>{"a flag in two groups: 2", "a flag in two groups: 3"}));
    EXPECT_EQ(mode.groupOfFlag[1], 0);
    EXPECT_EQ(mode.groupOfFlag[2], 2);
    EXPECT_EQ(mode.groupOfFlag[3], 2);
}

// The 64-cell map's centre is (32, 32); a player's planes come from the side of its start position.
TEST_F(FlagsStartTest, EachPlayersPlanesComeFromItsStartSeenFromTheMapCentre) {
    // Directions count eighths of a turn clockwise from east, with y pointing south. From (32,
    // 32), (8, 47) lies at 148 degrees, 148 / 45 = 3.3, so 3; (45, 20) lies at about 317 degrees,
    // 7.05, so 7.
    const struct {
        Cell start;
        uint8_t kind;
        uint8_t direction;
    } cases[] = {
        {{58, 32}, PLAYER_HUMAN, 0},                                // east
        {{50, 50}, PLAYER_HUMAN, 1},                                // south-east
        {{32, 58}, PLAYER_COMPUTER, 2}, {{8, 47}, PLAYER_HUMAN, 3}, // 24 west, 15 south: 148 degrees
        {{5, 30}, PLAYER_HUMAN, 4},     {{5, 5}, PLAYER_HUMAN, 5},
        {{33, 5}, PLAYER_HUMAN, 6},  // one cell east of due north
        {{45, 20}, PLAYER_HUMAN, 7}, // 13 east, 12 north
        {{58, 32}, PLAYER_LEFT, 5},  // no army: its direction stays
        {{58, 32}, PLAYER_NONE, 5},
    };
    CGameFlags mode;
    for (uint32_t p = 0; p < std::size(cases); ++p) {
        g_entryPoints[p] = entryAt(cases[p].start);
        players[p].kind = cases[p].kind;
        // A mark that shows whether the direction was written: players without an army must still
        // have 5 afterwards.
        players[p].entryDirection = 5;
        // The seats are given by hand, so initState() can be tested without the dealing in
        // resetStats().
        mode.entryOfPlayer[p] = static_cast<int32_t>(p);
    }
    ASSERT_TRUE(mode.initState());
    for (uint32_t p = 0; p < std::size(cases); ++p)
        EXPECT_EQ(players[p].entryDirection, cases[p].direction) << p;
}

// ---- After the start: the flag colours and the first view ----

class FlagsAfterStartTest : public FlagsStartTest {
  protected:
    // Thirteen different colours go into the user palette, from 0x1914 for the first to 0xE5E0 for
    // the last, so a shifted or byte-swapped copy would not match.
    FlagsAfterStartTest() {
        for (int32_t i = 0; i < FLAG_COLOURS; ++i)
            colours_[FLAG_COLOURS_FIRST_ENTRY + i] = static_cast<uint16_t>(0x1111 * (i + 1) + 0x0803);
        std::strcpy(flagFile_.name, "flagani");
        // The palette comes from the tagged heap because afterStart() replaces it with a larger
        // one and release() gives it back at the end.
        flagFile_.palette = static_cast<uint8_t*>(KZ_mem_alloc(512, "anipal"));
        std::memset(flagFile_.palette, 0x21, 512);
        flagFile_.paletteBytes = 512;
        flagAnimation_.files[0] = &flagFile_;
        flagAnimation_.fileCount = 1;
        g_mapView = MapViewState{};
        g_mapView.viewWidth = 640;
        g_mapView.viewHeight = 480;
        // Bounds this wide keep the wanted position from being limited, so the tests see the plain
        // arithmetic.
        g_mapView.bounds = {-100000, -100000, 100000, 100000};
        seat(0, PLAYER_HUMAN, 0);
        mode_.entryOfPlayer[0] = 6;
        // Only the second corner moves; the first stays at (58, 36). The view coming to (20, 30)
        // therefore shows which corner counts as the start.
        g_entryPoints[6].x1 = 20;
        g_entryPoints[6].y1 = 30;
        mode_.flagAnimation = &flagAnimation_;
    }
    ~FlagsAfterStartTest() override { flagFile_.release(); }

    // The colours lie behind thirteen palettes of 512 bytes, from byte 6656 on, two bytes each
    // with the low byte first.
    uint16_t flagColour(int32_t i) const {
        const uint8_t* tail = flagFile_.palette + FLAG_COLOURS * 512 + 2 * i;
        return static_cast<uint16_t>(tail[0] | tail[1] << 8);
    }

    AniFile flagFile_;
    AnimatDesc flagAnimation_{"flags"};
    CGameFlags mode_;
};

TEST_F(FlagsAfterStartTest, TheFlagsTakeTheirColoursFromUserPlAndTheViewComesToTheLocalStart) {
    writeUserPl(512);
    ASSERT_TRUE(mode_.afterStart());
    // 13 * 514 = 6682 bytes: a palette of 512 bytes and one colour of two bytes for each flag
    // colour. Checked by ASSERT because flagColour() reads up to that end.
    ASSERT_EQ(flagFile_.paletteBytes, static_cast<uint32_t>(FLAG_COLOURS * 514));
    for (int32_t i = 0; i < FLAG_COLOURS; ++i)
        EXPECT_EQ(flagColour(i), colours_[FLAG_COLOURS_FIRST_ENTRY + i]) << i;
    // The start cell (20, 30) lies at screen (-320, 816): the view's middle comes there.
    EXPECT_EQ(g_mapView.wantedX, (20 - 30) * 32 - 320);
    // Half the view is taken off to centre it: -320 - 320 = -640 across and 816 - 240 = 576 down.
    EXPECT_EQ(g_mapView.wantedY, (20 + 30 + 1) * 16 - 240);
    EXPECT_TRUE(flagsErrors().empty());
}

// The file has 282 bytes, so the last colour is exactly its final two bytes.
TEST_F(FlagsAfterStartTest, AUserPlJustLongEnoughForTheFlagColoursWillDo) {
    writeUserPl(256 + 2 * FLAG_COLOURS);
    ASSERT_TRUE(mode_.afterStart());
    EXPECT_EQ(flagColour(FLAG_COLOURS - 1), colours_[FLAG_COLOURS_FIRST_ENTRY + FLAG_COLOURS - 1]);
}

// A file that ends inside the flag colours is as good as missing: the start fails and says so, and
// nothing is coloured or moved.
TEST_F(FlagsAfterStartTest, AMissingOrShortUserPlFailsTheStart) {
    // The missing file is tried first, because the one written in the second round stays in the
    // folder. That one has 281 bytes and ends halfway through the last colour.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        log_.clear();
        if (present)
            writeUserPl(256 + 2 * FLAG_COLOURS - 1);
        EXPECT_FALSE(mode_.afterStart());
        EXPECT_EQ(flagsErrors(), std::vector<std::string>{"File not found user.pl\n"});
        // The palette still has its first size, so the file is checked before anything is
        // replaced.
        EXPECT_EQ(flagFile_.paletteBytes, 512u);
        EXPECT_EQ(g_mapView.wantedX, 0);
    }
}

// The two steps are independent: without an animation the colouring is left out, without an army
// the move of the view, and neither counts as a failure.
TEST_F(FlagsAfterStartTest, WithoutAFlagAnimationOrAnArmyOnlyWhatIsThereIsDone) {
    writeUserPl(512);
    mode_.flagAnimation = nullptr;
    players[0].kind = PLAYER_LEFT; // an observer: no start position to look at
    ASSERT_TRUE(mode_.afterStart());
    EXPECT_EQ(flagFile_.paletteBytes, 512u);
    EXPECT_EQ(g_mapView.wantedX, 0);
    EXPECT_EQ(g_mapView.wantedY, 0);
}

// ---- A player's end ----

class FlagsEndTest : public FlagsStartTest {
  protected:
    // Units, their events and the order pool are global, so each test begins with them empty and
    // the pool ready for the units it makes.
    FlagsEndTest() {
        resetUnitRegistry();
        g_unitEvents.clear();
        EXPECT_TRUE(g_orderPool.init());
    }
    // Arrivals are cleared before the support entries they were created from, and the units before
    // the order pool is freed.
    ~FlagsEndTest() override {
        clearArrivals();
        Support::clearAll();
        resetUnitRegistry();
        g_orderPool.free();
        g_unitEvents.clear();
    }

    // Returns a reference, so there is nothing to hand back when creation fails; throwing ends the
    // test before a null unit is used.
    TestUnit& make(uint32_t owner) {
        Unit* unit = createUnit(&desc_, owner);
        EXPECT_NE(unit, nullptr);
        if (unit == nullptr)
            throw std::runtime_error("no unit");
        return *static_cast<TestUnit*>(unit);
    }
    // The player has lost support, an arrival on its way and planes with an allowance.
    void giveSupportAndPlanes(uint32_t player) {
        Support::lost[player].push_back(LostSupportRecord{&desc_, 1, 1, 0});
        SupportEntry* entry = Support::newEntry();
        ASSERT_NE(entry, nullptr);
        entry->lines.push_back(SupportUnitLine{{0, 100, 100, 0, 0, 50}, &desc_, {}, {}});
        const uint8_t zones[1] = {FIELD_ZONE};
        ASSERT_TRUE(Arrivals::create(player, entry, 0, 1, zones, 100));
        // Gives back the use that came with newEntry(); the entry is left to the arrival from here
        // on.
        Support::release(entry);
        // Three planes with an allowance of 2: different numbers, so the checks can tell the two
        // apart.
        ASSERT_TRUE(players[player].planeGroups[1].addPlanes(3));
        players[player].planeGroups[1].addAllowance(2);
    }
    // Looks through the list by owner, as the arrivals of both players lie in it together.
    bool hasArrival(uint32_t player) const {
        return std::any_of(Arrivals::list.begin(), Arrivals::list.end(),
                           [player](const auto& arrival) { return arrival->owner == player; });
    }

    TestUnitDesc desc_{"tank"};
};

// Player 1 ends: player 2 is its team mate, player 3 an enemy. Codes 0-2 destroy its units, 3-5 hand
// them to the team mate; every code takes its support, arrivals and planes.
TEST_F(FlagsEndTest, AnEndedPlayerLosesItsUnitsSupportAndPlanes) {
    for (int32_t code = GAME_END_NONE; code <= 5; ++code) {
        // Once with the ended player as the local one and once with an enemy, since the end
        // countdown belongs to the local player alone.
        for (const uint32_t local : {1u, 3u}) {
            SCOPED_TRACE(testing::Message() << "code " << code << ", local player " << local);
            // Each round rebuilds the world, as the one before has removed player 1, moved or
            // destroyed its units and left player 3's support behind.
            resetUnitRegistry();
            g_unitEvents.clear();
            clearArrivals();
            Support::clearAll();
            CommandQueue::reset();
            resetPlayers();
            seat(1, PLAYER_HUMAN, 0);
            seat(2, PLAYER_HUMAN, 0);
            seat(3, PLAYER_HUMAN, 1);
            Net::localPlayer = local;
            TestUnit& first = make(1);
            TestUnit& second = make(1);
            TestUnit& enemy = make(3);
            giveSupportAndPlanes(1);
            // The enemy gets the same goods, so the checks below notice if more than the ended
            // player's are taken.
            giveSupportAndPlanes(3);
            CGameFlags mode;
            mode.endCountdown = 300;

            mode.endGameFor(1, code);
            EXPECT_EQ(players[1].kind, PLAYER_LEFT);
            // From GAME_END_LEAVE on the team mate becomes the owner; below it the units keep
            // their owner number.
            const bool shared = code >= GAME_END_LEAVE;
            EXPECT_EQ(first.owner, shared ? 2 : 1);
            EXPECT_EQ(second.owner, shared ? 2 : 1);
            EXPECT_EQ(enemy.owner, 3);
            // The units are told of the removal for each code, whether they are destroyed or
            // handed over.
            EXPECT_NE(std::find(g_unitEvents.begin(), g_unitEvents.end(), first.label + ":playerRemoved 1"),
                      g_unitEvents.end());
            EXPECT_TRUE(Support::lost[1].empty());
            EXPECT_FALSE(hasArrival(1));
            EXPECT_EQ(players[1].planeGroups[1].planeCount(), 0);
            EXPECT_EQ(players[1].planeGroups[1].allowance(), 0);
            EXPECT_EQ(Support::lost[3].size(), 1u);
            EXPECT_TRUE(hasArrival(3));
            EXPECT_EQ(players[3].planeGroups[1].planeCount(), 3);
            EXPECT_EQ(players[3].planeGroups[1].allowance(), 2);
            // Back to -1, no countdown running, when the ended player is the local one; for anyone
            // else it goes on from 300.
            EXPECT_EQ(mode.endCountdown, local == 1 ? -1 : 300);
        }
    }
}

TEST_F(FlagsEndTest, OnlyAHumanPlayerStillInTheGameIsEnded) {
    // The four kinds that are not a human in the game. The call must change nothing for them, so
    // everything given below must still be there.
    for (const uint8_t kind : {PLAYER_NONE, PLAYER_COMPUTER, PLAYER_LEFT, PLAYER_REMOVED}) {
        SCOPED_TRACE(int{kind});
        resetUnitRegistry();
        g_unitEvents.clear();
        clearArrivals();
        Support::clearAll();
        // Without this the planes would add up over the rounds, 3, 6, 9, as nothing here takes
        // them away.
        players[1].clearPlanes();
        players[1].kind = kind;
        // The ended player is the local one, so an unchanged countdown means that the call stopped
        // early and not that it concerned somebody else.
        Net::localPlayer = 1;
        TestUnit& unit = make(1);
        giveSupportAndPlanes(1);
        CGameFlags mode;
        mode.endCountdown = 300;
        mode.endGameFor(1, GAME_END_DEFEAT);
        EXPECT_EQ(players[1].kind, kind);
        EXPECT_EQ(unit.owner, 1);
        EXPECT_TRUE(g_unitEvents.empty());
        EXPECT_EQ(Support::lost[1].size(), 1u);
        EXPECT_TRUE(hasArrival(1));
        EXPECT_EQ(players[1].planeGroups[1].planeCount(), 3);
        EXPECT_EQ(mode.endCountdown, 300);
    }
    CGameFlags mode;
    mode.endGameFor(UNIT_OWNER_NOBODY, GAME_END_DEFEAT); // beyond the players, as peers may name
    mode.endGameFor(200, GAME_END_DEFEAT);
    EXPECT_EQ(mode.result, GAME_RESULT_UNDECIDED);
}

} // namespace
