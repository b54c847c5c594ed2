// Support arrivals in the scale battle: 64 arrivals place 2,000 units while 2,000 fight
// (bench/world/arrival_battle.h for the world and its runs).
//
// The battle is the world benchmark's scale battle of 2,000 units, owned by four players, two a side:
// a player owns at most 1,022 units, and the battle's 1,000 a side with the 1,000 a side that arrive
// would not fit two owners. The 64 support entries hold the battle's own kinds: 31 or 32 lines each,
// one line in four a jeep with its driver and a rifleman aboard, the others riflemen, 2,000 lines in
// all. The battle runs, untimed, until its armies are in contact and fight (ARRIVAL_CALL_TICK); then
// each player calls 16 of the entries through its own entry point, a line of 128
// cells on the north or south border behind its side; every arrival sends its units to one of the
// player's eight zones between the border and the battle. The arrivals place one line each per tick
// as their entry line has room; the retry delay of a full line is the game's default, none.
//
// The window: the ticks after the call until the arrivals are gone (each leaves the list the tick
// after it placed its last line), found by a first run before the measurements. Four runs of the
// window from the same start, in a rotating order in every iteration:
//   battle    the battle alone, as it would go on without support;
//   placed    no arrival: the units the arrivals placed appear on the same cells at the end of the
//             same ticks, with the same values, crews and orders, put there by the benchmark outside
//             the timed tick: the same bigger battle without the arrivals' work;
//   arrivals  the arrivals as the game makes them (createArrival), in the world tick;
//   timed     the same arrivals with a clock around each arrival's tick: their own time.
// The runs with arrivals and the placed run must make one world (generator after every tick, world
// digest at the end), or the benchmark fails. Only the world tick is timed (the thread's processor
// time). The ticks of every run are the same from one iteration to the next, so each tick's fastest
// time over the iterations counts: the tick least disturbed by the rest of the machine.
//
// Reported: time per tick of each run; arrivals against battle, the whole cost of the support (its
// 2,000 units and their placing); placed against battle, what the units alone cost; and the arrivals'
// own work: the time inside their ticks (finding room on the entry line, making and setting up each
// unit with its crew, drawing its goal in the zone and ordering it there), and arrivals against
// placed, the same cost measured as the difference of two runs.
//
// The goal: the arrivals' own work within 5 % of the tick, that is the tick with the arrivals at most
// 1.05 times the tick without their work: own_ratio = timed tick / (timed tick - arrivals' time).
// goal_ratio is the overhead over 5 %, at most 1 when the goal is met. Against the battle without
// the arrivals' units the ratio is far above 1.05 by the units themselves; it is reported, not judged.
#include "bench/world/arrival_battle.h"
#include "engine/frame/module_frame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "ArrivalsBench: ";

namespace {

constexpr uint32_t MOST_WINDOW_TICKS = 600; // the arrivals must be done by then
constexpr int64_t ITERATIONS = 5;           // each iteration runs the window once per run
constexpr double GOAL_OVERHEAD = 0.05;
// Ticks in which at least this many lines were placed make the busy part of the window.
constexpr int32_t BUSY_PLACEMENTS = 32;

struct Contestant {
    ArrivalRun run;
    const char* name;
};
constexpr std::array<Contestant, 4> CONTESTANTS = {{{ArrivalRun::BATTLE, "battle"},
                                                    {ArrivalRun::PLACED, "placed"},
                                                    {ArrivalRun::ARRIVALS, "arrivals"},
                                                    {ArrivalRun::TIMED, "timed"}}};
constexpr size_t BATTLE = 0, PLACED = 1, ARRIVALS = 2, TIMED = 3;

ArrivalSchedule g_schedule;
uint32_t g_windowTicks = 0;

struct Figures {
    bool measured = false;
    // Per run, each tick's fastest time over the iterations, and the timed run's arrivals' time in
    // its fastest tick.
    std::array<std::vector<int64_t>, CONTESTANTS.size()> fastestTicks;
    std::vector<int64_t> arrivalsInFastest;
    int32_t unitsAtEnd = 0;
    int32_t arrivedAlive = 0;
    int32_t arrivedMoved = 0;
};
Figures g_figures;

// The placements of every tick of the window.
std::vector<int32_t> placementsPerTick() {
    std::vector<int32_t> perTick(g_windowTicks, 0);
    for (const ArrivalPlacement& placed : g_schedule.placements)
        ++perTick[placed.tick - ARRIVAL_CALL_TICK - 1];
    return perTick;
}

// The arrivals' run once, untimed: its window and what it placed; false (with the reason printed) when
// the arrivals are not done within MOST_WINDOW_TICKS or did not place every line.
bool recordSchedule() {
    ArrivalBattle world;
    if (!world.open(ArrivalRun::ARRIVALS))
        return false;
    g_windowTicks = world.runUntilArrived(MOST_WINDOW_TICKS, g_schedule);
    if (g_schedule.arrivalsLeft != 0) {
        std::fprintf(stderr, "arrivals bench: %d arrivals still on their way after %u ticks\n",
                     g_schedule.arrivalsLeft, MOST_WINDOW_TICKS);
        return false;
    }
    if (static_cast<int32_t>(g_schedule.placements.size()) != ARRIVING_UNITS) {
        std::fprintf(stderr, "arrivals bench: the arrivals placed %zu of %d lines\n",
                     g_schedule.placements.size(), ARRIVING_UNITS);
        return false;
    }
    return true;
}

// One window of the run from a new world; empty times (the benchmark skipped) when the world cannot be
// built or is not the world the arrivals made.
WindowTimes runOnce(benchmark::State& state, ArrivalRun run) {
    ArrivalBattle world;
    if (!world.open(run, &g_schedule)) {
        state.SkipWithError("the world could not be built");
        return {};
    }
    ArrivalSchedule seen;
    WindowTimes times = world.runWindow(g_windowTicks, seen);
    if (times.tick.size() != g_windowTicks) {
        state.SkipWithError("the window did not run to its end");
        return {};
    }
    // The bigger battles must be the recorded one, or the comparison measures something else.
    if (run != ArrivalRun::BATTLE) {
        std::string differing = differingParts(seen.digest, g_schedule.digest);
        if (differing.empty() && seen.placements != g_schedule.placements)
            differing = "the placements";
        if (!differing.empty()) {
            std::fprintf(stderr, "arrivals bench: a run's world differs from the arrivals' world in: %s\n",
                         differing.c_str());
            state.SkipWithError("the world differs from the arrivals' world");
            return {};
        }
    }
    if (run == ArrivalRun::ARRIVALS) {
        g_figures.unitsAtEnd = world.unitsAlive();
        g_figures.arrivedAlive = world.arrivedAlive();
        g_figures.arrivedMoved = world.arrivedMoved();
    }
    return times;
}

// Keeps each tick's fastest time; for the timed run also the arrivals' time of that tick.
void keepFastest(size_t contestant, const WindowTimes& times) {
    std::vector<int64_t>& fastest = g_figures.fastestTicks[contestant];
    const bool timed = contestant == TIMED;
    if (fastest.empty()) {
        fastest = times.tick;
        if (timed)
            g_figures.arrivalsInFastest = times.arrivals;
        return;
    }
    for (size_t i = 0; i < times.tick.size(); ++i)
        if (times.tick[i] < fastest[i]) {
            fastest[i] = times.tick[i];
            if (timed)
                g_figures.arrivalsInFastest[i] = times.arrivals[i];
        }
}

// The sum over the ticks that the mask keeps (all when empty), per tick, in microseconds.
double perTickMicros(const std::vector<int64_t>& nanos, const std::vector<bool>& keep = {}) {
    int64_t total = 0;
    int64_t ticks = 0;
    for (size_t i = 0; i < nanos.size(); ++i)
        if (keep.empty() || keep[i]) {
            total += nanos[i];
            ++ticks;
        }
    return ticks > 0 ? total / static_cast<double>(ticks) / 1e3 : 0;
}

double runMicros(size_t contestant, const std::vector<bool>& keep = {}) {
    return perTickMicros(g_figures.fastestTicks[contestant], keep);
}

// The tick with the arrivals over the tick without their work, from the timed run.
double ownRatio(const std::vector<bool>& keep = {}) {
    const double tick = runMicros(TIMED, keep);
    const double own = perTickMicros(g_figures.arrivalsInFastest, keep);
    return tick > own ? tick / (tick - own) : 0;
}

// The same for one tick of the window.
double tickOwnRatio(size_t tick) {
    const int64_t whole = g_figures.fastestTicks[TIMED][tick];
    const int64_t own = g_figures.arrivalsInFastest[tick];
    return whole > own ? static_cast<double>(whole) / static_cast<double>(whole - own) : 0;
}

void runArrivals(benchmark::State& state) {
    g_figures = Figures{};
    size_t rotation = 0;
    for (auto _ : state) {
        double arrivalsSeconds = 0;
        for (size_t k = 0; k < CONTESTANTS.size(); ++k) {
            const size_t c = (rotation + k) % CONTESTANTS.size();
            const WindowTimes times = runOnce(state, CONTESTANTS[c].run);
            if (times.tick.empty())
                return;
            keepFastest(c, times);
            if (c == ARRIVALS)
                arrivalsSeconds = perTickMicros(times.tick) * g_windowTicks / 1e6;
        }
        ++rotation;
        state.SetIterationTime(arrivalsSeconds);
    }
    g_figures.measured = true;
    state.counters["battle_us_per_tick"] = runMicros(BATTLE);
    state.counters["placed_us_per_tick"] = runMicros(PLACED);
    state.counters["arrivals_us_per_tick"] = runMicros(ARRIVALS);
    state.counters["arrivals_own_us_per_tick"] = perTickMicros(g_figures.arrivalsInFastest);
    state.counters["ratio_to_battle"] = runMicros(ARRIVALS) / runMicros(BATTLE);
    state.counters["ratio_to_placed"] = runMicros(ARRIVALS) / runMicros(PLACED);
    state.counters["own_ratio"] = ownRatio();
    state.counters["goal_ratio"] = (ownRatio() - 1) / GOAL_OVERHEAD;
    state.SetLabel(std::to_string(g_windowTicks) + " ticks");
}

void printReport() {
    if (!g_figures.measured)
        return;
    const std::vector<int32_t> perTick = placementsPerTick();
    std::vector<bool> busy(perTick.size());
    int32_t busyTicks = 0;
    for (size_t i = 0; i < perTick.size(); ++i) {
        busy[i] = perTick[i] >= BUSY_PLACEMENTS;
        busyTicks += busy[i] ? 1 : 0;
    }
    const int32_t jeeps =
        static_cast<int32_t>(std::count_if(g_schedule.placements.begin(), g_schedule.placements.end(),
                                           [](const ArrivalPlacement& p) { return p.jeep; }));
    std::printf(
        "\nsupport arrivals in the scale battle: %d units fighting (four owners), %d arrivals placing "
        "%d units\n(%d jeeps with two aboard, %d riflemen) through 4 entry lines of 128 cells\n",
        ARRIVAL_BATTLE_UNITS, ARRIVAL_COUNT, ARRIVING_UNITS, jeeps, ARRIVING_UNITS - jeeps);
    std::printf(
        "window: the %u ticks after the call at tick %u of the battle (last line placed in the window's "
        "tick %u);\n%d busy ticks with %d or more placements; most in one tick: %d\n",
        g_windowTicks, ARRIVAL_CALL_TICK, g_schedule.lastPlacementTick - ARRIVAL_CALL_TICK, busyTicks,
        BUSY_PLACEMENTS, *std::max_element(perTick.begin(), perTick.end()));
    std::printf("%-10s %12s %10s %14s %10s\n", "run", "us/tick", "/ battle", "busy us/tick", "/ battle");
    for (size_t c = 0; c < CONTESTANTS.size(); ++c)
        std::printf("%-10s %12.1f %10.3f %14.1f %10.3f\n", CONTESTANTS[c].name, runMicros(c),
                    runMicros(c) / runMicros(BATTLE), runMicros(c, busy),
                    runMicros(c, busy) / runMicros(BATTLE, busy));
    std::printf(
        "arrivals' own time (timed run): %.1f us/tick over the window, %.1f us/tick in the busy ticks\n",
        perTickMicros(g_figures.arrivalsInFastest), perTickMicros(g_figures.arrivalsInFastest, busy));
    size_t worst = 0;
    for (size_t i = 0; i < perTick.size(); ++i)
        if (tickOwnRatio(i) > tickOwnRatio(worst))
            worst = i;
    std::printf("the tick where the arrivals weigh most: window tick %zu, %d placements, %.1f us of %.1f us "
                "(tick / (tick - arrivals' time) %.3f)\n",
                worst + 1, perTick[worst], g_figures.arrivalsInFastest[worst] / 1e3,
                g_figures.fastestTicks[TIMED][worst] / 1e3, tickOwnRatio(worst));
    std::printf(
        "arrivals / placed (the difference of two runs): %.3f over the window, %.3f in the busy ticks\n",
        runMicros(ARRIVALS) / runMicros(PLACED), runMicros(ARRIVALS, busy) / runMicros(PLACED, busy));
    std::printf(
        "at the end: %d units alive, %d of the arrived alive, %d of them off the cell they were put on\n",
        g_figures.unitsAtEnd, g_figures.arrivedAlive, g_figures.arrivedMoved);
    std::printf(
        "battle: the %d alone; placed: the arrivals' units put on the same cells at the same ticks without\n"
        "the arrivals (the same world, checked); arrivals: createArrival and the world tick; timed: the "
        "same\n"
        "arrivals with a clock around each one's tick. us/tick: each tick's fastest of %lld, averaged.\n",
        ARRIVAL_BATTLE_UNITS, static_cast<long long>(ITERATIONS));
    const double ratio = ownRatio();
    std::printf(
        "goal: the arrivals' own work within 5 %% of the tick (tick / (tick - arrivals' time) <= %.2f): "
        "%s (%.3f over the window, %.3f in the busy ticks)\n",
        1 + GOAL_OVERHEAD, ratio <= 1 + GOAL_OVERHEAD ? "met" : "NOT MET", ratio, ownRatio(busy));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!recordSchedule())
        return 1;
    benchmark::RegisterBenchmark("arrivals_2000_into_2000", runArrivals)
        ->Iterations(ITERATIONS)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    printReport();
    return 0;
}
