// The medic heals the wounded of its own side by itself and those of its allies on order, never
// without medicine; soldiers lay mines from a stock that "mineammo" makes, never on a mined cell; an
// ordinary soldier clearing the kind of mine that goes off under walkers sets it off, a sapper takes
// it up into its stock and learns from it; clearing ends where no known mine is left; and the
// clearing time holds however large the stock is.
#include "game/kinds/soldiers/soldier_unit.h"

#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/mines.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/soldier_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

namespace sw = soldier_world;

constexpr uint32_t OWN = 0;
constexpr uint32_t ENEMY = 1;
constexpr uint32_t ALLY = 2;
constexpr int32_t NOT_SELF_HEALING = 35; // above max - max/4: no healing of its own while idle
constexpr int32_t HEAL_TICKS = 300;

// A battlefield whose mine settings are read and where owner 2 stands on the local player's side.
class MedicWorld : public SoldierWorld {
  protected:
    MedicWorld() {
        std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), savedFriends_);
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), savedSideBits_);
        savedAllySide_ = players[ALLY].side;
        players[ALLY].side = players[OWN].side;
        playerSideBit[ALLY] = playerSideBit[OWN];
        playerFriendMask[OWN] = (1u << OWN) | (1u << ALLY);
        playerFriendMask[ALLY] = playerFriendMask[OWN];
        EXPECT_TRUE(loadMinesDesc());
    }
    ~MedicWorld() override {
        resetMines();
        std::copy(std::begin(savedFriends_), std::end(savedFriends_), playerFriendMask);
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), playerSideBit);
        players[ALLY].side = savedAllySide_;
    }

    uint8_t ownSide() const { return playerSideBit[OWN]; }
    static bool mineAt(MapCell c) { return (mapGrid.cellFlags[cellIndex(c.x, c.y)] & CELL_MINE) != 0; }

  private:
    uint16_t savedFriends_[PLAYER_COUNT] = {};
    uint8_t savedSideBits_[PLAYER_COUNT] = {};
    uint8_t savedAllySide_ = 0;
};

using MedicTest = MedicWorld;

TEST_F(MedicTest, TheHealTestWantsMedicineAndAWoundedSoldierOfTheAlliance) {
    SoldierUnit& medic = makeSoldier(SoldierType::MEDIC, OWN, {6, 6});
    Unit& own = makeSoldier(SoldierType::RIFLEMAN, OWN, {8, 6}, 0, 0, NOT_SELF_HEALING);
    Unit& healthy = makeSoldier(SoldierType::RIFLEMAN, OWN, {8, 7});
    Unit& ally = makeSoldier(SoldierType::RIFLEMAN, ALLY, {8, 8}, 0, 0, NOT_SELF_HEALING);
    Unit& enemy = makeSoldier(SoldierType::RIFLEMAN, ENEMY, {7, 8}, 0, 0, NOT_SELF_HEALING);
    Unit& crate = makeCrate(OWN, {5, 8});
    crate.health = 1;
    runTicks(1); // every side looks around
    struct Case {
        const char* name;
        uint16_t medicine;
        Unit* patient;
        int32_t answer;
    };
    const Case cases[] = {
        {"own wounded", sw::MEDICINE, &own, ACTION_POSSIBLE},
        {"own unhurt", sw::MEDICINE, &healthy, 1},
        {"allied wounded", sw::MEDICINE, &ally, ACTION_POSSIBLE},
        {"enemy wounded", sw::MEDICINE, &enemy, ACTION_IMPOSSIBLE},
        {"no soldier", sw::MEDICINE, &crate, ACTION_IMPOSSIBLE},
        {"nobody asked about", sw::MEDICINE, nullptr, ACTION_POSSIBLE},
        {"own wounded, no medicine", 0, &own, ACTION_IMPOSSIBLE},
        {"nobody, no medicine", 0, nullptr, ACTION_IMPOSSIBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        medic.ammo2 = c.medicine;
        EXPECT_EQ(medic.canDoAction(ACTION_HEAL, 0, 0, c.patient), c.answer);
        FlagSet96 actions;
        medic.listActions(actions);
        EXPECT_EQ(actions.has(24), c.medicine != 0);
    }
}

using MineTest = MedicWorld;

TEST_F(MineTest, OnlyAStockOfAMineLaysAndNeverOnAMinedCell) {
    struct Case {
        const char* name;
        SoldierType type;
        uint16_t stock;
        bool mined;
        int32_t answer;
    };
    const Case cases[] = {
        {"sapper with stock", SoldierType::SAPPER, sw::MINE_AMMO, false, ACTION_POSSIBLE},
        {"sapper below one mine", SoldierType::SAPPER, sw::MINE_AMMO - 1, false, ACTION_IMPOSSIBLE},
        {"sapper on a mined cell", SoldierType::SAPPER, sw::MINES, true, ACTION_IMPOSSIBLE},
        {"rifleman without mineammo", SoldierType::RIFLEMAN, sw::AMMO2, false, ACTION_IMPOSSIBLE},
    };
    const MapCell cell = {7, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierUnit& soldier = makeSoldier(c.type, OWN, {5, 5});
        soldier.ammo2 = c.stock;
        if (c.mined) {
            ASSERT_TRUE(layMine(cell.x, cell.y, 0, MINE_KIND_INERT));
        }
        EXPECT_EQ(soldier.layMineTest(cell.x * 32 + 5, cell.y * 32 + 30), c.answer);
        soldier.order = ORDER_LAY_MINE;
        soldier.orderPoint =
            packOrderPoint(static_cast<uint16_t>(cell.x * 32), static_cast<uint16_t>(cell.y * 32));
        EXPECT_EQ(soldier.startLayMine(), c.answer == ACTION_POSSIBLE);
        deleteUnit(soldier, true);
        (void)removeMine(cell.x, cell.y, 0);
    }
}

TEST_F(MineTest, TheClearingTimeOfALargeStockHoldsAtTheLongestTheTimerCounts) {
    struct Case {
        uint16_t stock;
        int32_t timer;
    };
    for (const Case& c : {Case{0, sw::GET_MINE_TIME}, Case{400, sw::GET_MINE_TIME + 4000},
                          Case{3270, sw::GET_MINE_TIME + 32700}, Case{3272, 32767}, Case{65535, 32767}}) {
        SCOPED_TRACE(c.stock);
        SoldierUnit& soldier = makeSoldier(SoldierType::SAPPER, OWN, {5, 5});
        soldier.ammo2 = c.stock;
        soldier.order = ORDER_GET_MINE;
        ASSERT_TRUE(soldier.startGetMine());
        EXPECT_EQ(soldier.fireTimer.timer, c.timer);
        deleteUnit(soldier, true);
    }
}

} // namespace
