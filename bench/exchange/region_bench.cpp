// The campaign state is filled once by the menu's own campaign start; every iteration then cuts the
// region again, as each mission of the campaign does. The stdio rows are the same bytes read and
// written a row at a time, to show what the file layer adds to the cut.
#include "bench/exchange/region_bench.h"

#include "bench/exchange/bench_missions.h"
#include "bench/exchange/compared_run.h"
#include "engine/file/file_stream.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_mission.h"
#include "menu/net/copy_file_rect.h"
#include "menu/net/exchange_paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each name both registers a benchmark and looks its time up in reportRegionBench, so the two stay
// in step.
constexpr const char* CUT_LAYERS = "region_cut_layers";
constexpr const char* STDIO_ROWS = "region_stdio_rows";
constexpr const char* CAMPAIGN_MISSION = "region_campaign_mission";

// Campaign 2 of set 1 with its mission 3, below the campaign folder of the host's settings.
constexpr uint32_t CAMPAIGN = 2, MISSION = 3, SET = 1;
// The paths spell the numbers above out: set 1 is the folder 001, campaign 2 the file 002.ksc, and
// its mission 3 the file 002003.ksc. A change of CAMPAIGN, MISSION or SET has to be made here as
// well.
constexpr const char* STATE_CONTAINER = "data/camp/001/002.ksc";
constexpr const char* MISSION_CONTAINER = "data/camp/001/002003.ksc";
constexpr const char* PLAYER_NAME = "Bench";

// The layers the campaign mission loader cuts, with their bytes a cell.
struct CutLayer {
    // The bare file name, the same below "XCHNG/STATE" and "XCHNG/TOGAME".
    const char* file;
    uint32_t bytesPerCell;
};
// Together 4 + 4 + 1 + 2 = 11 bytes a cell, so a region of 256 x 256 cells comes to 720896 bytes.
constexpr CutLayer CUT_LAYER_FILES[] = {
    {"map_rhombs", 4}, {"map_flags", 4}, {"map_flags2", 1}, {"map_obstacles", 2}};

struct RegionBench {
    std::string gameFolder;
    size_t regionBytes = 0; // of the four layers together
};

// Filled by prepareRegionBench before the benchmarks run; they read it from here because a
// benchmark function is handed nothing but its State.
RegionBench g_region;

using StdioFile = std::unique_ptr<FILE, decltype(&std::fclose)>;

// Position, size and stride are all counted in cells; only bytesPerCell differs between the
// layers.
FileRect regionOf(const CutLayer& layer) {
    return {.bytesPerCell = layer.bytesPerCell,
            .sourceX = BENCH_REGION_X,
            .sourceY = BENCH_REGION_Y,
            .width = BENCH_REGION_SIDE,
            .height = BENCH_REGION_SIDE,
            .sourceStride = BENCH_MAP_SIDE};
}

// Works on the exchange folders of the current game folder, so a WorkingFolder must be in force.
// The first layer that fails ends the cut.
bool cutLayers() {
    const FileStream disk;
    for (const CutLayer& layer : CUT_LAYER_FILES)
        if (copyFileRect(statePath(layer.file).c_str(), disk, togamePath(layer.file).c_str(), disk,
                         regionOf(layer)) != 1)
            return false;
    return true;
}

// The region's rows of one layer, each sought, read and written with stdio.
bool copyRowsPlainly(const CutLayer& layer, std::vector<uint8_t>& row) {
    const StdioFile source(std::fopen(("XCHNG/STATE/" + std::string(layer.file)).c_str(), "rb"),
                           &std::fclose);
    const StdioFile target(std::fopen(("XCHNG/TOGAME/" + std::string(layer.file)).c_str(), "wb"),
                           &std::fclose);
    // A handle that did not open is null, and unique_ptr does not call fclose for it.
    if (!source || !target)
        return false;
    const size_t rowBytes = size_t{BENCH_REGION_SIDE} * layer.bytesPerCell;
    // The caller's buffer is used again for the next layer, so it allocates only when a layer
    // needs longer rows than any before.
    row.resize(rowBytes);
    for (uint32_t y = 0; y < static_cast<uint32_t>(BENCH_REGION_SIDE); ++y) {
        // Cells are counted first and turned into bytes last. For a region starting at column 128
        // and row 64 of a map 512 wide, the first row of a 4-byte layer would lie at (64 * 512 +
        // 128) * 4 = 131584.
        const long at = static_cast<long>(((size_t{BENCH_REGION_Y} + y) * BENCH_MAP_SIDE + BENCH_REGION_X) *
                                          layer.bytesPerCell);
        // The seek is needed for each row: a read ends at the region's right edge, while the next
        // row starts a whole map row after the last one. A short read or write counts as failure.
        if (std::fseek(source.get(), at, SEEK_SET) != 0 ||
            std::fread(row.data(), 1, rowBytes, source.get()) != rowBytes ||
            std::fwrite(row.data(), 1, rowBytes, target.get()) != rowBytes)
            return false;
    }
    return true;
}

void cutWithCopyFileRect(benchmark::State& state) {
    // Set up outside the loop, so the change of folder is not timed, and kept until the end
    // because the layers' paths are relative.
    WorkingFolder inGame(g_region.gameFolder);
    for (auto _ : state) {
        if (!cutLayers())
            state.SkipWithError("a layer cannot be cut");
    }
    // Each byte counts once, though it is both read and written; copyStdioRows counts the same
    // way, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_region.regionBytes));
}

void copyStdioRows(benchmark::State& state) {
    WorkingFolder inGame(g_region.gameFolder);
    // Declared outside the loop, so that later iterations find the buffer already large enough.
    std::vector<uint8_t> row;
    for (auto _ : state) {
        for (const CutLayer& layer : CUT_LAYER_FILES)
            if (!copyRowsPlainly(layer, row))
                state.SkipWithError("a layer's rows cannot be copied");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_region.regionBytes));
}

// Repeats the start on the state that prepareCampaign left in the game folder. No byte rate is
// set, since the time covers more than the cut.
void startCampaignMission(benchmark::State& state) {
    WorkingFolder inGame(g_region.gameFolder);
    for (auto _ : state) {
        if (loadCampaignMission(PLAYER_NAME) != 1)
            state.SkipWithError("the campaign mission does not start");
    }
}

bool writeCampaign(const ExchangeHost& host, std::string& error) {
    ContainerFile state, mission;
    if (!makeCampaignState(host.makeGameFolder("state_source"), state, error) ||
        !makeCampaignMission(host.makeGameFolder("mission_source"), mission, error))
        return false;
    // Both containers lie in the same folder, so making the parent of one serves both.
    std::filesystem::create_directories(std::filesystem::path(host.path(STATE_CONTAINER)).parent_path());
    return writeContainer(host.path(STATE_CONTAINER), state, ContainerCompression::PLAIN, error) &&
           writeContainer(host.path(MISSION_CONTAINER), mission, ContainerCompression::PLAIN, error);
}

// A file that cannot be opened or read in full comes back empty, which matches no layer's expected
// size. A missing file makes file_size throw instead.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    const StdioFile file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        bytes.clear();
    return bytes;
}

// The cut layers are as large as the region says, the stdio rows leave the same bytes, and the whole
// mission starts.
bool regionCutsOnce() {
    if (!cutLayers())
        return false;
    std::vector<std::vector<uint8_t>> cut;
    for (const CutLayer& layer : CUT_LAYER_FILES) {
        // Kept in memory, because the stdio copy below overwrites these very files.
        cut.push_back(fileBytes(std::string("XCHNG/TOGAME/") + layer.file));
        if (cut.back().size() != size_t{BENCH_REGION_SIDE} * BENCH_REGION_SIDE * layer.bytesPerCell)
            return false;
    }
    std::vector<uint8_t> row;
    for (size_t i = 0; i < std::size(CUT_LAYER_FILES); ++i) {
        const CutLayer& layer = CUT_LAYER_FILES[i];
        // The copy has closed its files by the time it returns, so its buffered bytes are on file
        // before fileBytes reads them back.
        if (!copyRowsPlainly(layer, row) || fileBytes(std::string("XCHNG/TOGAME/") + layer.file) != cut[i])
            return false;
    }
    return loadCampaignMission(PLAYER_NAME) == 1;
}

} // namespace

bool prepareRegionBench(const ExchangeHost& host) {
    std::string error;
    if (!writeCampaign(host, error)) {
        std::fprintf(stderr, "bench_exchange: the campaign cannot be made: %s\n", error.c_str());
        return false;
    }
    // Must follow writeCampaign: the search path sees only files that were there when the folder
    // was mounted.
    if (!host.remountData()) {
        std::fprintf(stderr, "bench_exchange: the data folder cannot be mounted\n");
        return false;
    }
    g_region.gameFolder = host.makeGameFolder("campaign");
    // Starts from zero, so that preparing twice does not count the layers twice.
    g_region.regionBytes = 0;
    for (const CutLayer& layer : CUT_LAYER_FILES)
        g_region.regionBytes += size_t{BENCH_REGION_SIDE} * BENCH_REGION_SIDE * layer.bytesPerCell;
    // Has to come before prepareCampaign, which fills "XCHNG\STATE" below the working folder;
    // regionCutsOnce then cuts from that state.
    WorkingFolder inGame(g_region.gameFolder);
    if (prepareCampaign(CAMPAIGN, MISSION, SET) != 1) {
        std::fprintf(stderr, "bench_exchange: the campaign state cannot be loaded\n");
        return false;
    }
    if (!regionCutsOnce()) {
        std::fprintf(stderr, "bench_exchange: the campaign mission's region cannot be cut\n");
        return false;
    }
    return true;
}

// The functions read g_region only when they run, so prepareRegionBench must have succeeded by
// then, not necessarily before this call.
void registerRegionBench() {
    runCompared(benchmark::RegisterBenchmark(CUT_LAYERS, cutWithCopyFileRect));
    runCompared(benchmark::RegisterBenchmark(STDIO_ROWS, copyStdioRows));
    runCompared(benchmark::RegisterBenchmark(CAMPAIGN_MISSION, startCampaignMission));
}

void reportRegionBench(const RatioReporter& reporter) {
    const double cut = comparedMilliseconds(reporter, CUT_LAYERS);
    const double rows = comparedMilliseconds(reporter, STDIO_ROWS);
    const double mission = comparedMilliseconds(reporter, CAMPAIGN_MISSION);
    std::printf("\n%d x %d region of a %d x %d campaign map: four layers of %zu bytes together\n",
                BENCH_REGION_SIDE, BENCH_REGION_SIDE, BENCH_MAP_SIDE, BENCH_MAP_SIDE, g_region.regionBytes);
    // The ratio is printed only when both times are above zero, which also keeps the division
    // sound. A cut of 3 ms against rows of 2 ms prints 1.50x.
    if (cut > 0 && rows > 0)
        std::printf("copyFileRect %.2f ms, stdio rows %.2f ms: %.2fx (reported, no goal)\n", cut, rows,
                    cut / rows);
    if (mission > 0)
        std::printf("whole campaign mission start %.2f ms (reported, no goal)\n", mission);
}
