// The mission scripts' logic and control, the census questions, time, timers, the countdown, the
// variables and the end of the mission. Operands arrive checked (mission_script_run.cpp).
#include "game/flow/mission_script_ops.h"

#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_stats.h"
#include "game/session/session.h"
#include "game/units/session_values.h"

namespace {

constexpr uint32_t FOLLOW_UP_SHIFT = 8;
constexpr uint32_t FOLLOW_UP_ARG_MASK = 255;
// A timer has expired while the tick has passed its expiry by less than half the 32-bit range.
constexpr uint32_t TIMER_EXPIRED_BELOW = 0x80000000u;
constexpr int32_t VARIABLE_ADD = 0;
constexpr int32_t VARIABLE_SUBTRACT = 1;

MissionGroup& groupOf(int32_t number) {
    return g_missionGroups[number];
}
PlayerStats& statsOf(int32_t owner) {
    return g_playerStats[owner];
}
uint32_t mask(int32_t value) {
    return static_cast<uint32_t>(value);
}
// p percent of a count: the product in 32 bits, divided as an unsigned number.
int32_t percentOf(uint32_t count, int32_t percent) {
    return static_cast<int32_t>(count * static_cast<uint32_t>(percent) / 100u);
}
int32_t asSigned(uint32_t count) {
    return static_cast<int32_t>(count);
}
uint32_t tick() {
    return session.tickCount;
}

} // namespace

ScriptOpResult ScriptOps::logicAnd(ScriptCall& call) {
    return ScriptOpResult::pushBool(call.operand[0] != 0 && call.operand[1] != 0);
}

ScriptOpResult ScriptOps::logicOr(ScriptCall& call) {
    return ScriptOpResult::pushBool(call.operand[0] != 0 || call.operand[1] != 0);
}

ScriptOpResult ScriptOps::logicNot(ScriptCall& call) {
    return ScriptOpResult::pushBool(call.operand[0] == 0);
}

ScriptOpResult ScriptOps::stopUnless(ScriptCall& call) {
    return call.operand[0] == 0 ? ScriptOpResult::stop() : ScriptOpResult::nothing();
}

ScriptOpResult ScriptOps::finish(ScriptCall& call) {
    call.run.finished = true;
    return ScriptOpResult::nothing();
}

ScriptOpResult ScriptOps::finishTrue(ScriptCall& call) {
    call.run.finished = true;
    return ScriptOpResult::push(1);
}

ScriptOpResult ScriptOps::discard(ScriptCall&) {
    return ScriptOpResult::nothing();
}

// mask, group, cmp, v
ScriptOpResult ScriptOps::groupCount(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(asSigned(groupOf(o[1]).count(mask(o[0]))), o[2], o[3]);
}

// mask, player, cmp, v
ScriptOpResult ScriptOps::playerCount(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(asSigned(statsOf(o[1]).count(mask(o[0]))), o[2], o[3]);
}

// cmp, v, group, zone
ScriptOpResult ScriptOps::groupInZone(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(groupOf(o[2]).mannedInZone[o[3]], o[0], o[1]);
}

// cmp, v, player, zone
ScriptOpResult ScriptOps::playerInZone(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(statsOf(o[2]).mannedInZone[o[3]], o[0], o[1]);
}

// cmp, p, group, zone
ScriptOpResult ScriptOps::groupInZonePercent(ScriptCall& call) {
    const int32_t* o = call.operand;
    const MissionGroup& group = groupOf(o[2]);
    return compareBySelector(group.mannedInZone[o[3]], o[0], percentOf(group.manned, o[1]));
}

// cmp, p, player, zone
ScriptOpResult ScriptOps::playerInZonePercent(ScriptCall& call) {
    const int32_t* o = call.operand;
    const PlayerStats& stats = statsOf(o[2]);
    return compareBySelector(stats.mannedInZone[o[3]], o[0], percentOf(stats.manned, o[1]));
}

// maskB, groupB, cmp, p, maskA, groupA
ScriptOpResult ScriptOps::groupCountPercent(ScriptCall& call) {
    const int32_t* o = call.operand;
    const uint32_t counted = groupOf(o[1]).count(mask(o[0]));
    const uint32_t whole = groupOf(o[5]).count(mask(o[4]));
    return compareBySelector(asSigned(counted), o[2], percentOf(whole, o[3]));
}

// maskB, playerB, cmp, p, maskA, playerA
ScriptOpResult ScriptOps::playerCountPercent(ScriptCall& call) {
    const int32_t* o = call.operand;
    const uint32_t counted = statsOf(o[1]).count(mask(o[0]));
    const uint32_t whole = statsOf(o[5]).count(mask(o[4]));
    return compareBySelector(asSigned(counted), o[2], percentOf(whole, o[3]));
}

// mask, side, group, cmp, v
ScriptOpResult ScriptOps::groupSideCount(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(asSigned(groupOf(o[2]).countBySide(mask(o[0]), o[1])), o[3], o[4]);
}

// i, s
ScriptOpResult ScriptOps::timerSet(ScriptCall& call) {
    g_scriptState.timers[call.operand[0]].expireTick =
        tick() + static_cast<uint32_t>(scriptSecondsToTicks(call.operand[1]));
    return ScriptOpResult::nothing();
}

// i, s
ScriptOpResult ScriptOps::timerPeriod(ScriptCall& call) {
    g_scriptState.timers[call.operand[0]].period =
        static_cast<uint32_t>(scriptSecondsToTicks(call.operand[1]));
    return ScriptOpResult::nothing();
}

// i
ScriptOpResult ScriptOps::timerStop(ScriptCall& call) {
    g_scriptState.timers[call.operand[0]].expireTick = 0;
    return ScriptOpResult::nothing();
}

// i: a running timer that has expired answers 1, and one with a period starts again.
ScriptOpResult ScriptOps::timerExpired(ScriptCall& call) {
    ScriptTimer& timer = g_scriptState.timers[call.operand[0]];
    const uint32_t now = tick();
    const bool expired = timer.expireTick != 0 && now - timer.expireTick < TIMER_EXPIRED_BELOW;
    if (expired && timer.period != 0)
        timer.expireTick = now + timer.period;
    return ScriptOpResult::pushBool(expired);
}

// s
ScriptOpResult ScriptOps::countdownSet(ScriptCall& call) {
    g_scriptState.countdown = scriptSecondsToTicks(call.operand[0]);
    return ScriptOpResult::nothing();
}

// cmp, s
ScriptOpResult ScriptOps::countdownCompare(ScriptCall& call) {
    return compareBySelector(g_scriptState.countdown, call.operand[0], scriptSecondsToTicks(call.operand[1]));
}

// cmp, s
ScriptOpResult ScriptOps::timeCompare(ScriptCall& call) {
    return compareBySelector(static_cast<int32_t>(tick()), call.operand[0],
                             scriptSecondsToTicks(call.operand[1]));
}

// group, cmp, s: a group never hit answers 0 whatever the selector.
ScriptOpResult ScriptOps::groupHitCompare(ScriptCall& call) {
    const uint32_t since = groupOf(call.operand[0]).ticksSinceLastHit();
    if (since == TICKS_SINCE_HIT_NEVER)
        return ScriptOpResult::push(0);
    return compareBySelector(asSigned(since), call.operand[1], scriptSecondsToTicks(call.operand[2]));
}

// ref, v
ScriptOpResult ScriptOps::variableSet(ScriptCall& call) {
    g_scriptState.variables[scriptVariableIndex(call.operand[0])] = scriptDereference(call.operand[1]);
    return ScriptOpResult::nothing();
}

// ref, op, v: add or subtract, wrapping in 32 bits; another op does nothing.
ScriptOpResult ScriptOps::variableChange(ScriptCall& call) {
    int32_t& variable = g_scriptState.variables[scriptVariableIndex(call.operand[0])];
    const auto value = static_cast<uint32_t>(scriptDereference(call.operand[2]));
    const auto current = static_cast<uint32_t>(variable);
    if (call.operand[1] == VARIABLE_ADD)
        variable = static_cast<int32_t>(current + value);
    else if (call.operand[1] == VARIABLE_SUBTRACT)
        variable = static_cast<int32_t>(current - value);
    return ScriptOpResult::nothing();
}

// a, cmp, b
ScriptOpResult ScriptOps::variableCompare(ScriptCall& call) {
    return compareBySelector(scriptDereference(call.operand[0]), call.operand[1],
                             scriptDereference(call.operand[2]));
}

ScriptOpResult ScriptOps::difficultyEasy(ScriptCall&) {
    return ScriptOpResult::pushBool(sessionDifficulty() == DIFFICULTY_EASY);
}

// w: the follow-up mission in the bits above the low byte, its argument in the low byte.
ScriptOpResult ScriptOps::nextMission(ScriptCall& call) {
    const auto word = static_cast<uint32_t>(call.operand[0]);
    g_scriptState.nextMission = static_cast<int32_t>(word >> FOLLOW_UP_SHIFT);
    g_scriptState.nextMissionArg = static_cast<int32_t>(word & FOLLOW_UP_ARG_MASK);
    return ScriptOpResult::nothing();
}

// r
ScriptOpResult ScriptOps::endGame(ScriptCall& call) {
    if (g_gameMode != nullptr)
        g_gameMode->requestEndGame(call.operand[0], GAME_EXIT_NOT_ASKED);
    return ScriptOpResult::nothing();
}

ScriptOpResult ScriptOps::captureRule(ScriptCall&) {
    if (isNetworkGame() && g_gameMode != nullptr)
        g_gameMode->setCaptureRule();
    return ScriptOpResult::nothing();
}
