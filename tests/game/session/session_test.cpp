/*
 * Drives a whole game session through VModule_Init, VModule_Play and VModule_Done, with the world
 * behind it replaced by fakes that append their names to fakeCalls. The tests check which calls
 * appear, in what order, and what ends up in the global session, players and messageLog. Setting
 * an entry of fakeResults to 0 makes the call of that name report failure, and fakeSettings
 * supplies values by setting name. The first successful play after a start only finishes loading,
 * so tests of game frames go through startAndLoad. Since the session state is global, the fixture
 * resets the fakes before each test and pairs each start with one VModule_Done.
 */
#include "game/session/session.h"

#include "draw/screen_desc.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/session_values.h"
#include "game/units/units.h"
#include "game/world/map/map.h"
#include "game/world/mission/mission.h"
#include "platform/win32/string_table.h"
#include "tests/game/session/fake_world.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// What the fake video mode call returns: 1 lets the start go on, 0 makes it fail. SetUp puts 1
// back, because a test that set 0 would otherwise break the tests that run after it.
int32_t g_videoModeResult = 1;
void fakeReset() {
    fakeCalls.push_back("resetScreenDescriptor");
}
int32_t fakeSetVideoMode(int32_t w, int32_t h) {
    fakeCalls.push_back("setVideoMode " + std::to_string(w) + "x" + std::to_string(h));
    return g_videoModeResult;
}
void fakeRelease() {
    fakeCalls.push_back("releasePrimarySurface");
}

// The time the session sees, in milliseconds. It moves only when a test assigns it, so tick times
// can be checked exactly.
DWORD g_now = 1000;
DWORD fakeClock() {
    return g_now;
}

class SessionTest : public ::testing::Test {
  protected:
    // Builds the smallest host the session can start on: an 800x600 screen with faked draw calls,
    // a string table, one human player in slot 0 who is also the local player, and an empty map
    // record. The screen and strings belong to the fixture and outlive the VModule_Done call in
    // TearDown.
    void SetUp() override {
        resetFakeWorld();
        g_videoModeResult = 1;
        g_now = 1000;
        win32SetClock(fakeClock);
        screen_ = std::make_unique<ScreenDesc>();
        screen_->width = 800;
        screen_->height = 600;
        screen_->draw.resetScreenDescriptor = fakeReset;
        screen_->draw.setVideoMode = fakeSetVideoMode;
        screen_->draw.releasePrimarySurface = fakeRelease;
        // The session looks up its setting names by string number, so these texts must match the
        // keys the tests put in fakeSettings. The %i in entry 84 is filled with a number, giving
        // names such as ColourScale0 and ColourScale4.
        strings_.parse("65 = TickMs\n84 = ColourScale%i\n165 = OwnerColours\n168 = WeatherDrops\n");
        shared_.screen = screen_.get();
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        context_.window = &app_;
        for (Player& player : players)
            player = Player{};
        // Without a human in the local slot, the first game frame would set the host state to
        // HOST_GAME_OVER.
        players[0].kind = PLAYER_HUMAN;
        Net::localPlayer = 0;
        mapInfo = MapInfo{};
    }
    // The session is shut down while the fake clock is still installed. Tests that call
    // VModule_Done themselves clear initialised_ first, so the teardown doesn't run a second time
    // here.
    void TearDown() override {
        if (initialised_)
            VModule_Done();
        win32SetClock(nullptr);
    }

    // The flag is set before the call because a failed start also needs VModule_Done to release
    // what it had already set up.
    uint32_t init() {
        initialised_ = true;
        return VModule_Init(&context_);
    }
    // Starts a session and plays the loading frame, so the next play is a game frame.
    void startAndLoad() {
        ASSERT_EQ(init(), 1u);
        VModule_Play();
        // Drops the log of the start and the loading frame, so a test can compare the complete
        // list of calls made from its first game frame on.
        fakeCalls.clear();
    }

    HostContext context_{};
    SharedRecord shared_{};
    AppWindow app_{};
    StringTable strings_;
    std::unique_ptr<ScreenDesc> screen_;
    bool initialised_ = false;
};

// Runs the four combinations of savegame and network flag. Each must reach its own start call and
// stay out of the neighbouring paths; loadMiscDesc stands for the new-game loading that a savegame
// start must not do.
TEST_F(SessionTest, LoadSaveAndNetworkChooseTheStartPath) {
    struct Case {
        uint32_t loadSave;
        int32_t network;
        const char* startCall;
        const char* notCalled[2];
    } cases[] = {
        {0, 0, "CGameSingle::load", {"SaveGame::read", "CGameFlags::load"}},
        {0, 1, "CGameFlags::load", {"SaveGame::readMultiplayer", "CGameSingle::load"}},
        {1, 0, "SaveGame::read", {"SaveGame::readMultiplayer", "loadMiscDesc"}},
        {1, 1, "SaveGame::readMultiplayer", {"SaveGame::read", "loadMiscDesc"}},
    };
    for (const Case& c : cases) {
        // The fixture is set up once for the four passes, so the call log has to be emptied here
        // or a call from one case would count against the next.
        resetFakeWorld();
        shared_.setup.loadSave = c.loadSave;
        shared_.setup.network = c.network;
        EXPECT_EQ(init(), 1u);
        EXPECT_TRUE(called(c.startCall)) << c.startCall;
        // Play mode is checked for new games only, as a savegame brings its own network flag
        // instead of taking the one in the shared record.
        if (c.loadSave == 0) {
            EXPECT_EQ(fakePlayMode, c.network != 0 ? PlayMode::NETWORK : PlayMode::SINGLE) << c.startCall;
        }
        for (const char* other : c.notCalled)
            EXPECT_FALSE(called(other)) << c.startCall << " called " << other;
        VModule_Done();
        initialised_ = false;
    }
}

// Comparing the whole tag list also proves that just one tagged allocation is made. The same tags
// are used by fakeFailingAllocs to make the allocation fail.
TEST_F(SessionTest, NewGameAllocatesTheGameModeUnderItsTag) {
    shared_.setup.network = 1;
    ASSERT_EQ(init(), 1u);
    EXPECT_EQ(fakeAllocTags, (std::vector<std::string>{"cgame_flags"}));
}

// The shared record offers 99 and 7, yet single play must end up with 40 and 4, its values when no
// setting overrides them.
TEST_F(SessionTest, SinglePlayIgnoresTheSharedTickSettings) {
    shared_.setup.tickMs = 99;
    shared_.setup.turnTicks = 7;
    ASSERT_EQ(init(), 1u);
    EXPECT_EQ(session.tickMs, 40u);
    EXPECT_EQ(session.turnTicks, 4u);
    EXPECT_FALSE(session.ownerColours);
    EXPECT_TRUE(session.weatherDrops);
    EXPECT_EQ(session.networkGame, 0u);
}

// With the setting present, 25 replaces the 40 used otherwise, and a WeatherDrops of 0 turns off a
// flag that is on by default.
TEST_F(SessionTest, SinglePlayTickLengthComesFromItsSetting) {
    fakeSettings["TickMs"] = 25;
    fakeSettings["WeatherDrops"] = 0;
    ASSERT_EQ(init(), 1u);
    EXPECT_EQ(session.tickMs, 25u);
    EXPECT_FALSE(session.weatherDrops);
}

// Three tick lengths compete here: 40 by default, 25 from the setting and 99 from the shared
// record. A network game must take the shared one.
TEST_F(SessionTest, NetworkGameTakesTheSharedTickSettings) {
    shared_.setup.network = 1;
    shared_.setup.tickMs = 99;
    shared_.setup.turnTicks = 7;
    fakeSettings["TickMs"] = 25; // single play's setting plays no part
    ASSERT_EQ(init(), 1u);
    EXPECT_EQ(session.tickMs, 99u);
    EXPECT_EQ(session.turnTicks, 7u);
    EXPECT_TRUE(session.ownerColours);
    EXPECT_EQ(session.networkGame, 1u);
}

TEST_F(SessionTest, NewGameAnnouncesEveryLoadingStageInOrder) {
    // A non-zero value is planted so that the 0 checked below proves the start cleared the field.
    shared_.setup.reserved = 77;
    ASSERT_EQ(init(), 1u);
    std::vector<std::string> stages;
    // Searching backwards from position 0 can match only at the very start of the text, so this
    // keeps the entries that begin with "stage ".
    for (const std::string& call : fakeCalls)
        if (call.rfind("stage ", 0) == 0)
            stages.push_back(call);
    std::vector<std::string> expected;
    // Builds "stage 1" to "stage 20". The equality check then rejects a missing, repeated or
    // swapped stage alike.
    for (int i = 1; i <= 20; ++i)
        expected.push_back("stage " + std::to_string(i));
    EXPECT_EQ(stages, expected);
    EXPECT_EQ(shared_.setup.reserved, 0u);
    EXPECT_EQ(fakeCalls.at(0), "readUseIniFile");
    EXPECT_TRUE(called("setVideoMode 800x600"));
    EXPECT_TRUE(called("setMouseMode 3"));
    EXPECT_TRUE(called("reapplyPalettes 255"));
    // The colour effects read the game's weather, soldier and player colours from the first rebuild on.
    const auto sources = std::find(fakeCalls.begin(), fakeCalls.end(), "setPaletteSources");
    // If setPaletteSources were never called, find would return end(), which is not less than any
    // position, so this check also fails when the call is absent.
    EXPECT_LT(sources, std::find(fakeCalls.begin(), fakeCalls.end(), "reapplyPalettes 255"));
}

TEST_F(SessionTest, NewGameShowsTheLoadingScreenBeforeItReadsTheSounds) {
    ASSERT_EQ(init(), 1u);
    auto at = [](const char* call) { return std::find(fakeCalls.begin(), fakeCalls.end(), call); };
    // Checked first because a missing call yields end(), and the comparisons with Screen::init and
    // Net::start would then hold without proving anything.
    ASSERT_TRUE(at("LoadScreen::start") != fakeCalls.end());
    // The screen it draws on and the network it announces through are there before it.
    EXPECT_LT(at("Screen::init"), at("LoadScreen::start"));
    EXPECT_LT(at("Net::start"), at("LoadScreen::start"));
    EXPECT_LT(at("LoadScreen::start"), at("SoundSystem::init"));
    EXPECT_LT(at("SoundSystem::init"), at("loadMapSearchPath"));
}

// Copies the texts out of the queue without removing the records, so a test can compare them or
// print them on failure.
std::vector<std::string> queuedMessages() {
    std::vector<std::string> texts;
    for (const MessageRecord& record : messageLog.queue)
        texts.push_back(record.text);
    return texts;
}

TEST_F(SessionTest, WhatTheStartWentOnWithoutIsInTheMessageLogOnce) {
    // Three notes go in and two messages come out: the trailing line break is dropped, the prefix
    // is added, and the repeated note about the same file is posted once.
    fakeMapNotes = {"MAP_LOAD: can't open togame.map_landnames, cleared values kept\n",
                    "KZFILE: File not found apc.pck\n", "KZFILE: File not found apc.pck\n"};
    ASSERT_EQ(init(), 1u);
    const std::vector<std::string> expected = {
        "Missing at the start: MAP_LOAD: can't open togame.map_landnames, cleared values kept",
        "Missing at the start: KZFILE: File not found apc.pck"};
    EXPECT_EQ(queuedMessages(), expected);
}

TEST_F(SessionTest, AStartThatFailsOrMissesNothingPostsNoStartMessage) {
    fakeMapNotes = {"KZFILE: File not found apc.pck\n"};
    // Makes the start return 0 although there is a note to report. Messages are posted only for a
    // start that succeeds, so the queue must stay empty.
    fakeResults["loadWeather"] = 0;
    EXPECT_EQ(init(), 0u);
    EXPECT_TRUE(messageLog.queue.empty());
    VModule_Done();
    initialised_ = false;
    // The failed start's notes are not carried into the next one.
    resetFakeWorld();
    ASSERT_EQ(init(), 1u);
    EXPECT_TRUE(messageLog.queue.empty()) << ::testing::PrintToString(queuedMessages());
}

// The loading screen leaves two kinds of entry in the log: a plain "pump" and an announced "stage
// N". Anything else counts as a loading step.
bool isLoadingScreenCall(const std::string& call) {
    return call == "pump" || call.rfind("stage ", 0) == 0;
}

// Looks at the log from readMissionDesc to loadWeather, both included, and requires neighbouring
// entries to be of different kinds. Step, pump, step, stage passes; two steps in a row fail, and
// so does a pump directly followed by a stage. A new step added to mission loading therefore needs
// its own loading-screen turn.
TEST_F(SessionTest, MissionLoadGivesTheLoadingScreenATurnBetweenEveryTwoSteps) {
    ASSERT_EQ(init(), 1u);
    auto first = std::find(fakeCalls.begin(), fakeCalls.end(), "readMissionDesc");
    auto last = std::find(fakeCalls.begin(), fakeCalls.end(), "loadWeather");
    // Both entries must exist before the slice is taken, as last + 1 would run past the end of the
    // log if loadWeather were missing.
    ASSERT_TRUE(first != fakeCalls.end() && last != fakeCalls.end());
    std::vector<std::string> mission(first, last + 1);
    // Steps and loading-screen turns alternate: each step is followed by exactly one pump or stage.
    for (size_t i = 0; i + 1 < mission.size(); ++i)
        EXPECT_NE(isLoadingScreenCall(mission[i]), isLoadingScreenCall(mission[i + 1]))
            << mission[i] << " then " << mission[i + 1];
}

TEST_F(SessionTest, NewGameResetsTheClockAfterLoading) {
    fakeSettings["TickMs"] = 50;
    // Leftovers of an earlier session are planted, since the session record is global and a new
    // game must not inherit them. With the clock at 5000 and a tick of 50, the first tick falls
    // due at 5000 + 50 = 5050.
    session.tickCount = 9;
    session.pauseFlags = 3;
    g_now = 5000;
    ASSERT_EQ(init(), 1u);
    EXPECT_EQ(session.tickCount, 0u);
    EXPECT_EQ(session.pauseFlags, 0u);
    EXPECT_EQ(session.sessionStartTime, 5000u);
    EXPECT_EQ(session.nextTickTime, 5050u);
    EXPECT_EQ(g_experienceCap, 32768u);
}

// The order of the units themselves is the registry's (its test puts them on the map newest first).
TEST_F(SessionTest, UnitsArePutOnTheMapAfterTheBuildingFootprints) {
    ASSERT_EQ(init(), 1u);
    auto calls = callsFrom("applyBuildingFootprints");
    // Guards the begin() + 3 below, which needs at least three entries from the footprints on.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(calls.begin(), calls.begin() + 3),
        (std::vector<std::string>{"applyBuildingFootprints", "putUnitsOnMap", "updateMissionGroupOwners"}));
}

// The settings are percentages: 50 becomes 0.5 for the picture and 120 becomes 1.2 for the
// palette. ColourScale0 is the picture's, while map number 3 reads ColourScale4, one above its own
// number.
TEST_F(SessionTest, ColourScalesComeFromPictureAndMapSettings) {
    fakeSettings["ColourScale0"] = 50;
    fakeSettings["ColourScale4"] = 120;
    mapInfo.mapNumber = 3;
    ASSERT_EQ(init(), 1u);
    EXPECT_TRUE(called("pictureScale 0.500000"));
    EXPECT_TRUE(called("paletteScale 1.200000"));
}

// A result of 0 from waitForPeers keeps the session in its loading frames. Two plays wait, the
// third sees the peers ready but still runs no turn, and the fourth is the first to call
// Net::turn.
TEST_F(SessionTest, TheFrameThatSeesLoadingDoneRunsNoGameFrame) {
    fakeResults["LoadScreen::waitForPeers"] = 0;
    ASSERT_EQ(init(), 1u);
    fakeCalls.clear();
    VModule_Play();
    VModule_Play();
    EXPECT_FALSE(called("Net::turn")); // still waiting for the peers
    fakeResults["LoadScreen::waitForPeers"] = 1;
    VModule_Play();
    EXPECT_FALSE(called("Net::turn"));
    VModule_Play();
    EXPECT_TRUE(called("Net::turn"));
}

// Compares the full call list for three kinds of frame. The clock stands still throughout, so the
// result of Net::turn alone decides whether a tick is due. The trailing 1 or 0 on the interface,
// redraw and sound calls tells them whether the world moved in that frame.
TEST_F(SessionTest, FrameRunsTheWorldOnlyOnADueUnpausedTick) {
    startAndLoad();
    VModule_Play();
    EXPECT_EQ(fakeCalls, (std::vector<std::string>{
                             "Net::turn", "decayVisibility", "tickTimedMines", "updateShots",
                             "CGameSingle::frame", "MissionScripts::tick", "updateUnits", "AviaList::update",
                             "countAnimatFrame", "InterfaceState::frame", "GameInterface::update 1",
                             "Screen::redraw 1", "SoundSystem::update 1", "tickUnitHighlights"}));
    fakeCalls.clear();
    // A paused session still takes its network turn and ticks the unit highlights, but the world
    // steps between them are left out.
    session.pauseFlags = PAUSE_COMMAND;
    VModule_Play();
    EXPECT_EQ(fakeCalls, (std::vector<std::string>{"Net::turn", "countAnimatFrame", "InterfaceState::frame",
                                                   "GameInterface::update 0", "Screen::redraw 0",
                                                   "SoundSystem::update 0", "tickUnitHighlights"}));
    fakeCalls.clear();
    // The pause flag is still set here, so the one difference from the frame before is the missing
    // tickUnitHighlights: that call depends on the tick being due, not on the pause.
    fakeResults["Net::turn"] = 0;
    VModule_Play();
    EXPECT_EQ(fakeCalls, (std::vector<std::string>{"Net::turn", "countAnimatFrame", "InterfaceState::frame",
                                                   "GameInterface::update 0", "Screen::redraw 0",
                                                   "SoundSystem::update 0"}));
}

// Holding the clock differs from pausing: Net::turn is not called at all, while the interface,
// redraw and sound go on. Each held frame moves nextTickTime up to the present. Here the tick was
// due at 1000 and the time is 1500, so it becomes 1500; after the release at 1510 the session is
// 10 ms late instead of 510.
TEST_F(SessionTest, AHeldClockRunsNoTurnStepAndOwesNoTicksWhenReleased) {
    startAndLoad();
    session.nextTickTime = 1000;
    g_now = 1500;
    session.clockHolds = CLOCK_HOLD_MENU;
    VModule_Play();
    VModule_Play();
    EXPECT_EQ(fakeCalls, (std::vector<std::string>{"countAnimatFrame", "InterfaceState::frame",
                                                   "GameInterface::update 0", "Screen::redraw 0",
                                                   "SoundSystem::update 0", "countAnimatFrame",
                                                   "InterfaceState::frame", "GameInterface::update 0",
                                                   "Screen::redraw 0", "SoundSystem::update 0"}));
    EXPECT_EQ(session.nextTickTime, 1500u) << "the time held is not caught up afterwards";
    EXPECT_EQ(session.pauseFlags, 0u);
    fakeCalls.clear();
    session.clockHolds = 0;
    g_now = 1510;
    VModule_Play();
    EXPECT_TRUE(called("Net::turn"));
    EXPECT_TRUE(called("updateUnits"));
}

TEST_F(SessionTest, ANewGameStartsWithTheClockNotHeld) {
    // Plants a hold such as a session ended from a menu could leave behind. If it survived the
    // start, the new game would never take a turn.
    session.clockHolds = CLOCK_HOLD_MENU;
    ASSERT_EQ(init(), 1u);
    EXPECT_EQ(session.clockHolds, 0u);
}

// The next tick is set far ahead, at 999999, and fast forward must pull it back to the current
// time of 4242 instead of waiting for it.
TEST_F(SessionTest, FastForwardMakesTheTickDueAtOnce) {
    startAndLoad();
    session.fastForward = 1;
    session.nextTickTime = 999999;
    g_now = 4242;
    VModule_Play();
    EXPECT_EQ(session.frameTime, 4242u);
    EXPECT_EQ(session.nextTickTime, 4242u);
}

// A local player who is human or has left keeps the session running; the other three kinds end it.
TEST_F(SessionTest, LocalPlayerKindDecidesWhetherTheSessionGoesOn) {
    struct Case {
        uint8_t kind;
        int32_t state;
    } cases[] = {{PLAYER_HUMAN, HOST_RUNNING},
                 {PLAYER_LEFT, HOST_RUNNING},
                 {PLAYER_REMOVED, HOST_GAME_OVER},
                 {PLAYER_COMPUTER, HOST_GAME_OVER},
                 {PLAYER_NONE, HOST_GAME_OVER}};
    startAndLoad();
    for (const Case& c : cases) {
        // Restored on each pass, because HOST_GAME_OVER from one case would otherwise carry over
        // and spoil the next.
        context_.state = HOST_RUNNING;
        players[0].kind = c.kind;
        VModule_Play();
        EXPECT_EQ(context_.state, c.state) << int(c.kind);
    }
}

// The index has to be checked before the player's kind is read, or the frame would look past the
// end of the table.
TEST_F(SessionTest, LocalPlayerIndexOutOfTheTableEndsTheSession) {
    startAndLoad();
    Net::localPlayer = 200;
    VModule_Play();
    EXPECT_EQ(context_.state, HOST_GAME_OVER);
}

// The complete call list of VModule_Done for a single-player session, without the writing of
// results. It is the same after a played game and after a start that stopped at loadMap, so each
// of these calls must cope with something that was never loaded. A new teardown step has to be
// added here at its exact place.
const std::vector<std::string> TEARDOWN_ORDER = {"freeCampaignForces",
                                                 "freePalettes",
                                                 "CGameSingle::shutdown",
                                                 "freeLand",
                                                 "freeVisCircles",
                                                 "freeGraphicsAll avia",
                                                 "freeGraphicsAll units",
                                                 "freeGraphicsAll shots",
                                                 "freeGraphicsAll explosions",
                                                 "freeGraphicsAll animat",
                                                 "freeWoofers",
                                                 "InterfaceState::stop",
                                                 "MapView::done",
                                                 "freeShotPools",
                                                 "AviaList::clear",
                                                 "unitsDone",
                                                 "MissionScripts::free",
                                                 "freeMap",
                                                 "freePlayers",
                                                 "freeAll avia",
                                                 "freeAll units",
                                                 "freeAll shots",
                                                 "freeAll explosions",
                                                 "freeAll animat",
                                                 "Net::stop",
                                                 "GameInterface::close",
                                                 "SoundSystem::shutdown",
                                                 "freeLanguageTexts",
                                                 "freeAnimations",
                                                 "freeInterfaceResources",
                                                 "unmountDataFiles",
                                                 "setMouseMode 0",
                                                 "releasePrimarySurface"};

// The results, the campaign forces and the map are written out before the first release, while the
// map and the players still exist.
TEST_F(SessionTest, DoneWritesResultsThenTearsDownInReverseOrder) {
    startAndLoad();
    VModule_Done();
    initialised_ = false;
    std::vector<std::string> expected = {"writeGameResults", "writeCampaignForces", "saveMapFromGame"};
    expected.insert(expected.end(), TEARDOWN_ORDER.begin(), TEARDOWN_ORDER.end());
    EXPECT_EQ(fakeCalls, expected);
}

// A network game still writes its results, but leaves the saved map state alone and shuts down the
// network game mode.
TEST_F(SessionTest, NetworkGameDoesNotWriteTheMapState) {
    shared_.setup.network = 1;
    startAndLoad();
    VModule_Done();
    initialised_ = false;
    EXPECT_TRUE(called("writeGameResults"));
    EXPECT_FALSE(called("saveMapFromGame"));
    EXPECT_TRUE(called("CGameFlags::shutdown"));
}

// With loadMap failing there is no finished game to record, so the three writing calls must be
// absent, yet the teardown runs in full.
TEST_F(SessionTest, StartThatStopsPartWayWritesNothingButTearsDown) {
    fakeResults["loadMap"] = 0;
    EXPECT_EQ(init(), 0u);
    EXPECT_FALSE(called("initMinesFromMap"));
    // Cleared so that the comparison with TEARDOWN_ORDER sees the calls of VModule_Done and none
    // from the failed start.
    fakeCalls.clear();
    VModule_Done();
    initialised_ = false;
    EXPECT_FALSE(called("writeGameResults"));
    EXPECT_FALSE(called("writeCampaignForces"));
    EXPECT_FALSE(called("saveMapFromGame"));
    EXPECT_EQ(fakeCalls, TEARDOWN_ORDER);
}

// The game mode is allocated before the data paths are set, so the start stops ahead of them. With
// no mode object, the teardown must skip its shutdown call.
TEST_F(SessionTest, FailedGameModeAllocationFailsTheStart) {
    fakeFailingAllocs.push_back("cgame_single");
    EXPECT_EQ(init(), 0u);
    EXPECT_FALSE(called("setDataSearchPaths"));
    fakeCalls.clear();
    VModule_Done();
    initialised_ = false;
    EXPECT_FALSE(called("CGameSingle::shutdown"));
    EXPECT_FALSE(called("writeGameResults"));
}

TEST_F(SessionTest, FailedVideoModeFailsBeforeAnythingStarts) {
    g_videoModeResult = 0;
    EXPECT_EQ(init(), 0u);
    EXPECT_FALSE(called("SaveGame::readScrambleSettings"));
    EXPECT_FALSE(called("setMouseMode 3"));
}

// Makes one start step fail at a time. Each name must match its log entry exactly, argument
// included, as in "loadList shots" or "reapplyPalettes 255". The list follows the single-player
// path of a new game.
TEST_F(SessionTest, EveryFailingStartStepFailsInit) {
    const char* steps[] = {"setDataSearchPaths",
                           "loadLanguageTexts",
                           "SoundSystem::init",
                           "Screen::init",
                           "Net::start",
                           "loadMapSearchPath",
                           "loadMiscDesc",
                           "loadList shots",
                           "loadMinesDesc",
                           "loadMouseCursors",
                           "CGameSingle::load",
                           "linkAll units",
                           "readMissionDesc",
                           "CGameSingle::readMissionDesc",
                           "loadPlayers",
                           "initMinesFromMap",
                           "MissionScripts::init",
                           "unitsStart",
                           "AviaList::init",
                           "initShotPools",
                           "MapView::init",
                           "loadWoofers",
                           "readCampaignForces",
                           "loadWeather",
                           "loadInterfaceResources",
                           "loadCurves",
                           "loadVisCircles",
                           "loadLand",
                           "loadAnimations",
                           "loadGraphicsAll avia",
                           "loadUserPalette",
                           "CGameSingle::afterWorldLoaded",
                           "preloadUnitGraphics",
                           "reapplyPalettes 255",
                           "CGameSingle::resetStats",
                           "CGameSingle::initState",
                           "CGameSingle::afterStart"};
    for (const char* step : steps) {
        resetFakeWorld();
        fakeResults[step] = 0;
        EXPECT_EQ(init(), 0u) << step;
        // The failing step must be the last entry in the log. That shows no later step ran, and
        // also that a failed start cleans nothing up itself: it leaves that to VModule_Done.
        EXPECT_EQ(fakeCalls.back(), step) << "the start went on after " << step;
        VModule_Done();
        initialised_ = false;
    }
}

// A savegame reader that has read its header: a network game, then initForLoad.
bool readSavegameHeaderThenInitForLoad(std::vector<std::string>& initCalls, bool& result) {
    session.networkGame = 1;
    // Remembers the length of the log so that initCalls receives just what initForLoad adds,
    // without the calls VModule_Init made earlier. Both outputs are references because this runs
    // inside VModule_Init and the test reads them afterwards.
    size_t before = fakeCalls.size();
    result = Session::initForLoad();
    initCalls.assign(fakeCalls.begin() + static_cast<ptrdiff_t>(before), fakeCalls.end());
    return result;
}

TEST_F(SessionTest, InitForLoadStartsTheServicesOnTheSavegamesTurnSettingsAndLoadsNothing) {
    shared_.setup.loadSave = 1;
    std::vector<std::string> initCalls;
    bool result = false;
    // The return value becomes the result of the savegame read, so a failing initForLoad also
    // fails the whole start.
    fakeSaveGameRead = [&] { return readSavegameHeaderThenInitForLoad(initCalls, result); };
    ASSERT_EQ(init(), 1u);
    EXPECT_TRUE(result);
    EXPECT_EQ(initCalls, (std::vector<std::string>{"setDataSearchPaths", "loadLanguageTexts",
                                                   "SoundSystem::init", "Screen::init", "CommandQueue::reset",
                                                   "resetReceivedSelections", "Net::start"}));
    // The mode follows the network flag the savegame brought, not the shared record's.
    EXPECT_EQ(fakeAllocTags, (std::vector<std::string>{"cgame_flags"}));
    EXPECT_NE(session.gameMode, nullptr);
    EXPECT_FALSE(called("LoadScreen::start"));
}

TEST_F(SessionTest, InitForLoadSeedsTheSynchronisedGeneratorAsANewGameDoes) {
    ASSERT_EQ(init(), 1u);
    const uint32_t newGameSeed = syncRandom;
    VModule_Done();
    initialised_ = false;
    // Two different starting values are used because a generator left unseeded would keep them;
    // both loads must end on the seed the new game produced.
    for (uint32_t before : {0u, 0xDEADBEEFu}) {
        resetFakeWorld();
        syncRandom = before;
        shared_.setup.loadSave = 1;
        fakeSaveGameRead = [] { return Session::initForLoad(); };
        ASSERT_EQ(init(), 1u);
        EXPECT_EQ(syncRandom, newGameSeed) << before;
        VModule_Done();
        initialised_ = false;
    }
}

TEST_F(SessionTest, InitForLoadFailsAtItsFirstFailingStep) {
    const char* steps[] = {"setDataSearchPaths", "loadLanguageTexts", "SoundSystem::init", "Screen::init",
                           "Net::start"};
    for (const char* step : steps) {
        resetFakeWorld();
        fakeResults[step] = 0;
        shared_.setup.loadSave = 1;
        std::vector<std::string> initCalls;
        // Starts as true so that a false afterwards proves initForLoad was reached and reported
        // the failure itself.
        bool result = true;
        fakeSaveGameRead = [&] { return readSavegameHeaderThenInitForLoad(initCalls, result); };
        EXPECT_EQ(init(), 0u) << step;
        EXPECT_FALSE(result) << step;
        // back() must not be called on an empty vector, so the loop stops here if no service call
        // was recorded.
        ASSERT_FALSE(initCalls.empty()) << step;
        EXPECT_EQ(initCalls.back(), step) << "initForLoad went on after " << step;
        VModule_Done();
        initialised_ = false;
    }
    resetFakeWorld();
    // When the game mode can't be allocated, initForLoad must give up before its first service
    // call. The false result shows that it did run, so the empty call list isn't just a sign that
    // it was skipped.
    fakeFailingAllocs.push_back("cgame_flags");
    shared_.setup.loadSave = 1;
    std::vector<std::string> initCalls;
    bool result = true;
    fakeSaveGameRead = [&] { return readSavegameHeaderThenInitForLoad(initCalls, result); };
    EXPECT_EQ(init(), 0u);
    EXPECT_FALSE(result);
    EXPECT_TRUE(initCalls.empty()) << "services started without a game mode";
}

TEST_F(SessionTest, DoneDeletesTheClippedLandFile) {
    namespace fs = std::filesystem;
    // The session finds the file by a path relative to the working folder, so the test recreates
    // that path in a temporary folder and moves there. The folder object is declared before
    // inFolder and so destroyed after it, which means the working folder is left before the
    // temporary one goes away.
    TempFolder folder;
    const fs::path land = fs::path(folder.path()) / "XCHNG" / "TmpGame" / "clipedland";
    fs::create_directories(land.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is written and no longer
    // held open when VModule_Done deletes it.
    std::ofstream(land) << "land";
    WorkingFolder inFolder(folder.path());
    startAndLoad();
    VModule_Done();
    initialised_ = false;
    EXPECT_FALSE(fs::exists(land));
}

} // namespace
