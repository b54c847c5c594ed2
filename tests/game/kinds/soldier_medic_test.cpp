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
    // The global player tables are saved before they are changed. Owner 2 then gets the local
    // player's side and side bit, and both get the friend mask 1 | 4 = 5. The tables have to
    // agree, or the ally would count as a friend in one check and a stranger in another.
    MedicWorld() {
        std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), savedFriends_);
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), savedSideBits_);
        savedAllySide_ = players[ALLY].side;
        players[ALLY].side = players[OWN].side;
        playerSideBit[ALLY] = playerSideBit[OWN];
        playerFriendMask[OWN] = (1u << OWN) | (1u << ALLY);
        playerFriendMask[ALLY] = playerFriendMask[OWN];
        // EXPECT is used because gtest's ASSERT macros contain a return and can't be used in a
        // constructor.
        EXPECT_TRUE(loadMinesDesc());
    }
    // The tables and the mines are global and outlive the fixture, so they are put back here;
    // otherwise the alliance would leak into later tests.
    ~MedicWorld() override {
        resetMines();
        std::copy(std::begin(savedFriends_), std::end(savedFriends_), playerFriendMask);
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), playerSideBit);
        players[ALLY].side = savedAllySide_;
    }

    uint8_t ownSide() const { return playerSideBit[OWN]; }
    // The clearing order taken up as the order driver does when it is the next in the queue.
    static void startClearing(SoldierUnit& soldier) {
        soldier.order = ORDER_GET_MINE;
        // A failed ASSERT leaves this helper but not the calling test, which goes on and fails at
        // its own checks.
        ASSERT_TRUE(soldier.startGetMine());
    }
    // Looks at the mine itself, whichever kind it is and whether or not a side knows of it.
    static bool mineAt(MapCell c) { return (mapGrid.cellFlags[cellIndex(c.x, c.y)] & CELL_MINE) != 0; }

  private:
    uint16_t savedFriends_[PLAYER_COUNT] = {};
    uint8_t savedSideBits_[PLAYER_COUNT] = {};
    uint8_t savedAllySide_ = 0;
};

using MedicTest = MedicWorld;

// Asks canDoAction about several patients with and without medicine. The stock counts even when no
// patient is given, and an unhurt soldier of the own side gets the answer 1 instead of a plain
// refusal.
TEST_F(MedicTest, TheHealTestWantsMedicineAndAWoundedSoldierOfTheAlliance) {
    SoldierUnit& medic = makeSoldier(SoldierType::MEDIC, OWN, {6, 6});
    Unit& own = makeSoldier(SoldierType::RIFLEMAN, OWN, {8, 6}, 0, 0, NOT_SELF_HEALING);
    Unit& healthy = makeSoldier(SoldierType::RIFLEMAN, OWN, {8, 7});
    Unit& ally = makeSoldier(SoldierType::RIFLEMAN, ALLY, {8, 8}, 0, 0, NOT_SELF_HEALING);
    Unit& enemy = makeSoldier(SoldierType::RIFLEMAN, ENEMY, {7, 8}, 0, 0, NOT_SELF_HEALING);
    Unit& crate = makeCrate(OWN, {5, 8});
    // The crate is damaged on purpose, so that its refusal rests on its not being a soldier and
    // not on its being whole.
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
        // The listed action depends on the medicine alone, so it is the same for each patient in
        // the table.
        EXPECT_EQ(actions.has(24), c.medicine != 0);
    }
}

// Runs the same scene with an empty and a full stock and gives no order, so any healing comes from
// the medic's own search.
TEST_F(MedicTest, WithoutMedicineNobodyIsSearchedForOrHealed) {
    struct Case {
        const char* name;
        uint16_t medicine;
        bool healed;
    };
    for (const Case& c : {Case{"no medicine", 0, false}, Case{"medicine", sw::MEDICINE, true}}) {
        SCOPED_TRACE(c.name);
        SoldierUnit& medic = makeSoldier(SoldierType::MEDIC, OWN, {6, 6});
        medic.ammo2 = c.medicine;
        Unit& wounded = makeSoldier(SoldierType::RIFLEMAN, OWN, {8, 6}, 0, 0, NOT_SELF_HEALING);
        EXPECT_EQ(medic.canDoAction(ACTION_HEAL, 0, 0, &wounded),
                  c.healed ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE);
        runTicks(HEAL_TICKS);
        // NOT_SELF_HEALING keeps the patient from recovering while idle, so an unchanged value
        // proves that nobody treated him.
        EXPECT_EQ(wounded.health, c.healed ? sw::HEALTH : NOT_SELF_HEALING);
        if (!c.healed) {
            EXPECT_EQ(medic.target, nullptr);
            EXPECT_EQ(medic.ammo2, 0);
        } else {
            // Asks only that some medicine was used; the exact price of a healing is checked in
            // the test with the ally.
            EXPECT_LT(medic.ammo2, sw::MEDICINE);
        }
        deleteUnit(medic, true);
        deleteUnit(wounded, true);
        runTicks(1);
    }
}

// The search and the order follow different rules: an ally passes the order test, yet the medic
// leaves him alone until he is told to heal him.
TEST_F(MedicTest, AlliedWoundedPassTheOrderTestButOnlyTheOwnSideIsSearchedFor) {
    SoldierUnit& medic = makeSoldier(SoldierType::MEDIC, OWN, {6, 6});
    Unit& ally = makeSoldier(SoldierType::RIFLEMAN, ALLY, {8, 6}, 0, 0, NOT_SELF_HEALING);
    Unit& enemy = makeSoldier(SoldierType::RIFLEMAN, ENEMY, {16, 10}, 0, 0, NOT_SELF_HEALING);
    // The enemy holds his fire because shots during the long runs could change the health values
    // compared below.
    enemy.state |= UNIT_HOLD_FIRE;
    runTicks(1);
    EXPECT_EQ(medic.canDoAction(ACTION_HEAL, 0, 0, &ally), ACTION_POSSIBLE);
    EXPECT_EQ(medic.canDoAction(ACTION_HEAL, 0, 0, &enemy), ACTION_IMPOSSIBLE);

    runTicks(HEAL_TICKS);
    EXPECT_EQ(ally.health, NOT_SELF_HEALING);
    EXPECT_EQ(medic.ammo2, sw::MEDICINE);

    (void)medic.queueOrder(ORDER_HEAL, 0, unitHandle(&ally).value);
    runTicks(HEAL_TICKS);
    EXPECT_EQ(ally.health, sw::HEALTH);
    // A single unit of medicine takes the ally from 35 to full health, and the order then ends in
    // ORDER_STOP.
    EXPECT_EQ(medic.ammo2, sw::MEDICINE - 1);
    EXPECT_EQ(medic.order, ORDER_STOP);
}

using MineTest = MedicWorld;

// Checks the test function and the order itself for each case, so that the two can't drift apart.
// A refused order must leave the stock untouched and still end in ORDER_STOP.
TEST_F(MineTest, LayingIsRefusedOnAMinedCellAndBelowOneMineOfStock) {
    struct Case {
        const char* name;
        SoldierType type;
        uint16_t stock;
        bool mined;
        bool laid;
    };
    const Case cases[] = {
        {"sapper with stock", SoldierType::SAPPER, sw::MINE_AMMO, false, true},
        {"sapper below one mine", SoldierType::SAPPER, sw::MINE_AMMO - 1, false, false},
        {"sapper on a mined cell", SoldierType::SAPPER, sw::MINES, true, false},
        {"rifleman without mineammo", SoldierType::RIFLEMAN, sw::AMMO2, false, false},
    };
    const MapCell cell = {7, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierUnit& soldier = makeSoldier(c.type, OWN, cell);
        soldier.ammo2 = c.stock;
        if (c.mined) {
            // Laid with 0 as the side bits, so no side knows of the mine; the refusal must not
            // depend on that knowledge.
            ASSERT_TRUE(layMine(cell.x, cell.y, 0, MINE_KIND_INERT));
        }
        // Orders take map pixels, not cells: cell 7 becomes 7 * 32 = 224.
        const int32_t x = cell.x * 32;
        const int32_t y = cell.y * 32;
        EXPECT_EQ(soldier.layMineTest(x, y), c.laid ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE);
        (void)soldier.queueOrder(ORDER_LAY_MINE,
                                 packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y)), 0);
        runTicks(sw::LAY_MINE_TIME + 40);
        // The cell is mined in the end either because the order succeeded or because the mine lay
        // there from the start.
        EXPECT_EQ(mineAt(cell), c.laid || c.mined);
        EXPECT_EQ(soldier.ammo2, c.laid ? c.stock - sw::MINE_AMMO : c.stock);
        EXPECT_EQ(soldier.order, ORDER_STOP);
        deleteUnit(soldier, true);
        (void)removeMine(cell.x, cell.y, 0);
        runTicks(1);
    }
}

// Clears one mine of each kind with a fresh sapper. He stays unhurt, the mine goes into his stock,
// his side's knowledge of it is erased and his experience grows.
TEST_F(MineTest, ASapperTakesUpEveryKindOfMineIntoItsStockAndLearns) {
    constexpr uint16_t EXPERIENCE = 4000; // a sapper this skilled always passes over mines
    const MapCell cell = {7, 7};
    const MapCell mine = {8, 7};
    for (const int32_t kind :
         {MINE_KIND_ANTI_VEHICLE, MINE_KIND_TIMED, MINE_KIND_ANTI_ALL, MINE_KIND_INERT}) {
        SCOPED_TRACE(kind);
        SoldierUnit& sapper = makeSoldier(SoldierType::SAPPER, OWN, cell, 1);
        sapper.experience = EXPERIENCE;
        // Starting from an empty stock, the final amount comes from the mine alone.
        sapper.ammo2 = 0;
        ASSERT_TRUE(layMine(mine.x, mine.y, ownSide(), kind));
        startClearing(sapper);
        runTicks(4 * sw::GET_MINE_TIME);
        EXPECT_FALSE(mineAt(mine));
        EXPECT_EQ(sapper.health, sw::HEALTH);
        // The side knows the cell is clear now.
        EXPECT_EQ(mapGrid.cellFlags[cellIndex(mine.x, mine.y)] &
                      (uint32_t{ownSide()} << CELL_MINE_KNOWN_SHIFT),
                  0u);
        EXPECT_EQ(sapper.ammo2, sw::MINE_AMMO);
        // He gains 5 percent of what he lacks to 32767: (32767 - 4000) * 5 / 100 = 1438 in whole
        // numbers, which makes 5438.
        EXPECT_EQ(sapper.experience, EXPERIENCE + (32767 - EXPERIENCE) * 5 / 100);
        EXPECT_EQ(sapper.order, ORDER_STOP);
        deleteUnit(sapper, true);
        runTicks(1);
    }
}

// For a soldier who isn't a sapper the kind of mine decides the outcome: the walkers' mine
// explodes, the vehicles' mine is removed. Both leave the cell free, so the soldier's health tells
// the cases apart.
TEST_F(MineTest, ARiflemanSetsOffAWalkersMineAndKeepsHisGrenadesForOthers) {
    struct Case {
        const char* name;
        int32_t kind;
        bool goesOff;
    };
    const MapCell cell = {7, 7};
    const MapCell mine = {8, 7};
    for (const Case& c : {Case{"walkers' mine", MINE_KIND_ANTI_ALL, true},
                          Case{"vehicles' mine", MINE_KIND_ANTI_VEHICLE, false}}) {
        SCOPED_TRACE(c.name);
        SoldierUnit& rifleman = makeSoldier(SoldierType::RIFLEMAN, OWN, cell, 1);
        rifleman.ammo2 = 1;
        ASSERT_TRUE(layMine(mine.x, mine.y, ownSide(), c.kind));
        // The handle is taken while he is certainly alive. The blast may delete him, after which
        // the reference must not be used and only the handle can tell.
        const UnitHandle handle = unitHandle(&rifleman);
        startClearing(rifleman);
        runTicks(4 * sw::GET_MINE_TIME);
        EXPECT_FALSE(mineAt(mine));
        Unit* alive = unitByHandle(handle);
        if (c.goesOff) {
            // The order of the two conditions matters: the health is read only when the handle
            // still finds him.
            EXPECT_TRUE(alive == nullptr || rifleman.health < sw::HEALTH);
        } else {
            ASSERT_EQ(alive, &rifleman);
            EXPECT_EQ(rifleman.health, sw::HEALTH);
            // His grenades are no stock of mines: the mine he took up is gone, not carried.
            EXPECT_EQ(rifleman.ammo2, 1);
            EXPECT_EQ(rifleman.experience, 0);
        }
        if (alive != nullptr)
            deleteUnit(rifleman, true);
        runTicks(1);
    }
}

// The search looks along the eight straight and diagonal directions, up to two cells out. From (9,
// 6) it finds (11, 4), but neither (11, 7), which lies between two directions, nor (12, 6), which
// is three steps away.
TEST_F(MineTest, ClearingEndsWhereNoKnownMineLiesWithinTwoStepsOfTheSearchCentre) {
    struct Case {
        const char* name;
        MapCell mine; // relative to the soldier's cell
        bool known;
        bool taken;
    };
    const Case cases[] = {
        {"two steps along a diagonal", {2, -2}, true, true},
        {"off the eight rays", {2, 1}, true, false},
        {"three steps away", {3, 0}, true, false},
        {"unknown to the side", {1, 0}, false, true}, // the soldier learns of it on its first look
    };
    const MapCell cell = {9, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierUnit& soldier = makeSoldier(SoldierType::SAPPER, OWN, cell);
        soldier.experience = 4000;
        soldier.ammo2 = 0;
        const MapCell mine = {cell.x + c.mine.x, cell.y + c.mine.y};
        ASSERT_TRUE(layMine(mine.x, mine.y, c.known ? ownSide() : 0, MINE_KIND_ANTI_VEHICLE));
        startClearing(soldier);
        runTicks(6 * sw::GET_MINE_TIME);
        EXPECT_EQ(soldier.order, ORDER_STOP);
        // Checks both outcomes: a mine outside the search stays where it is while the order still
        // ends.
        EXPECT_EQ(mineAt(mine), !c.taken);
        EXPECT_EQ(soldier.ammo2, c.taken ? sw::MINE_AMMO : 0);
        deleteUnit(soldier, true);
        (void)removeMine(mine.x, mine.y, 0);
        runTicks(1);
    }
}

// Each unit of stock adds 10 to the clearing time: 400 adds 4000 and 3270 adds 32700. From there
// the sum is held at 32767, so a stock of 65535, which would add 655350, can't wrap round to a
// short or negative time.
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
        // Read straight after the start with no tick run in between, so the timer still has its
        // full value.
        EXPECT_EQ(soldier.fireTimer.timer, c.timer);
        deleteUnit(soldier, true);
    }
}

} // namespace
