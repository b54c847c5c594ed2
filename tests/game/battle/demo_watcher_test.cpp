// The demo with two computer players: the north bank's army is a computer player of its own against
// the enemy, and the local player watches without units. Nobody gives an order, yet both armies act:
// their groups attack what their units see. Two battles agree on the world digest after every tick,
// whatever the effects and the drawing.
#include "game/ai/ai_blocks.h"
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr int32_t TICKS = 1500;
constexpr uint32_t WATCHER = DEMO_PLAYER_OWNER;
constexpr uint32_t NORTH = DEMO_NORTH_COMPUTER_OWNER;
constexpr uint32_t SOUTH = DEMO_ENEMY_OWNER;
constexpr size_t OWNERS = 3;

// Whether the unit is on an attack-move its group's attack gave it.
bool onGroupAttack(Unit& unit) {
    if (auto* soldier = dynamic_cast<SoldierUnit*>(&unit))
        return (soldier->aiFlags & AI_ATTACK_MOVING) != 0;
    if (auto* vehicle = dynamic_cast<GunVehicleUnit*>(&unit))
        return (vehicle->aiFlags & AI_ATTACK_MOVING) != 0;
    return false;
}

struct WatchRecord {
    bool started = false;
    DigestTrail trail;
    std::array<int32_t, OWNERS> unitsAtStart{};
    std::array<uint32_t, OWNERS> kinds{};
    std::array<bool, OWNERS> groupAttacked{};
    bool watcherEverHadUnits = false;
};

// The field's far corner in the view's screen coordinates, away from every unit.
constexpr int32_t EMPTY_CORNER_X = 64 * CELL_PIXELS * 2;
constexpr int32_t EMPTY_CORNER_Y = 64 * CELL_PIXELS * 2;

WatchRecord watch(const std::string& gameFolder, EffectsRun effects) {
    WatchRecord record;
    HostedSession host(gameFolder);
    record.started = host.start();
    if (!record.started)
        return record;
    beginEffectsRun(effects, EMPTY_CORNER_X, EMPTY_CORNER_Y);
    for (size_t owner = 0; owner < OWNERS; ++owner)
        record.kinds[owner] = players[owner].kind;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner < OWNERS)
            ++record.unitsAtStart[unit->owner];
    for (int32_t tick = 0; tick < TICKS && host.running(); ++tick) {
        stepEffectsRun(effects);
        host.frame();
        record.trail.addTick();
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
            if (unit->owner < OWNERS && unit->isAlive() && onGroupAttack(*unit))
                record.groupAttacked[unit->owner] = true;
            record.watcherEverHadUnits = record.watcherEverHadUnits || unit->owner == WATCHER;
        }
    }
    host.end();
    return record;
}

using DemoWatcher = FolderBattle<writeDemoWatcherFolder, watch>;

TEST_F(DemoWatcher, TwoComputerArmiesFightWhileTheLocalPlayerWatchesTheSameWayTwice) {
    const WatchRecord first = play(EffectsRun::PLAIN);
    ASSERT_TRUE(first.started) << log();
    const WatchRecord second = play(EffectsRun::DISTURBED);
    ASSERT_TRUE(second.started) << log();
    expectSameTrail(first.trail, second.trail);

    // The watcher is the local human without units; both armies are computer players.
    EXPECT_EQ(first.kinds[WATCHER], static_cast<uint32_t>(PLAYER_HUMAN));
    EXPECT_EQ(first.kinds[NORTH], static_cast<uint32_t>(PLAYER_COMPUTER));
    EXPECT_EQ(first.kinds[SOUTH], static_cast<uint32_t>(PLAYER_COMPUTER));
    EXPECT_EQ(first.unitsAtStart[WATCHER], 0);
    EXPECT_FALSE(first.watcherEverHadUnits);
    EXPECT_GT(first.unitsAtStart[NORTH], 0);
    EXPECT_GT(first.unitsAtStart[SOUTH], 0);
    // With nobody giving orders, both armies' groups attacked.
    EXPECT_TRUE(first.groupAttacked[NORTH]);
    EXPECT_TRUE(first.groupAttacked[SOUTH]);
}

} // namespace
