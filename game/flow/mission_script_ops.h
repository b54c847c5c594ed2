#pragma once
// The inside of the mission script interpreter: the kinds of operand its opcode table checks, the call
// an opcode's handler gets, and the handlers of the opcode families (mission_script_ops_*.cpp). The
// runner (mission_script_run.cpp) pops the operands and checks every one against its kind's range
// before a handler runs, so a handler trusts the numbers it indexes with; it checks only what depends
// on the state (a comparison selector, how many planes a group may still hold).
#include "game/flow/mission_scripts.h"

#include <cstdint>

// The most operands an opcode pops (opcode 39).
constexpr int32_t SCRIPT_OPERANDS_MOST = 8;

// What an operand names, and so the range the runner accepts for it.
enum class ScriptOperand : uint8_t {
    NONE,           // ends a row's operand list
    VALUE,          // any value
    SELECTOR,       // comparison: 0 equal, 1 greater, 2 less; the handler pushes nothing for others
    GROUP,          // mission group 0..99
    ZONE,           // map zone 0..64
    OWNER,          // owner 0..12
    TIMER,          // script timer 0..99
    VARIABLE_REF,   // a reference to a variable 0..99
    VARIABLE_VALUE, // a value, or a reference to a variable 0..99
    OBJECT,         // mission object 0..99
    SUPPORT,        // support entry 0..63
    ENTRY,          // entry point 0..15
    ENTRY_BYTE,     // entry point 0..15 in the low byte, the rest ignored
    FORCES,         // force list 0..7
    PLANE_TYPE,     // plane type 0..4
    SIDE,           // side 0..3
    PHRASE,         // mission phrase below g_phrases.count
    RADIUS,         // sight radius 0..63
    WEAPON,         // weapon 0 (first) or 1 (second)
};

// What an opcode leaves behind.
struct ScriptOpResult {
    enum class Kind : uint8_t {
        NOTHING, // nothing pushed
        VALUE,   // value pushed
        STOP,    // the run ends here
        REFUSED, // an operand was out of its range: 0 pushed where the opcode pushes, and logged
    };
    Kind kind = Kind::NOTHING;
    int32_t value = 0;
    const char* what = nullptr; // REFUSED: what the value should have named

    static constexpr ScriptOpResult nothing() { return {}; }
    static constexpr ScriptOpResult push(int32_t v) { return {Kind::VALUE, v, nullptr}; }
    static constexpr ScriptOpResult pushBool(bool v) { return {Kind::VALUE, v ? 1 : 0, nullptr}; }
    static constexpr ScriptOpResult stop() { return {Kind::STOP, 0, nullptr}; }
    static constexpr ScriptOpResult refuse(const char* what, int32_t v) { return {Kind::REFUSED, v, what}; }
};

// One opcode's call: its operands in push order (the first pushed first), the row's variant and the
// run, whose finished flag opcodes 11 and 51 set.
struct ScriptCall {
    const int32_t* operand;
    int32_t variant;
    ScriptRun& run;
};

using ScriptOpHandler = ScriptOpResult (*)(ScriptCall& call);

// The comparison of a and b by selector: 1 or 0, nothing for a selector other than 0, 1, 2.
ScriptOpResult compareBySelector(int32_t a, int32_t selector, int32_t b);
// Seconds of a script in ticks; 32-bit arithmetic that wraps the same on every machine.
inline int32_t scriptSecondsToTicks(int32_t seconds) {
    return static_cast<int32_t>(static_cast<uint32_t>(seconds) * SCRIPT_TICKS_PER_SECOND);
}
// The value itself, or the variable it names (the runner has checked that it names one of the 100).
int32_t scriptDereference(int32_t value);
// A random cell of the zone, drawn by syncRandom, as the pixel point of its corner; false when the zone
// has no cell to draw.
[[nodiscard]] bool scriptZonePoint(int32_t zone, int32_t& x, int32_t& y);
// The pixel point in the middle of a mission object's cell.
void scriptObjectPoint(int32_t object, int32_t& x, int32_t& y);
// The index of the variable a reference names.
inline int32_t scriptVariableIndex(int32_t reference) {
    return reference - SCRIPT_VARIABLE_BASE;
}

// The handlers, by family. The row's variant says which of a pair the handler serves (the first or
// the second zone, rocket lorries only or every unit, ...).
namespace ScriptOps {
// Logic, control, census, time, timers, countdown, variables and the end of the mission.
ScriptOpResult logicAnd(ScriptCall& call);
ScriptOpResult logicOr(ScriptCall& call);
ScriptOpResult logicNot(ScriptCall& call);
ScriptOpResult stopUnless(ScriptCall& call);
ScriptOpResult finish(ScriptCall& call);
ScriptOpResult finishTrue(ScriptCall& call);
ScriptOpResult discard(ScriptCall& call);
ScriptOpResult groupCount(ScriptCall& call);
ScriptOpResult playerCount(ScriptCall& call);
ScriptOpResult groupInZone(ScriptCall& call);
ScriptOpResult playerInZone(ScriptCall& call);
ScriptOpResult groupInZonePercent(ScriptCall& call);
ScriptOpResult playerInZonePercent(ScriptCall& call);
ScriptOpResult groupCountPercent(ScriptCall& call);
ScriptOpResult playerCountPercent(ScriptCall& call);
ScriptOpResult groupSideCount(ScriptCall& call);
ScriptOpResult timerSet(ScriptCall& call);
ScriptOpResult timerPeriod(ScriptCall& call);
ScriptOpResult timerStop(ScriptCall& call);
ScriptOpResult timerExpired(ScriptCall& call);
ScriptOpResult countdownSet(ScriptCall& call);
ScriptOpResult countdownCompare(ScriptCall& call);
ScriptOpResult timeCompare(ScriptCall& call);
ScriptOpResult groupHitCompare(ScriptCall& call);
ScriptOpResult variableSet(ScriptCall& call);
ScriptOpResult variableChange(ScriptCall& call);
ScriptOpResult variableCompare(ScriptCall& call);
ScriptOpResult difficultyEasy(ScriptCall& call);
ScriptOpResult nextMission(ScriptCall& call);
ScriptOpResult endGame(ScriptCall& call);
ScriptOpResult captureRule(ScriptCall& call);

// Mission groups, zones, support and arrivals, carried forces.
ScriptOpResult groupSetMode(ScriptCall& call);
ScriptOpResult groupSetZone(ScriptCall& call);   // variant: which zone of the pair
ScriptOpResult groupSetLeader(ScriptCall& call); // variant: which leader group
ScriptOpResult groupModeIs(ScriptCall& call);
ScriptOpResult groupZoneIs(ScriptCall& call);
ScriptOpResult groupLeaderIs(ScriptCall& call);
ScriptOpResult waypointAdd(ScriptCall& call);
ScriptOpResult waypointNext(ScriptCall& call);
ScriptOpResult waypointsClear(ScriptCall& call);
ScriptOpResult groupGive(ScriptCall& call);
ScriptOpResult groupOrderAtZone(ScriptCall& call);   // variant 1: rocket lorries only
ScriptOpResult groupOrderAtObject(ScriptCall& call); // variant 1: rocket lorries only
ScriptOpResult groupTankAttack(ScriptCall& call);
ScriptOpResult groupLaunchPlanes(ScriptCall& call);
ScriptOpResult groupAdjust(ScriptCall& call);
ScriptOpResult groupToEntry(ScriptCall& call);
ScriptOpResult groupAmmoCompare(ScriptCall& call);
ScriptOpResult zoneRegroup(ScriptCall& call);
ScriptOpResult zoneToEntry(ScriptCall& call);
ScriptOpResult groupCallSupport(ScriptCall& call);
ScriptOpResult supportArrive(ScriptCall& call);
ScriptOpResult forcesClear(ScriptCall& call);
ScriptOpResult forcesGroup(ScriptCall& call);
ScriptOpResult forcesZone(ScriptCall& call);
ScriptOpResult forcesAll(ScriptCall& call);
ScriptOpResult forcesSide(ScriptCall& call);
ScriptOpResult forcesPlace(ScriptCall& call);     // variant 1: with a group
ScriptOpResult forcesToSupport(ScriptCall& call); // variant 1: with a group
ScriptOpResult forcesCount(ScriptCall& call);

// The game mode's flag hooks, planes, phrases, the camera and sight.
ScriptOpResult flagsArrivals(ScriptCall& call);
ScriptOpResult flagsSupport(ScriptCall& call);
ScriptOpResult flagsPair(ScriptCall& call); // variant 0: pair list A, 1: pair list B
ScriptOpResult flagsPhrase(ScriptCall& call);
ScriptOpResult planeCount(ScriptCall& call);
ScriptOpResult planeAllowance(ScriptCall& call);
ScriptOpResult planesAdd(ScriptCall& call);
ScriptOpResult allowanceAdd(ScriptCall& call);
ScriptOpResult planesToZone(ScriptCall& call);
ScriptOpResult planesToObject(ScriptCall& call);
ScriptOpResult routeClear(ScriptCall& call);
ScriptOpResult routeAppend(ScriptCall& call); // variant: the route entry's plane order
ScriptOpResult planesOnRoute(ScriptCall& call);
ScriptOpResult say(ScriptCall& call);    // variant 1: at a mission object
ScriptOpResult window(ScriptCall& call); // variant 1: at a mission object
ScriptOpResult cameraToZone(ScriptCall& call);
ScriptOpResult reveal(ScriptCall& call);
ScriptOpResult buildingGone(ScriptCall& call);
} // namespace ScriptOps
