// A single-play battle on the demo mission, recorded and played back by the real game module's code.
// While recording, the local player types a hidden chat code, orders the platoon across the river,
// opens the in-game menu in the middle of a turn, is shown a mission phrase window in the middle of
// another, pauses and resumes, and orders an attack. The play-back of that recording, in which the
// viewer opens the menu in the middle of a turn as well, has the recording's world digest at every
// tick, and the chat code acts in it too.
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/chat/chat_input.h"
#include "game/view/game_keys/game_keys.h"
#include "game/view/menu/menu_window.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"
#include "tests/game/battle/battle_units.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/digest/world_digest.h"
#include "tools/mission/replay_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint16_t COMMAND_MOVE = 0x4009;
constexpr uint16_t COMMAND_ATTACK = 0xC00A;
// Where the platoon goes: over the bridge to the south bank.
constexpr int32_t MOVE_CELL_X = 36;
constexpr int32_t MOVE_CELL_Y = 40;
// The player's platoon stands on the rows above this one.
constexpr int32_t PLATOON_LAST_ROW = 20;
// The hidden code typed into the chat line: the player's shots do 1024 times the damage.
constexpr const char* HARD_SKIN_CODE = "thickskin";
constexpr int32_t HARD_SKIN_SHIFT = 10;

// What happens when, in ticks of the turn clock (which counts paused ticks too).
constexpr uint32_t MENU_FROM_TICK = 41;   // the second tick of a turn of four
constexpr uint32_t PHRASE_FROM_TICK = 86; // the third tick of a turn
constexpr uint32_t PAUSE_AT_TICK = 120;
constexpr uint32_t RESUME_AT_TICK = 140;
constexpr uint32_t ATTACK_AT_TICK = 200;
constexpr uint32_t VIEWER_MENU_FROM_TICK = 63; // the last tick of a turn, in the play-back
constexpr uint32_t LAST_TICK = 700;
// Frames a window stays open, none of which may run a tick.
constexpr int32_t FRAMES_HELD = 12;
// A play-back that has not reached the last tick by then has stalled.
constexpr int32_t FRAME_LIMIT = 4 * static_cast<int32_t>(LAST_TICK);

// The session's clock: every host frame is one tick length later than the one before, so that every
// frame is due for a tick, in the recording and in the play-back alike.
constexpr DWORD FRAME_MS = 40;
DWORD g_now = 100000;
DWORD frameClock() {
    return g_now;
}

int32_t pixelOfCell(int32_t cell) {
    return cell * CELL_PIXELS + CELL_PIXELS / 2;
}

bool isMemberKind(const Unit& unit) {
    for (const char* name : {"tank", "apc", "rifleman"})
        if (std::strcmp(unit.desc->name, name) == 0)
            return true;
    return false;
}

// The interface's selection: the local player's platoon of tanks, carriers and riflemen.
void selectPlatoon() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == Net::localPlayer && unit->isAlive() && unit->cellY <= PLATOON_LAST_ROW &&
            isMemberKind(*unit))
            unit->state |= UNIT_SELECTED;
}

// Types a text into a new chat line and sends it with the send key, as the player does.
void typeChatLine(const char* text) {
    ChatInput::open(0);
    for (; *text != '\0'; ++text)
        (void)Screen::offerKey(InputEvent{SOURCE_UNICODE, static_cast<unsigned char>(*text), 0, 0});
    (void)Screen::offerKey(
        InputEvent{SOURCE_UNICODE, keyBindings[CHAT_KEY_SEND].keyCode + UTF_KEY_DOWN, 0, 0});
}

int32_t localOutgoingShift() {
    return Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) ? players[Net::localPlayer].outgoingShift
                                                                  : -1;
}

// A session driven one host frame at a time, with the world digest after every tick it runs.
class DrivenSession {
  public:
    DrivenSession(const std::string& gameFolder, const std::string& logName, uint32_t replayMode)
        : host_(gameFolder, logName) {
        host_.shared().setup.replayMode = replayMode;
    }
    [[nodiscard]] bool start() { return host_.start(); }
    bool running() const { return host_.running(); }
    void end() { host_.end(); }

    // One frame; false when it ran no tick.
    bool frame() {
        const uint32_t before = Net::tick;
        g_now += FRAME_MS;
        host_.frame();
        ++frames_;
        if (Net::tick == before)
            return false;
        digests[Net::tick] = worldDigest();
        return true;
    }
    // Frames until the turn clock reaches a tick (or the session ends, or too many frames ran).
    void runUntil(uint32_t tick) {
        while (Net::tick < tick && running() && frames_ < FRAME_LIMIT)
            (void)frame();
    }
    // Frames with a window open: how many of them ran a tick.
    int32_t framesHeld() {
        int32_t ticked = 0;
        for (int32_t i = 0; i < FRAMES_HELD; ++i)
            ticked += frame() ? 1 : 0;
        return ticked;
    }

    std::map<uint32_t, uint64_t> digests; // by the turn clock's tick

  private:
    HostedSession host_;
    int32_t frames_ = 0;
};

struct RecordedBattle {
    bool started = false;
    std::map<uint32_t, uint64_t> digests;
    bool menuOpened = false;
    int32_t ticksWithMenu = -1;
    uint32_t menuPauseWord = 0;
    bool phraseShown = false;
    int32_t ticksWithPhrase = -1;
    int32_t shiftAfterCode = 0;
    bool paused = false;
};

RecordedBattle recordBattle(const std::string& gameFolder) {
    RecordedBattle record;
    DrivenSession game(gameFolder, "record.log", Replay::MODE_RECORD);
    record.started = game.start();
    if (!record.started)
        return record;

    typeChatLine(HARD_SKIN_CODE);
    selectPlatoon();
    (void)CommandQueue::pushSelectionPoint(COMMAND_MOVE, static_cast<uint16_t>(pixelOfCell(MOVE_CELL_X)),
                                           static_cast<uint16_t>(pixelOfCell(MOVE_CELL_Y)));

    game.runUntil(MENU_FROM_TICK);
    loadMenuPage(newMenuWindow(), MENU_PAGE_CLOSED);
    record.menuOpened = isMenuOpen();
    record.menuPauseWord = session.pauseFlags;
    record.ticksWithMenu = game.framesHeld();
    closeMenuWindow();
    record.shiftAfterCode = localOutgoingShift();

    game.runUntil(PHRASE_FROM_TICK);
    if (const Phrase* phrase = missionPhrase(0))
        phrase->showWindow(-1, -1);
    record.phraseShown = isMenuOpen();
    record.ticksWithPhrase = game.framesHeld();
    closeMenuWindow();

    game.runUntil(PAUSE_AT_TICK);
    (void)CommandQueue::pushPauseToggle();
    game.runUntil(RESUME_AT_TICK);
    record.paused = (session.pauseFlags & PAUSE_COMMAND) != 0;
    (void)CommandQueue::pushPauseToggle();

    game.runUntil(ATTACK_AT_TICK);
    if (Unit* target = nearestEnemySoldier(MOVE_CELL_X, MOVE_CELL_Y)) {
        selectPlatoon();
        (void)CommandQueue::pushSelectionPointTarget(COMMAND_ATTACK, static_cast<uint16_t>(target->pixelX()),
                                                     static_cast<uint16_t>(target->pixelY()), target->id);
    }
    game.runUntil(LAST_TICK);
    record.digests = game.digests;
    game.end();
    return record;
}

struct PlayedBattle {
    bool started = false;
    std::map<uint32_t, uint64_t> digests;
    bool menuOpened = false;
    int32_t ticksWithMenu = -1;
    int32_t shiftAtEnd = 0;
};

PlayedBattle playBack(const std::string& gameFolder) {
    PlayedBattle played;
    DrivenSession game(gameFolder, "playback.log", Replay::MODE_PLAYBACK);
    played.started = game.start();
    if (!played.started)
        return played;
    game.runUntil(VIEWER_MENU_FROM_TICK);
    loadMenuPage(newMenuWindow(), MENU_PAGE_CLOSED);
    played.menuOpened = isMenuOpen();
    played.ticksWithMenu = game.framesHeld();
    closeMenuWindow();
    game.runUntil(LAST_TICK);
    played.shiftAtEnd = localOutgoingShift();
    played.digests = game.digests;
    game.end();
    return played;
}

class ReplayBattle : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeDemoFolder(game_.path(), error)) << error;
        // The head the menu writes ahead of a recording.
        ASSERT_TRUE(writeReplayFile(game_.path(), ReplayWriter().bytes(), error)) << error;
        win32SetClock(frameClock);
    }
    void TearDown() override { win32SetClock(nullptr); }

    std::string log(const char* name) const { return readTextFile(game_.file(name)); }

    TempFolder game_;
};

TEST_F(ReplayBattle, PlayBackHasTheRecordingsDigestAtEveryTick) {
    WorkingFolder inGame(game_.path());
    const RecordedBattle recorded = recordBattle(game_.path());
    ASSERT_TRUE(recorded.started) << log("record.log");
    // The recording did what the scenario says.
    EXPECT_TRUE(recorded.menuOpened);
    EXPECT_EQ(recorded.ticksWithMenu, 0) << "an open menu holds the clock";
    EXPECT_EQ(recorded.menuPauseWord, 0u) << "and leaves the battle's pause word alone";
    EXPECT_TRUE(recorded.phraseShown);
    EXPECT_EQ(recorded.ticksWithPhrase, 0);
    EXPECT_EQ(recorded.shiftAfterCode, HARD_SKIN_SHIFT) << "the typed code acted through its pack";
    EXPECT_TRUE(recorded.paused);
    ASSERT_EQ(recorded.digests.size(), LAST_TICK) << "one digest per tick";

    const PlayedBattle played = playBack(game_.path());
    ASSERT_TRUE(played.started) << log("playback.log");
    EXPECT_TRUE(played.menuOpened);
    EXPECT_EQ(played.ticksWithMenu, 0);
    EXPECT_EQ(played.shiftAtEnd, HARD_SKIN_SHIFT) << "the code is in the recording";
    ASSERT_EQ(played.digests.size(), recorded.digests.size());
    size_t differing = 0;
    uint32_t firstDiffering = 0;
    for (const auto& [tick, digest] : recorded.digests) {
        const auto found = played.digests.find(tick);
        if (found == played.digests.end() || found->second != digest) {
            if (differing++ == 0)
                firstDiffering = tick;
        }
    }
    EXPECT_EQ(differing, 0u) << "first at tick " << firstDiffering;
}

} // namespace
