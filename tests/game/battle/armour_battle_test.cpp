// Two armoured platoons, one vehicle of every armoured kind a side, meet on an open field written by
// the mission tools, in a session hosted as the host runs it. They start out of each other's sight and
// reach; a group command moves the local player's platoon toward the computer's, which finds its
// targets by its own scan. They aim, fire, burn and die, and the wrecks stay where they fell. Two
// battles agree on the world digest after every tick, although the effects generator runs differently
// in the second and the second is never drawn: its camera looks at an empty corner of the field.
#include "game/flow/net.h"
#include "game/units/unit.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_types.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/battle_units.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/recorded_trail.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/mission/entry_point_files.h"
#include "tools/mission/map_files.h"
#include "tools/mission/unit_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t COMMAND_MOVE = 0x4009;

// The local player's move is ordered once both worlds have run some ticks in which nothing was fired.
constexpr int32_t COMMAND_TICK = 40;
// A battle not decided by then has failed; both runs stop at the same tick when they agree.
constexpr int32_t TICK_LIMIT = 4000;

constexpr size_t SIDES = 2;

bool isArmour(const Unit& unit) {
    for (const ArmourCrew& vehicle : PLATOON)
        if (std::strcmp(unit.desc->name, vehicle.kind) == 0)
            return true;
    return false;
}

// A vehicle is tracked by its object: a vehicle that loses its crew or dies changes its owner, and
// with it its id, but stays in the unit list.
struct VehicleStart {
    const Unit* unit;
    uint32_t owner;
    uint16_t health;
    uint16_t ammo1;
    uint16_t ammo2;
};

std::vector<VehicleStart> armourAtStart() {
    std::vector<VehicleStart> vehicles;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isArmour(*unit) && unit->owner < SIDES)
            vehicles.push_back({unit, unit->owner, unit->health, unit->ammo1, unit->ammo2});
    return vehicles;
}

bool anyFired(const std::vector<VehicleStart>& vehicles) {
    for (const VehicleStart& vehicle : vehicles) {
        const Unit* unit = listedUnit(vehicle.unit);
        if (unit != nullptr && (unit->ammo1 < vehicle.ammo1 || unit->ammo2 < vehicle.ammo2))
            return true;
    }
    return false;
}

void selectUnits(const std::vector<uint16_t>& ids) {
    uint8_t mask[SELECTION_MASK_BYTES] = {};
    for (uint16_t id : ids) {
        const uint32_t number = id % UNIT_IDS_PER_OWNER;
        mask[number >> 3] = static_cast<uint8_t>(mask[number >> 3] | 1u << (number & 7));
    }
    applySelection(Net::localPlayer, mask);
}

// What a vehicle became by the end of a battle.
struct VehicleEnd {
    uint32_t owner = 0;
    bool inList = false;
    bool alive = false;
    bool burned = false; // was seen between 0 and a quarter of its health
    bool fired = false;  // spent ammunition
    int32_t cellX = -1, cellY = -1;
};

struct BattleRecord {
    bool started = false;
    DigestTrail trail;
    int32_t ticks = 0;
    bool firedBeforeCommand = false;
    std::vector<uint16_t> groupIds;
    std::vector<VehicleEnd> vehicles;
    size_t unitSpriteCalls = 0;
};

// The field's far east corner in the view's screen coordinates: every vehicle stays well west of it.
constexpr int32_t EMPTY_CORNER_X = FIELD_SIZE * CELL_PIXELS;
constexpr int32_t EMPTY_CORNER_Y = FIELD_SIZE * CELL_PIXELS;

BattleRecord playBattle(const std::string& gameFolder, EffectsRun effects) {
    BattleRecord record;
    HostedSession host(gameFolder);
    record.started = host.start();
    if (!record.started)
        return record;
    beginEffectsRun(effects, EMPTY_CORNER_X, EMPTY_CORNER_Y);

    const std::vector<VehicleStart> start = armourAtStart();
    std::vector<bool> burned(start.size(), false);
    for (const VehicleStart& vehicle : start)
        if (vehicle.owner == Net::localPlayer)
            record.groupIds.push_back(vehicle.unit->id);

    while (record.ticks < TICK_LIMIT && host.running()) {
        if (record.ticks == COMMAND_TICK) {
            record.firedBeforeCommand = anyFired(start);
            selectUnits(record.groupIds);
            (void)runGroupCommand(Net::localPlayer, COMMAND_MOVE, pixelOfCell(FIRST_COLUMN + 4),
                                  pixelOfCell(MEETING_ROW), UNIT_ID_NONE, 0);
        }
        stepEffectsRun(effects);
        host.frame();
        ++record.ticks;
        record.trail.addTick();
        for (size_t i = 0; i < start.size(); ++i) {
            Unit* unit = listedUnit(start[i].unit);
            if (unit != nullptr && unit->isAlive() && unit->health > 0 &&
                unit->health < unit->desc->health / 4)
                burned[i] = true;
        }
        const std::array<int32_t, SIDES> fighting = fightingBySide<SIDES>(start);
        if (fighting[0] == 0 || fighting[1] == 0)
            break;
    }

    for (size_t i = 0; i < start.size(); ++i) {
        const VehicleStart& begin = start[i];
        Unit* unit = listedUnit(begin.unit);
        VehicleEnd end{.owner = begin.owner, .inList = unit != nullptr, .burned = burned[i]};
        if (unit != nullptr) {
            end.alive = unit->isAlive();
            end.fired = unit->ammo1 < begin.ammo1 || unit->ammo2 < begin.ammo2;
            end.cellX = unit->cellX;
            end.cellY = unit->cellY;
        }
        record.vehicles.push_back(end);
    }
    record.unitSpriteCalls = host.unitSpriteCalls();
    host.end();
    return record;
}

using ArmourBattle = FolderBattle<writeArmourFieldFolder, playBattle>;

TEST_F(ArmourBattle, PlatoonsFightToWrecksAndTwoBattlesAgreeWhateverTheEffectsAndTheDrawing) {
    const BattleRecord first = play(EffectsRun::PLAIN);
    ASSERT_TRUE(first.started) << log();
    const BattleRecord second = play(EffectsRun::DISTURBED);
    ASSERT_TRUE(second.started) << log();

    // The first battle was drawn, the second not at all.
    EXPECT_GT(first.unitSpriteCalls, 0u);
    EXPECT_EQ(second.unitSpriteCalls, 0u);

    // The same battle, tick by tick.
    EXPECT_EQ(first.groupIds, second.groupIds);
    expectSameTrail(first.trail, second.trail);
    expectRecordedTrail(first.trail.digests, 0xA12864803B61C011ull);

    // Every vehicle of both platoons was there, out of reach of the other platoon until the move.
    ASSERT_EQ(first.vehicles.size(), 2 * std::size(PLATOON));
    EXPECT_EQ(first.groupIds.size(), std::size(PLATOON));
    EXPECT_FALSE(first.firedBeforeCommand);

    // One side has no vehicle left that fights for it well inside the bound.
    EXPECT_LT(first.ticks, TICK_LIMIT);

    std::array<int32_t, SIDES> fired{}, dead{}, wrecks{};
    int32_t burned = 0;
    for (const VehicleEnd& vehicle : first.vehicles) {
        fired[vehicle.owner] += vehicle.fired ? 1 : 0;
        burned += vehicle.burned ? 1 : 0;
        if (!vehicle.inList || vehicle.alive)
            continue;
        ++dead[vehicle.owner];
        // A dead vehicle stays on the map as a wreck where it fell.
        if (vehicle.cellX >= 0 && vehicle.cellX < FIELD_SIZE && vehicle.cellY >= 0 &&
            vehicle.cellY < FIELD_SIZE)
            ++wrecks[vehicle.owner];
    }
    for (size_t side = 0; side < SIDES; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        EXPECT_GT(fired[side], 0) << "after " << first.ticks << " ticks";
        EXPECT_GT(dead[side], 0) << "after " << first.ticks << " ticks";
        EXPECT_EQ(wrecks[side], dead[side]);
    }
    // Every vehicle is still in the unit list: the dead ones as wrecks.
    for (const VehicleEnd& vehicle : first.vehicles)
        EXPECT_TRUE(vehicle.inList);
    // Some vehicle was badly enough hit to burn before it died or was finished off.
    EXPECT_GT(burned, 0);
}

} // namespace
