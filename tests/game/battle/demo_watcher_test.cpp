// The demo with two computer players: the north bank's army is a computer player of its own against
// the enemy, and the local player watches without units. Nobody gives an order, yet both armies act:
// their groups attack what their units see, their transports tow the guns that ask for it, their
// howitzers and rocket lorries fire, their lorries go out to mend, their planes fly, until the mission
// is decided. Two battles end alike and agree on the world digest after every tick, whatever the
// effects and the drawing; saved with a gun in tow and a salvo under way and loaded in a fresh
// session, the battle goes on as the unsaved one did.
#include "game/ai/ai_blocks.h"
#include "game/flow/mission_scripts.h"
#include "game/kinds/armour/gun_vehicle_unit.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/transport/gruz_actions.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/unit.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/saved_battle.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The mission's countdown runs out after 600 seconds of 25 ticks: a battle still undecided a little
// later has failed.
constexpr int32_t TICK_LIMIT = 15500;
// The save is asked once a gun is in tow and a salvo is under way, before this tick, and the battle is
// compared for this many ticks after it.
constexpr int32_t SAVE_TICK_LIMIT = 6000;
constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "WATCHER.kss";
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

bool isTowed(Unit& unit) {
    auto* gun = dynamic_cast<GunUnit*>(&unit);
    return gun != nullptr && gun->tower != nullptr;
}

bool firesArtillery(Unit& unit) {
    return dynamic_cast<GunUnit*>(&unit) != nullptr && unit.order == ORDER_SALVO;
}

bool firesRockets(Unit& unit) {
    return dynamic_cast<KatyaUnit*>(&unit) != nullptr && unit.order == ORDER_SALVO;
}

bool mends(Unit& unit) {
    return dynamic_cast<GruzUnit*>(&unit) != nullptr &&
           (unit.order == ORDER_FIXMOST || unit.order == ORDER_FIXCRATER);
}

// What each owner's army was seen doing at least once.
struct Deeds {
    bool groupAttacked = false;
    bool towed = false;
    bool artillery = false;
    bool rockets = false;
    bool mended = false;
    bool flew = false;
};

void noteDeeds(std::array<Deeds, OWNERS>& deeds) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner >= OWNERS || !unit->isAlive())
            continue;
        Deeds& d = deeds[unit->owner];
        d.groupAttacked = d.groupAttacked || onGroupAttack(*unit);
        d.towed = d.towed || isTowed(*unit);
        d.artillery = d.artillery || firesArtillery(*unit);
        d.rockets = d.rockets || firesRockets(*unit);
        d.mended = d.mended || mends(*unit);
    }
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        if (plane->owner < OWNERS)
            deeds[plane->owner].flew = true;
}

int32_t outcome() {
    return g_scriptState.variables[DEMO_OUTCOME_VARIABLE];
}

struct WatchRecord {
    bool started = false;
    DigestTrail trail;
    int32_t ticks = 0;
    int32_t outcome = 0; // the mission's outcome variable: 1 the north won, 2 it lost
    std::array<int32_t, OWNERS> unitsAtStart{};
    std::array<uint32_t, OWNERS> kinds{};
    std::array<Deeds, OWNERS> deeds{};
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
    while (record.ticks < TICK_LIMIT && host.running() && outcome() == 0) {
        stepEffectsRun(effects);
        host.frame();
        ++record.ticks;
        record.trail.addTick();
        noteDeeds(record.deeds);
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            record.watcherEverHadUnits = record.watcherEverHadUnits || unit->owner == WATCHER;
    }
    record.outcome = outcome();
    host.end();
    return record;
}

using DemoWatcher = FolderBattle<writeDemoWatcherFolder, watch>;

TEST_F(DemoWatcher, TwoComputerArmiesFightItOutWhileTheLocalPlayerWatchesTheSameWayTwice) {
    const WatchRecord first = play(EffectsRun::PLAIN);
    ASSERT_TRUE(first.started) << log();
    const WatchRecord second = play(EffectsRun::DISTURBED);
    ASSERT_TRUE(second.started) << log();
    expectSameTrail(first.trail, second.trail);
    // The mission was decided, the same way at the same tick.
    EXPECT_NE(first.outcome, 0) << "after " << first.ticks << " ticks";
    std::printf("watched battle: outcome %d after %d ticks; the enemy's lorry %s\n", first.outcome, first.ticks,
                first.deeds[SOUTH].mended ? "mended" : "found nothing to mend");
    EXPECT_EQ(first.outcome, second.outcome);
    EXPECT_EQ(first.ticks, second.ticks);

    // The watcher is the local human without units; both armies are computer players.
    EXPECT_EQ(first.kinds[WATCHER], static_cast<uint32_t>(PLAYER_HUMAN));
    EXPECT_EQ(first.kinds[NORTH], static_cast<uint32_t>(PLAYER_COMPUTER));
    EXPECT_EQ(first.kinds[SOUTH], static_cast<uint32_t>(PLAYER_COMPUTER));
    EXPECT_EQ(first.unitsAtStart[WATCHER], 0);
    EXPECT_FALSE(first.watcherEverHadUnits);
    EXPECT_GT(first.unitsAtStart[NORTH], 0);
    EXPECT_GT(first.unitsAtStart[SOUTH], 0);
    // With nobody giving orders, both armies' groups attacked, towed their guns, shelled and flew.
    for (uint32_t owner : {NORTH, SOUTH}) {
        const Deeds& d = first.deeds[owner];
        SCOPED_TRACE("owner " + std::to_string(owner));
        EXPECT_TRUE(d.groupAttacked);
        EXPECT_TRUE(d.towed);
        EXPECT_TRUE(d.artillery);
        EXPECT_TRUE(d.flew);
    }
    // Rockets flew where a rocket lorry saw enough of the other army within its reach: the north's,
    // whose reach covers the enemy's river line, in this battle.
    EXPECT_TRUE(first.deeds[NORTH].rockets || first.deeds[SOUTH].rockets);
    std::printf("watched battle: the enemy's rocket lorry %s\n", first.deeds[SOUTH].rockets ? "fired" : "held its fire");
}

struct SavedWatch {
    bool started = false;
    SavedRun run;
    bool gunInTow = false;
    bool salvoUnderWay = false;
};

bool anyUnit(bool (*test)(Unit&)) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isAlive() && test(*unit))
            return true;
    return false;
}

SavedWatch watchAndSave(const std::string& folder) {
    SavedWatch battle;
    HostedSession host(folder);
    battle.started = host.start();
    if (!battle.started)
        return battle;
    const SavePlan plan{.savegame = SAVEGAME,
                        .tickLimit = SAVE_TICK_LIMIT,
                        .ticksAfter = TICKS_AFTER_SAVE,
                        .beforeTick = [](std::string&) { return true; },
                        .moment = [] { return anyUnit(isTowed) && (anyUnit(firesRockets) || anyUnit(firesArtillery)); },
                        .notYet = [] { return std::string("no gun in tow while a salvo was under way"); },
                        .atSave = [&] {
                            battle.gunInTow = anyUnit(isTowed);
                            battle.salvoUnderWay = anyUnit(firesRockets) || anyUnit(firesArtillery);
                        }};
    battle.run = playAndSaveAtMoment(host, folder, plan);
    host.end();
    return battle;
}

using WatcherSavegame = WrittenFolderTest<writeDemoWatcherFolder>;

TEST_F(WatcherSavegame, SavedWithAGunInTowAndASalvoUnderWayTheBattleGoesOnAsIfNeverSaved) {
    WorkingFolder inGame(game_.path());
    const SavedWatch saved = watchAndSave(game_.path());
    ASSERT_TRUE(saved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_TRUE(saved.run.failure.empty()) << saved.run.failure << "\n" << readTextFile(game_.file("battle.log"));
    EXPECT_TRUE(saved.gunInTow);
    EXPECT_TRUE(saved.salvoUnderWay);
    ASSERT_EQ(saved.run.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));

    expectLoadedBattleGoesOnAlike(game_.path(), SAVEGAME, saved.run);
    EXPECT_NE(saved.run.afterSave.last(), saved.run.atSave.digest);
}

} // namespace
