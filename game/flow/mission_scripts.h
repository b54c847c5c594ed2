#pragma once
// The mission scripts: compiled word sequences that the mission editor writes and the menu unpacks to
// "XCHNG\TOGAME\mis_scripts". MissionScripts (flow.h) loads them at mission start, runs each at the
// start and then every 64 ticks (ticks with tick & 63 = 3, after the census), and frees a script as
// soon as it reports that it has finished. A script keeps no position between runs: what it
// remembers lives in the script state below, the mission groups and the world.
//
// Scripts come from the mission, and in a network game from a peer's map: every count and length is
// checked where the file enters, and a run never trusts a word. A pop from an empty stack gives 0, a
// push onto a full stack is dropped, and an operand outside its range makes its opcode do nothing but
// pop its operands and push 0 where it pushes. Every peer does the same; the first such word of a
// script is logged, once.
#include <cstdint>

class SaveIn;
class SaveOut;

constexpr const char* MIS_SCRIPTS_FILE = "XCHNG\\TOGAME\\mis_scripts";
constexpr uint32_t SCRIPT_END_WORD = 0x7FFFFFFF;
constexpr uint32_t SCRIPT_LITERAL_BIT = 0x80000000u;
constexpr uint32_t SCRIPT_OPCODE_LAST = 94;
constexpr int32_t SCRIPT_STACK_SIZE = 1024;
constexpr int32_t SCRIPT_VARIABLE_COUNT = 100;
constexpr int32_t SCRIPT_TIMER_COUNT = 100;
// A value at or above it (signed) names variable value - SCRIPT_VARIABLE_BASE (opcodes 47, 48, 50).
constexpr int32_t SCRIPT_VARIABLE_BASE = 0x7FFFFF00;
constexpr int32_t SCRIPT_TICKS_PER_SECOND = 25;
constexpr int32_t PLANE_ROUTE_CAPACITY = 64; // stored entries
constexpr uint32_t PLANE_ROUTE_MOST = 60;    // the most the scripts fill
constexpr uint32_t PLANE_ROUTE_ENTRY_BYTES = 10;
// The most script slots and the longest script a file or savegame may bring; more is damage.
constexpr uint32_t SCRIPT_SLOTS_MOST = 4096;
constexpr uint32_t SCRIPT_BYTES_MOST = 1u << 20;
constexpr int32_t MISSION_COUNTDOWN_NONE = -1;
// Scripts run in the ticks with (tick & SCRIPT_RUN_MASK) == SCRIPT_RUN_PHASE.
constexpr uint32_t SCRIPT_RUN_MASK = 63;
constexpr uint32_t SCRIPT_RUN_PHASE = 3;

struct ScriptTimer {
    uint32_t expireTick = 0; // 0: not running
    uint32_t period = 0;     // 0: one-shot; else restarts by itself when read expired
};

struct PlaneRouteEntry {
    uint32_t order = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t unitId = 0;
};

// One loaded script: its words as the file holds them (little-endian), length a multiple of 4. A slot
// without a script (finished, or empty in the file) holds no bytes.
struct MissionScript {
    uint8_t* bytes = nullptr; // tagged heap, "script %i"
    uint32_t length = 0;      // bytes
    bool warned = false;      // its first bad word was logged (local, not battle state)

    bool present() const { return bytes != nullptr; }
    uint32_t wordCount() const { return length / 4; }
    uint32_t word(uint32_t index) const; // little-endian word index; index < wordCount()
};

// The mission logic's state, shared by all scripts: one set per session.
struct MissionScriptState {
    int32_t nextMission = 256;
    int32_t nextMissionArg = 0;
    uint32_t scriptCount = 0;
    MissionScript* table = nullptr; // tagged heap "scripttbl", scriptCount slots
    int32_t variables[SCRIPT_VARIABLE_COUNT] = {};
    ScriptTimer timers[SCRIPT_TIMER_COUNT] = {};
    int32_t countdown = MISSION_COUNTDOWN_NONE; // ticks
    PlaneRouteEntry planeRoute[PLANE_ROUTE_CAPACITY] = {};
    uint32_t planeRouteCount = 0;
};

extern MissionScriptState g_scriptState;

// Frees every script and the slot table, and sets the state as a new mission starts it (countdown
// -1, timers and variables 0, an empty plane route, follow-up 256 and 0).
void resetMissionScriptState();
// The scripts of a file image: u32 N, then per slot u32 L and L bytes. False, with the reason in the
// log, when N or a length runs past the image or L is not a multiple of 4; nothing is kept then.
[[nodiscard]] bool loadMissionScriptsFrom(const uint8_t* bytes, uint32_t size);
// A script slot's new block holding a copy of the bytes (length a multiple of 4, 0 for none); false
// without memory.
[[nodiscard]] bool setMissionScript(uint32_t slot, const uint8_t* bytes, uint32_t length);
// Makes the slot table (scriptCount slots, all empty); false without memory.
[[nodiscard]] bool allocateScriptTable(uint32_t count);
// Runs every present script once in slot order and frees those that finish.
void runMissionScripts();

// Runs a script from its first word: 1 when it must run again, 0 when it has finished. Without its end
// word a script stops at the end of its block.
int32_t runScript(MissionScript& script);

// One run of a script: the value stack as the run left it, and whether the script said it has
// finished. runScript keeps it for the run's length; tests read it afterwards.
struct ScriptRun {
    // Only the entries below depth are ever read: the stack is not cleared for each run, a script
    // runs every 64 ticks and clearing 4 KB would be a tenth of a run.
    int32_t stack[SCRIPT_STACK_SIZE];
    int32_t depth = 0; // values on the stack
    bool finished = false;
};
// runScript with the run's record supplied by the caller (emptied first); the same answer.
int32_t runScriptWith(MissionScript& script, ScriptRun& run);
