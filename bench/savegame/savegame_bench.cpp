// Saving and loading a battle of 500, 1,000 and 2,000 armoured vehicles on the 512 x 512 open field.
//
// The battle: the armoured kinds of the armour field (tank, tank2, apc, mzenit, samo in turn), each
// with its crew of riflemen, half of them of owner 0 in ranks facing south, half of owner 1 facing
// north five rows away, within every gun's reach. The game folder (the demo's data and players, the
// field, the mission) is written once per size by the mission tools; the game module runs as the host
// runs it (tests/game/battle/hosted_session.h) and plays PLAY_TICKS ticks before the first save, so
// that the vehicles have turned, fired and been hit.
//
// Measured, each in its own benchmark:
// - save: SaveGame::write, which builds the savegame's bytes in memory and writes the gzip file;
// - load: the session's start from that savegame (the module's init and loading frame, as the host
//   calls them after splitting the savegame); the loaded world must equal the saved one (world
//   digest), or the run fails;
// - start_from_mission: the same battle's start from its mission, the reference for the part of the
//   load that the savegame adds (descriptions, graphics and the map view load alike in both);
// - zlib_compress and zlib_inflate: zlib's default level on the savegame's uncompressed bytes (the
//   head and the body after the scrambler header).
// Load's complexity over the three sizes is fitted against N (Google Benchmark's oN, which has no
// constant term) and, printed at the end, by a line with a constant (the session's own start).
//
// Times are the process's processor time (the machine is shared), the fastest of the runs in the table.
//
// The goals, measured against zlib's default level on the same bytes: the savegame on disk is at most
// 1.5 times zlib's size; a save takes at most 3 times zlib's compression of those bytes, and the part
// of the load the savegame adds (load minus start from the mission) at most 3 times zlib's inflation
// of them. They are printed against the figures, not asserted.
#include "bench/support/interleaved_start.h"
#include "engine/file/scrambled_stream.h"
#include "exchange/savegame_split.h"
#include "game/flow/flow.h"
#include "game/flow/savegame_file.h"
#include "game/units/shot_pool.h"
#include "game/units/unit.h"
#include "game/units/units.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/temp_folder.h"
#include "tools/digest/world_digest.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t MAP_CELLS = 512;
constexpr int32_t BATTLE_SIZES[] = {500, 1000, 2000};
constexpr int32_t PLAY_TICKS = 120;
constexpr int32_t FRONT_ROW = MAP_CELLS / 2 - 3; // owner 0's front rank; owner 1's faces it
constexpr int32_t FRONT_GAP = 5;                 // rows between the front ranks
constexpr int32_t RANK_SPACING = 2;              // cells between two vehicles of a rank, and two ranks
constexpr int32_t FIRST_CELL = 16;
constexpr int32_t LAST_CELL = MAP_CELLS - 17;
constexpr const char* SAVEGAME = "BENCH.kss";
constexpr int64_t SAVE_ITERATIONS = 7;
constexpr int64_t START_ITERATIONS = 5;
// The starts of the three sizes run in several rounds in random order, so that the machine's drift
// falls on every size alike.
constexpr int START_REPETITIONS = 5;
constexpr int64_t ZLIB_ITERATIONS = 7;
constexpr double SIZE_GOAL = 1.5;
constexpr double TIME_GOAL = 3.0;

// The process's processor time in seconds: the machine is shared, and the wall clock would count the
// time other programs took from this one. The program does nothing else while it is read.
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Keeps the fastest time of every run of a figure, over repetitions too; 0 is not measured.
void keepFastest(double& figure, double seconds) {
    figure = figure == 0 ? seconds : std::min(figure, seconds);
}

double secondsSince(double begin) {
    return processorSeconds() - begin;
}

// The two armies: N / 2 vehicles a side in ranks behind their front rank, kinds in turn.
MissionUnits armies(int32_t vehicles) {
    MissionUnits mission;
    const int32_t perSide = vehicles / 2;
    for (uint8_t owner = 0; owner < 2; ++owner) {
        for (int32_t slot = 0; slot < perSide; ++slot) {
            constexpr int32_t PER_RANK = (LAST_CELL - FIRST_CELL) / RANK_SPACING + 1;
            const int32_t back = slot / PER_RANK * RANK_SPACING;
            const int32_t row = owner == 0 ? FRONT_ROW - back : FRONT_ROW + FRONT_GAP + back;
            const int32_t column = FIRST_CELL + slot % PER_RANK * RANK_SPACING;
            const ArmourCrew& kind = PLATOON[static_cast<size_t>(slot) % std::size(PLATOON)];
            mission.units.push_back(
                crewedVehicle(kind, owner, column, row, owner == 0 ? FACING_SOUTH : FACING_NORTH));
        }
    }
    return mission;
}

// What one battle size measured; zero where its benchmark did not run.
struct SizeFigures {
    double saveSeconds = 0;
    double loadSeconds = 0;
    double missionStartSeconds = 0;
    double zlibCompressSeconds = 0;
    double zlibInflateSeconds = 0;
    uintmax_t diskBytes = 0;
    size_t rawBytes = 0;  // head and body, uncompressed
    size_t zlibBytes = 0; // the same at zlib's default level
    int32_t unitsAtSave = 0;
    bool shotsAtSave = false;
};

// The game folder of one size, written once, and its savegame once saved.
struct BattleFolder {
    std::unique_ptr<TempFolder> folder;
    bool saved = false;
    uint64_t digestAtSave = 0;
    std::vector<uint8_t> raw; // head and body of the savegame, uncompressed
    SizeFigures figures;
};
std::map<int32_t, BattleFolder> g_battles;

int32_t unitsInList() {
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        ++count;
    return count;
}

// The battle folder of the size, written on its first use; null, with the reason printed, on failure.
BattleFolder* battleFolder(int32_t vehicles) {
    BattleFolder& battle = g_battles[vehicles];
    if (battle.folder != nullptr)
        return &battle;
    battle.folder = std::make_unique<TempFolder>();
    const std::vector<EntryPointRecord> entries = {
        {.x0 = 250, .y0 = 3, .x1 = 254, .y1 = 10, .width = 8},
        {.x0 = 250, .y0 = MAP_CELLS - 4, .x1 = 254, .y1 = MAP_CELLS - 11, .width = 8}};
    std::string error;
    if (!writeFieldFolder(battle.folder->path(), openField(MAP_CELLS), entries, armies(vehicles), error)) {
        std::fprintf(stderr, "savegame bench: the game folder was not written: %s\n", error.c_str());
        battle.folder.reset();
        return nullptr;
    }
    return &battle;
}

// The head and the body of the savegame file: the file inflated without its scrambler header. False
// when the file cannot be read, its menu block runs past it, or the body is scrambled.
bool readRawSavegame(const std::string& path, std::vector<uint8_t>& raw) {
    std::vector<uint8_t> file;
    if (!inflateSavegameFile(path, file) || file.size() < 4)
        return false;
    const size_t menuLength = file[0] | file[1] << 8 | file[2] << 16 | static_cast<size_t>(file[3]) << 24;
    const size_t bodyAt = 4 + menuLength + SCRAMBLE_HEADER_SIZE;
    if (bodyAt + 4 > file.size())
        return false;
    const uint32_t magic = file[bodyAt] | file[bodyAt + 1] << 8 | file[bodyAt + 2] << 16 |
                           static_cast<uint32_t>(file[bodyAt + 3]) << 24;
    if (magic != SAVE_MAGIC)
        return false;
    raw.assign(file.begin(), file.begin() + static_cast<ptrdiff_t>(4 + menuLength));
    raw.insert(raw.end(), file.begin() + static_cast<ptrdiff_t>(bodyAt), file.end());
    return true;
}

// Starts the battle from its mission, plays it and saves it SAVE_ITERATIONS times (timed into the
// state when one is given); records the saved world and the savegame's bytes. False, with the
// reason printed, when a step fails.
bool playAndSave(BattleFolder& battle, benchmark::State* state) {
    const std::string& folder = battle.folder->path();
    WorkingFolder inGame(folder);
    HostedSession host(folder, "battle.log");
    if (!host.start()) {
        std::fprintf(stderr, "savegame bench: the battle did not start, see %s\n",
                     battle.folder->file("battle.log").c_str());
        return false;
    }
    for (int32_t tick = 0; tick < PLAY_TICKS && host.running(); ++tick)
        host.frame();
    auto saveOnce = [&] {
        const double begin = processorSeconds();
        const bool written = SaveGame::write(SAVEGAME);
        const double seconds = secondsSince(begin);
        if (state != nullptr) {
            state->SetIterationTime(seconds);
            keepFastest(battle.figures.saveSeconds, seconds);
        }
        return written;
    };
    bool written = true;
    if (state != nullptr) {
        for (auto _ : *state)
            written = saveOnce() && written;
    } else {
        written = saveOnce();
    }
    if (!written) {
        std::fprintf(stderr, "savegame bench: the savegame was not written, see %s\n",
                     battle.folder->file("battle.log").c_str());
        return false;
    }
    battle.digestAtSave = worldDigest();
    battle.figures.unitsAtSave = unitsInList();
    battle.figures.shotsAtSave = flyingShots() != nullptr;
    host.end();
    const std::string path = battle.folder->file(SAVEGAME);
    battle.figures.diskBytes = fs::file_size(path);
    if (!readRawSavegame(path, battle.raw)) {
        std::fprintf(stderr, "savegame bench: the savegame written cannot be read back\n");
        return false;
    }
    battle.figures.rawBytes = battle.raw.size();
    battle.saved = true;
    return true;
}

// The size's battle with its savegame, saved once when no save benchmark made it yet.
BattleFolder* savedBattle(int32_t vehicles) {
    BattleFolder* battle = battleFolder(vehicles);
    if (battle == nullptr || (!battle->saved && !playAndSave(*battle, nullptr)))
        return nullptr;
    return battle;
}

// The battle of the benchmark's size with its savegame; null, the benchmark skipped, when it cannot
// be saved.
BattleFolder* savedBattleOf(benchmark::State& state) {
    BattleFolder* battle = savedBattle(static_cast<int32_t>(state.range(0)));
    if (battle == nullptr)
        state.SkipWithError("the battle could not be saved");
    return battle;
}

void runSave(benchmark::State& state) {
    const auto vehicles = static_cast<int32_t>(state.range(0));
    BattleFolder* battle = battleFolder(vehicles);
    if (battle == nullptr || !playAndSave(*battle, &state)) {
        state.SkipWithError("the battle could not be saved");
        return;
    }
    state.counters["bytes_on_disk"] = static_cast<double>(battle->figures.diskBytes);
    state.counters["bytes_raw"] = static_cast<double>(battle->figures.rawBytes);
}

// One start of the hosted session in the battle's folder, timed; false when it does not run.
bool timedStart(BattleFolder& battle, bool fromSavegame, double& seconds) {
    const std::string& folder = battle.folder->path();
    WorkingFolder inGame(folder);
    if (fromSavegame && !extractSaveGame(SAVEGAME))
        return false;
    HostedSession host(folder, fromSavegame ? "loaded.log" : "started.log");
    host.shared().setup.loadSave = fromSavegame ? 1 : 0;
    const double begin = processorSeconds();
    const bool started = host.start();
    seconds = secondsSince(begin);
    // A load that does not give back the saved world measured something else.
    const bool same = !fromSavegame || worldDigest() == battle.digestAtSave;
    host.end();
    return started && same;
}

void runStart(benchmark::State& state, bool fromSavegame) {
    BattleFolder* battle = savedBattleOf(state);
    if (battle == nullptr)
        return;
    double& fastest = fromSavegame ? battle->figures.loadSeconds : battle->figures.missionStartSeconds;
    for (auto _ : state) {
        double seconds = 0;
        if (!timedStart(*battle, fromSavegame, seconds)) {
            state.SkipWithError(fromSavegame ? "the savegame did not load the saved world"
                                             : "the battle did not start from its mission");
            return;
        }
        state.SetIterationTime(seconds);
        keepFastest(fastest, seconds);
    }
    state.SetComplexityN(state.range(0));
}

void runLoad(benchmark::State& state) {
    runStart(state, true);
}

void runMissionStart(benchmark::State& state) {
    runStart(state, false);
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
    BattleFolder* battle = savedBattleOf(state);
    if (battle == nullptr)
        return;
    std::vector<uint8_t> packed;
    for (auto _ : state) {
        const double begin = processorSeconds();
        const bool packedAll = zlibPack(battle->raw, packed);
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
    BattleFolder* battle = savedBattleOf(state);
    if (battle == nullptr)
        return;
    std::vector<uint8_t> packed;
    if (!zlibPack(battle->raw, packed)) {
        state.SkipWithError("zlib did not compress the savegame");
        return;
    }
    std::vector<uint8_t> unpacked(battle->raw.size());
    for (auto _ : state) {
        uLongf unpackedSize = static_cast<uLongf>(unpacked.size());
        const double begin = processorSeconds();
        const int result =
            uncompress(unpacked.data(), &unpackedSize, packed.data(), static_cast<uLong>(packed.size()));
        const double seconds = secondsSince(begin);
        if (result != Z_OK || unpackedSize != battle->raw.size()) {
            state.SkipWithError("zlib did not inflate the savegame");
            return;
        }
        state.SetIterationTime(seconds);
        keepFastest(battle->figures.zlibInflateSeconds, seconds);
    }
}

double ratio(double part, double whole) {
    return whole > 0 ? part / whole : 0;
}

const char* verdict(double figure, double goal, bool measured) {
    return !measured ? "not measured" : figure <= goal ? "met" : "NOT met";
}

// Load linear in units: the cost of each further vehicle between two sizes, and the least-squares
// line through the fastest loads (Google Benchmark's oN fit has no constant term, and the session's
// start costs the same at every size).
void printLoadLine() {
    std::vector<std::pair<double, double>> points; // vehicles, seconds
    for (const auto& [vehicles, battle] : g_battles)
        if (battle.figures.loadSeconds > 0)
            points.emplace_back(vehicles, battle.figures.loadSeconds);
    for (size_t i = 1; i < points.size(); ++i)
        std::printf("load from %.0f to %.0f vehicles: %.1f us per further vehicle\n", points[i - 1].first,
                    points[i].first,
                    1e6 * (points[i].second - points[i - 1].second) /
                        (points[i].first - points[i - 1].first));
    if (points.size() < 2)
        return;
    double meanN = 0;
    double meanT = 0;
    for (const auto& [n, t] : points) {
        meanN += n / static_cast<double>(points.size());
        meanT += t / static_cast<double>(points.size());
    }
    double covariance = 0;
    double variance = 0;
    for (const auto& [n, t] : points) {
        covariance += (n - meanN) * (t - meanT);
        variance += (n - meanN) * (n - meanN);
    }
    const double slope = covariance / variance;
    const double constant = meanT - slope * meanN;
    double worst = 0;
    for (const auto& [n, t] : points)
        worst = std::max(worst, std::abs(t - (constant + slope * n)) / t);
    std::printf("load fitted: %.1f ms + %.1f us per vehicle; farthest load from the line: %.1f%%\n",
                1e3 * constant, 1e6 * slope, 100 * worst);
}

void printTable() {
    if (g_battles.empty())
        return;
    std::printf(
        "\nsavegames of armoured battles on the 512 x 512 open field, saved after %d ticks (fastest runs)\n",
        PLAY_TICKS);
    std::printf("%6s %6s %6s %9s %9s %9s %9s %9s %9s %9s %7s %9s %9s\n", "units", "in list", "shots",
                "raw KiB", "disk KiB", "zlib KiB", "size/zl", "save ms", "zl pk ms", "load ms", "start ms",
                "added ms", "zl in ms");
    for (const auto& [vehicles, battle] : g_battles) {
        const SizeFigures& f = battle.figures;
        std::printf("%6d %6d %6s %9.1f %9.1f %9.1f %9.3f %9.1f %9.1f %9.1f %7.1f %9.1f %9.2f\n", vehicles,
                    f.unitsAtSave, f.shotsAtSave ? "flying" : "none", f.rawBytes / 1024.0,
                    f.diskBytes / 1024.0, f.zlibBytes / 1024.0,
                    ratio(static_cast<double>(f.diskBytes), static_cast<double>(f.zlibBytes)),
                    1e3 * f.saveSeconds, 1e3 * f.zlibCompressSeconds, 1e3 * f.loadSeconds,
                    1e3 * f.missionStartSeconds, 1e3 * (f.loadSeconds - f.missionStartSeconds),
                    1e3 * f.zlibInflateSeconds);
    }
    std::printf(
        "in list: units in the unit list at the save (crews ride inside their vehicles); raw: head and\n"
        "body uncompressed; disk: the savegame file; zlib: zlib's default level on the raw bytes;\n"
        "save: SaveGame::write; zl pk / zl in: zlib's compression / inflation of the raw bytes;\n"
        "load: the session's start from the savegame; start: the same battle's start from its\n"
        "mission; added: load minus start, the part of the load the savegame adds.\n");
    printLoadLine();
    const auto largest = g_battles.rbegin();
    const SizeFigures& f = largest->second.figures;
    const double sizeRatio = ratio(static_cast<double>(f.diskBytes), static_cast<double>(f.zlibBytes));
    const double saveRatio = ratio(f.saveSeconds, f.zlibCompressSeconds);
    const double addedRatio = ratio(f.loadSeconds - f.missionStartSeconds, f.zlibInflateSeconds);
    std::printf("goals at %d vehicles:\n", largest->first);
    std::printf("  size on disk / zlib's size        %7.3f  goal <= %.1f  %s\n", sizeRatio, SIZE_GOAL,
                verdict(sizeRatio, SIZE_GOAL, f.zlibBytes > 0 && f.diskBytes > 0));
    std::printf("  save / zlib's compression         %7.3f  goal <= %.1f  %s\n", saveRatio, TIME_GOAL,
                verdict(saveRatio, TIME_GOAL, f.saveSeconds > 0 && f.zlibCompressSeconds > 0));
    std::printf("  load's added part / zlib's inflate %6.3f  goal <= %.1f  %s\n", addedRatio, TIME_GOAL,
                verdict(addedRatio, TIME_GOAL,
                        f.loadSeconds > 0 && f.missionStartSeconds > 0 && f.zlibInflateSeconds > 0));
    std::printf(
        "  whole load / zlib's inflate       %7.1f  (no goal: descriptions, graphics and the map view\n"
        "                                             load alike from a mission)\n",
        ratio(f.loadSeconds, f.zlibInflateSeconds));
}

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    for (int32_t vehicles : BATTLE_SIZES)
        benchmark::RegisterBenchmark("save", runSave)
            ->Arg(vehicles)
            ->Iterations(SAVE_ITERATIONS)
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
    auto* missionStart = benchmark::RegisterBenchmark("start_from_mission", runMissionStart);
    auto* load = benchmark::RegisterBenchmark("load", runLoad);
    for (int32_t vehicles : BATTLE_SIZES) {
        missionStart->Arg(vehicles);
        load->Arg(vehicles);
    }
    for (auto* start : {missionStart, load})
        start->Iterations(START_ITERATIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN);
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    g_battles.clear();
    return 0;
}
