// The capture-the-flags mode's holders-and-captures step: every 16th tick the mode walks the unit list
// once, marks for each side the flags its units stand near, settles the contested ones and looks at
// every group's holder. On the scale battle's world of 2,000 units (tests/game/scale/scale_battle.h),
// 32 flags stand on the cells of 32 units spread through the armies, bound into 12 groups, with a
// capture range of 3 cells; the mode's tick on a tick of that step is timed, against the same tick on a
// tick without it (which still shows the countdowns and runs the rules every tick runs).
#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/players.h"
#include "tests/game/scale/scale_battle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

const char MODULE_LOG_PREFIX[] = "FlagsBench: ";

namespace {

constexpr int32_t UNITS = 2000;
constexpr int32_t FLAGS = FLAG_COUNT;
constexpr int32_t GROUPS = FLAG_GROUP_COUNT;
constexpr int32_t CAPTURE_RANGE = 3;
constexpr int32_t ITERATIONS = 2000;
// The ticks of the step (14 of every 16) and of a tick without it.
constexpr uint32_t HOLDERS_TICK = 16 * 100 + 14;
constexpr uint32_t PLAIN_TICK = 16 * 100 + 3;
// The goal of one holders-and-captures step, in microseconds.
constexpr double GOAL_MICROS = 100;

// The battle's world with the flags on it and the mode that watches them.
class FlagsWorld {
  public:
    ~FlagsWorld() {
        mode_.reset();
        for (MisObject& object : g_misObjects)
            object = MisObject{0, 0};
        battle_.close();
    }
    [[nodiscard]] bool open() {
        if (!battle_.open({UNITS, ScaleOwners::TWO}))
            return false;
        // A flag on the cell of every (UNITS / FLAGS)-th unit: some held, some contested, some free.
        int32_t flag = 0;
        int32_t index = 0;
        for (Unit* unit = unitList; unit != nullptr && flag < FLAGS; unit = unit->nextUnit, ++index)
            if (index % (UNITS / FLAGS) == 0)
                g_misObjects[flag++] = MisObject{unit->cellX, unit->cellY};
        if (flag < FLAGS)
            return false;
        mode_ = std::make_unique<CGameFlags>();
        mode_->captureRange = CAPTURE_RANGE;
        mode_->options = {.captureTime = 60, .noFlagsTime = 120, .noUnitsTime = 60};
        for (int32_t f = 0; f < FLAGS; ++f) {
            const int32_t group = f % GROUPS;
            mode_->groups[group].flagMask |= 1u << static_cast<uint32_t>(f);
            mode_->groupOfFlag[f] = group;
        }
        mode_->groupCount = GROUPS;
        return true;
    }
    CGameFlags& mode() { return *mode_; }

  private:
    ScaleBattle battle_;
    std::unique_ptr<CGameFlags> mode_;
};

struct Figures {
    double holdersMicros = 0;
    double plainMicros = 0;
    uint32_t heldFlags = 0;
};
Figures g_figures;

double timeTicks(benchmark::State& state, CGameFlags& mode, uint32_t tick) {
    int64_t total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        session.tickCount = tick;
        const ScaleClock::time_point begin = ScaleClock::now();
        mode.frame();
        total += nanosSince(begin);
        ++runs;
        benchmark::DoNotOptimize(mode.sideFlags);
    }
    return runs > 0 ? total / static_cast<double>(runs) / 1e3 : 0;
}

void runHolders(benchmark::State& state) {
    FlagsWorld world;
    if (!world.open()) {
        state.SkipWithError("the flags world could not be built");
        return;
    }
    g_figures.holdersMicros = timeTicks(state, world.mode(), HOLDERS_TICK);
    g_figures.heldFlags = 0;
    for (const uint32_t flags : world.mode().sideFlags)
        g_figures.heldFlags += static_cast<uint32_t>(__builtin_popcount(flags));
    state.counters["us"] = g_figures.holdersMicros;
    state.counters["goal_ratio"] = g_figures.holdersMicros / GOAL_MICROS;
    state.counters["held_flags"] = g_figures.heldFlags;
}

void runPlain(benchmark::State& state) {
    FlagsWorld world;
    if (!world.open()) {
        state.SkipWithError("the flags world could not be built");
        return;
    }
    g_figures.plainMicros = timeTicks(state, world.mode(), PLAIN_TICK);
    state.counters["us"] = g_figures.plainMicros;
}

void printTable() {
    std::printf("\nthe flags mode's tick on the scale battle's world of %d units, %d flags in %d groups\n",
                UNITS, FLAGS, GROUPS);
    std::printf("%14s %14s %12s %12s\n", "holders us", "plain us", "held flags", "goal ratio");
    std::printf("%14.2f %14.2f %12u %12.2f\n", g_figures.holdersMicros, g_figures.plainMicros,
                g_figures.heldFlags, g_figures.holdersMicros / GOAL_MICROS);
    std::printf(
        "holders: the mode's tick on a tick of the holders-and-captures step (one walk of the unit\n"
        "list against the flags, the contests, the groups' holders); plain: its tick on another\n"
        "tick. held flags: flags held by one side after the step. goal ratio: holders over the goal.\n"
        "goal: one holders-and-captures tick under %.0f us on one core.\n",
        GOAL_MICROS);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("flags_holders_and_captures", runHolders)
        ->Iterations(ITERATIONS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("flags_plain_tick", runPlain)
        ->Iterations(ITERATIONS)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    return 0;
}
