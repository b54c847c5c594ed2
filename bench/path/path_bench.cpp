// The route search against a textbook 8-connected A* (binary heap, octile distance) on the same
// 512 by 512 grids, the same step rule (the wheeled class, without units) and the same start and goal
// pairs. Each plan is timed alone, so that the table at the end can give the mean and the 99th
// percentile per plan, their ratios, and how long the routes of both are.
#include "engine/frame/module_frame.h"
#include "game/units/movement_classes.h"
#include "game/units/path_search.h"
#include "game/units/route.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "tests/game/scale/bench_maps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <queue>
#include <string>
#include <vector>

// Registers two benchmarks per bench map, one for each contestant, and prints its own table once
// they have run. The runs append each plan's seconds and route length to g_samples, under the key
// that is also the benchmark's name, and the table reads them back from there. The two lists of a
// map are compared position by position, so both contestants must walk the pairs in the same
// order. Map building, pair making and context setup stay outside the measured span, and the step
// test reaches A* as a function taken from the same movement class.
const char MODULE_LOG_PREFIX[] = "PathBench: ";

namespace {

// Serves as the number of pairs asked for and as the iteration count, so one repetition plans a
// full list of that size once.
constexpr int32_t PAIR_COUNT = 400;
// Each repetition calls the run function anew and appends to the same samples: 3 times 400 gives
// 1200 plans per contestant and map.
constexpr int32_t REPETITIONS = 3;
// Used for the step cost and the heuristic alike; if the two differed, the heuristic could exceed
// the true remaining cost and the result would no longer be the shortest way.
constexpr double DIAGONAL_COST = 1.4142135623;

// A textbook A*: open list in a binary heap, octile distance as heuristic, per-cell costs reset by a
// generation stamp instead of clearing the arrays.
class AStar {
  public:
    AStar() : cost_(MAP_CELL_COUNT), stamp_(MAP_CELL_COUNT, 0), closed_(MAP_CELL_COUNT, 0) {}

    // The length of the shortest way, or a negative value when there is none.
    double plan(int32_t sx, int32_t sy, int32_t gx, int32_t gy, StepTest step) {
        // The stamps start at 0 and the first plan runs as generation 1, so an untouched cell
        // never looks visited.
        ++generation_;
        // A plan that returns at its goal leaves nodes in the heap, which must not leak into the
        // next one.
        open_ = {};
        const int32_t start = cellIndex(sx, sy);
        touch(start, 0);
        open_.push({heuristic(sx, sy, gx, gy), start});
        while (!open_.empty()) {
            const Node node = open_.top();
            open_.pop();
            // A cell is pushed again whenever a cheaper way to it turns up, and the older entries
            // stay in the heap. The cheapest comes out first and closes the cell; the later ones
            // are dropped here.
            if (closed_[node.index] == generation_)
                continue;
            closed_[node.index] = generation_;
            const int32_t x = node.index % MAP_SIZE;
            const int32_t y = node.index / MAP_SIZE;
            // Tested when the cell is taken out, not when it is pushed, because a cheaper way to
            // the goal may still turn up in between. A start equal to the goal returns 0.
            if (x == gx && y == gy)
                return cost_[node.index];
            for (int32_t d = 0; d < DIRECTION_COUNT; ++d) {
                const int32_t nx = x + DIRECTION_DX[d];
                const int32_t ny = y + DIRECTION_DY[d];
                // Must come before cellIndex: a column of -1 would otherwise land on a cell of the
                // row above.
                if (nx < 0 || ny < 0 || nx >= MAP_SIZE || ny >= MAP_SIZE)
                    continue;
                const int32_t next = cellIndex(nx, ny);
                if (closed_[next] == generation_ || !step(x, y, nx, ny, d))
                    continue;
                const double g = cost_[node.index] + (isDiagonal(d) ? DIAGONAL_COST : 1.0);
                // The cost counts only if the stamp is of this plan; without that check a leftover
                // from an earlier plan could block the cell. Equal costs are not pushed again.
                if (stamp_[next] == generation_ && cost_[next] <= g)
                    continue;
                touch(next, g);
                open_.push({g + heuristic(nx, ny, gx, gy), next});
            }
        }
        // The heap ran empty, so every cell that can be reached from the start is closed and the
        // goal is not among them.
        return -1;
    }

  private:
    // An open list entry, where f is the cost so far plus the estimate to the goal. The reversed
    // comparison is what std::greater needs to turn the queue into one that yields the smallest f.
    struct Node {
        double f;
        int32_t index;
        bool operator>(const Node& other) const { return f > other.f; }
    };

    // Length on an empty grid: diagonal steps for the shorter axis, straight ones for the rest.
    // For dx 3 and dy 1 that is 3 + 0.414 = 3.414, one diagonal and two straight steps.
    static double heuristic(int32_t x, int32_t y, int32_t gx, int32_t gy) {
        const int32_t dx = std::abs(x - gx);
        const int32_t dy = std::abs(y - gy);
        return std::max(dx, dy) + (DIAGONAL_COST - 1.0) * std::min(dx, dy);
    }

    // Cost and stamp are written together, since a cost without its stamp is ignored.
    void touch(int32_t index, double g) {
        cost_[index] = g;
        stamp_[index] = generation_;
    }

    std::vector<double> cost_;
    std::vector<uint32_t> stamp_;
    std::vector<uint32_t> closed_;
    uint32_t generation_ = 0;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open_;
};

// What one contestant did on one map: the time of every plan and the length of every route (negative:
// the goal was not reached).
struct Samples {
    std::vector<double> seconds;
    std::vector<double> lengths;
};
// The run functions hold a reference to their entry while they append; a std::map keeps it valid
// when other keys are added.
std::map<std::string, Samples> g_samples;

std::string sampleKey(const char* contestant, BenchMap map) {
    return std::string(contestant) + "/" + benchMapName(map);
}

// Clears the whole context first, so that nothing set for the previous plan carries over.
void setSearchContext(const BenchPair& pair, Route* route) {
    g_searchContext = {};
    g_searchContext.startX = pair.startX;
    g_searchContext.startY = pair.startY;
    g_searchContext.walkMask = WALK_MASK_DEFAULT;
    g_searchContext.route = route;
}

void runSearch(benchmark::State& state, BenchMap map) {
    buildBenchMap(map);
    const std::vector<BenchPair> pairs = benchPairs(PAIR_COUNT);
    const MovementClassInfo& wheeled = movementClass(MovementClass::FURG);
    Samples& samples = g_samples[sampleKey("search", map)];
    Route route;
    releasePathScratch();
    size_t next = 0;
    for (auto _ : state) {
        const BenchPair& pair = pairs[next++ % pairs.size()];
        route.clear();
        setSearchContext(pair, &route);
        const auto begin = std::chrono::steady_clock::now();
        const SearchResult result = wheeled.search(pair.startX, pair.startY, pair.goalX, pair.goalY);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        samples.seconds.push_back(seconds);
        // Only a route that ends on the goal itself counts as reached; the others are stored as
        // -1, the mark A* uses too.
        samples.lengths.push_back(result.endDistanceSq == 0 ? result.length : -1);
    }
    // The context is global and the route is local to this function, so the pointer must not
    // outlive it.
    g_searchContext.route = nullptr;
}

void runAStar(benchmark::State& state, BenchMap map) {
    buildBenchMap(map);
    const std::vector<BenchPair> pairs = benchPairs(PAIR_COUNT);
    const MovementClassInfo& wheeled = movementClass(MovementClass::FURG);
    Samples& samples = g_samples[sampleKey("astar", map)];
    // Kept across repetitions and maps, so its arrays are allocated once. The generation keeps
    // rising, which makes the stamps of an earlier map stale.
    static AStar astar;
    size_t next = 0;
    for (auto _ : state) {
        const BenchPair& pair = pairs[next++ % pairs.size()];
        setSearchContext(pair, nullptr);
        const auto begin = std::chrono::steady_clock::now();
        const double length =
            astar.plan(pair.startX, pair.startY, pair.goalX, pair.goalY, wheeled.reservationTest);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(length);
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        samples.seconds.push_back(seconds);
        samples.lengths.push_back(length);
    }
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Takes a copy because it sorts. With 1200 values it picks index 1188, leaving 11 slower plans
// above it.
double percentile99(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[(values.size() * 99) / 100 < values.size() ? (values.size() * 99) / 100
                                                             : values.size() - 1];
}

void printTable() {
    std::printf("\n%-12s %12s %12s %12s %12s %8s %8s %10s %8s\n", "map", "search mean", "search p99",
                "A* mean", "A* p99", "mean", "p99", "length", "reached");
    std::printf("%-12s %12s %12s %12s %12s %8s %8s %10s %8s\n", "", "(us)", "(us)", "(us)", "(us)", "ratio",
                "ratio", "ratio", "s / A*");
    for (int32_t m = 0; m < BENCH_MAP_COUNT; ++m) {
        const BenchMap map = static_cast<BenchMap>(m);
        // Indexing creates an empty entry for a benchmark that did not run, which the check below
        // then skips.
        const Samples& search = g_samples[sampleKey("search", map)];
        const Samples& astar = g_samples[sampleKey("astar", map)];
        if (search.seconds.empty() || astar.seconds.empty())
            continue; // filtered out of this run
        const double searchMean = mean(search.seconds) * 1e6;
        const double searchP99 = percentile99(search.seconds) * 1e6;
        const double astarMean = mean(astar.seconds) * 1e6;
        const double astarP99 = percentile99(astar.seconds) * 1e6;
        // Route lengths compared on the pairs where both reached the goal (the same pair order).
        double lengthRatio = 0;
        int32_t both = 0;
        int32_t searchReached = 0;
        int32_t astarReached = 0;
        const size_t n = std::min(search.lengths.size(), astar.lengths.size());
        for (size_t i = 0; i < n; ++i) {
            searchReached += search.lengths[i] >= 0;
            astarReached += astar.lengths[i] >= 0;
            // Zero lengths count as reached but stay out of the ratio, as a start on its goal
            // would divide by zero.
            if (search.lengths[i] > 0 && astar.lengths[i] > 0) {
                // Sums the ratio of each pair, so short and long routes weigh the same: 110
                // against 100 and 30 against 20 average to 1.3, while their totals would give
                // 1.17.
                lengthRatio += search.lengths[i] / astar.lengths[i];
                ++both;
            }
        }
        std::printf("%-12s %12.2f %12.2f %12.2f %12.2f %8.3f %8.3f %10.3f %4d/%-4d\n", benchMapName(map),
                    searchMean, searchP99, astarMean, astarP99, astarMean > 0 ? searchMean / astarMean : 0,
                    astarP99 > 0 ? searchP99 / astarP99 : 0, both > 0 ? lengthRatio / both : 0, searchReached,
                    astarReached);
    }
    std::printf(
        "ratios: search / A* (time below 1 is faster; length above 1 is longer). The search stores at\n"
        "most 61 steps and measures its whole way; a pair it does not reach ends at its best cell.\n");
}

} // namespace

// Initialize takes the library's flags out of the arguments before anything is registered, and the
// table has to wait until the runs have filled the samples.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int32_t m = 0; m < BENCH_MAP_COUNT; ++m) {
        const BenchMap map = static_cast<BenchMap>(m);
        // Both contestants get identical settings. Manual time makes the library report the
        // seconds handed to SetIterationTime instead of the whole loop body.
        for (benchmark::internal::Benchmark* registered :
             {benchmark::RegisterBenchmark(sampleKey("search", map).c_str(), runSearch, map),
              benchmark::RegisterBenchmark(sampleKey("astar", map).c_str(), runAStar, map)})
            registered->Iterations(PAIR_COUNT)
                ->Repetitions(REPETITIONS)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    return 0;
}
