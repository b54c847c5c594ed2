// What presenting only the changed blocks saves, measured in one run against a reference on the
// same frame: the runs of marked 16 x 8 blocks of a 1024 x 768 frame are found in the block grid
// and copied to the locked display through the draw back-end, as the screen manager's frame does
// (one lock, an either-search over the two presentation planes, slot 49 per run, one unlock),
// against a memcpy of the whole frame.
//
// The changed blocks are scattered at random (a fixed seed), the case least kind to runs. Each
// frame starts by restoring the grid's marks (the search takes them), a 6 KB copy that is part of
// the measured time.
#include "bench/support/interleaved_start.h"
#include "bench/support/ratio_reporter.h"
#include "draw/draw.h"
#include "engine/screen/block_grid.h"
#include "platform/ddraw/ddraw.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t WIDTH = 1024;
constexpr int32_t HEIGHT = 768;
constexpr int32_t COLUMNS = WIDTH >> BLOCK_WIDTH_SHIFT;
constexpr int32_t ROWS = HEIGHT >> BLOCK_HEIGHT_SHIFT;
constexpr uint8_t PRESENT_LIT = 0x10; // the screen manager's planes: present through the light map
constexpr uint8_t PRESENT_ALL = 0x20; // present the whole block
constexpr int PERCENTS[] = {5, 25, 50, 100};

const char* const MEMCPY = "memcpy of a full frame";

std::string changedName(int percent) {
    return "changed blocks " + std::to_string(percent) + " %";
}

struct Bench {
    ScreenDesc* desc = nullptr;
    Win32Window window;
    std::vector<uint16_t> frameCopy;
    std::map<int, std::unique_ptr<BlockGrid>> patterns; // by percent
    std::unique_ptr<BlockGrid> grid = std::make_unique<BlockGrid>();
    std::map<int, int32_t> runs; // runs presented per frame, by percent

    bool start() {
        desc = KZDraw_Init();
        if (desc->width != WIDTH || desc->height != HEIGHT)
            return false;
        desc->draw.setPixelFormatMasks(0xF800, 0x07E0, 0x001F);
        window.width = WIDTH;
        window.height = HEIGHT;
        if (desc->draw.openDirectDraw(&window, 0) != 1 || desc->draw.setVideoMode(WIDTH, HEIGHT) != 1)
            return false;
        frameCopy.resize(static_cast<size_t>(WIDTH) * HEIGHT);
        uint32_t seed = 12345;
        for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) {
            seed = seed * 1103515245u + 12345u;
            desc->workBuffer[i] = static_cast<uint16_t>(seed >> 16);
        }
        for (int percent : PERCENTS)
            patterns[percent] = makePattern(percent);
        return true;
    }

    void stop() { desc->draw.closeDirectDraw(); }

    // The given share of the blocks, chosen by a shuffle of every block with a fixed seed.
    static std::unique_ptr<BlockGrid> makePattern(int percent) {
        std::vector<int32_t> order(static_cast<size_t>(COLUMNS * ROWS));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int32_t>(i);
        uint32_t seed = 777u + static_cast<uint32_t>(percent);
        for (size_t i = order.size() - 1; i > 0; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(order[i], order[(seed >> 8) % (i + 1)]);
        }
        auto pattern = std::make_unique<BlockGrid>();
        pattern->setSize(COLUMNS, ROWS);
        const size_t marked = order.size() * static_cast<size_t>(percent) / 100;
        for (size_t i = 0; i < marked; ++i) {
            const int32_t x = (order[i] % COLUMNS) << BLOCK_WIDTH_SHIFT;
            const int32_t y = (order[i] / COLUMNS) << BLOCK_HEIGHT_SHIFT;
            pattern->markRect(PRESENT_ALL, x, y, x, y);
        }
        return pattern;
    }

    // One frame's presentation of the marked blocks; the runs it presented.
    int32_t presentChanged(const BlockGrid& pattern) {
        *grid = pattern;
        int32_t count = 0;
        if (desc->draw.lockPrimarySurface() == 0)
            return 0;
        BlockEitherSearch run{};
        run.maskA = PRESENT_LIT;
        run.maskB = PRESENT_ALL;
        run.rangeRight = COLUMNS;
        run.rangeBottom = ROWS;
        for (uint32_t found = grid->firstRunEither(&run); found != 0; found = grid->nextRunEither(&run)) {
            if (run.foundBits == PRESENT_LIT)
                desc->draw.presentRectLit(run.left, run.top, run.right, run.bottom);
            else
                desc->draw.presentRect(run.left, run.top, run.right - run.left + 1, run.bottom - run.top + 1);
            ++count;
        }
        desc->draw.unlockPrimarySurface();
        return count;
    }
};

Bench bench;

void copyFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(bench.frameCopy.data(), bench.desc->workBuffer, static_cast<size_t>(WIDTH) * HEIGHT * 2);
        benchmark::ClobberMemory();
    }
}

void presentChanged(benchmark::State& state, int percent) {
    const BlockGrid& pattern = *bench.patterns[percent];
    int32_t runs = 0;
    for (auto _ : state) {
        runs = bench.presentChanged(pattern);
        benchmark::ClobberMemory();
    }
    bench.runs[percent] = runs;
}

// Repeated and interleaved so that the machine's drift falls on every contestant alike; the ratios
// use each one's fastest repetition, the one least disturbed by whatever else the machine ran.
constexpr int REPETITIONS = 9;

} // namespace

int main(int argc, char** argv) {
    initializeInterleaved(argc, argv);
    if (!bench.start()) {
        std::fprintf(stderr, "bench_view: cannot set up the 1024 x 768 back-end\n");
        return 1;
    }
    std::vector<benchmark::internal::Benchmark*> registered{benchmark::RegisterBenchmark(MEMCPY, copyFrame)};
    for (int percent : PERCENTS)
        registered.push_back(
            benchmark::RegisterBenchmark(changedName(percent).c_str(), presentChanged, percent));
    for (benchmark::internal::Benchmark* b : registered)
        b->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min", [](const std::vector<double>& times) {
                return *std::min_element(times.begin(), times.end());
            });
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench.stop();

    auto ms = [&](const std::string& name) {
        const auto found = reporter.seconds.find(name);
        return found == reporter.seconds.end() ? 0.0 : found->second * 1000.0;
    };
    const double reference = ms(MEMCPY);
    if (reference <= 0)
        return 0;
    std::printf("\n%d x %d frame, %d x %d blocks scattered at random; memcpy of the frame %.3f ms\n", WIDTH,
                HEIGHT, COLUMNS, ROWS, reference);
    bool winsBelowHalf = true;
    for (int percent : PERCENTS) {
        const double time = ms(changedName(percent));
        if (time <= 0)
            continue;
        std::printf("%3d %% changed: %.3f ms in %d runs, changed/memcpy %.2f\n", percent, time,
                    bench.runs[percent], time / reference);
        if (percent < 50 && time >= reference)
            winsBelowHalf = false;
    }
    std::printf("changed blocks %s below half the screen (goal: win)\n",
                winsBelowHalf ? "win" : "DO NOT WIN");
    return 0;
}
