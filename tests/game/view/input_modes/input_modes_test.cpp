// The input modes: the panel tables, what a pending button does with a click, the switch between the
// ground and plane modes, air strike planning, the screenshot names, and a click that becomes an
// attack executed on every machine.
#include "game/view/input_modes/input_mode.h"
#include "game/view/input_modes/panel_tables.h"

#include "engine/file/file_stream.h"
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "game/flow/command_pack.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/units/unit_handle.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/mission/players.h"
#include "platform/win32/messages.h"

#include "tests/game/flow/command_world.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The interface state's answers as a test sets them.
class FakeSelection final : public SelectionPort {
  public:
    // Returns a copy of state, so a test changes what the mode sees simply by assigning to
    // fake_.state between two calls.
    ModeSummary summary() override { return state; }
    uint8_t modifiers() override { return mods; }
    // The point is ignored: the answer depends on the action alone, and an action a test has not
    // entered answers 0, which the modes take as a refusal.
    int32_t canDoAt(int32_t action, int32_t, int32_t) override { return answer(at, action); }
    // Action and value are folded into one key, action * 100 + value. Action 31 with value 2 is
    // looked up as 3102, and action 14 with value 0 as 1400.
    int32_t canDoAtWith(int32_t action, int32_t, int32_t, int32_t value) override {
        return answer(at, action * 100 + value);
    }
    int32_t canDoOn(int32_t action, uint16_t unitId) override {
        asked.push_back(unitId);
        return answer(on, action);
    }
    bool isGiftTarget(uint16_t) override { return gift; }
    int32_t classifyTarget(int32_t, int32_t, Unit*, uint8_t) override { return meaning; }
    int32_t performOnTarget(int32_t, int32_t, Unit*, int32_t) override { return performs; }
    // The pointer leads into the vector, so it holds only until a test assigns occupants again. An
    // index outside the list gives null.
    const OccupantInfo* occupantAt(int32_t index) override {
        return index >= 0 && index < static_cast<int32_t>(occupants.size()) ? &occupants[index] : nullptr;
    }
    void markOccupantPending(uint32_t recordId) override { pendingOccupants.push_back(recordId); }

    // Uses find, not operator[], because the table is const and a missing key has to read as 0
    // without being added.
    static int32_t answer(const std::map<int32_t, int32_t>& table, int32_t key) {
        const auto found = table.find(key);
        return found != table.end() ? found->second : 0;
    }

    // The default is one selected ground unit, which is what the fixture needs to start in the
    // ground mode.
    ModeSummary state{.kind = MODE_KIND_UNITS, .count = 1};
    uint8_t mods = 0;
    std::map<int32_t, int32_t> at; // point action (action * 100 + value for the mode-value tests)
    std::map<int32_t, int32_t> on;
    bool gift = false;
    int32_t meaning = 0;
    int32_t performs = 0;
    std::vector<OccupantInfo> occupants;
    std::vector<uint32_t> pendingOccupants;
    std::vector<uint16_t> asked;
};

// Runs each test in the ground mode on top of the command world. The selection the mode sees is
// the fake; the units and the queue come from the base class.
class InputModesTest : public CommandWorldTest {
  protected:
    // The port is installed before the mode is set, because entering the ground mode already reads
    // the selection summary to place its buttons.
    InputModesTest() {
        Net::localPlayer = OWNER_LOCAL;
        setSelectionPort(&fake_);
        EXPECT_TRUE(setInputMode(groundOrderMode()));
    }
    // Teardown goes the other way round: the mode is left while the fake still answers, then the
    // port is cleared before fake_ is destroyed. The planes are freed because players outlives the
    // test.
    ~InputModesTest() override {
        (void)setInputMode(nullptr);
        setSelectionPort(nullptr);
        players[OWNER_LOCAL].planeGroups[0].freePlanes();
    }

    // A panel button press as the panel posts it.
    static void press(int32_t id) { inputModeOnControl(WINDOW_ID_PANEL, id, 0, 0); }
    // Hands map coordinates straight to the current mode, so no camera or screen conversion takes
    // part. The result says whether the mode took the click, not whether a command was queued.
    static bool clickAt(int32_t x, int32_t y) { return currentInputMode()->onMapPoint(x, y); }

    static std::vector<Command> queued() {
        return std::vector<Command>(CommandQueue::commands, CommandQueue::commands + CommandQueue::count);
    }

    FakeSelection fake_;
};

TEST(PanelTables, TablesCloseAfterTheirRecordsAndEveryPendingIdHasItsButton) {
    int32_t ground = 0;
    // The loop has no bound of its own and relies on the closing record. Counting up to it ties
    // GROUND_RECORD_COUNT to the real length of the table.
    while (GROUND_PANEL[ground].slot != PANEL_TABLE_END)
        ++ground;
    EXPECT_EQ(ground, GROUND_RECORD_COUNT);
    int32_t plane = 0;
    while (PLANE_PANEL[plane].slot != PANEL_TABLE_END)
        ++plane;
    EXPECT_EQ(plane, 9);
    std::set<int32_t> ids;
    // An id must be in one group only: if a pending id also had an immediate button, one press
    // could both act at once and wait for a click.
    for (int32_t id = PENDING_FIRST_ID; id <= PENDING_LAST_ID; ++id) {
        ASSERT_NE(pendingButton(id), nullptr) << id;
        EXPECT_EQ(pendingButton(id)->id, id);
        EXPECT_EQ(immediateButton(id), nullptr) << id;
    }
    // Ids 11 to 28 act at once. Id 28, the last of them, and id 60 must give no pending button.
    for (int32_t id = 11; id <= 28; ++id)
        EXPECT_NE(immediateButton(id), nullptr) << id;
    EXPECT_EQ(pendingButton(28), nullptr);
    EXPECT_EQ(pendingButton(60), nullptr);
    // Every ground record's button either acts at once or waits for a click.
    for (int32_t i = 0; i < GROUND_RECORD_COUNT; ++i)
        EXPECT_TRUE(pendingButton(GROUND_PANEL[i].id) != nullptr ||
                    immediateButton(GROUND_PANEL[i].id) != nullptr)
            << GROUND_PANEL[i].id;
}

TEST(PanelTables, FirstOfferedRecordOfASlotWins) {
    struct Case {
        const char* name;
        int32_t slot;
        std::vector<int32_t> offered;
        int32_t id; // -1: the slot shows nothing
    };
    // The cases rest on the order of records in GROUND_PANEL. Slot 0 holds code 3 (id 29), then 26
    // (id 47), then 34 (id 48), so offering 26 and 34 gives 47, and adding 3 gives 29.
    const Case cases[] = {
        {"nothing offered", 0, {}, -1},
        {"the only offered record", 0, {34}, 48},
        {"the earlier of two offered records", 0, {34, 26}, 47},
        {"the first record beats all others", 0, {3, 26, 34}, 29},
        {"codes of other slots do not count", 1, {3, 26}, -1},
        {"a push record first in its slot", 3, {12, 27}, 18},
        {"the last record of the last slot", 11, {35}, 27},
        {"unload in place before the plain unload", 11, {2, 35}, 11},
    };
    for (const Case& c : cases) {
        // A flag set forgets the order in which codes were added, so {34, 26} shows that the table
        // decides the winner and not the list.
        FlagSet96 offered;
        for (int32_t code : c.offered)
            offered.set(code);
        // The result is an index into the table, negative when the slot has nothing to show. It
        // must be checked before it is used to read the id.
        const int32_t index = offeredRecordOfSlot(GROUND_PANEL, c.slot, offered);
        EXPECT_EQ(index < 0 ? -1 : GROUND_PANEL[index].id, c.id) << c.name;
    }
}

TEST_F(InputModesTest, PendingMoveClearsOnASuccessfulClickAndQueuesThePoint) {
    // Two selections are in play: the fake's summary, which the mode reads, and a real selected
    // unit, which the queue needs before it accepts a command.
    selectedSoldier(2, 2);
    press(29);
    ASSERT_EQ(groundPendingId(), 29);
    // Button 29 asks the port about point action 2. Without this entry the same click is refused,
    // as the next test shows.
    fake_.at[2] = 1;
    EXPECT_TRUE(clickAt(300, 400));
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, 0x4009);
    EXPECT_EQ(CommandQueue::commands[0].x, 300);
    EXPECT_EQ(CommandQueue::commands[0].y, 400);
    EXPECT_EQ(groundPendingId(), 0);
}

// The fake's tables are empty, so the action test answers 0. The click still returns true, which
// keeps it from being handled as anything else, and the button stays pending for another try.
TEST_F(InputModesTest, AFailedTestEatsTheClickWithoutACommand) {
    selectedSoldier(2, 2);
    press(29);
    EXPECT_TRUE(clickAt(300, 400));
    EXPECT_EQ(CommandQueue::count, 0);
    EXPECT_EQ(groundPendingId(), 29);
}

// The same button works as a toggle: the second press takes the pending id back to 0 instead of
// setting it again.
TEST_F(InputModesTest, PressingThePendingButtonAgainClearsIt) {
    press(31);
    EXPECT_EQ(groundPendingId(), 31);
    press(31);
    EXPECT_EQ(groundPendingId(), 0);
}

TEST_F(InputModesTest, KeepRulesOfPendingButtons) {
    struct Case {
        const char* name;
        int32_t id;
        uint8_t mods;
        int32_t count;
        bool stays;
        uint16_t code;
    };
    // The rules differ by button. Mines and build sites look at Shift, rocket fire looks at the
    // number selected: it stays with two units and no Shift, and clears with one unit although
    // Shift is held. A move clears in either case.
    const Case cases[] = {
        {"lay mines stays while Shift is held", 44, MODIFIER_SHIFT, 1, true, 0x4010},
        {"lay mines clears without Shift", 44, 0, 1, false, 0x4010},
        {"rocket fire stays while several are selected", 33, 0, 2, true, 0x400C},
        {"rocket fire clears with one selected", 33, MODIFIER_SHIFT, 1, false, 0x400C},
        {"a move clears even with Shift", 29, MODIFIER_SHIFT, 1, false, 0x4009},
        {"a build site keeps with Shift", 41, MODIFIER_SHIFT, 1, true, 0x4017},
    };
    selectedSoldier(2, 2);
    // One set of answers serves all cases. Key 2 is the move of button 29, and 3101 is action 31
    // with value 1, the build site of button 41.
    fake_.at = {{2, 1}, {10, 2}, {3101, 1}};
    for (const Case& c : cases) {
        CommandQueue::reset();
        fake_.mods = c.mods;
        fake_.state.count = c.count;
        // A case that stays leaves its id pending. Without this reset the second case would press
        // 44 again, switch it off, and its click would queue the default order instead of 0x4010.
        setGroundPendingId(0);
        press(c.id);
        EXPECT_TRUE(clickAt(500, 600)) << c.name;
        ASSERT_EQ(CommandQueue::count, 1) << c.name;
        EXPECT_EQ(CommandQueue::commands[0].code, c.code) << c.name;
        EXPECT_EQ(groundPendingId(), c.stays ? c.id : 0) << c.name;
    }
}

TEST_F(InputModesTest, AltWithAnUnloadButtonQueuesAtOnceInPlace) {
    selectedSoldier(2, 2);
    fake_.mods = MODIFIER_ALT;
    press(35);
    // With Alt the press itself queues the command and nothing waits for a click. As no point was
    // clicked, x and y are 0.
    EXPECT_EQ(groundPendingId(), 0);
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, 0x4006);
    EXPECT_EQ(CommandQueue::commands[0].x, 0);
    EXPECT_EQ(CommandQueue::commands[0].y, 0);
    // Alt on a button that is not an unload or mine button still makes it pending.
    press(29);
    EXPECT_EQ(groundPendingId(), 29);
    EXPECT_EQ(CommandQueue::count, 1);
}

TEST_F(InputModesTest, ButtonsThatActAtOnce) {
    struct Case {
        int32_t id;
        uint16_t code;
        uint16_t x;
    };
    // Toggle buttons send the opposite of the common state set below: allHoldPosition 1 makes
    // button 13 send x 0, and allSwitched 0 makes button 28 send x 1. Other buttons share a code
    // and differ only in x, such as 19 and 20 with 0x4021.
    const Case cases[] = {{11, 0x000F, 0}, {13, 0x4015, 0}, {14, 0x4014, 1}, {19, 0x4021, 0},
                          {20, 0x4021, 1}, {21, 0x4023, 4}, {25, 0x4023, 0}, {28, 0x4029, 1}};
    selectedSoldier(2, 2);
    fake_.state.allHoldPosition = 1;
    fake_.state.allHoldFire = 0;
    fake_.state.allSwitched = 0;
    for (const Case& c : cases) {
        CommandQueue::reset();
        press(c.id);
        ASSERT_EQ(CommandQueue::count, 1) << c.id;
        EXPECT_EQ(CommandQueue::commands[0].code, c.code) << c.id;
        EXPECT_EQ(CommandQueue::commands[0].x, c.x) << c.id;
        // A button that acts at once must not leave its id pending, or the next map click would be
        // taken for it.
        EXPECT_EQ(groundPendingId(), 0);
    }
}

// The fake answers 0 to every action here, yet the command is queued. The default click is not
// held back by the test that stops a pending button, and with no unit under the point the target
// is 0.
TEST_F(InputModesTest, AClickWithoutPendingButtonAsksEachUnitThroughTheDefaultCommand) {
    selectedSoldier(2, 2);
    EXPECT_TRUE(clickAt(700, 800));
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, 0xC004);
    EXPECT_EQ(CommandQueue::commands[0].target, 0);
}

TEST_F(InputModesTest, CursorFollowsThePendingButtonOrTheSelectionsDefault) {
    CursorAnswer answer;
    // A target meaning of 7 is shown as cursor 9, and the answer of performOnTarget, 2, becomes
    // its sub-animation.
    fake_.meaning = 7;
    fake_.performs = 2;
    ASSERT_TRUE(currentInputMode()->cursorAt(10, 10, 0, &answer));
    EXPECT_EQ(answer.index, 9);
    EXPECT_EQ(answer.subAnimation, 2);
    // A meaning of 0 gives no cursor at all: cursorAt returns false, and answer must not be read
    // then.
    fake_.meaning = 0;
    EXPECT_FALSE(currentInputMode()->cursorAt(10, 10, 0, &answer));
    press(42); // pontoon: build mode 2
    // Action 31 with build mode 2 is key 3102. With a button pending the cursor comes from this
    // test and no longer from classifyTarget, whose answer is still 0.
    fake_.at[3102] = 1;
    ASSERT_TRUE(currentInputMode()->cursorAt(10, 10, 0, &answer));
    EXPECT_EQ(answer.index, 26);
    EXPECT_EQ(answer.subAnimation, 5);
    // Build sites are highlighted only while the build button is pending; the second press below
    // clears the button and the highlight together.
    EXPECT_TRUE(MapView::highlightSites());
    press(42);
    EXPECT_FALSE(MapView::highlightSites());
    // Only in selection kind 2.
    fake_.state.kind = 0;
    // The meaning was still 0 from above. It is set to 7 again so that the missing cursor can come
    // only from the changed selection kind.
    fake_.meaning = 7;
    EXPECT_FALSE(currentInputMode()->cursorAt(10, 10, 0, &answer));
}

TEST_F(InputModesTest, OccupantWindowEventsOutsideTheListAreIgnored) {
    selectedSoldier(2, 2);
    OccupantInfo a;
    a.id = 0x123;
    OccupantInfo seated;
    seated.id = 0x456;
    seated.link = 1; // seat 1: the record of entry 0
    fake_.occupants = {a, seated};
    // Windows are numbered from 1 after this base and entries from 0: base + 1 is entry 0, base +
    // 2 is entry 1, and base + 3 would be entry 2, past the two occupants.
    const uint32_t base = fourCharId("ZL00");
    inputModeOnControl(base + 3, 0, 0, 0x123); // entry 2 does not exist
    inputModeOnControl(base + 200, 0, 0, 0x123);
    EXPECT_EQ(CommandQueue::count, 0);
    // Window 1 exists, but its entry holds record 0x123. An event naming another record must not
    // act on whoever sits there now.
    inputModeOnControl(base + 1, 0, 0, 0x124); // not that record
    EXPECT_EQ(CommandQueue::count, 0);
    // Entry 1 has id 0x456, but its link 1 leads to entry 0, so the id to match is 0x123. The link
    // counts from 1, since 0 means that there is none.
    inputModeOnControl(base + 2, 0, 0, 0x123); // the seat's record
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, 0x401E);
    EXPECT_EQ(CommandQueue::commands[0].x, 0x123);
    // The record is marked pending exactly once, and the two ignored kinds of event before it have
    // marked nothing.
    EXPECT_EQ(fake_.pendingOccupants, std::vector<uint32_t>{0x123});
    // The value packs two things: the low 16 bits are the record, 0x123, and the bit above them
    // tells the left button. The same record therefore gives 0x402A instead of 0x401E.
    inputModeOnControl(base + 1, 0, 0, 0x10123); // left button picks it
    ASSERT_EQ(CommandQueue::count, 2);
    EXPECT_EQ(CommandQueue::commands[1].code, 0x402A);
    EXPECT_EQ(CommandQueue::commands[1].y, 1);
}

TEST_F(InputModesTest, TheGiveKeyMakesGivingPendingOnlyInANetworkGame) {
    int32_t give = 0;
    while (std::string(KEY_FUNCTION_NAMES[give]) != "give")
        ++give;
    // keyBindings and session are shared by the whole process, so the old key code is kept and put
    // back at the end, together with networkGame.
    const uint32_t saved = keyBindings[give].keyCode;
    keyBindings[give].keyCode = 'G';
    const InputEvent key{SOURCE_UNICODE, UTF_KEY_DOWN | 'G', 0, 0};
    session.networkGame = 0;
    // Outside a network game the key is not consumed and nothing becomes pending, so other
    // handlers may still use it.
    EXPECT_FALSE(currentInputMode()->onKey(key));
    EXPECT_EQ(groundPendingId(), 0);
    session.networkGame = 1;
    EXPECT_TRUE(currentInputMode()->onKey(key));
    EXPECT_EQ(groundPendingId(), 43);
    // A gift goes only to a unit that passes the gift test; then the button clears.
    selectedSoldier(2, 2);
    EXPECT_TRUE(clickAt(10, 10));
    // fake_.gift is false, so the click is taken without a command and button 43 stays pending.
    EXPECT_EQ(CommandQueue::count, 0);
    EXPECT_EQ(groundPendingId(), 43);
    session.networkGame = 0;
    keyBindings[give].keyCode = saved;
}

TEST_F(InputModesTest, SelectingOwnPlanesSwitchesModesOnTheNextFrame) {
    fake_.state.kind = MODE_KIND_PLANES;
    // A changed selection does not switch the mode by itself; until the next tick, input still
    // goes to the ground mode.
    EXPECT_EQ(currentInputMode(), groundOrderMode());
    inputModeTick();
    EXPECT_EQ(currentInputMode(), planeOrderMode());
    fake_.state.kind = MODE_KIND_UNITS;
    inputModeTick();
    EXPECT_EQ(currentInputMode(), groundOrderMode());
}

TEST_F(InputModesTest, PlaneModeClicksFollowThePendingPlaneButton) {
    fake_.state.kind = MODE_KIND_PLANES;
    inputModeTick();
    ASSERT_EQ(currentInputMode(), planeOrderMode());
    selectedSoldier(2, 2); // the queue needs a selection; the plane side is the queue's own
    press(13);
    EXPECT_EQ(planePendingId(), 13);
    EXPECT_TRUE(clickAt(40, 50)); // the test fails: kept, nothing queued
    EXPECT_EQ(planePendingId(), 13);
    EXPECT_EQ(CommandQueue::count, 0);
    // The plane mode asks for action 14 with value 0, key 1400. Both clicks return true, so only
    // the queue and the pending id tell the refused one from the accepted one.
    fake_.at[1400] = 1;
    EXPECT_TRUE(clickAt(40, 50));
    EXPECT_EQ(planePendingId(), 0);
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, 0x4031);
    EXPECT_EQ(CommandQueue::commands[0].x, 40);
    // Without a pending button the planes get the automatic order.
    EXPECT_TRUE(clickAt(70, 80));
    ASSERT_EQ(CommandQueue::count, 2);
    EXPECT_EQ(CommandQueue::commands[1].code, 0xC030);
}

TEST_F(InputModesTest, AirStrikeWithoutUsablePlaneFallsBackToGroundOrders) {
    // Group 0 has no planes here. The refusal must leave no trace: no start command in the queue
    // and no change of mode.
    EXPECT_FALSE(startAirStrike(0));
    EXPECT_EQ(currentInputMode(), groundOrderMode());
    EXPECT_EQ(CommandQueue::count, 0);
}

TEST_F(InputModesTest, AirStrikePlanIgnoresThe61stWaypointAndLaunchesOnlyWithATargetWaypoint) {
    ASSERT_TRUE(players[OWNER_LOCAL].planeGroups[0].addPlanes(2));
    players[OWNER_LOCAL].planeGroups[0].allowed = 5;
    ASSERT_TRUE(startAirStrike(0));
    EXPECT_EQ(currentInputMode(), airStrikeMode());
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, 0x2140);
    EXPECT_TRUE(currentInputMode()->onMapLeftDown(5, 5)); // no selection box while planning
    // Clicks one time more than there is room. The extra click is still taken, so it cannot turn
    // into another order, but it adds no waypoint.
    for (int32_t i = 0; i < STRIKE_WAYPOINTS + 1; ++i)
        EXPECT_TRUE(clickAt(100 + i, 200));
    EXPECT_EQ(strikeWaypointCount(), STRIKE_WAYPOINTS);
    // Click i lies at x = 100 + i, so the last stored waypoint shows which clicks were kept: the
    // first ones, with the surplus click dropped and nothing overwritten.
    EXPECT_EQ(strikeWaypoint(STRIKE_WAYPOINTS - 1).x, 100 + STRIKE_WAYPOINTS - 1);
    // Without a plane type every click is a point waypoint (a target waypoint: launch is there).
    EXPECT_EQ(strikeWaypoint(0).kind, STRIKE_POINT);
    // One command for the start of the strike and one for each stored waypoint; the ignored click
    // has queued nothing.
    EXPECT_EQ(CommandQueue::count, 1 + STRIKE_WAYPOINTS);
    press(15); // undo
    EXPECT_EQ(strikeWaypointCount(), STRIKE_WAYPOINTS - 1);
    press(17); // cancel
    EXPECT_EQ(currentInputMode(), groundOrderMode());
}

// A plane type whose default action the test sets.
class ScriptedPlaneType final : public AviaDesc {
  public:
    // The sortie size of 3 is smaller than the four planes the test adds, so the cap on planes
    // sent comes from the type.
    ScriptedPlaneType() : AviaDesc("testplane", 0) { sortieSize = 3; }
    Avia* createPlane() const override { return nullptr; }
    int32_t defaultAction(int32_t, int32_t, Unit*, uint32_t, uint32_t, int32_t queued) const override {
        // Keeps the count of target waypoints the mode passes in, so a test can check what each
        // click reported.
        targetWaypointsSeen.push_back(queued);
        return meaning;
    }
    // The initial 14 is the action the planning turns into a move waypoint.
    int32_t meaning = 14;
    // Mutable because defaultAction is const and still has to record its calls.
    mutable std::vector<int32_t> targetWaypointsSeen;
};

TEST_F(InputModesTest, MoveWaypointsAloneDoNotEnableLaunchATargetWaypointDoes) {
    ScriptedPlaneType type;
    PlayerPlaneGroup& group = players[OWNER_LOCAL].planeGroups[1];
    // The shared group now points at a local object. The pointer has to be cleared before the test
    // ends, as the last lines do.
    group.type = &type;
    ASSERT_TRUE(group.addPlanes(4));
    group.allowed = 10;
    ASSERT_TRUE(startAirStrike(1));
    EXPECT_EQ(strikeGroup(), 1);
    // Drops the command queued by the start, so index 0 below is the first waypoint.
    CommandQueue::reset();

    EXPECT_TRUE(clickAt(64, 96));
    EXPECT_TRUE(clickAt(96, 96));
    EXPECT_EQ(strikeWaypoint(0).kind, STRIKE_MOVE);
    EXPECT_FALSE(strikeCanLaunch());
    type.meaning = 17; // any class but a target or a move: a point waypoint
    EXPECT_TRUE(clickAt(128, 160));
    EXPECT_EQ(strikeWaypoint(2).kind, STRIKE_POINT);
    EXPECT_TRUE(strikeCanLaunch());
    EXPECT_TRUE(clickAt(160, 160));
    // Each click reports the target waypoints planned before it. The two moves do not count, so
    // the first three clicks see 0, and only the fourth sees 1, after the point waypoint at (128,
    // 160).
    EXPECT_EQ(type.targetWaypointsSeen, (std::vector<int32_t>{0, 0, 0, 1}));
    ASSERT_EQ(CommandQueue::count, 4);
    EXPECT_EQ(CommandQueue::commands[0].code, 0x2142);
    EXPECT_EQ(CommandQueue::commands[2].code, 0x2143);
    EXPECT_EQ(CommandQueue::commands[2].x, 128);
    EXPECT_EQ(CommandQueue::commands[2].y, 160);

    // Four usable planes, a sortie of at most three: the fourth count button sends three.
    press(13);
    EXPECT_EQ(strikePlanesToSend(), 3);
    EXPECT_EQ(CommandQueue::commands[4].code, 0x2141);
    EXPECT_EQ(CommandQueue::commands[4].x, 3);
    press(16);
    // Index 5 follows four waypoints and the plane count. Launching also ends the planning, so the
    // ground mode is current again.
    EXPECT_EQ(CommandQueue::commands[5].code, 0x2106);
    EXPECT_EQ(currentInputMode(), groundOrderMode());
    group.freePlanes();
    group.type = nullptr;
}

TEST(AirStrike, PlanesSentAreAtLeastOneAndAtMostUsableAndSortieLimit) {
    struct Case {
        int32_t asked, usable, limit, sent;
    };
    // The smallest of the three numbers is taken first and the lower bound of 1 applied last: 5
    // asked with 2 usable sends 2, and 2 asked with a limit of 0 still sends 1.
    const Case cases[] = {{3, 5, 5, 3}, {5, 2, 5, 2}, {5, 5, 4, 4}, {1, 0, 5, 1}, {2, 3, 0, 1}, {4, 4, 4, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(strikePlanesFor(c.asked, c.usable, c.limit), c.sent)
            << c.asked << " " << c.usable << " " << c.limit;
}

TEST(HintTexts, CountsGoIntoIntegerConversionsOnlyAndTheBufferIsBounded) {
    const int32_t values[] = {3, 7, 9};
    char buffer[HINT_TEXT_BYTES];
    // Each integer conversion takes the next value in order, and %% comes out as a single percent
    // sign without using one.
    formatCounts(buffer, HINT_TEXT_BYTES, "%d of %i (%u) 100%%", values, 3);
    EXPECT_STREQ(buffer, "3 of 7 (9) 100%");
    // %s is copied as it stands and uses up no value, so 3 goes to the first %d. The fourth %d
    // finds no value left and also stays as text.
    formatCounts(buffer, HINT_TEXT_BYTES, "%s %d %d %d %d", values, 3);
    EXPECT_STREQ(buffer, "%s 3 7 9 %d");
    const std::string longText(400, 'x');
    formatCounts(buffer, HINT_TEXT_BYTES, longText.c_str(), values, 3);
    // The text is cut to leave one byte for the closing zero.
    EXPECT_EQ(std::string(buffer), longText.substr(0, HINT_TEXT_BYTES - 1));
}

// Screenshots are looked for in the working folder: each case runs in a fresh one.
class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        // Process id and test name make the folder unique, so test processes running side by side
        // do not see each other's screenshots.
        dir_ = std::filesystem::temp_directory_path() /
               ("zq_screens_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left; a
        // stray file would shift the first free number.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The working folder is changed back before the removal, so the process is never left
        // standing in a deleted folder.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Creates an empty file under the screenshot name, with the number padded to three digits: 1
    // gives sscr001.tga. A failed assertion here ends only this helper, not the test that called
    // it.
    static void touch(int32_t n) {
        char name[16];
        std::snprintf(name, sizeof name, "sscr%03d.tga", static_cast<int>(n));
        FileStream file;
        ASSERT_NE(file.open(name, OPEN_CREATE), 0u);
    }
    std::filesystem::path old_, dir_;
};

TEST_F(ScreenshotTest, TheFirstFreeNumberFromOneIsUsed) {
    EXPECT_EQ(nextScreenshotNumber(), 1);
    touch(1);
    touch(2);
    touch(4);
    // The gap at 3 is used although 4 exists: the search stops at the first missing name and does
    // not look for the highest.
    EXPECT_EQ(nextScreenshotNumber(), 3);
}

TEST_F(ScreenshotTest, WithAllNamesTakenTheLastIsOverwritten) {
    // Every number up to the last is taken, so the search has nothing free to return and must
    // still end with a usable number.
    for (int32_t n = 1; n <= SCREENSHOT_LAST; ++n)
        touch(n);
    EXPECT_EQ(nextScreenshotNumber(), SCREENSHOT_LAST);
}

TEST_F(ScreenshotTest, AScreenshotThatCannotBeWrittenIsNotReportedAsWritten) {
    // No screen is open: nothing can be read, so nothing is written.
    ASSERT_EQ(Screen::desc(), nullptr);
    EXPECT_FALSE(writeScreenshot());
    // The PrintScreen release goes through the key handling and leaves the key to others.
    EXPECT_FALSE(sharedOnKey(InputEvent{SOURCE_UNICODE, UTF_KEY_UP | VK_SNAPSHOT, 0, 0}));
}

TEST_F(ScreenshotTest, PrintScreenWritesTheNextFreeNameAndTheSearchStartsAtOneEachTime) {
    RecordingScreen screen(640, 480);
    screen.attachToHost();
    ASSERT_TRUE(Screen::init());
    touch(2);
    const InputEvent release{SOURCE_UNICODE, UTF_KEY_UP | VK_SNAPSHOT, 0, 0};
    const InputEvent press{SOURCE_UNICODE, UTF_KEY_DOWN | VK_SNAPSHOT, 0, 0};
    // The press does nothing and only the release writes, so holding the key down does not produce
    // a series of files. Both return false, which leaves the key to other handlers.
    EXPECT_FALSE(sharedOnKey(press));
    EXPECT_FALSE(std::filesystem::exists("sscr001.tga"));
    EXPECT_FALSE(sharedOnKey(release));
    ASSERT_TRUE(std::filesystem::exists("sscr001.tga"));
    // An 18-byte TGA header and three bytes for each pixel: 18 + 640 * 480 * 3 = 921618.
    EXPECT_EQ(std::filesystem::file_size("sscr001.tga"), 18u + 640u * 480u * 3u);
    // Name 1 was just written and name 2 was taken beforehand, so this one goes to 3.
    EXPECT_TRUE(writeScreenshot());
    EXPECT_TRUE(std::filesystem::exists("sscr003.tga"));
    EXPECT_EQ(std::filesystem::file_size("sscr002.tga"), 0u); // taken names stay as they were
    std::filesystem::remove("sscr001.tga");
    // With sscr001.tga gone the answer is 1 again, not 4: no counter is kept between calls.
    EXPECT_EQ(nextScreenshotNumber(), 1);
}

// A right click on the map with attack pending, on a screen with the map view.
class ClickToOrderTest : public InputModesTest {
  protected:
    // The map view is set up on an open screen, so the screen comes first. The base fixture has
    // already entered the ground mode by then.
    ClickToOrderTest() {
        screen_.attachToHost();
        EXPECT_TRUE(Screen::init());
        EXPECT_TRUE(MapView::init());
    }
    // Runs before screen_ is destroyed, so the map view is closed while its screen still exists.
    ~ClickToOrderTest() override { MapView::done(); }
    RecordingScreen screen_;
};

TEST_F(ClickToOrderTest, RightClickWithAttackPendingQueuesTheAttackAndThePackOrdersTheTanks) {
    CommandUnit& enemy = make(tank_, OWNER_ENEMY, TextMap::at(9, 9), false);
    // Marks the enemy as seen by the local player's side, so that the click can find it as a
    // target.
    enemy.seenBy = playerSideBit[OWNER_LOCAL];
    CommandUnit& a = make(tank_, OWNER_LOCAL, TextMap::at(2, 2), false);
    CommandUnit& b = make(tank_, OWNER_LOCAL, TextMap::at(3, 2), false);
    a.state |= UNIT_SELECTED;
    b.state |= UNIT_SELECTED;
    // The attack passes two checks: fake_.on[9] lets the click through in the mode, while the
    // units' own can entries belong to the real tanks that execute the pack.
    a.can[9] = b.can[9] = a.can[23] = b.can[23] = 2;
    fake_.state.count = 2;
    fake_.on[9] = 2;

    // The camera puts the enemy in the view; the click lands on it.
    const int32_t gx = enemy.pixelX();
    const int32_t gy = enemy.pixelY();
    // The map is drawn with screen x = gx - gy and screen y = (gx + gy) / 2. Taking off 200 and
    // 150 asks for a camera that shows the enemy at about (200, 150).
    MapView::setCamera((gx - gy) - 200, (gx + gy) / 2 - 150);
    (void)MapView::applyCamera();
    // Uses the camera read back after applyCamera, not the one asked for, so the click still meets
    // the enemy if the camera was adjusted.
    const int32_t sx = (gx - gy) - MapView::cameraX();
    const int32_t sy = (gx + gy) / 2 - MapView::cameraY();
    int32_t mx = 0;
    int32_t my = 0;
    // The expected command point is converted back from the screen and not taken from gx and gy,
    // because the halving drops the odd pixel: sums of 6 and 7 both give 3.
    screenToMap(sx, sy, &mx, &my);

    press(30);
    EXPECT_EQ(inputModeMapRightDown(sx, sy), 1);
    ASSERT_EQ(CommandQueue::count, 1);
    const Command& attack = CommandQueue::commands[0];
    EXPECT_EQ(attack.code, 0xC00A);
    EXPECT_EQ(attack.x, mx);
    EXPECT_EQ(attack.y, my);
    EXPECT_EQ(attack.target, enemy.id);
    EXPECT_EQ(groundPendingId(), 0);

    // The queue is turned into bytes and executed from them, so the test covers the same path as a
    // pack that arrives from another player.
    const std::vector<uint8_t> pack = buildCommandPackBytes();
    executeCommandPack(OWNER_LOCAL, pack.data(), static_cast<uint32_t>(pack.size()));
    // The command names the enemy by id, but the order stored in a unit holds its handle value, so
    // the two are compared with different numbers.
    const std::vector<QueuedOrder> attackOrder{{ORDER_ATTACK_UNIT, 0, unitHandle(&enemy).value}};
    EXPECT_EQ(queuedOrders(a), attackOrder);
    EXPECT_EQ(queuedOrders(b), attackOrder);
    EXPECT_EQ(queuedOrders(enemy), std::vector<QueuedOrder>{});
}

// The order buttons on a panel of a made-up layout: 64 rectangles of 40 x 40 in rows of 16.
class PanelButtonsTest : public InputModesTest {
  protected:
    PanelButtonsTest() {
        screen_.attachToHost();
        EXPECT_TRUE(Screen::init());
        // Corners are inclusive, hence + 39 for 40 pixels, with a gap of 10 between neighbours.
        // Rectangle 17 is column 1, row 1: (50, 50) to (89, 89).
        for (int32_t i = 0; i < RECTS; ++i)
            rects_[i] = PixelRect{(i % 16) * 50, (i / 16) * 50, (i % 16) * 50 + 39, (i / 16) * 50 + 39};
        EXPECT_TRUE(Panel::window().create(WINDOW_ID_PANEL, {0, 560, 1023, 767}, LAYER_PANEL, -1, 0));
        Panel::window().setRectTable(rects_, RECTS);
    }
    // The mode is left first, while the panel window its buttons belong to still exists; only then
    // is the window destroyed.
    ~PanelButtonsTest() override {
        (void)setInputMode(nullptr);
        Panel::window().destroy();
        // The rectangles die with the fixture: a later test of the process must not place by them.
        Panel::window().setRectTable(nullptr, 0);
    }
    // Slots count from 0, while their rectangles start at PANEL_SLOT_RECT_BASE in the panel's
    // table. Null means that the slot is empty.
    static Control* inSlot(int32_t slot) {
        return Panel::window().findControlInRect(slot + PANEL_SLOT_RECT_BASE);
    }
    static constexpr int32_t RECTS = 64;
    PixelRect rects_[RECTS]{};
    RecordingScreen screen_{1024, 768};
};

TEST_F(PanelButtonsTest, EachSlotShowsItsFirstOfferedRecordAndLosesItWhenNoLongerOffered) {
    // Codes 26 and 34 compete for slot 0, where 26 wins with button 47. Code 5 fills slot 2 with
    // button 31, and slot 1 stays empty.
    fake_.state.offered.set(26);
    fake_.state.offered.set(34);
    fake_.state.offered.set(5);
    fake_.state.offered.set(0);
    ASSERT_TRUE(setInputMode(groundOrderMode()));
    ASSERT_NE(inSlot(0), nullptr);
    EXPECT_EQ(inSlot(0)->id, 47);
    ASSERT_NE(inSlot(2), nullptr);
    EXPECT_EQ(inSlot(2)->id, 31);
    EXPECT_EQ(inSlot(1), nullptr);
    ASSERT_NE(Panel::window().findControl(13), nullptr); // hold position while code 0 is offered
    EXPECT_EQ(Panel::window().findControl(14), nullptr);

    // The pending button leaves with its record: the pending id goes with it.
    press(47);
    ASSERT_EQ(groundPendingId(), 47);
    fake_.state.offered = FlagSet96{};
    fake_.state.offered.set(34);
    inputModeTick();
    ASSERT_NE(inSlot(0), nullptr);
    EXPECT_EQ(inSlot(0)->id, 48);
    EXPECT_EQ(inSlot(2), nullptr);
    EXPECT_EQ(Panel::window().findControl(13), nullptr);
    // If the id outlived its button, the next map click would carry out an order the selection no
    // longer offers.
    EXPECT_EQ(groundPendingId(), 0);

    // Nothing own selected: no order button at all.
    fake_.state.kind = 1;
    inputModeTick();
    EXPECT_EQ(inSlot(0), nullptr);
}

TEST_F(PanelButtonsTest, TheSwitchButtonFollowsTheFirstAllowedFamily) {
    struct Case {
        const char* name;
        std::vector<int32_t> offered;
        uint8_t a, b, c;
        int32_t id; // 0: no switch button
    };
    // A family flag alone is not enough: the third case sets two families but offers neither 38
    // nor 39, so no button appears. Without a family, codes 31 and 32 give the plain button 26.
    const Case cases[] = {
        {"soldiers", {39, 38}, 1, 0, 0, 28},
        {"vehicles", {38}, 0, 1, 0, 28},
        {"a family without its code", {50}, 1, 1, 0, 0},
        {"a plain switch", {31, 32}, 0, 0, 0, 26},
        {"nothing", {}, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        fake_.state.offered = FlagSet96{};
        for (int32_t code : c.offered)
            fake_.state.offered.set(code);
        fake_.state.familyA = c.a;
        fake_.state.familyB = c.b;
        fake_.state.familyC = c.c;
        // Setting the mode again places the buttons anew from the changed summary, so no tick is
        // needed between cases.
        ASSERT_TRUE(setInputMode(groundOrderMode()));
        Control* control = Panel::window().findControlInRect(55);
        EXPECT_EQ(control != nullptr ? control->id : 0, c.id) << c.name;
    }
}

} // namespace
