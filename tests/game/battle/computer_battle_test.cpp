// The computer player's battle: on a field of its own, the computer's armour wanders in its zone and
// attacks what its units report, its squad garrisons the farmhouse beside it, and a passive side that
// never gives an order is beaten. Two battles agree on the world digest after every tick, whatever the
// effects and the drawing; saved in the middle and loaded in a fresh session, the battle goes on as
// the unsaved one did.
#include "game/kinds/houses/house_unit.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/battle_units.h"
#include "tests/game/battle/computer_field.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/saved_battle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A battle not decided by then has failed.
constexpr int32_t TICK_LIMIT = 8000;
// The save is asked before this tick, and the battle is compared for this many ticks after it.
constexpr int32_t SAVE_TICK = 2000;
constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "COMPUTER.kss";

constexpr size_t SIDES = 2;

// A unit of a side, tracked by its object. A soldier inside a house has left the unit list: he fights
// for the house, which is watched apart.
struct Fighter {
    const Unit* unit;
    uint32_t owner;
};

std::vector<Fighter> fightersAtStart() {
    std::vector<Fighter> fighters;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if ((unit->owner == PASSIVE_OWNER || unit->owner == COMPUTER_OWNER) && unit->isAlive() &&
            dynamic_cast<HouseUnit*>(unit) == nullptr)
            fighters.push_back({unit, unit->owner});
    return fighters;
}

HouseUnit* farmhouse() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (auto* house = dynamic_cast<HouseUnit*>(unit))
            return house;
    return nullptr;
}

struct BattleRecord {
    bool started = false;
    DigestTrail trail;
    int32_t ticks = 0;
    std::array<int32_t, SIDES> atStart{};
    std::array<int32_t, SIDES> atEnd{};
    int32_t garrisonedAtTick = -1; // the first tick after which the computer held the farmhouse
};

// The field's far east corner in the view's screen coordinates: every unit stays well west of it.
constexpr int32_t EMPTY_CORNER_X = FIELD_SIZE * CELL_PIXELS;
constexpr int32_t EMPTY_CORNER_Y = FIELD_SIZE * CELL_PIXELS;

BattleRecord playBattle(const std::string& gameFolder, EffectsRun effects) {
    BattleRecord record;
    HostedSession host(gameFolder);
    record.started = host.start();
    if (!record.started)
        return record;
    beginEffectsRun(effects, EMPTY_CORNER_X, EMPTY_CORNER_Y);
    const std::vector<Fighter> fighters = fightersAtStart();
    record.atStart = fightingBySide<SIDES>(fighters);
    while (record.ticks < TICK_LIMIT && host.running()) {
        stepEffectsRun(effects);
        host.frame();
        ++record.ticks;
        record.trail.addTick();
        const HouseUnit* house = farmhouse();
        if (record.garrisonedAtTick < 0 && house != nullptr && house->owner == COMPUTER_OWNER)
            record.garrisonedAtTick = record.ticks;
        record.atEnd = fightingBySide<SIDES>(fighters);
        if (record.atEnd[PASSIVE_OWNER] == 0 || record.atEnd[COMPUTER_OWNER] == 0)
            break;
    }
    host.end();
    return record;
}

using ComputerBattle = FolderBattle<writeComputerFieldFolder, playBattle>;

TEST_F(ComputerBattle, TheComputerGarrisonsItsHouseAndBeatsThePassiveSideTheSameWayTwice) {
    const BattleRecord first = play(EffectsRun::PLAIN);
    ASSERT_TRUE(first.started) << log();
    const BattleRecord second = play(EffectsRun::DISTURBED);
    ASSERT_TRUE(second.started) << log();
    expectSameTrail(first.trail, second.trail);

    EXPECT_GT(first.atStart[PASSIVE_OWNER], 0);
    EXPECT_GT(first.atStart[COMPUTER_OWNER], 0);
    // The passive side has nothing left that fights for it, the computer has, well inside the bound.
    EXPECT_LT(first.ticks, TICK_LIMIT);
    EXPECT_EQ(first.atEnd[PASSIVE_OWNER], 0) << "after " << first.ticks << " ticks";
    EXPECT_GT(first.atEnd[COMPUTER_OWNER], 0) << "after " << first.ticks << " ticks";
    // Its squad went into the farmhouse on its own.
    EXPECT_GE(first.garrisonedAtTick, 0);
}

struct SavedComputerBattle {
    bool started = false;
    SavedRun run;
};

SavedComputerBattle playAndSave(const std::string& folder) {
    SavedComputerBattle battle;
    HostedSession host(folder);
    battle.started = host.start();
    if (!battle.started)
        return battle;
    int32_t tick = 0;
    const SavePlan plan{.savegame = SAVEGAME,
                        .tickLimit = SAVE_TICK + 1,
                        .ticksAfter = TICKS_AFTER_SAVE,
                        .beforeTick = [&](std::string&) {
                            ++tick;
                            return true;
                        },
                        .moment = [&] { return tick >= SAVE_TICK; },
                        .notYet = [] { return std::string("the save tick has not come"); },
                        .atSave = [] {}};
    battle.run = playAndSaveAtMoment(host, folder, plan);
    host.end();
    return battle;
}

using ComputerSavegame = WrittenFolderTest<writeComputerFieldFolder>;

TEST_F(ComputerSavegame, SavedInTheMiddleTheComputersBattleGoesOnAsIfItHadNeverBeenSaved) {
    WorkingFolder inGame(game_.path());
    const SavedComputerBattle saved = playAndSave(game_.path());
    ASSERT_TRUE(saved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_TRUE(saved.run.failure.empty()) << saved.run.failure << "\n" << readTextFile(game_.file("battle.log"));
    ASSERT_EQ(saved.run.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));

    expectLoadedBattleGoesOnAlike(game_.path(), SAVEGAME, saved.run);
    // The battle went on after the save: the computer's units thought, moved and fought.
    EXPECT_NE(saved.run.afterSave.last(), saved.run.atSave.digest);
}

} // namespace
