// Saving and loading a battle of 500, 1,000 and 2,000 armoured vehicles, and one of 1,000 and 2,000 units
// of the demo's mix, on the 512 x 512 open field.
//
// The armoured battle (battle_field.h): the armoured kinds of the armour field (tank, tank2, apc,
// mzenit, samo in turn), each with its crew of riflemen, half of them of owner 0 in ranks facing south,
// half of owner 1 facing north five rows away, within every gun's reach. The mixed battle
// (mixed_field.h): soldiers, towed guns and vehicles in the same ranks, farmhouses behind them (half of
// them garrisoned), trains farther back and every plane group's planes in the air. The game folder of
// each battle (the demo's data and players, the field, the mission) is written once by the mission
// tools; the game module runs as the host runs it and plays PLAY_TICKS ticks before the first save,
// so that the units have turned, fired and been hit (battle_run.h).
//
// Measured, each in its own benchmark ("mix_" before the name for the mixed battle):
// - save: SaveGame::write, which builds the savegame's bytes in memory and writes the gzip file;
// - load: the session's start from that savegame (the module's init and loading frame, as the host
//   calls them after splitting the savegame); the loaded world must equal the saved one (world
//   digest), or the run fails;
// - start_from_mission: the same battle's start from its mission (for the mix with what it puts on the
//   field before the first tick), the reference for the part of the load that the savegame adds
//   (descriptions, graphics and the map view load alike in both);
// - zlib_compress and zlib_inflate (armoured battles): zlib's default level on the savegame's
//   uncompressed bytes (the head and the body after the scrambler header).
// Load's complexity over the three armoured sizes is fitted against N (Google Benchmark's oN, which has
// no constant term) and, printed at the end, by a line with a constant (the session's own start).
//
// Times are the process's processor time (the machine is shared), the fastest of the runs in the table.
//
// The goals, printed against the figures, not asserted: for the armoured battles, measured against
// zlib's default level on the same bytes, the savegame on disk is at most 1.5 times zlib's size; a save
// takes at most 3 times zlib's compression of those bytes, and the part of the load the savegame adds
// (load minus start from the mission) at most 3 times zlib's inflation of them. For the mix, its size,
// save and load per unit are within 1.5 times the armoured battle's of as many units; and so are its
// size, save and load per further unit between its two sizes, against the armoured battles of the same
// sizes (the 512 x 512 field's own part of the savegame, the same at every size, weighs most).
#include "bench/savegame/battle_field.h"
#include "bench/savegame/battle_run.h"
#include "bench/savegame/mixed_field.h"
#include "bench/savegame/processor_time.h"
#include "bench/savegame/savegame_report.h"
#include "bench/support/interleaved_start.h"
#include "tests/game/battle/armour_field.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t BATTLE_SIZES[] = {500, 1000, 2000};
// Two sizes of the mix, so that its cost per further unit shows beside its cost per unit (the field's
// own part of the savegame is the same at every size).
constexpr int32_t MIX_SIZES[] = {1000, 2000};
static_assert(MIX_SIZES[0] % MIXED_FIELD_UNIT_STEP == 0 && MIX_SIZES[1] % MIXED_FIELD_UNIT_STEP == 0);
constexpr int64_t SAVE_ITERATIONS = 7;
constexpr int64_t START_ITERATIONS = 5;
constexpr int64_t ZLIB_ITERATIONS = 7;
// The saves and the starts run in several rounds, in random order with the other benchmarks, so that
// the machine's drift falls on every battle alike; the table keeps the fastest run of all rounds.
constexpr int REPETITIONS = 5;

// The mixed battle of a size, and what its placement put on the field before the first tick.
struct MixBattle {
    std::unique_ptr<SavegameBattle> battle;
    MixedFieldPlacement placed;
};

// The armoured battles by their number of vehicles, and the mixed battles by their number of units,
// each made on first use.
std::map<int32_t, std::unique_ptr<SavegameBattle>> g_armour;
std::map<int32_t, MixBattle> g_mix;

SavegameBattle& armourBattle(int32_t vehicles) {
    std::unique_ptr<SavegameBattle>& battle = g_armour[vehicles];
    if (battle == nullptr)
        battle = std::make_unique<SavegameBattle>(
            BattleRecipe{.writeFolder =
                             [vehicles](const std::string& folder, std::string& error) {
                                 return writeFieldFolder(folder, openField(BATTLE_MAP_CELLS), battleEntries(),
                                                         armouredArmies(vehicles), error);
                             },
                         .beforeFirstTick = {}});
    return *battle;
}

SavegameBattle& mixBattle(int32_t units) {
    MixBattle& mix = g_mix[units];
    if (mix.battle == nullptr) {
        MixedFieldPlacement* placed = &mix.placed; // a map's element stays where it is
        mix.battle = std::make_unique<SavegameBattle>(
            BattleRecipe{.writeFolder =
                             [units](const std::string& folder, std::string& error) {
                                 return writeMixedFieldFolder(folder, units, error);
                             },
                         .beforeFirstTick =
                             [units, placed](std::string& error) {
                                 return placeMixedFieldBeforeFirstTick(units, *placed, error);
                             }});
    }
    return *mix.battle;
}

// The benchmark's battle of its size: an armoured one or a mixed one.
using BattleOf = SavegameBattle& (*)(benchmark::State&);

SavegameBattle& armourOf(benchmark::State& state) {
    return armourBattle(static_cast<int32_t>(state.range(0)));
}

SavegameBattle& mixOf(benchmark::State& state) {
    return mixBattle(static_cast<int32_t>(state.range(0)));
}

// The battle with its savegame; null, the benchmark skipped, when it cannot be saved.
SavegameBattle* savedBattleOf(benchmark::State& state, BattleOf battleOf) {
    SavegameBattle& battle = battleOf(state);
    if (!battle.ensureSaved()) {
        state.SkipWithError("the battle could not be saved");
        return nullptr;
    }
    return &battle;
}

void runSave(benchmark::State& state, BattleOf battleOf) {
    SavegameBattle& battle = battleOf(state);
    if (!battle.playAndSave(&state)) {
        state.SkipWithError("the battle could not be saved");
        return;
    }
    state.counters["bytes_on_disk"] = static_cast<double>(battle.figures.diskBytes);
    state.counters["bytes_raw"] = static_cast<double>(battle.figures.rawBytes);
}

void runStart(benchmark::State& state, BattleOf battleOf, bool fromSavegame) {
    SavegameBattle* battle = savedBattleOf(state, battleOf);
    if (battle == nullptr)
        return;
    double& fastest = fromSavegame ? battle->figures.loadSeconds : battle->figures.missionStartSeconds;
    for (auto _ : state) {
        double seconds = 0;
        if (!battle->timedStart(fromSavegame, seconds)) {
            state.SkipWithError(fromSavegame ? "the savegame did not load the saved world"
                                             : "the battle did not start from its mission");
            return;
        }
        state.SetIterationTime(seconds);
        keepFastest(fastest, seconds);
    }
    state.SetComplexityN(state.range(0));
}

// The savegame's raw bytes at zlib's default level; false when zlib refuses them.
bool zlibPack(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed) {
    packed.resize(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);
    return true;
}

void runZlibCompress(benchmark::State& state) {
    SavegameBattle* battle = savedBattleOf(state, armourOf);
    if (battle == nullptr)
        return;
    std::vector<uint8_t> packed;
    for (auto _ : state) {
        const double begin = processorSeconds();
        const bool packedAll = zlibPack(battle->raw(), packed);
        const double seconds = secondsSince(begin);
        if (!packedAll) {
            state.SkipWithError("zlib did not compress the savegame");
            return;
        }
        state.SetIterationTime(seconds);
        keepFastest(battle->figures.zlibCompressSeconds, seconds);
    }
    battle->figures.zlibBytes = packed.size();
    state.counters["bytes_zlib"] = static_cast<double>(packed.size());
}

void runZlibInflate(benchmark::State& state) {
    SavegameBattle* battle = savedBattleOf(state, armourOf);
    if (battle == nullptr)
        return;
    std::vector<uint8_t> packed;
    if (!zlibPack(battle->raw(), packed)) {
        state.SkipWithError("zlib did not compress the savegame");
        return;
    }
    std::vector<uint8_t> unpacked(battle->raw().size());
    for (auto _ : state) {
        uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
        const double begin = processorSeconds();
        const int result =
            uncompress(unpacked.data(), &unpackedSize, packed.data(), static_cast<uLong>(packed.size()));
        const double seconds = secondsSince(begin);
        if (result != Z_OK || unpackedSize != battle->raw().size()) {
            state.SkipWithError("zlib did not inflate the savegame");
            return;
        }
        state.SetIterationTime(seconds);
        keepFastest(battle->figures.zlibInflateSeconds, seconds);
    }
}

void registerArmourBenchmarks() {
    for (int32_t vehicles : BATTLE_SIZES)
        benchmark::RegisterBenchmark("save", runSave, armourOf)
            ->Arg(vehicles)
            ->Iterations(SAVE_ITERATIONS)
            ->Repetitions(REPETITIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (int32_t vehicles : BATTLE_SIZES) {
        benchmark::RegisterBenchmark("zlib_compress", runZlibCompress)
            ->Arg(vehicles)
            ->Iterations(ZLIB_ITERATIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("zlib_inflate", runZlibInflate)
            ->Arg(vehicles)
            ->Iterations(ZLIB_ITERATIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    auto* missionStart = benchmark::RegisterBenchmark("start_from_mission", runStart, armourOf, false);
    auto* load = benchmark::RegisterBenchmark("load", runStart, armourOf, true);
    for (int32_t vehicles : BATTLE_SIZES) {
        missionStart->Arg(vehicles);
        load->Arg(vehicles);
    }
    for (auto* start : {missionStart, load})
        start->Iterations(START_ITERATIONS)
            ->Repetitions(REPETITIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN);
}

void registerMixBenchmarks() {
    auto* save = benchmark::RegisterBenchmark("mix_save", runSave, mixOf);
    auto* missionStart = benchmark::RegisterBenchmark("mix_start_from_mission", runStart, mixOf, false);
    auto* load = benchmark::RegisterBenchmark("mix_load", runStart, mixOf, true);
    for (int32_t units : MIX_SIZES)
        for (auto* run : {save, missionStart, load})
            run->Arg(units);
    save->Iterations(SAVE_ITERATIONS)
        ->Repetitions(REPETITIONS)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (auto* start : {missionStart, load})
        start->Iterations(START_ITERATIONS)
            ->Repetitions(REPETITIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

void printReport() {
    std::map<int32_t, const BattleFigures*> armour;
    for (const auto& [vehicles, battle] : g_armour)
        armour[vehicles] = &battle->figures;
    printArmourReport(armour);
    std::map<int32_t, MixReportFigures> mix;
    for (const auto& [units, battle] : g_mix)
        mix[units] = {.figures = &battle.battle->figures, .placed = battle.placed};
    printMixReport(mix, armour);
}

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    registerArmourBenchmarks();
    registerMixBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    printReport();
    g_mix.clear();
    g_armour.clear();
    return 0;
}
