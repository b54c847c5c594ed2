// A battle whose terrain has changed, saved in the middle and loaded in a fresh session, goes on as if
// it had never been saved. On the terrain field a tank shells the bridge until it is damaged, a column
// of four armoured kinds marches along the north bank as one group, at its slowest member's speed, and
// the timed mines of the south bank count down. At tick 400 the tank is given more shells to fire at
// the bridge and the local player saves; the savegame is written after the world update of the turn
// that runs the command, when all of it is under way. The battle plays on for 1,000 ticks, in which
// the mines go off and the bridge takes the rest of its shells. A second session splits the savegame
// as the host does before a load, starts from it, and plays 1,000 ticks: it starts with the three in
// the state they were saved in, and its world equals the first battle's at the tick the savegame was
// written and after every tick that follows.
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/units/march_group.h"
#include "game/units/order_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_group.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_most.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/mines.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/saved_battle.h"
#include "tests/game/battle/terrain_field.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint16_t COMMAND_MARCH = 0x402C;
constexpr int32_t MARCH_TICK = 20;
constexpr int32_t FIRST_SHELL_TICK = 20;
// The tank waits this long after each shell for it to land before it fires the next.
constexpr int32_t SHELL_SETTLE_TICKS = 40;
constexpr int32_t SAVE_TICK = 400;
// The shells queued for the tank as the save is asked for, fired after it.
constexpr int32_t SHELLS_AFTER_SAVE = 3;
// The save command's turn has long run by then.
constexpr int32_t SAVE_LIMIT_TICK = SAVE_TICK + 100;
constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "TERRAIN.kss";

// The field's changing terrain at one moment.
struct TerrainState {
    int32_t timedMinesCounting = 0; // timed mines listed with a countdown above 0
    int32_t minedCells = 0;         // of the field's timed mine cells, those that still hold a mine
    bool bridgeDamaged = false;
    int32_t bridgeStage = 0;
    int32_t marchGroups = 0;
    int32_t marchGroupReferences = 0; // summed over the groups
    int32_t marchers = 0;             // units in a march group
};

TerrainState terrainState() {
    TerrainState state;
    for (int32_t i = mineList.first; i < mineList.end; ++i)
        if (!mineList.entries[i].isFree() && mineList.entries[i].countdown > 0)
            ++state.timedMinesCounting;
    for (const TerrainCell& mine : TERRAIN_TIMED_MINES)
        if ((mapGrid.cellFlags[cellIndex(mine.x, mine.y)] & CELL_MINE) != 0)
            ++state.minedCells;
    state.bridgeDamaged = isBridgeDamagedAt(TERRAIN_BRIDGE_AIM.x, TERRAIN_BRIDGE_AIM.y);
    state.bridgeStage = bridgeLand().bridges[0].stage;
    for (const MarchGroup* group = marchGroupList(); group != nullptr; group = group->next) {
        ++state.marchGroups;
        state.marchGroupReferences += group->references;
    }
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->marchGroup != nullptr)
            ++state.marchers;
    return state;
}

bool isColumnKind(const Unit& unit) {
    for (const char* kind : TERRAIN_COLUMN)
        if (std::strcmp(unit.desc->name, kind) == 0)
            return true;
    return false;
}

// The local player's tank by the bridge; null when the mission did not bring it.
Unit* findShooter() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == Net::localPlayer && std::strcmp(unit->desc->name, "tank") == 0)
            return unit;
    return nullptr;
}

// Selects the local player's column and gives it the march command; the number of units selected.
int32_t marchColumn() {
    uint8_t mask[SELECTION_MASK_BYTES] = {};
    int32_t selected = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner != Net::localPlayer || !isColumnKind(*unit))
            continue;
        const uint32_t number = unit->id % UNIT_IDS_PER_OWNER;
        mask[number >> 3] = static_cast<uint8_t>(mask[number >> 3] | 1u << (number & 7));
        ++selected;
    }
    applySelection(Net::localPlayer, mask);
    (void)runGroupCommand(Net::localPlayer, COMMAND_MARCH, pixelOfCell(TERRAIN_MARCH_GOAL.x),
                          pixelOfCell(TERRAIN_MARCH_GOAL.y), UNIT_ID_NONE, 0);
    return selected;
}

// The tank fires one shell at a time at the bridge until the bridge is damaged, each after the one
// before has landed.
class Shelling {
  public:
    explicit Shelling(Unit& shooter) : shooter_(shooter) {}

    void beforeTick(int32_t tick) {
        if (tick < FIRST_SHELL_TICK || isBridgeDamagedAt(TERRAIN_BRIDGE_AIM.x, TERRAIN_BRIDGE_AIM.y))
            return;
        if (shooter_.order != ORDER_STOP || shooter_.orderQueue != ORDER_NODE_NONE) {
            settledFrom_ = tick;
            return;
        }
        if (tick - settledFrom_ < SHELL_SETTLE_TICKS)
            return;
        (void)shooter_.queueOrderAt(ORDER_ATTACK_GROUND,
                                    static_cast<uint16_t>(pixelOfCell(TERRAIN_BRIDGE_AIM.x)),
                                    static_cast<uint16_t>(pixelOfCell(TERRAIN_BRIDGE_AIM.y)), nullptr);
        ++shells;
        settledFrom_ = tick;
    }

    // Shells queued one after another, which the tank fires whatever happens meanwhile.
    void queueShells(int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            (void)shooter_.queueOrderAt(ORDER_ATTACK_GROUND,
                                        static_cast<uint16_t>(pixelOfCell(TERRAIN_BRIDGE_AIM.x)),
                                        static_cast<uint16_t>(pixelOfCell(TERRAIN_BRIDGE_AIM.y)), nullptr);
    }

    int32_t shells = 0;

  private:
    Unit& shooter_;
    int32_t settledFrom_ = FIRST_SHELL_TICK - SHELL_SETTLE_TICKS;
};

struct SavedBattle {
    bool started = false;
    bool foundShooter = false;
    int32_t columnSize = 0;
    int32_t shells = 0;
    int32_t saveTick = -1; // the tick after whose world update the savegame was written
    WorldSnapshot atSave;
    TerrainState stateAtSave;
    TerrainState stateAtEnd;
    DigestTrail afterSave;
};

// Plays the battle, saving it at SAVE_TICK; nothing but the world acts once the save is asked for.
SavedBattle playAndSave(const std::string& folder) {
    SavedBattle battle;
    HostedSession host(folder);
    battle.started = host.start();
    if (!battle.started)
        return battle;
    Unit* shooter = findShooter();
    battle.foundShooter = shooter != nullptr;
    if (shooter == nullptr) {
        host.end();
        return battle;
    }
    Shelling shelling(*shooter);
    bool saveAsked = false;
    for (int32_t tick = 0; host.running() && tick < SAVE_LIMIT_TICK + TICKS_AFTER_SAVE; ++tick) {
        if (tick == MARCH_TICK)
            battle.columnSize = marchColumn();
        if (!saveAsked)
            shelling.beforeTick(tick);
        if (tick == SAVE_TICK) {
            shelling.queueShells(SHELLS_AFTER_SAVE);
            saveAsked = CommandQueue::pushSaveGame(SAVEGAME) != 0;
        }
        host.frame();
        if (battle.saveTick < 0 && std::filesystem::exists(folder + "/" + SAVEGAME)) {
            battle.saveTick = tick;
            battle.atSave = WorldSnapshot::take();
            battle.stateAtSave = terrainState();
            continue;
        }
        if (battle.saveTick < 0 && tick >= SAVE_LIMIT_TICK)
            break;
        if (battle.saveTick >= 0) {
            battle.afterSave.addTick();
            if (static_cast<int32_t>(battle.afterSave.digests.size()) == TICKS_AFTER_SAVE)
                break;
        }
    }
    battle.shells = shelling.shells;
    battle.stateAtEnd = terrainState();
    host.end();
    return battle;
}

using SavegameTerrain = WrittenFolderTest<writeTerrainFieldFolder>;

TEST_F(SavegameTerrain, ALoadedBattleKeepsItsTimedMinesDamagedBridgeAndMarchGroup) {
    WorkingFolder inGame(game_.path());
    const SavedBattle saved = playAndSave(game_.path());
    ASSERT_TRUE(saved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_TRUE(saved.foundShooter);
    ASSERT_EQ(saved.columnSize, static_cast<int32_t>(std::size(TERRAIN_COLUMN)));
    ASSERT_GE(saved.saveTick, SAVE_TICK) << "no savegame was written\n"
                                         << readTextFile(game_.file("battle.log"));
    ASSERT_EQ(saved.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));

    // When it was saved, the battle had all three under way: every timed mine counting, the bridge
    // damaged by the tank's shells, the column marching in one group.
    const TerrainState& atSave = saved.stateAtSave;
    const auto mines = static_cast<int32_t>(std::size(TERRAIN_TIMED_MINES));
    EXPECT_EQ(atSave.timedMinesCounting, mines);
    EXPECT_EQ(atSave.minedCells, mines);
    EXPECT_TRUE(atSave.bridgeDamaged) << saved.shells << " shells fired";
    EXPECT_EQ(atSave.marchGroups, 1);
    EXPECT_EQ(atSave.marchers, saved.columnSize);
    EXPECT_EQ(atSave.marchGroupReferences, saved.columnSize);
    // In the ticks after the save the mines went off.
    EXPECT_EQ(saved.stateAtEnd.timedMinesCounting, 0);
    EXPECT_EQ(saved.stateAtEnd.minedCells, 0);
    // And the bridge took more damage: the queued shells were fired after the save.
    EXPECT_GT(saved.stateAtEnd.bridgeStage, atSave.bridgeStage);

    TerrainState atLoad;
    const LoadedBattle loaded = loadAndPlaySavegame(game_.path(), SAVEGAME, TICKS_AFTER_SAVE, "loaded.log",
                                                    [&] { atLoad = terrainState(); });
    ASSERT_TRUE(loaded.started) << readTextFile(game_.file("loaded.log"));
    EXPECT_EQ(atLoad.timedMinesCounting, atSave.timedMinesCounting);
    EXPECT_EQ(atLoad.minedCells, atSave.minedCells);
    EXPECT_TRUE(atLoad.bridgeDamaged);
    EXPECT_EQ(atLoad.bridgeStage, atSave.bridgeStage);
    EXPECT_EQ(atLoad.marchGroups, atSave.marchGroups);
    EXPECT_EQ(atLoad.marchGroupReferences, atSave.marchGroupReferences);
    EXPECT_EQ(atLoad.marchers, atSave.marchers);
    expectSameWorld(saved.atSave, loaded.atStart);
    expectSameTrail(saved.afterSave, loaded.trail);
}

} // namespace
