#pragma once
// The game session of the game module: its start (new game or savegame), its loading phase, one
// frame per host frame, and its end and teardown. The session owns the session clock, the
// game-mode object and the order in which every subsystem of the module starts, runs and stops.
#include "engine/frame/host_records.h"
#include "game/flow/net.h"
#include "game/world/land/clipped_land.h" // CLIPPED_LAND_FILE, deleted at the session's end

#include <cstdint>

class CGame;

constexpr int32_t SESSION_PRIORITY = 0x10000000;
constexpr uint32_t SINGLE_PLAY_TICK_MS = 40;
constexpr uint32_t SINGLE_PLAY_TURN_TICKS = 4;
constexpr uint32_t MOUSE_MODE_INPUT = 3; // mouse and keyboard events

// Pause reasons in `pauseFlags`. PAUSE_MENU is never set by this program: a menu holds the clock
// instead (below), but a recorded pause word may still carry it.
constexpr uint32_t PAUSE_COMMAND = 1;
constexpr uint32_t PAUSE_MENU = 2;

// Reasons in `clockHolds`. A hold stops the turn step between two ticks, so the battle (which only
// packs and ticks change) is the same whether a window was open or not, in the recording and in its
// play-back alike; the pause word is the battle's and never carries a hold.
constexpr uint32_t CLOCK_HOLD_MENU = 1; // an in-game menu window is open in single play

struct SessionState {
    SharedRecord* sharedRecord;
    ScreenDesc* screenDesc;
    HMODULE hostStrings;
    SoundDevice* soundDevice;
    CGame* gameMode;

    // The session clock, in milliseconds of timeGetTime.
    uint32_t frameTime;        // start of the current frame; everyone's "now"
    uint32_t nextTickTime;     // when the next world tick is due
    uint32_t sessionStartTime; // play time is measured from here
    uint32_t tickCount;        // world ticks run so far, not counting paused ones
    uint32_t pauseFlags;       // PAUSE_COMMAND, PAUSE_MENU; non-zero pauses the world
    uint32_t fastForward;      // non-zero makes every frame's tick due at once
    uint32_t clockHolds;       // CLOCK_HOLD_*: local reasons for the turn step to perform no tick
    uint32_t tickMs;
    uint32_t turnTicks;
    uint32_t networkGame;
    bool ownerColours; // units marked with their owner's colour (network games)
    bool weatherDrops; // the interface spawns rain and snow drops

    // Set once a start ran to its end: only such a session writes results and exchange files.
    bool startCompleted;
};

extern SessionState session;

// The world stands still this frame: the battle is paused, or a local window holds the clock.
inline bool worldStandsStill() {
    return session.pauseFlags != 0 || session.clockHolds != 0;
}

namespace Session {
// Chain callbacks.
uint32_t onInit();
uint32_t onLoadingFrame();
uint32_t onFrame();
uint32_t onDone();

// Start steps; false on failure. initForLoad, loadDescriptions and finishLoading are also called by
// the savegame readers.
[[nodiscard]] bool start();
[[nodiscard]] bool startNewGame();
[[nodiscard]] bool initForLoad();
[[nodiscard]] bool loadDescriptions();
[[nodiscard]] bool loadMission();
[[nodiscard]] bool finishLoading();
void readTurnSettings();
// The start from "XCHNG\game.sav" (the savegame readers of single play and of a network game); false
// when the savegame is refused (with the savegame box) or a start step fails.
[[nodiscard]] bool loadSavegame(bool network);
// The log line of what a loaded battle has under way: planes in the air, guns in tow, soldiers in houses.
void logBattleInMotion();
// What a new game and a loaded savegame both take from the host and the settings: the network flag,
// the owner colours of network games, the weather drops and the string table of the error boxes.
void readLocalSettings();

[[nodiscard]] bool loadingDone(); // true once loading is over for every peer
[[nodiscard]] bool frame();       // false when the session is over
int done();                       // always 1
void teardown();
} // namespace Session

// A turn of fewer than two ticks would build its pack again while its last tick waits: such a length
// becomes the shortest turn.
inline uint32_t turnTicksOf(uint32_t ticks) {
    return ticks < Net::MIN_TICKS_PER_TURN ? Net::MIN_TICKS_PER_TURN : ticks;
}

// Reads the picture and palette colour-scale percentages and hands them to the palettes.
void loadColourScaleSettings();
