// One salvo decision of a rocket lorry on the 512 x 512 open map: the countdown runs out, the density
// grid over the whole map is counted from 2,000 riflemen of two sides, seen by both, and the block of
// the most enemies and fewest friends is chosen and fired at. The riflemen stand in 40 crowds of 50,
// spread over the map, half of them owner 0's (the lorry's side) and half owner 1's. One iteration is
// one decision, the lorry's orders cleared and its countdown set to 0 before each, so every iteration
// counts the same grid and queues the same salvo.
#include "bench/world/described_world.h"
#include "engine/frame/module_frame.h"
#include "game/ai/ai_blocks.h"
#include "game/flow/mission_group.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/units/mission_unit_record.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/scale/bench_maps.h"
#include "tests/game/scale/scale_battle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

const char MODULE_LOG_PREFIX[] = "SalvoBench: ";

namespace {

constexpr double GOAL_MICROS = 50;
constexpr int32_t CROWDS = 40;
constexpr int32_t CROWD_SIZE = 50;
constexpr int32_t CROWD_COLUMNS = 8; // crowds per row of crowds
constexpr int32_t CROWD_SPACING = 56;
constexpr int32_t FIRST_CELL = 24;
constexpr uint8_t GROUP = 1;
constexpr uint8_t CREW_ENTRY[MISSION_CREW_ENTRY_SIZE] = {GROUP, 100, 100, 50, 0, MISSION_MORALE_NEUTRAL};

struct SavedPlayers {
    uint8_t sideBits[PLAYER_COUNT];
    uint16_t friends[PLAYER_COUNT];
    uint16_t enemies[PLAYER_COUNT];
    void save() {
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), sideBits);
        std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), friends);
        std::copy(std::begin(playerEnemyMask), std::end(playerEnemyMask), enemies);
    }
    void restore() const {
        std::copy(std::begin(sideBits), std::end(sideBits), playerSideBit);
        std::copy(std::begin(friends), std::end(friends), playerFriendMask);
        std::copy(std::begin(enemies), std::end(enemies), playerEnemyMask);
    }
};

Unit* place(const char* name, uint32_t owner, int32_t x, int32_t y) {
    const UnitDesc* desc = findUnitDesc(name);
    if (desc == nullptr)
        return nullptr;
    Unit* unit = createUnit(desc, owner);
    if (unit == nullptr)
        return nullptr;
    unit->initFromRecord({.squad = GROUP,
                          .health = static_cast<uint16_t>(desc->health),
                          .ammo1 = static_cast<uint16_t>(desc->ammo1),
                          .ammo2 = static_cast<uint16_t>(desc->ammo2),
                          .x = static_cast<uint32_t>(x * CELL_PIXELS + CELL_PIXELS / 2),
                          .y = static_cast<uint32_t>(y * CELL_PIXELS + CELL_PIXELS / 2),
                          .direction = 0});
    unit->putOnMap();
    unit->seenBy = 0xFF;
    for (int32_t member = 0; desc->crewUnit != nullptr && member < desc->crewNumber; ++member)
        unit->container.addRecord(nullptr, desc->crewUnit, CREW_ENTRY, true);
    return unit;
}

class SalvoWorld {
  public:
    SalvoWorld() = default;
    ~SalvoWorld() { close(); }
    SalvoWorld(const SalvoWorld&) = delete;
    SalvoWorld& operator=(const SalvoWorld&) = delete;

    [[nodiscard]] bool open() {
        saved_.save();
        saving_ = true;
        if (!described_.open())
            return false;
        buildBenchMap(BenchMap::OPEN);
        for (uint32_t p = 0; p < 2; ++p) {
            playerSideBit[p] = static_cast<uint8_t>(1u << p);
            playerFriendMask[p] = static_cast<uint16_t>(1u << p);
            playerEnemyMask[p] = static_cast<uint16_t>(1u << (1 - p));
        }
        for (int32_t crowd = 0; crowd < CROWDS; ++crowd) {
            const int32_t x0 = FIRST_CELL + (crowd % CROWD_COLUMNS) * CROWD_SPACING;
            const int32_t y0 = FIRST_CELL + (crowd / CROWD_COLUMNS) * CROWD_SPACING * 2;
            for (int32_t i = 0; i < CROWD_SIZE; ++i)
                if (place("rifleman", static_cast<uint32_t>(crowd % 2), x0 + (i % 10) * 2,
                          y0 + (i / 10) * 2) == nullptr)
                    return false;
        }
        lorry_ = dynamic_cast<KatyaUnit*>(place("katyusha", 0, MAP_SIZE / 2, MAP_SIZE / 2 + 20));
        if (lorry_ == nullptr)
            return false;
        resetMissionGroups();
        g_missionGroups[GROUP].mode = GROUP_MODE_ROCKETS;
        return true;
    }
    void close() {
        if (!saving_)
            return;
        saving_ = false;
        if (described_.isOpen()) {
            resetUnitRegistry();
            resetMissionGroups();
        }
        described_.close();
        saved_.restore();
    }
    // One decision from a stopped lorry whose countdown ran out; true when it queued a salvo.
    bool decide() {
        lorry_->order = ORDER_STOP;
        g_orderPool.clear(lorry_->orderQueue);
        lorry_->aiWaitFire = 0;
        lorry_->aiTick(AI_PHASE_SALVO);
        const OrderQueueNode* node = g_orderPool.node(lorry_->orderQueue);
        return node != nullptr && node->order == ORDER_SALVO;
    }

  private:
    SavedPlayers saved_{};
    bool saving_ = false;
    KatyaUnit* lorry_ = nullptr;
    DescribedWorld described_{"salvo"};
};

double g_micros = 0;

void runSalvoDecision(benchmark::State& state) {
    SalvoWorld world;
    if (!world.open()) {
        state.SkipWithError("the salvo world could not be made");
        return;
    }
    if (!world.decide()) {
        state.SkipWithError("the lorry chose no salvo");
        return;
    }
    int64_t nanos = 0, decisions = 0;
    for (auto _ : state) {
        const ScaleClock::time_point begin = ScaleClock::now();
        benchmark::DoNotOptimize(world.decide());
        nanos += nanosSince(begin);
        ++decisions;
    }
    g_micros = decisions > 0 ? static_cast<double>(nanos) / 1000.0 / static_cast<double>(decisions) : 0;
    state.counters["us_per_decision"] = g_micros;
    state.counters["goal_ratio"] = g_micros / GOAL_MICROS;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("salvo_decision_512", runSalvoDecision)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("goal: one salvo decision over %d units on the 512 x 512 map under %.0f us: %.1f us, %s.\n",
                CROWDS * CROWD_SIZE + 1, GOAL_MICROS, g_micros, g_micros <= GOAL_MICROS ? "met" : "NOT MET");
    return 0;
}
