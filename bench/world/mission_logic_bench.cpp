// The mission logic's share of a tick: every 64 ticks the census counts every unit again and every
// script runs once. On the scale battle's world of 2,000 units (tests/game/scale/scale_battle.h: jeeps
// with a driver and a rifleman aboard, riflemen on foot), spread over the 100 mission groups and the
// 64 zones of the map, one census (MissionStats::recount) is timed, then one run of 100 scripts of 200
// words each, then both together as MissionScripts::tick does them.
//
// The scripts are written as a mission maker writes them and assembled by the tools' assembler: census
// queries of groups, players and zones, their comparisons and percentages, a timer, a variable and the
// stop-if, and one group order behind them. All their conditions hold but the last one's: one script in
// ten orders its group to a random cell of a zone, as a mission does now and then; the others stop
// short of it. No script finishes, so every run runs all of them.
#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "tests/game/scale/scale_battle.h"
#include "tools/mission/mission_script_files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "MissionBench: ";

namespace {

constexpr int32_t UNITS = 2000;
constexpr int32_t SCRIPTS = 100;
constexpr size_t SCRIPT_WORDS = 200; // with the end word
constexpr int32_t ITERATIONS = 400;
// The goal of one census and one run of every script together, in microseconds.
constexpr double GOAL_MICROS = 200;
// The map's zones: squares of this many cells, numbered row by row from 0 (cells carry 0..63).
constexpr int32_t ZONE_CELLS = MAP_SIZE / 8;
// One script in this many gives its group order.
constexpr int32_t ORDERING_SCRIPT_EVERY = 10;

// Zones painted over the map in squares, eight by eight.
void paintZones() {
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x) {
            const auto zone = static_cast<uint32_t>((y / ZONE_CELLS) * 8 + x / ZONE_CELLS);
            uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
            flags = (flags & ~CELL_ZONE_MASK) | zone << CELL_ZONE_SHIFT;
        }
    computeZoneBounds();
}

// Every unit in one of the 100 groups in turn, its occupants in its group.
void spreadGroups() {
    int32_t index = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        unit->squad = static_cast<uint8_t>(index++ % MISSION_GROUP_COUNT);
}

// One block of conditions that holds: the group has manned units, the player has none in the zone or
// the census has units there, fewer than 100000 units of the player, the group has fewer than half its
// units in the zone or more, the timer has not run out, the variable is 0; then the stop-if.
std::string conditionBlock(int32_t group, int32_t player, int32_t zone, int32_t timer) {
    const std::string g = std::to_string(group);
    const std::string p = std::to_string(player);
    const std::string z = std::to_string(zone);
    return "1 " + g + " 1 0 group_count\n" + "0 0 " + p + " " + z + " player_in_zone or\n" + "3 " + p +
           " 2 100000 player_count and\n" + "2 50 " + g + " " + z + " group_in_zone_percent or\n" +
           std::to_string(timer) + " timer_expired not and\n" + "var 1 0 0 var_cmp and\n" + "stop_unless\n";
}

// A shorter check that holds: the group has manned units; then the stop-if.
std::string groupCheck(int32_t group) {
    return "1 " + std::to_string(group) + " 1 0 group_count stop_unless\n";
}

// The words of a text, without the end word.
size_t wordsOf(const std::string& text) {
    std::vector<uint32_t> words;
    std::string error;
    return assembleScript(text, words, error) ? words.size() - 1 : 0;
}

// A script of SCRIPT_WORDS words: blocks of conditions, then shorter checks, then the last condition
// and the group's order.
std::string scriptText(int32_t slot) {
    const int32_t group = slot % MISSION_GROUP_COUNT;
    const int32_t player = slot % 2;
    const int32_t zone = slot % 64;
    const std::string order = "1 " + std::to_string(group) + " 1 " +
                              (slot % ORDERING_SCRIPT_EVERY == 0 ? "0" : "100000") +
                              " group_count stop_unless\n" + std::to_string(group) + " " +
                              std::to_string(zone) + " group_order_zone\n";
    const size_t room = SCRIPT_WORDS - 1 - wordsOf(order);
    std::string text;
    size_t words = 0;
    for (int32_t block = 0;; ++block) {
        const std::string next = conditionBlock(group, player, (zone + block) % 64, block);
        if (words + wordsOf(next) > room)
            break;
        text += next;
        words += wordsOf(next);
    }
    while (words + wordsOf(groupCheck(group)) <= room) {
        text += groupCheck(group);
        words += wordsOf(groupCheck(group));
    }
    // What is left, a few words, is spare values that stay on the stack.
    for (; words < room; ++words)
        text += "0\n";
    return text + order;
}

// The 100 scripts as the game loads them from its file; false when one does not assemble or load.
bool loadScripts() {
    MissionScriptFile file;
    for (int32_t slot = 0; slot < SCRIPTS; ++slot) {
        MissionScriptSlot script;
        std::string error;
        if (!assembleScript(scriptText(slot), script.words, error) || script.words.size() != SCRIPT_WORDS) {
            std::fprintf(stderr, "mission bench: script %d: %s (%zu words)\n", slot, error.c_str(),
                         script.words.size());
            return false;
        }
        file.slots.push_back(script);
    }
    const std::vector<uint8_t> bytes = encodeMisScripts(file);
    return loadMissionScriptsFrom(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The world of one run: the scale battle with its units in groups and zones, the groups reset as a
// mission without a file has them, and the scripts loaded.
class MissionWorld {
  public:
    ~MissionWorld() {
        resetMissionScriptState();
        battle_.close();
    }
    [[nodiscard]] bool open() {
        if (!battle_.open({UNITS, ScaleOwners::TWO}))
            return false;
        paintZones();
        spreadGroups();
        resetMissionGroups();
        resetMissionScriptState();
        return loadScripts();
    }

  private:
    ScaleBattle battle_;
};

struct Figures {
    double censusMicros = 0;
    double scriptsMicros = 0;
    double togetherMicros = 0;
};
Figures g_figures;

template <typename Step> double timeSteps(benchmark::State& state, Step step) {
    int64_t total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const ScaleClock::time_point begin = ScaleClock::now();
        step();
        total += nanosSince(begin);
        ++runs;
    }
    return runs > 0 ? total / static_cast<double>(runs) / 1e3 : 0;
}

void runCensus(benchmark::State& state) {
    MissionWorld world;
    if (!world.open()) {
        state.SkipWithError("the mission world could not be built");
        return;
    }
    g_figures.censusMicros = timeSteps(state, [] { MissionStats::recount(); });
    state.counters["us_per_census"] = g_figures.censusMicros;
}

void runScripts(benchmark::State& state) {
    MissionWorld world;
    if (!world.open()) {
        state.SkipWithError("the mission world could not be built");
        return;
    }
    MissionStats::recount();
    g_figures.scriptsMicros = timeSteps(state, [] { runMissionScripts(); });
    state.counters["us_per_run"] = g_figures.scriptsMicros;
}

void runTogether(benchmark::State& state) {
    MissionWorld world;
    if (!world.open()) {
        state.SkipWithError("the mission world could not be built");
        return;
    }
    g_figures.togetherMicros = timeSteps(state, [] {
        MissionStats::recount();
        runMissionScripts();
    });
    state.counters["us"] = g_figures.togetherMicros;
    state.counters["goal_ratio"] = g_figures.togetherMicros / GOAL_MICROS;
}

void printTable() {
    std::printf("\nmission logic on the scale battle's world of %d units in %d groups and 64 zones\n", UNITS,
                MISSION_GROUP_COUNT);
    std::printf("%14s %14s %14s %12s\n", "census us", "scripts us", "together us", "goal ratio");
    std::printf("%14.1f %14.1f %14.1f %12.2f\n", g_figures.censusMicros, g_figures.scriptsMicros,
                g_figures.togetherMicros, g_figures.togetherMicros / GOAL_MICROS);
    std::printf("census: MissionStats::recount over every unit, its occupants, the planes and the support;\n"
                "scripts: one run of %d scripts of %zu words (census queries, comparisons, a timer, a\n"
                "variable, stop-ifs; one in %d gives its group an order); together: both, as every 64th\n"
                "tick does them. goal ratio: together over the goal.\n"
                "goal: one census and one run of the scripts together under %.0f us on one core.\n",
                SCRIPTS, SCRIPT_WORDS, ORDERING_SCRIPT_EVERY, GOAL_MICROS);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("mission_census", runCensus)
        ->Iterations(ITERATIONS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("mission_scripts", runScripts)
        ->Iterations(ITERATIONS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("mission_census_and_scripts", runTogether)
        ->Iterations(ITERATIONS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    return 0;
}
