// A soldier's orders and fighting: which enemy it picks and with which weapon, when it counter-attacks,
// how it takes cover, fetches supplies and goes into a unit, and what it answers the interface.
#include "tests/game/kinds/soldier_world.h"

#include "game/units/move_goal.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

namespace sw = soldier_world;

namespace {
// A seenBy mask with its four low bits set, so that side 0, the side of owner 0, is among them;
// clearing the whole mask makes a unit unseen again.
constexpr uint32_t ALL_SIDES_SEE = 0xF;

// The hit type of a weapon's shots.
int32_t hitTypeOf(const UnitDescShot& weapon) {
    // A weapon whose shot is not a ShotDesc gives -1, which makeImmune refuses before it can serve
    // as an index.
    const ShotDesc* shot = asShotDesc(weapon.shot);
    return shot != nullptr ? shot->hitId : -1;
}

// A description that the shots of one hit type cannot hurt.
void makeImmune(UnitDesc& d, int32_t hitType) {
    // The check stands before the indexing, so a hit type of -1 never reaches the tables. A
    // failure leaves only this helper, and the calling test goes on.
    ASSERT_GE(hitType, 0);
    // Only the entries of this one hit type are zeroed, in both tables; other hits work on the
    // unit as before. The description is shared, so the change reaches each soldier made from it.
    for (ValuePair& entry : d.armor[hitType])
        entry = {0, 0};
    for (ValuePair& entry : d.protection[hitType])
        entry = {0, 0};
}

// Order points are compared as packed cell coordinates, not as pixels.
uint32_t cellPoint(MapCell c) {
    return packOrderPoint(static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
}
} // namespace

// The constructors are inherited so that fixtures further down can hand over map rows of their
// own; tests that use this class directly get the default open map.
class SoldierOrders : public SoldierWorld {
  protected:
    using SoldierWorld::SoldierWorld;

    // An enemy of owner 1 that owner 0's side sees.
    SoldierUnit& makeSeenEnemy(SoldierType type, MapCell c, int32_t quarter = 0) {
        SoldierUnit& enemy = makeSoldier(type, 1, c, quarter);
        // Written by hand, so the tests do not depend on what owner 0's soldiers can really see
        // from where they stand.
        enemy.seenBy = ALL_SIDES_SEE;
        return enemy;
    }
};

// ---- target choice ----

TEST_F(SoldierOrders, BothWeaponsEmptyChooseNoTarget) {
    // The two stand 64 pixels apart, inside the rifle's range of 160 and between the grenades'
    // dead zone of 32 and range of 96. Distance therefore cannot be the reason for the refusal.
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    makeSeenEnemy(SoldierType::RIFLEMAN, TextMap::at(4, 2));
    s.ammo1 = 0;
    s.ammo2 = 0;
    EXPECT_FALSE(s.chooseTarget(128));
    EXPECT_EQ(s.target, nullptr);
    // With ammunition the same enemy is chosen.
    s.ammo1 = sw::AMMO1;
    // The first call may have left a wait behind; zero makes the next call scan at once.
    s.scanCountdown = 0;
    EXPECT_TRUE(s.chooseTarget(128));
    EXPECT_NE(s.target, nullptr);
}

TEST_F(SoldierOrders, GrenadesAloneAreThrownOnlyAtTargetsTheyHurt) {
    // Read from the rifleman's own grenades, so the immunity follows if the fixture gives them
    // another shot.
    const int32_t fragHit = hitTypeOf(desc(SoldierType::RIFLEMAN).weapon2);
    makeImmune(desc(SoldierType::RECRUIT), fragHit);
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    s.ammo1 = 0;
    // The immune enemy is nearer, both within the grenades' reach.
    SoldierUnit& immune = makeSeenEnemy(SoldierType::RECRUIT, TextMap::at(4, 2));
    EXPECT_FALSE(s.chooseTarget(128));
    EXPECT_EQ(s.target, nullptr);

    // Three cells are 96 pixels, exactly the grenades' range, so the limit itself still counts as
    // in reach. The immune recruit stays where it is at 64 pixels, and a choice by distance alone
    // would fail here.
    SoldierUnit& vulnerable = makeSeenEnemy(SoldierType::RIFLEMAN, TextMap::at(2, 5));
    s.scanCountdown = 0;
    EXPECT_TRUE(s.chooseTarget(128));
    EXPECT_EQ(s.target, &vulnerable);
    EXPECT_NE(s.target, &immune);
}

TEST_F(SoldierOrders, AScanWaitsForItsCountdownAndDropsLostTargets) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    SoldierUnit& enemy = makeSeenEnemy(SoldierType::RIFLEMAN, TextMap::at(4, 2));
    EXPECT_TRUE(s.chooseTarget(128));
    // Near enemies: the next scan comes after "scandelay" and up to 15 ticks more.
    EXPECT_GE(s.scanCountdown, sw::SCAN_DELAY);
    // With a delay of 10 the wait lies between 10 and 25 ticks.
    EXPECT_LE(s.scanCountdown, sw::SCAN_DELAY + 15);
    EXPECT_EQ(s.state & UNIT_NO_ENEMY_NEAR, 0);
    // The enemy slips out of sight: the target goes and the next scan runs at once.
    enemy.seenBy = 0;
    // The countdown still stands at 10 or more from the first scan, so it is the loss of the
    // target, not a wait that ran out, that brings on the new scan.
    EXPECT_FALSE(s.chooseTarget(128));
    EXPECT_EQ(s.target, nullptr);
    EXPECT_NE(s.scanCountdown, 0); // the scan ran: nothing seen, nothing near
    EXPECT_NE(s.state & UNIT_NO_ENEMY_NEAR, 0);
    // A scan that finds no enemy near waits at least twice the delay, here 2 * 10 = 20 ticks.
    EXPECT_GE(s.scanCountdown, 2 * sw::SCAN_DELAY);
}

// ---- counter-attack ----

struct AlarmCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int32_t distance; // cells between the soldier and its attacker
    // State bits set before the orders are processed; 0 leaves the soldier free to react.
    uint16_t holdBits;
    bool counterattacks;
};

// Mixing the parameter interface into the world fixture gives each case a freshly loaded world.
class SoldierAlarm : public SoldierOrders, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(SoldierAlarm, AnIdleSoldierCounterattacksOnlyAnAttackerWithinAlarmRange) {
    const AlarmCase& c = GetParam();
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    // The attacker is not seen: the soldier fires at nothing and only decides where to go.
    SoldierUnit& attacker = makeSoldier(SoldierType::RIFLEMAN, 1, TextMap::at(2 + c.distance, 2));
    // The attack is entered by hand, with age 0, instead of firing a shot. That way no damage or
    // morale loss can blur the result.
    s.attacker = &attacker;
    s.attackerAge = 0;
    s.state |= c.holdBits;
    // Taken before the orders run, because the counter-attack must remember where the soldier
    // stood at that moment.
    const MapCell post{s.cellX, s.cellY};
    s.processOrders();
    if (c.counterattacks) {
        EXPECT_EQ(s.order, ORDER_COUNTERATTACK);
        // The order holds a handle, not a pointer, so the attacker is looked up through the
        // registry.
        EXPECT_EQ(unitByHandle(s.orderTarget), &attacker);
        EXPECT_EQ(s.orderPoint, cellPoint(post));
    } else {
        EXPECT_EQ(s.order, ORDER_STOP);
    }
}

// The alarm range is 2 + 5 = 7 cells, so 7 must trigger and 8 must not. Both holding cases use a
// distance of 2, well inside, which leaves the state bit as the only thing that can stop the
// soldier.
INSTANTIATE_TEST_SUITE_P(Cases, SoldierAlarm,
                         ::testing::Values(AlarmCase{"Inside", sw::ALARM_RANGE, 0, true},
                                           AlarmCase{"Outside", sw::ALARM_RANGE + 1, 0, false},
                                           AlarmCase{"HoldingPosition", 2, UNIT_HOLD_POSITION, false},
                                           AlarmCase{"HoldingFire", 2, UNIT_HOLD_FIRE, false}),
                         [](const ::testing::TestParamInfo<AlarmCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SoldierOrders, ACounterattackWithoutAmmunitionTurnsBackToItsPost) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    SoldierUnit& attacker = makeSeenEnemy(SoldierType::RIFLEMAN, TextMap::at(4, 2));
    s.ammo1 = 0;
    s.ammo2 = 0;
    // The order is put in place directly, with its target and return point, so the test begins in
    // the middle of a counter-attack without going through the queue.
    s.order = ORDER_COUNTERATTACK;
    s.orderTarget = unitHandle(&attacker);
    s.orderPoint = cellPoint({s.cellX, s.cellY});
    EXPECT_FALSE(s.runOrder(ORDER_COUNTERATTACK));
    // The soldier does not simply stop: the counter-attack is replaced by a walk, and both the
    // order's target and the soldier's own target are cleared.
    EXPECT_EQ(s.order, ORDER_MOVE_FORMATION);
    EXPECT_TRUE(s.orderTarget.isNone());
    EXPECT_EQ(s.target, nullptr);
}

// ---- take cover ----

class SoldierTakeCover : public SoldierOrders {
  protected:
    // The only wood is at column 4, row 3. S stands two columns and two rows from it, inside the
    // three-cell search; T stands four columns and three rows away, just outside.
    SoldierTakeCover()
        : SoldierOrders({
              "...........",
              "..S........",
              "...........",
              "....*......",
              "...........",
              "...........",
              "........T..",
          }) {}
};

TEST_F(SoldierTakeCover, WithoutHouseSearchASoldierGoesStraightForTheNearestWood) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, map().find('S'));
    (void)s.queueOrder(ORDER_TAKE_COVER, 0, 0);
    s.processOrders();
    EXPECT_EQ(s.order, ORDER_TAKE_COVER);
    // The queued point of 0 asks for no house search, and the work value stays 0 while the wood is
    // already the goal.
    EXPECT_EQ(s.orderWork, 0u);
    EXPECT_EQ(s.orderPoint, cellPoint(TextMap::at(4, 3)));
}

TEST_F(SoldierTakeCover, WithoutWoodWithinThreeCellsTheOrderEndsAtOnce) {
    // From T the wood is four columns off, one more than the search covers.
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, map().find('T'));
    (void)s.queueOrder(ORDER_TAKE_COVER, 0, 0);
    s.processOrders();
    EXPECT_EQ(s.order, ORDER_STOP);
}

TEST_F(SoldierTakeCover, ASoldierInWoodsIsAlreadyUnderCover) {
    // The soldier starts on the wood cell itself, so there is nowhere to walk and the order ends
    // in the same call that took it up.
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(4, 3));
    (void)s.queueOrder(ORDER_TAKE_COVER, 0, 0);
    s.processOrders();
    EXPECT_EQ(s.order, ORDER_STOP);
}

TEST_F(SoldierTakeCover, AfterAFailedHouseSearchTheWoodWalkKeepsItsGoal) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, map().find('S'));
    // One search made already; the next is due at once and finds no house.
    (void)s.queueOrder(ORDER_TAKE_COVER, 1, 0);
    s.processOrders();
    EXPECT_EQ(s.order, ORDER_TAKE_COVER);
    // The low byte of the work value counts the searches: the 1 handed over with the order has
    // become 2.
    EXPECT_EQ(s.orderWork & 0xFF, 2u);
    EXPECT_EQ(s.orderPoint, cellPoint(TextMap::at(4, 3)));
    // The following ticks walk on toward the wood instead of searching again from where it stands.
    g_pathStatus = PATH_MOVING;
    // The path status above is a global set by hand, as this loop calls runOrder alone. The point
    // is checked after each call, so a goal that wanders off and comes back is caught too.
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(s.runOrder(ORDER_TAKE_COVER));
        EXPECT_EQ(s.orderPoint, cellPoint(TextMap::at(4, 3)));
    }
    // The movement goal must name the same cell as the order point, or the soldier would walk
    // somewhere other than the order says.
    EXPECT_TRUE(s.goal.isPoint(TextMap::at(4, 3).x, TextMap::at(4, 3).y));
}

TEST_F(SoldierTakeCover, TheStartCountsTheSearchesAlreadyMadeAndMakesTheFirstDue) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, map().find('T'));
    s.order = ORDER_TAKE_COVER;
    // Only the 3 at the low end is meant to survive; the upper half is filler that the start must
    // drop.
    s.orderPoint = 0x12340003;
    ASSERT_TRUE(s.startOrder());
    // 25600 is 100 * 256, so the count of 3 keeps the low byte to itself and 100 sits above it.
    EXPECT_EQ(s.orderWork, 3u + 25600u);
    // Once the count has been read out of the point, the point is reused for the soldier's own
    // cell.
    EXPECT_EQ(s.orderPoint, cellPoint(map().find('T')));
}

// ---- supplies ----

TEST_F(SoldierOrders, ACrateEmptiedByASupplyOrderIsDestroyed) {
    // Soldier and crate share the cell, so the order needs no walk and processOrders alone can
    // carry it through.
    const MapCell c = TextMap::at(3, 3);
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, c, 0);
    Unit& crate = makeCrate(0, c);
    crate.ammo1 = 2 * sw::RELOAD1_COST; // two rounds of the rifle
    crate.ammo2 = 0;
    s.ammo1 = 0;
    (void)s.queueOrder(ORDER_FETCH_SUPPLY, 0, unitHandle(&crate).value);
    int32_t ticks = 0;
    // A freshly queued order still shows ORDER_STOP, so the queue has to be empty as well before
    // the soldier counts as finished.
    while (s.order != ORDER_STOP || s.orderQueue != ORDER_NODE_NONE) {
        s.processOrders();
        // Ends the test if the order never finishes, rather than looping forever.
        ASSERT_LT(++ticks, 100);
    }
    EXPECT_EQ(s.ammo1, 2);
    EXPECT_EQ(crate.ammo1, 0);
    EXPECT_FALSE(crate.isAlive());
}

TEST_F(SoldierOrders, ACrateWithStockLeftStaysWhenTheSoldierIsFull) {
    const MapCell c = TextMap::at(3, 3);
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, c, 0);
    Unit& crate = makeCrate(0, c);
    crate.ammo1 = 10;
    // One round short: the crate should lose the price of exactly that round and keep 9 of its 10.
    s.ammo1 = sw::AMMO1 - 1;
    (void)s.queueOrder(ORDER_FETCH_SUPPLY, 0, unitHandle(&crate).value);
    // This loop gives up quietly after 100 passes; the check of the order below then reports a
    // soldier that is still busy.
    for (int i = 0; i < 100 && (s.order != ORDER_STOP || s.orderQueue != ORDER_NODE_NONE); ++i)
        s.processOrders();
    EXPECT_EQ(s.order, ORDER_STOP);
    EXPECT_EQ(s.ammo1, sw::AMMO1);
    // Grenades cost 5 a piece: none was missing, so the crate keeps the rest.
    EXPECT_EQ(crate.ammo1, 10 - sw::RELOAD1_COST);
    EXPECT_TRUE(crate.isAlive());
}

struct SupplyCase {
    const char* name;
    // Goes into the crate's ammo1, the one stock that pays for both weapons.
    int32_t stock;
    int32_t ammo1, ammo2;
    // 2 when something is missing that the stock can pay for, 1 when the stock could pay for a
    // round but none it can afford is missing, and 0 when it pays for nothing.
    int32_t answer;
};

class SoldierSupplyAnswer : public SoldierOrders, public ::testing::WithParamInterface<SupplyCase> {};

TEST_P(SoldierSupplyAnswer, TheSupplyActionSaysWhatTheCrateCanPayFor) {
    const SupplyCase& c = GetParam();
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    // The crate stands away from the soldier, as the answer concerns the stock and not the
    // distance.
    Unit& crate = makeCrate(0, TextMap::at(5, 5));
    crate.ammo1 = static_cast<uint16_t>(c.stock);
    s.ammo1 = static_cast<uint16_t>(c.ammo1);
    s.ammo2 = static_cast<uint16_t>(c.ammo2);
    EXPECT_EQ(s.canDoAction(ACTION_TAKE_SUPPLY, 0, 0, &crate), c.answer);
}

// A rifle round costs 1 and a grenade 5. With a stock of 4, no grenades and a full rifle, the
// missing grenades are too dear and the affordable rounds are not needed, which gives 1; one more
// unit of stock turns the answer into 2.
INSTANTIATE_TEST_SUITE_P(Cases, SoldierSupplyAnswer,
                         ::testing::Values(SupplyCase{"RifleMissing", 1, sw::AMMO1 - 1, sw::AMMO2, 2},
                                           SupplyCase{"FullButPayable", 5, sw::AMMO1, sw::AMMO2, 1},
                                           SupplyCase{"GrenadesTooDearRifleFull", 4, sw::AMMO1, 0, 1},
                                           SupplyCase{"GrenadesMissingAndPayable", 5, sw::AMMO1, 0, 2},
                                           SupplyCase{"EmptyCrate", 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<SupplyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SoldierOrders, OnlyACrateAnswersTheSupplyActionAndNoCrateAsksWhetherAnythingIsMissing) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    SoldierUnit& other = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(3, 2));
    EXPECT_EQ(s.canDoAction(ACTION_TAKE_SUPPLY, 0, 0, &other), 0);
    EXPECT_EQ(s.canDoAction(ACTION_TAKE_SUPPLY, 0, 0, nullptr), 0);
    // Without a crate there is no stock to weigh, so the same question goes from 0 to 2 as soon as
    // the grenades are gone.
    s.ammo2 = 0;
    EXPECT_EQ(s.canDoAction(ACTION_TAKE_SUPPLY, 0, 0, nullptr), 2);
}

// ---- the interface ----

class SoldierAnswers : public SoldierOrders {
  protected:
    // A small map whose third row has two water cells, at columns 4 and 5, for clicks the soldier
    // cannot follow.
    SoldierAnswers() : SoldierOrders({"........", "........", "....~~..", "........"}) {}
};

TEST_F(SoldierAnswers, MoveClicksGoWhereTheSoldierCanWalk) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(1, 1));
    const MapCell ground = TextMap::at(2, 2);
    const MapCell water = TextMap::at(4, 2);
    // Clicks come in map pixels, 32 to a cell; the 5 puts the point inside the cell and off its
    // edge.
    const TargetQuery onGround{.x = static_cast<int16_t>(ground.x * 32 + 5),
                               .y = static_cast<int16_t>(ground.y * 32 + 5),
                               .target = nullptr};
    const TargetQuery onWater{.x = static_cast<int16_t>(water.x * 32 + 5),
                              .y = static_cast<int16_t>(water.y * 32 + 5),
                              .target = nullptr};
    EXPECT_EQ(s.classifyTarget(onGround), ACTION_MOVE);
    EXPECT_EQ(s.performOnTarget(onGround, ACTION_MOVE), 2);
    EXPECT_EQ(s.performOnTarget(onWater, ACTION_MOVE), 0);
    // canDoAction takes the same click as bare coordinates and must agree with performOnTarget,
    // for ground and for water.
    EXPECT_EQ(s.canDoAction(ACTION_MOVE, onGround.x, onGround.y, nullptr), 2);
    EXPECT_EQ(s.canDoAction(ACTION_MOVE, onWater.x, onWater.y, nullptr), 0);
    // A click on the border rings is no place to go.
    const TargetQuery border{.x = 8, .y = 8, .target = nullptr};
    // Pixel 8, 8 falls into map cell 0, 0, where the click does not even classify as a move.
    EXPECT_EQ(s.classifyTarget(border), 0);
    EXPECT_EQ(s.performOnTarget(border, ACTION_MOVE), 0);
}

TEST_F(SoldierAnswers, AClickOnASeenEnemyAttacksAndOnACrateFetchesSupplies) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(1, 1));
    SoldierUnit& near = makeSeenEnemy(SoldierType::RIFLEMAN, TextMap::at(3, 1));
    // Six columns away means at least 192 pixels, out of reach of both weapons.
    SoldierUnit& far = makeSeenEnemy(SoldierType::RIFLEMAN, TextMap::at(7, 3));
    SoldierUnit& unseen = makeSoldier(SoldierType::RIFLEMAN, 1, TextMap::at(2, 3));
    unseen.seenBy = 0;
    Unit& crate = makeCrate(0, TextMap::at(1, 3));
    crate.ammo1 = 10;
    // An empty rifle gives the crate something to refill, and leaves the grenades to answer the
    // attack clicks: the near enemy at 64 pixels lies between their dead zone and their range.
    s.ammo1 = 0;
    EXPECT_EQ(s.classifyTarget({.x = 0, .y = 0, .target = &near}), ACTION_ATTACK_UNIT);
    EXPECT_EQ(s.classifyTarget({.x = 0, .y = 0, .target = &crate}), ACTION_TAKE_SUPPLY);
    EXPECT_EQ(s.performOnTarget({.x = 0, .y = 0, .target = &near}, ACTION_ATTACK_UNIT), 2);
    // Beyond the rifle's range the soldier must walk up first.
    EXPECT_EQ(s.performOnTarget({.x = 0, .y = 0, .target = &far}, ACTION_ATTACK_UNIT), 1);
    // The soldier still has grenades here, so this refusal comes from the enemy being unseen.
    EXPECT_EQ(s.performOnTarget({.x = 0, .y = 0, .target = &unseen}, ACTION_ATTACK_UNIT), 0);
    EXPECT_EQ(s.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &unseen), 0);
    EXPECT_EQ(s.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &near), 2);
    // With the last ammunition gone, the same click on the same enemy drops from 2 to 0.
    s.ammo2 = 0;
    EXPECT_EQ(s.performOnTarget({.x = 0, .y = 0, .target = &near}, ACTION_ATTACK_UNIT), 0);
    EXPECT_EQ(s.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &near), 0);
}

TEST_F(SoldierAnswers, ThePanelOffersAttacksOnlyWithAmmunitionAndCourage) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(1, 1));
    // Each list goes into a new set, so that no flag from an earlier call can pass for an offered
    // action.
    FlagSet96 armed;
    s.listActions(armed);
    for (const int32_t code :
         {COMMAND_CODE_STOP, COMMAND_CODE_HOLD_POSITION, COMMAND_CODE_HOLD_FIRE, COMMAND_CODE_MOVE,
          COMMAND_CODE_ATTACK, COMMAND_CODE_ATTACK_MOVE, 15, 16, 17, 25})
        EXPECT_TRUE(armed.has(code)) << code;
    EXPECT_FALSE(armed.has(14)); // the rifleman lays no mines

    // Exactly at the limit of -10000 attacking is already withdrawn, while moving stays on offer.
    s.morale = static_cast<int16_t>(sw::MORALE_NO_ATTACK);
    FlagSet96 afraid;
    s.listActions(afraid);
    EXPECT_FALSE(afraid.has(COMMAND_CODE_ATTACK));
    EXPECT_TRUE(afraid.has(COMMAND_CODE_MOVE));

    // Morale is put back first, so that only the missing ammunition can remove the attack move.
    s.morale = 0;
    s.ammo1 = 0;
    s.ammo2 = 0;
    FlagSet96 empty;
    s.listActions(empty);
    EXPECT_FALSE(empty.has(COMMAND_CODE_ATTACK_MOVE));
    EXPECT_EQ(s.canDoAction(ACTION_ATTACK_MOVE, 3 * 32 + 160, 5 * 32 + 5, nullptr), 0);
}

TEST_F(SoldierAnswers, ActionsEveryFixtureSoldierCanDo) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(1, 1));
    // These actions are asked for with no target and a point of 0, 0, as none of them depends on
    // where the click went. The ground attack after them aims just 40 pixels away, within the
    // rifle's range, so distance is not what refuses it.
    for (const int32_t action : {ACTION_GET_MINE, ACTION_TAKE_COVER, ACTION_SCATTER, ACTION_OBSERVE})
        EXPECT_EQ(s.canDoAction(action, 0, 0, nullptr), 2) << action;
    // Without "canattackpoint" nothing fires at the ground.
    EXPECT_EQ(s.canDoAction(ACTION_ATTACK_POINT, s.pixelX() + 40, s.pixelY(), nullptr), 0);
}
