// The mission script interpreter: one run of a script from its first word to its end word on a value
// stack, each opcode dispatched through the table below.
//
// Trust: the words come from the mission, in a network game from a peer's map. Nothing in a run is
// taken on trust: a pop from an empty stack gives 0, a push onto a full stack is dropped, and an operand
// outside the range of what it names makes its opcode do nothing but pop and push 0 where it pushes.
// Every machine does the same with the same words; the first such word of a script is logged, once.
#include "game/flow/mission_script_ops.h"

#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"

#include <cstdarg>
#include <cstdio>

namespace {

using enum ScriptOperand;

constexpr int32_t SUPPORT_ENTRY_COUNT = 64; // the entries of "mis_support"
// An operand of kind WEAPON passes as 0 or 1.
constexpr int32_t WEAPON_COUNT = 2;
// Keeps the low 31 bits of a literal word, so a literal is 0..2147483647 and never negative:
// 0x80000005 gives 5.
constexpr uint32_t LITERAL_VALUE_MASK = 0x7FFFFFFF;
// An ENTRY_BYTE operand is judged by its low byte alone; the bits above it do not make it fail.
constexpr uint32_t ENTRY_BYTE_MASK = 255;

// One opcode: its operands in push order (NONE ends the list), whether it pushes a value, its handler
// and the variant the handler serves.
struct ScriptOpRow {
    // Dispatch goes by the row's place in the table; this number serves the order check below and
    // the log lines.
    uint32_t opcode;
    // Entries a row leaves out are zero-initialised, so the end of the list is found only as long
    // as NONE is the enumerator with value 0.
    ScriptOperand operands[SCRIPT_OPERANDS_MOST];
    // Read only when an opcode is refused, to decide whether a 0 takes the place of the missing
    // answer. After a normal call the handler's own result decides what is pushed, so the flag
    // must agree with what the handler returns.
    bool pushes;
    ScriptOpHandler handler;
    // Lets one handler serve several opcodes: say is opcode 15 with variant 0 (no place) and
    // opcode 57 with variant 1 (at an object). For routeAppend the variant is itself the plane
    // order stored in the route.
    int32_t variant = 0;
};

constexpr bool PUSHES = true;
constexpr bool SILENT = false;

// Opcode n is row n - 1.
constexpr ScriptOpRow SCRIPT_OPS[] = {
    {1, {VALUE, VALUE}, PUSHES, ScriptOps::logicAnd},
    {2, {VALUE, VALUE}, PUSHES, ScriptOps::logicOr},
    {3, {VALUE, GROUP, SELECTOR, VALUE}, PUSHES, ScriptOps::groupCount},
    {4, {VALUE, OWNER, SELECTOR, VALUE}, PUSHES, ScriptOps::playerCount},
    {5, {SELECTOR, VALUE, GROUP, ZONE}, PUSHES, ScriptOps::groupInZone},
    {6, {SELECTOR, VALUE, OWNER, ZONE}, PUSHES, ScriptOps::playerInZone},
    {7, {VALUE}, SILENT, ScriptOps::stopUnless},
    {8, {VALUE, PLANE_TYPE, OWNER, ZONE, VALUE}, SILENT, ScriptOps::planesToZone},
    {9, {OWNER, SELECTOR, VALUE, PLANE_TYPE}, PUSHES, ScriptOps::planeCount},
    {10, {OWNER, SELECTOR, VALUE, PLANE_TYPE}, PUSHES, ScriptOps::planeAllowance},
    {11, {}, SILENT, ScriptOps::finish},
    {12, {TIMER, VALUE}, SILENT, ScriptOps::timerSet},
    {13, {TIMER}, SILENT, ScriptOps::timerStop},
    {14, {ZONE}, SILENT, ScriptOps::cameraToZone},
    {15, {PHRASE}, SILENT, ScriptOps::say, 0},
    {16, {VALUE}, SILENT, ScriptOps::countdownSet},
    {17, {VALUE}, SILENT, ScriptOps::nextMission},
    {18, {VALUE}, SILENT, ScriptOps::endGame},
    {19, {GROUP, VALUE}, SILENT, ScriptOps::groupSetMode},
    {20, {GROUP, ZONE}, SILENT, ScriptOps::groupSetZone, 0},
    {21, {GROUP, ZONE}, SILENT, ScriptOps::groupSetZone, 1},
    {22, {GROUP, GROUP}, SILENT, ScriptOps::groupSetLeader, 0},
    {23, {GROUP, GROUP}, SILENT, ScriptOps::groupSetLeader, 1},
    {24, {OWNER, VALUE, PLANE_TYPE}, SILENT, ScriptOps::planesAdd},
    {25, {OWNER, VALUE, PLANE_TYPE}, SILENT, ScriptOps::allowanceAdd},
    {26, {VALUE}, PUSHES, ScriptOps::logicNot},
    {27, {TIMER}, PUSHES, ScriptOps::timerExpired},
    {28, {SELECTOR, VALUE}, PUSHES, ScriptOps::countdownCompare},
    {29, {SELECTOR, VALUE}, PUSHES, ScriptOps::timeCompare},
    {30, {SELECTOR, VALUE, GROUP, ZONE}, PUSHES, ScriptOps::groupInZonePercent},
    {31, {SELECTOR, VALUE, OWNER, ZONE}, PUSHES, ScriptOps::playerInZonePercent},
    {32, {VALUE, GROUP, SELECTOR, VALUE, VALUE, GROUP}, PUSHES, ScriptOps::groupCountPercent},
    {33, {VALUE, OWNER, SELECTOR, VALUE, VALUE, OWNER}, PUSHES, ScriptOps::playerCountPercent},
    {34, {GROUP, VALUE}, PUSHES, ScriptOps::groupModeIs},
    {35, {GROUP, ZONE}, PUSHES, ScriptOps::groupZoneIs, 0},
    {36, {GROUP, ZONE}, PUSHES, ScriptOps::groupZoneIs, 1},
    {37, {GROUP, GROUP}, PUSHES, ScriptOps::groupLeaderIs, 0},
    {38, {GROUP, GROUP}, PUSHES, ScriptOps::groupLeaderIs, 1},
    {39, {GROUP, ENTRY, ZONE, VALUE, VALUE, VALUE, VALUE, VALUE}, SILENT, ScriptOps::groupCallSupport},
    {40, {OWNER, SUPPORT, ENTRY, ZONE, VALUE}, SILENT, ScriptOps::supportArrive},
    {41, {OBJECT}, PUSHES, ScriptOps::buildingGone},
    {42, {VALUE, PLANE_TYPE, OWNER, OBJECT, VALUE}, SILENT, ScriptOps::planesToObject},
    {43, {}, SILENT, ScriptOps::routeClear},
    {44, {OBJECT}, SILENT, ScriptOps::routeAppend, static_cast<int32_t>(PLANE_ORDER_FLY)},
    {45, {OBJECT}, SILENT, ScriptOps::routeAppend, static_cast<int32_t>(PLANE_ORDER_ACT_AT)},
    {46, {VALUE, PLANE_TYPE, OWNER, VALUE}, SILENT, ScriptOps::planesOnRoute},
    {47, {VARIABLE_REF, VARIABLE_VALUE}, SILENT, ScriptOps::variableSet},
    {48, {VARIABLE_REF, VALUE, VARIABLE_VALUE}, SILENT, ScriptOps::variableChange},
    {49, {GROUP, SELECTOR, VALUE}, PUSHES, ScriptOps::groupHitCompare},
    {50, {VARIABLE_VALUE, SELECTOR, VARIABLE_VALUE}, PUSHES, ScriptOps::variableCompare},
    {51, {}, PUSHES, ScriptOps::finishTrue},
    {52, {SUPPORT, SUPPORT, SUPPORT, SUPPORT, SUPPORT, VALUE}, SILENT, ScriptOps::flagsArrivals},
    {53, {VALUE, SUPPORT, SUPPORT, SUPPORT, SUPPORT, SUPPORT, VALUE}, SILENT, ScriptOps::flagsSupport},
    {54, {VALUE, VALUE, PLANE_TYPE}, SILENT, ScriptOps::flagsPair, 0},
    {55, {VALUE, PHRASE}, SILENT, ScriptOps::flagsPhrase},
    {56, {VALUE, VALUE, PLANE_TYPE}, SILENT, ScriptOps::flagsPair, 1},
    {57, {PHRASE, OBJECT}, SILENT, ScriptOps::say, 1},
    {58, {GROUP, OWNER}, SILENT, ScriptOps::groupGive},
    {59, {GROUP, ZONE}, SILENT, ScriptOps::groupOrderAtZone, 1},
    {60, {GROUP, OBJECT}, SILENT, ScriptOps::groupOrderAtObject, 1},
    {61, {}, PUSHES, ScriptOps::difficultyEasy},
    {62, {FORCES}, SILENT, ScriptOps::forcesClear},
    {63, {GROUP, FORCES}, SILENT, ScriptOps::forcesGroup},
    {64, {ZONE, FORCES}, SILENT, ScriptOps::forcesZone},
    {65, {FORCES}, SILENT, ScriptOps::forcesAll},
    {66, {VALUE, VALUE}, SILENT, ScriptOps::discard},
    {67, {VALUE, VALUE}, SILENT, ScriptOps::discard},
    {68, {VALUE, VALUE}, SILENT, ScriptOps::discard},
    {69, {FORCES, ZONE}, SILENT, ScriptOps::forcesPlace, 0},
    {70, {FORCES, ZONE, GROUP}, SILENT, ScriptOps::forcesPlace, 1},
    {71, {SUPPORT, FORCES}, SILENT, ScriptOps::forcesToSupport, 0},
    {72, {SUPPORT, FORCES, GROUP}, SILENT, ScriptOps::forcesToSupport, 1},
    {73, {VALUE, VALUE}, SILENT, ScriptOps::discard},
    {74, {VALUE, VALUE}, SILENT, ScriptOps::discard},
    {75, {VALUE, GROUP, VALUE}, SILENT, ScriptOps::groupLaunchPlanes},
    {76, {TIMER, VALUE}, SILENT, ScriptOps::timerPeriod},
    {77, {GROUP, ZONE}, SILENT, ScriptOps::groupOrderAtZone, 0},
    {78, {GROUP, OBJECT}, SILENT, ScriptOps::groupOrderAtObject, 0},
    {79, {ZONE, ZONE, GROUP}, SILENT, ScriptOps::waypointAdd},
    {80, {GROUP}, SILENT, ScriptOps::waypointNext},
    {81, {GROUP}, SILENT, ScriptOps::waypointsClear},
    {82, {GROUP, GROUP, ZONE}, SILENT, ScriptOps::zoneRegroup},
    {83, {VALUE, VALUE, VALUE, GROUP}, SILENT, ScriptOps::groupAdjust},
    {84, {SIDE, FORCES}, SILENT, ScriptOps::forcesSide},
    {85, {GROUP, ENTRY_BYTE}, SILENT, ScriptOps::groupToEntry},
    {86, {ZONE, ENTRY}, SILENT, ScriptOps::zoneToEntry},
    {87, {PHRASE}, SILENT, ScriptOps::window, 0},
    {88, {PHRASE, OBJECT}, SILENT, ScriptOps::window, 1},
    {89, {OBJECT, RADIUS, SIDE}, SILENT, ScriptOps::reveal},
    {90, {FORCES, SELECTOR, VALUE}, PUSHES, ScriptOps::forcesCount},
    {91, {GROUP, WEAPON, SELECTOR, VALUE}, PUSHES, ScriptOps::groupAmmoCompare},
    {92, {GROUP, ZONE}, SILENT, ScriptOps::groupTankAttack},
    {93, {VALUE, SIDE, GROUP, SELECTOR, VALUE}, PUSHES, ScriptOps::groupSideCount},
    {94, {}, SILENT, ScriptOps::captureRule},
};

// Walks the table at compile time. With 94 rows in order, expected ends at 95, which must be
// SCRIPT_OPCODE_LAST + 1; a missing, doubled or swapped row fails the build.
constexpr bool opcodesInOrder() {
    uint32_t expected = 1;
    for (const ScriptOpRow& row : SCRIPT_OPS)
        if (row.opcode != expected++)
            return false;
    return expected == SCRIPT_OPCODE_LAST + 1;
}
// The runner indexes the table with word - 1 after checking only 1..SCRIPT_OPCODE_LAST, so a gap
// or a swap here would run the wrong handler with the wrong operand checks.
static_assert(opcodesInOrder(), "the opcode table holds opcodes 1..94, row n - 1 for opcode n");

constexpr int32_t operandCount(const ScriptOpRow& row) {
    int32_t count = 0;
    // The bound comes first because a row that fills every entry has no NONE to stop at.
    while (count < SCRIPT_OPERANDS_MOST && row.operands[count] != NONE)
        ++count;
    return count;
}

// Whether value v lies in 0..limit - 1.
constexpr bool below(int32_t v, int32_t limit) {
    return v >= 0 && v < limit;
}

bool namesVariable(int32_t reference) {
    // The lower bound is tested first, so the index is only worked out for a reference at or above
    // the base.
    return reference >= SCRIPT_VARIABLE_BASE && scriptVariableIndex(reference) < SCRIPT_VARIABLE_COUNT;
}

// Whether an operand lies in the range of what it names; what it should have named otherwise.
const char* outOfRange(ScriptOperand kind, int32_t v) {
    switch (kind) {
    // Plain values and selectors pass with any number, so the handler has to cope with all of
    // them: compareBySelector has a default case, and variableChange ignores an op it does not
    // know.
    case NONE:
    case VALUE:
    case SELECTOR:
        return nullptr;
    case GROUP:
        return below(v, MISSION_GROUP_COUNT) ? nullptr : "group";
    case ZONE:
        return below(v, MAP_ZONE_COUNT) ? nullptr : "zone";
    case OWNER:
        return below(v, PLAYER_COUNT) ? nullptr : "owner";
    case TIMER:
        return below(v, SCRIPT_TIMER_COUNT) ? nullptr : "timer";
    case VARIABLE_REF:
        return namesVariable(v) ? nullptr : "variable";
    case VARIABLE_VALUE:
        // Below the base the operand is an ordinary number, negative ones included. From the base
        // up it must name an existing variable, because scriptDereference will read that variable
        // without a check.
        return v < SCRIPT_VARIABLE_BASE || namesVariable(v) ? nullptr : "variable";
    case OBJECT:
        return below(v, MIS_OBJECT_COUNT) ? nullptr : "mission object";
    case SUPPORT:
        return below(v, SUPPORT_ENTRY_COUNT) ? nullptr : "support entry";
    case ENTRY:
        return below(v, ENTRY_POINT_COUNT) ? nullptr : "entry point";
    case ENTRY_BYTE:
        // With 259 the low byte is 3, so the operand passes if entry point 3 exists. The handler
        // still receives the whole 259 and has to mask it itself.
        return (static_cast<uint32_t>(v) & ENTRY_BYTE_MASK) < ENTRY_POINT_COUNT ? nullptr : "entry point";
    case FORCES:
        return below(v, FORCE_LIST_COUNT) ? nullptr : "force list";
    case PLANE_TYPE:
        return below(v, PLANE_GROUP_COUNT) ? nullptr : "plane type";
    case SIDE:
        return below(v, SIDE_COUNT) ? nullptr : "side";
    case PHRASE:
        // The limit is the phrase count at the time of the run. The sign is tested before the
        // cast, since a negative number would turn into a huge unsigned one. The handlers say and
        // window use the phrase pointer without a null test and rely on this.
        return v >= 0 && static_cast<uint32_t>(v) < g_phrases.count ? nullptr : "phrase";
    case RADIUS:
        return below(v, VIS_CIRCLE_RADII) ? nullptr : "radius";
    case WEAPON:
        return below(v, WEAPON_COUNT) ? nullptr : "weapon";
    }
    // Reached only by a kind with no case above; such an operand is refused rather than let
    // through.
    return "operand";
}

// One run: the script, its stack and the word being executed (for the log).
class ScriptRunner {
  public:
    ScriptRunner(MissionScript& script, ScriptRun& run) : script_(script), run_(run) {}

    // Runs the words until the end word, a stop, or the end of the block.
    void run() {
        const uint32_t words = script_.wordCount();
        // The position is a member, not a local, so that execute, push and pop can name the
        // current word in the log.
        for (word_ = 0; word_ < words; ++word_) {
            const uint32_t word = script_.word(word_);
            // The end word is tested before the other two readings of a word.
            if (word == SCRIPT_END_WORD)
                return;
            // A word that is neither a literal nor an opcode in 1..SCRIPT_OPCODE_LAST, such as 0,
            // falls through both tests and is skipped without a log line.
            if ((word & SCRIPT_LITERAL_BIT) != 0)
                push(static_cast<int32_t>(word & LITERAL_VALUE_MASK));
            else if (word >= 1 && word <= SCRIPT_OPCODE_LAST && !execute(SCRIPT_OPS[word - 1]))
                return;
        }
        warn("%s: a script of %u words has no end word; it stops at the end of its block\n", MISSION_TAG,
             words);
    }

  private:
    // Executes one opcode; false when the run ends here.
    bool execute(const ScriptOpRow& row) {
        // All operands are popped before any is checked, so a refused opcode takes as much off the
        // stack as one that runs.
        const int32_t count = operandCount(row);
        int32_t operand[SCRIPT_OPERANDS_MOST] = {};
        // The last operand was pushed last and comes off first, so filling from the end restores
        // push order. If logicAnd finds only a 5 on the stack, operand[1] is 5 and operand[0]
        // becomes 0: it is the earliest operands that go missing.
        for (int32_t i = count - 1; i >= 0; --i)
            operand[i] = pop(row.opcode);
        ScriptOpResult result = ScriptOpResult::nothing();
        // The first operand out of range turns the result into a refusal, which ends this loop and
        // also keeps the handler from being called.
        for (int32_t i = 0; i < count && result.kind == ScriptOpResult::Kind::NOTHING; ++i)
            if (const char* what = outOfRange(row.operands[i], operand[i]))
                result = ScriptOpResult::refuse(what, operand[i]);
        if (result.kind == ScriptOpResult::Kind::NOTHING) {
            ScriptCall call{operand, row.variant, run_};
            result = row.handler(call);
        }
        switch (result.kind) {
        // Also the result of finish, which only sets a flag: the words after it still run, up to
        // the end word or a stop.
        case ScriptOpResult::Kind::NOTHING:
            return true;
        case ScriptOpResult::Kind::VALUE:
            push(result.value);
            return true;
        case ScriptOpResult::Kind::STOP:
            return false;
        // Comes from the range check above or from the handler itself, as when planesAdd is asked
        // for more planes than the group has room for. Both are logged the same way, and the run
        // goes on with the next word.
        case ScriptOpResult::Kind::REFUSED:
            warn("%s: script word %u, opcode %u: %s %d is out of range; the opcode does nothing\n",
                 MISSION_TAG, word_, row.opcode, result.what, result.value);
            // The 0 keeps the stack at the depth the following words expect; without it they would
            // pop values meant for other opcodes.
            if (row.pushes)
                push(0);
            return true;
        }
        return true;
    }

    void push(int32_t value) {
        // Together with the test in pop this keeps depth within 0..SCRIPT_STACK_SIZE. After a
        // dropped value the next pop returns the older value below it.
        if (run_.depth >= SCRIPT_STACK_SIZE) {
            warn("%s: script word %u pushes onto a full stack; the value is dropped\n", MISSION_TAG, word_);
            return;
        }
        run_.stack[run_.depth++] = value;
    }

    int32_t pop(uint32_t opcode) {
        if (run_.depth <= 0) {
            warn("%s: script word %u, opcode %u pops from an empty stack; it takes 0\n", MISSION_TAG, word_,
                 opcode);
            return 0;
        }
        // The slot is not cleared; a value above depth is overwritten by a later push before it
        // can be popped.
        return run_.stack[--run_.depth];
    }

    // The script's first bad word is logged; the rest of its life it stays quiet.
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // The flag lives in the script, not in the run, so a script run again and again does not
        // fill the log.
        if (script_.warned)
            return;
        script_.warned = true;
        char line[LOG_LINE_SIZE];
        va_list args;
        va_start(args, format);
        // A message longer than the buffer is cut off, not written past its end.
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        // The finished line goes in as an argument, so a percent sign in it is not read as a
        // format again.
        logf("%s", line);
    }

    MissionScript& script_;
    // Belongs to the caller, so the stack and the finished flag outlast the runner.
    ScriptRun& run_;
    uint32_t word_ = 0;
};

} // namespace

// Answers a == b for selector 0, a > b for 1 and a < b for 2, as signed numbers. With 6 men in a
// zone, a limit of 5 and selector 1 the answer is 1. For any other selector nothing is returned,
// and so nothing is pushed.
ScriptOpResult compareBySelector(int32_t a, int32_t selector, int32_t b) {
    switch (selector) {
    case 0:
        return ScriptOpResult::pushBool(a == b);
    case 1:
        return ScriptOpResult::pushBool(a > b);
    case 2:
        return ScriptOpResult::pushBool(a < b);
    default:
        return ScriptOpResult::nothing();
    }
}

// Expects an operand checked as VARIABLE_VALUE: a number below the base stands for itself, one
// from the base up is replaced by the content of the variable it names.
int32_t scriptDereference(int32_t value) {
    if (value < SCRIPT_VARIABLE_BASE)
        return value;
    return g_scriptState.variables[scriptVariableIndex(value)];
}

// Picks a random cell of the zone, so two calls may give different points. Passing the same zone
// as both halves of the pair limits the draw to that one zone. When there is no cell to draw, x
// and y keep what the caller put there.
bool scriptZonePoint(int32_t zone, int32_t& x, int32_t& y) {
    const auto number = static_cast<uint8_t>(zone);
    int32_t cellX = 0;
    int32_t cellY = 0;
    if (!randomCellInZonePair(ZonePair{number, number}, cellX, cellY))
        return false;
    // The result is the cell's corner in map pixels, unlike scriptObjectPoint, which gives the
    // middle of the cell.
    x = cellX * MAP_CELL_PIXELS;
    y = cellY * MAP_CELL_PIXELS;
    return true;
}

void scriptObjectPoint(int32_t object, int32_t& x, int32_t& y) {
    const MisObject& point = g_misObjects[object];
    // The added half cell moves the point from the cell's corner to its middle.
    x = point.x * MAP_CELL_PIXELS + MAP_CELL_PIXELS / 2;
    y = point.y * MAP_CELL_PIXELS + MAP_CELL_PIXELS / 2;
}

// Returns 0 once a finish opcode has run and 1 otherwise, also for a script that is not present. A
// stop after the finish does not take it back. Whatever is left on the stack stays in run for the
// caller to read.
int32_t runScriptWith(MissionScript& script, ScriptRun& run) {
    // Resetting the depth is enough to empty the stack, so the same ScriptRun can be used for one
    // script after another.
    run.depth = 0;
    run.finished = false;
    if (script.present()) {
        ScriptRunner runner(script, run);
        runner.run();
    }
    return run.finished ? 0 : 1;
}

int32_t runScript(MissionScript& script) {
    // The stack is thrown away on return; a caller that needs the values left on it has to use
    // runScriptWith.
    ScriptRun run;
    return runScriptWith(script, run);
}
