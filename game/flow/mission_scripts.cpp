// The mission scripts' lifecycle: loading "XCHNG\TOGAME\mis_scripts" at mission start, the runs at the
// start and every 64 ticks, the per-tick work of the mission as a whole (countdown, group phases, the
// units' computer-player step) and the teardown.
//
// The file (little-endian): u32 N, then N times u32 L and L bytes, each script's words with its end
// word. It may come from a peer's map, so N and every L are checked against what the file holds
// before anything is allocated; a file that fails the check fails the mission start.
#include "game/flow/mission_scripts.h"
#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/ai_marks.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <cstring>
#include <vector>

MissionScriptState g_scriptState;

namespace {

constexpr uint32_t GROUP_PHASE_MASK = 15;

void freeScripts() {
    MissionScriptState& state = g_scriptState;
    if (state.table != nullptr) {
        for (uint32_t slot = 0; slot < state.scriptCount; ++slot)
            KZ_mem_free(state.table[slot].bytes);
        KZ_mem_free(state.table);
    }
    state.table = nullptr;
    state.scriptCount = 0;
}

bool isComputerOwned(const Unit& unit) {
    return unit.owner < PLAYER_COUNT && players[unit.owner].kind == PLAYER_COMPUTER;
}

// The units' part of the tick: the marks age at phase 0, and each living unit of a computer player
// takes its computer-player step. The next unit is taken first: a step may take its unit away.
void tickUnits(uint32_t tick) {
    const uint32_t phase = tick & GROUP_PHASE_MASK;
    for (Unit* unit = unitList; unit != nullptr;) {
        Unit* next = unit->nextUnit;
        if (phase == 0)
            unit->aiFlags = agedAiMarks(unit->aiFlags);
        if (unit->isAlive() && isComputerOwned(*unit))
            unit->aiTick(static_cast<int32_t>(phase));
        unit = next;
    }
}

} // namespace

uint32_t MissionScript::word(uint32_t index) const {
    const uint8_t* p = bytes + static_cast<size_t>(index) * 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void resetMissionScriptState() {
    freeScripts();
    g_scriptState = MissionScriptState{};
}

bool allocateScriptTable(uint32_t count) {
    freeScripts();
    if (count == 0)
        return true;
    auto* table = static_cast<MissionScript*>(KZ_mem_alloc(count * sizeof(MissionScript), "scripttbl"));
    if (table == nullptr)
        return false;
    for (uint32_t slot = 0; slot < count; ++slot)
        table[slot] = MissionScript{};
    g_scriptState.table = table;
    g_scriptState.scriptCount = count;
    return true;
}

bool setMissionScript(uint32_t slot, const uint8_t* bytes, uint32_t length) {
    MissionScriptState& state = g_scriptState;
    if (slot >= state.scriptCount || length % 4 != 0)
        return false;
    MissionScript& script = state.table[slot];
    KZ_mem_free(script.bytes);
    script = MissionScript{};
    if (length == 0)
        return true;
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(length, "script %u", slot));
    if (block == nullptr)
        return false;
    std::memcpy(block, bytes, length);
    script.bytes = block;
    script.length = length;
    return true;
}

bool loadMissionScriptsFrom(const uint8_t* bytes, uint32_t size) {
    ByteReader in(bytes, size);
    const uint32_t count = in.readU32();
    if (!in.ok()) {
        logf("%s: \"%s\" is too short for its script count\n", MISSION_TAG, MIS_SCRIPTS_FILE);
        return false;
    }
    // Every slot takes at least its length word: a count beyond that is damage, found before the
    // table is allocated.
    if (count > SCRIPT_SLOTS_MOST || count > in.remaining() / 4) {
        logf("%s: \"%s\" names %u scripts, more than it holds\n", MISSION_TAG, MIS_SCRIPTS_FILE, count);
        return false;
    }
    if (!allocateScriptTable(count))
        return false;
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t length = in.readU32();
        if (!in.ok() || length > in.remaining() || length > SCRIPT_BYTES_MOST || length % 4 != 0) {
            logf("%s: \"%s\": script %u has a length of %u bytes that the file cannot hold\n", MISSION_TAG,
                 MIS_SCRIPTS_FILE, slot, length);
            freeScripts();
            return false;
        }
        if (!setMissionScript(slot, bytes + (size - in.remaining()), length)) {
            freeScripts();
            return false;
        }
        in.skip(length);
    }
    return true;
}

void runMissionScripts() {
    MissionScriptState& state = g_scriptState;
    for (uint32_t slot = 0; slot < state.scriptCount; ++slot) {
        MissionScript& script = state.table[slot];
        if (!script.present())
            continue;
        if (runScript(script) == 0) {
            KZ_mem_free(script.bytes);
            script = MissionScript{};
        }
    }
}

namespace MissionScripts {

bool init() {
    resetMissionScriptState();
    computeZoneBounds();
    MissionStats::clear();
    if (session.networkGame)
        resetMissionGroups();
    else if (!loadMissionGroups())
        return false;
    std::vector<uint8_t> file;
    // A mission without scripts has no file: it simply has no logic of its own.
    if (!readDiskFile(MIS_SCRIPTS_FILE, file)) {
        logf("%s: no \"%s\": the mission runs without scripts\n", MISSION_TAG, MIS_SCRIPTS_FILE);
    } else if (!loadMissionScriptsFrom(file.data(), static_cast<uint32_t>(file.size()))) {
        return false;
    }
    g_scriptState.nextMission = MISSION_FOLLOW_UP_NEXT;
    g_scriptState.nextMissionArg = 0;
    return true;
}

void start() {
    MissionStats::recount();
    runMissionScripts();
}

void tick() {
    const uint32_t tick = session.tickCount;
    if (g_scriptState.countdown > 0)
        --g_scriptState.countdown;
    updateMissionGroups(tick);
    tickUnits(tick);
    if ((tick & SCRIPT_RUN_MASK) == SCRIPT_RUN_PHASE) {
        MissionStats::recount();
        runMissionScripts();
    }
}

void free() {
    freeScripts();
}

int32_t countdown() {
    return g_scriptState.countdown;
}

int32_t nextMission() {
    return g_scriptState.nextMission;
}

int32_t nextMissionArg() {
    return g_scriptState.nextMissionArg;
}

} // namespace MissionScripts
