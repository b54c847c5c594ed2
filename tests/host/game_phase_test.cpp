/*
 * Checks runGamePhase, which loads a game module, starts it, plays it frame by frame and finishes
 * it, by running it on a fake module. A test sets the fake's config and the scripted frames before
 * the call, then reads the phase's result, the fake's report and the log file. The fixture opens
 * the fake before the phase does, so the config set beforehand is the one the phase's module sees,
 * and the report can still be read once the phase has let go of the module.
 */
#include "host/game_phase.h"

#include "host/debug_log.h"
#include "host/module_library.h"
#include "tests/host/fake_game_module.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Hands the module a scripted list of messages per frame and counts the frame ends.
class ScriptedFrames : public FrameSource {
  public:
    // One inner list per poll, the first for frame 0; an empty list is a frame without input.
    // Polls past the end hand out nothing, so a test without messages can leave this empty.
    std::vector<std::vector<WindowMessage>> frames;
    size_t polled = 0;
    int ended = 0;

    void pollMessages(std::vector<WindowMessage>& out) override {
        if (polled < frames.size())
            out.insert(out.end(), frames[polled].begin(), frames[polled].end());
        // Counted even when the script has run out, so the bounds check above goes on failing and
        // no frame is handed out twice.
        ++polled;
    }
    void endFrame() override { ++ended; }
};

class GamePhaseRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // Loaded here first, the fake stays the same instance while the phase loads and unloads it.
        std::string error;
        ASSERT_TRUE(fake.open(FAKE_GAME_MODULE, error)) << error;
        FakeGameConfigFn configFn = nullptr;
        FakeGameReportFn reportFn = nullptr;
        ASSERT_TRUE(fake.function("FakeGame_Config", configFn, error)) << error;
        ASSERT_TRUE(fake.function("FakeGame_Report", reportFn, error)) << error;
        // Both pointers come from the module itself, so they are good only while the fixture keeps
        // it loaded. Since that one instance is shared, the two structs are reset before each
        // test.
        config = configFn();
        report = reportFn();
        *config = FakeGameConfig{};
        *report = FakeGameReport{};

        context = std::make_unique<HostContext>();
        window = std::make_unique<AppWindow>();
        window->hwnd = &win32;
        window->active = 1;
        context->window = window.get();
        context->log = log.record();
        log.setMirrorToStderr(false);
        ASSERT_TRUE(log.openFile(folder.file("zqhost.log")));
        // The log gets the address of the prefix pointer, not its present value, so a prefix that
        // is set or cleared later shows in the lines written after that.
        log.setPrefixSource(&context->logPrefix);

        phase.modulePath = FAKE_GAME_MODULE;
        phase.context = context.get();
        phase.source = &frames;
        phase.log = &log;
    }

    std::string logText() const { return readTextFile(folder.file("zqhost.log")); }

    // Declared first and so destroyed last: the module's handle outlives the other members, among
    // them the phase.
    ModuleLibrary fake;
    FakeGameConfig* config = nullptr;
    FakeGameReport* report = nullptr;
    TempFolder folder;
    HostLog log;
    Win32Window win32;
    std::unique_ptr<HostContext> context;
    std::unique_ptr<AppWindow> window;
    ScriptedFrames frames;
    GamePhase phase;
};
} // namespace

TEST_F(GamePhaseRun, StopsAfterTheFramesAskedForAndFinishesTheModule) {
    phase.frameLimit = 5;
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::FRAME_LIMIT);
    EXPECT_EQ(result.frames, 5);
    EXPECT_EQ(report->initCalls, 1);
    EXPECT_EQ(report->playCalls, 5);
    EXPECT_EQ(report->doneCalls, 1);
    EXPECT_EQ(frames.ended, 5);
}

// A limit of 0 means no frames, not no limit: the module is still started and finished once, with
// no play in between.
TEST_F(GamePhaseRun, NoFramesStillStartsAndFinishesTheModule) {
    phase.frameLimit = 0;
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::FRAME_LIMIT);
    EXPECT_EQ(report->initCalls, 1);
    EXPECT_EQ(report->playCalls, 0);
    EXPECT_EQ(report->doneCalls, 1);
}

TEST_F(GamePhaseRun, EndsWhenTheModuleSaysTheGameIsOver) {
    config->gameOverAfter = 3;
    phase.frameLimit = 100;
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::GAME_OVER);
    EXPECT_EQ(result.frames, 3);
    EXPECT_EQ(report->playCalls, 3);
    EXPECT_EQ(report->doneCalls, 1);
    EXPECT_EQ(context->state, HOST_GAME_OVER);
}

// The frame limit keeps its default here, which sets no bound, so only the state the module
// reports after 40 plays ends the loop.
TEST_F(GamePhaseRun, RunsUntilGameOverWithoutAFrameLimit) {
    config->gameOverAfter = 40;
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::GAME_OVER);
    EXPECT_EQ(report->playCalls, 40);
}

// The result is GAME_OVER here too, so only the log line tells an unexpected state from a normal
// end. HOST_QUIT is printed as -1.
TEST_F(GamePhaseRun, AnyOtherStateAlsoEndsThePhaseAndIsLogged) {
    config->gameOverAfter = 2;
    config->finalState = HOST_QUIT;
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::GAME_OVER);
    EXPECT_EQ(report->playCalls, 2);
    EXPECT_NE(logText().find("unexpected state -1"), std::string::npos) << logText();
}

TEST_F(GamePhaseRun, ModuleStartsWithTheStateWordRunning) {
    context->state = HOST_START_GAME;
    // The phase has to replace this value before it starts the module, or init would see it.
    phase.frameLimit = 1;
    runGamePhase(phase);
    EXPECT_EQ(report->stateAtInit, HOST_RUNNING);
}

TEST_F(GamePhaseRun, FailedStartIsNotPlayedButTornDown) {
    config->initResult = 0;
    phase.frameLimit = 5;
    bool hookRan = false;
    // No last frame exists when init fails, so this hook must stay silent, yet done is still
    // called once.
    phase.afterLastFrame = [&](const PhaseResult&) { hookRan = true; };
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::INIT_FAILED);
    EXPECT_EQ(report->initCalls, 1);
    EXPECT_EQ(report->playCalls, 0);
    EXPECT_EQ(report->doneCalls, 1);
    EXPECT_FALSE(hookRan);
    EXPECT_EQ(context->logPrefix, nullptr);
    EXPECT_NE(logText().find("zqhost: the game module failed to start"), std::string::npos) << logText();
}

TEST_F(GamePhaseRun, MissingModuleFailsToLoad) {
    // Nothing puts a file of this name into the temporary folder. The fixture's own fake stays
    // loaded, so its report can show that no init took place.
    phase.modulePath = folder.file("zqgame.so");
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::LOAD_FAILED);
    EXPECT_EQ(report->initCalls, 0);
    EXPECT_NE(logText().find("cannot load the game module"), std::string::npos) << logText();
}

TEST_F(GamePhaseRun, ModuleLinesCarryItsPrefixWhileLoadedOnly) {
    phase.frameLimit = 1;
    runGamePhase(phase);
    EXPECT_EQ(context->logPrefix, nullptr); // it pointed into the unloaded module
    std::string text = logText();
    EXPECT_NE(text.find("FakeGame: session started\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FakeGame: session ended after 1 frames\n"), std::string::npos) << text;
}

TEST_F(GamePhaseRun, MessagesReachTheModuleBeforeThePlayOfTheirFrame) {
    frames.frames = {
        {{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 4)}, {WM_KEYDOWN, 'A', 0x001E0001}},
        {},
        {{WM_ACTIVATEAPP, 0, 0}, {WM_CHAR, 'a', 1}, {WM_ACTIVATEAPP, 1, 0}},
    };
    phase.frameLimit = 3;
    runGamePhase(phase);
    ASSERT_EQ(report->messageCount, 5);
    struct Expected {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        uint32_t active;
        int32_t playsBefore;
    };
    // The last column counts the plays made before a message arrives: the two messages of frame 0
    // see 0, frame 1 has none, and the three of frame 2 see 2.
    const Expected expected[] = {
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 4), 1, 0},
        {WM_KEYDOWN, 'A', 0x001E0001, 1, 0},
        {WM_ACTIVATEAPP, 0, 0, 0, 2}, // the flag changes before the module sees the message
        {WM_CHAR, 'a', 1, 0, 2},
        {WM_ACTIVATEAPP, 1, 0, 1, 2},
    };
    for (int i = 0; i < 5; ++i) {
        const FakeGameMessage& seen = report->messages[i];
        EXPECT_EQ(seen.window, &win32) << i;
        EXPECT_EQ(seen.message, expected[i].message) << i;
        EXPECT_EQ(seen.wParam, expected[i].wParam) << i;
        EXPECT_EQ(seen.lParam, expected[i].lParam) << i;
        EXPECT_EQ(seen.activeSeen, expected[i].active) << i;
        EXPECT_EQ(seen.playsBefore, expected[i].playsBefore) << i;
    }
    EXPECT_EQ(window->active, 1u);
}

TEST_F(GamePhaseRun, ClosingTheWindowEndsThePhaseAfterHandingOnTheClose) {
    // Frame 0 is counted, then the close in frame 1 ends the phase, so the result is 1 frame. The
    // key queued behind the close is dropped, which leaves the module with one message.
    frames.frames = {{}, {{WM_CLOSE, 0, 0}, {WM_KEYDOWN, 'B', 0}}};
    phase.frameLimit = 10;
    PhaseResult result = runGamePhase(phase);
    EXPECT_EQ(result.end, PhaseEnd::WINDOW_CLOSED);
    EXPECT_EQ(result.frames, 1);
    ASSERT_EQ(report->messageCount, 1);
    EXPECT_EQ(report->messages[0].message, WM_CLOSE);
    EXPECT_EQ(report->doneCalls, 1);
}

TEST_F(GamePhaseRun, LastFrameHookRunsAfterTheLastPlayAndBeforeDone) {
    phase.frameLimit = 4;
    // No real count is -1, so a hook that is never called fails the checks below.
    int playsSeen = -1;
    int donesSeen = -1;
    phase.afterLastFrame = [&](const PhaseResult&) {
        playsSeen = report->playCalls;
        donesSeen = report->doneCalls;
    };
    runGamePhase(phase);
    EXPECT_EQ(playsSeen, 4);
    EXPECT_EQ(donesSeen, 0);
    EXPECT_EQ(report->playCallsAtDone, 4);
}

TEST_F(GamePhaseRun, TraceLogsEachMessageHandedToTheModule) {
    frames.frames = {{{WM_KEYDOWN, VK_LEFT, 0x014B0001}, {WM_UNICHAR, 0x1F600, 1}},
                     {{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(799, 599)}}};
    phase.frameLimit = 2;
    phase.traceMessages = true;
    runGamePhase(phase);
    std::string text = logText();
    // MAKELPARAM puts y in the high half: 599 is 0x257 and 799 is 0x31F, which gives 0x257031F.
    // Message numbers are padded to four digits, parameters are not.
    const char* lines[] = {"zqhost: msg 0x0100 w=0x25 l=0x14B0001\n", "zqhost: msg 0x0109 w=0x1F600 l=0x1\n",
                           "zqhost: msg 0x0200 w=0x1 l=0x257031F\n"};
    // Each search starts at the previous match, which proves the order. A missing line leaves the
    // start where it was, so the remaining lines are still looked for.
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "in\n" << text;
        at = found == std::string::npos ? at : found;
    }
}

// The message count shows that the key did reach the module, so the silent log is not due to lost
// input.
TEST_F(GamePhaseRun, NoTraceWithoutTheHook) {
    frames.frames = {{{WM_KEYDOWN, VK_LEFT, 0x014B0001}}};
    phase.frameLimit = 1;
    runGamePhase(phase);
    EXPECT_EQ(logText().find("msg 0x"), std::string::npos) << logText();
    EXPECT_EQ(report->messageCount, 1);
}

TEST(MessageTrace, LineShowsTheParametersAsUnsignedHexadecimal) {
    // A key release sets the top bit of lParam, which makes it a negative number where LPARAM has
    // 32 bits; the trace must still print the plain bits.
    EXPECT_EQ(messageTraceLine({WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC14B0001u)}),
              "msg 0x0101 w=0x25 l=0xC14B0001");
    EXPECT_EQ(messageTraceLine({WM_CHAR, 0xE4, 1}), "msg 0x0102 w=0xE4 l=0x1");
}
