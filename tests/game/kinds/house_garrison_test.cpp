// The garrison of a house: who goes in where, soldiers ordered in, picking an occupant and moving him
// to another floor, the arrangement modes, and the occupants leaving.
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/land/land_dom.h"
#include "tests/game/kinds/house_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hw = house_world;

// The order takes two words: pick() sends the low 16 bits of an occupant's record id and then 1. A
// second word of 0 drops the pick instead.
constexpr UnitOrder ORDER_PICK = 37;
constexpr int32_t NO_PLACE = -1;

// Gives the index of the first place whose record carries the id. A place counts as empty when its
// desc is null, so desc is tested before the id is trusted. The NO_PLACE result is -1: callers
// that use the result as an index must know the soldier is inside.
int32_t placeOf(const HouseUnit& house, uint32_t id) {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (house.occupants[p].desc != nullptr && house.occupants[p].id == id)
            return p;
    return NO_PLACE;
}

// The level is the group of the place in the house type, not something the record holds, so it
// changes as soon as a record is copied to another place. Level 0 is a real level, which is why a
// missing soldier gives -1 rather than 0.
int32_t levelOf(const HouseUnit& house, uint32_t id) {
    const int32_t place = placeOf(house, id);
    return place == NO_PLACE ? NO_PLACE : house.houseType().places[place].group;
}

int32_t occupantCount(const HouseUnit& house) {
    int32_t n = 0;
    for (const SoldierRecord& record : house.occupants)
        n += record.desc != nullptr ? 1 : 0;
    return n;
}

// A description that can sit in an occupant's record but yields no unit, so that letting the
// occupant out fails at the step where his unit is made.
class NoUnitDesc : public UnitDesc {
  public:
    NoUnitDesc() : UnitDesc("fx_nounit") {}
    Unit* createUnit() const override { return nullptr; }
};

class HouseGarrisonTest : public HouseWorld {
  protected:
    // Picks the occupant through the order the interface's command gives.
    void pick(HouseUnit& house, uint32_t id) {
        // The order word holds 16 bits, so the id is cut to its low half. The order is only queued
        // here; the tick that follows carries it out, and selectedPlace can be read after that.
        house.queueOrderAt(ORDER_PICK, static_cast<uint16_t>(id & 0xFFFF), 1, nullptr);
        runTicks(1);
    }
};

TEST_F(HouseGarrisonTest, SoldiersFillLevelOneThenTheFloorsAboveAndLevelZeroLast) {
    HouseUnit& tower = house(hw::TOWER);
    const std::vector<int32_t> expected = {
        hw::TOWER_LEVEL1_FIRST,  hw::TOWER_LEVEL1_SECOND, hw::TOWER_LEVEL1_THIRD, hw::TOWER_LEVEL2_FIRST,
        hw::TOWER_LEVEL2_SECOND, hw::TOWER_LEVEL4,        hw::TOWER_LEVEL0};
    // Seven soldiers meet seven places: three on level 1, two on level 2, one on level 4 and last
    // the one on level 0. An eighth is refused, which enter() reports as id 0.
    for (size_t k = 0; k < expected.size(); ++k) {
        const uint32_t id = enter(tower, hw::US);
        ASSERT_NE(id, 0u) << "soldier " << k;
        EXPECT_EQ(placeOf(tower, id), expected[k]) << "soldier " << k;
    }
    EXPECT_EQ(tower.owner, hw::US);
    EXPECT_EQ(enter(tower, hw::US), 0u) << "every place is taken";
}

TEST_F(HouseGarrisonTest, InARuinTheSoldierTakesALevelZeroPlaceAndNothingElse) {
    HouseUnit& tower = house(hw::TOWER);
    tower.ruined = 1;
    const uint32_t id = enter(tower, hw::US);
    EXPECT_EQ(placeOf(tower, id), hw::TOWER_LEVEL0);
    EXPECT_EQ(enter(tower, hw::US), 0u) << "the ruin has one usable place";
}

TEST_F(HouseGarrisonTest, AnEnemyGoesInAsAnAttackerAndLearnsTheBuildingIsHeld) {
    HouseUnit& tower = house(hw::TOWER);
    ASSERT_NE(enter(tower, hw::US), 0u);
    // Clears what side 1 may have learnt of the garrison, so that the check of bit 1 (value 2)
    // below can only pass through the entry itself.
    tower.knownBy = 0;
    ASSERT_NE(enter(tower, hw::THEM), 0u) << "an enemy that does not know may try";
    EXPECT_NE(tower.knownBy & 2, 0) << "trying taught side 1";
    EXPECT_EQ(tower.fighting, 1);
    EXPECT_EQ(tower.attackerOwner, hw::THEM);
    EXPECT_EQ(tower.fightLevel, 1);
    EXPECT_EQ(tower.fightDelay, hw::DELAY_BEFORE_FIGHT);
    // enter() gave the attacker a non-zero id, yet the count stays at 1: he is tracked by the
    // fight fields and not in the occupants array.
    EXPECT_EQ(occupantCount(tower), 1) << "the attacker holds no place";
    EXPECT_EQ(tower.owner, hw::US);
}

TEST_F(HouseGarrisonTest, AnAllyOfTheEnteringSideKeepsItOutButTheOwnSideMayJoin) {
    allies();
    HouseUnit& tower = house(hw::TOWER);
    ASSERT_NE(enter(tower, hw::FRIEND), 0u);
    Unit& ours = makeSoldier(hw::US, at(1, 1));
    EXPECT_FALSE(tower.isReadyToTakeIn(&ours)) << "side 2 holds it, an ally of side 0";
    Unit& theirs = makeSoldier(hw::FRIEND, at(2, 1));
    EXPECT_TRUE(tower.isReadyToTakeIn(&theirs));
    EXPECT_NE(enter(tower, hw::FRIEND), 0u);
}

TEST_F(HouseGarrisonTest, ASoldierOrderedIntoTheHouseWalksToTheExitCellAndGoesIn) {
    HouseUnit& tower = house(hw::TOWER);
    Unit& soldier = makeSoldier(hw::US, {tower.cellX + 3, tower.cellY + 3});
    // Taken while the soldier still exists. His unit is gone once he is inside, so the reference
    // must not be used after that; the handle can still be looked up and then gives null.
    const UnitHandle handle = unitHandle(&soldier);
    soldier.queueOrder(ORDER_GOIN, 0, unitHandle(&tower).value);
    ASSERT_TRUE(runUntil([&] { return occupantCount(tower) == 1; }, 600));
    EXPECT_EQ(unitByHandle(handle), nullptr) << "the soldier lives on as the record";
    EXPECT_EQ(tower.owner, hw::US);
    EXPECT_EQ(tower.occupants[hw::TOWER_LEVEL1_FIRST].desc, &unitDesc("fx_rifleman"));
}

TEST_F(HouseGarrisonTest, MovingThePickedOccupantTakesOneTickMoreThanTheLevelsCrossed) {
    struct Case {
        int32_t level;
        int32_t ticks;
    };
    // A soldier starts on level 1, so level 4 is three levels away and takes 3 + 1 = 4 ticks,
    // level 2 takes 2, and his own level still takes 1.
    for (const Case c : {Case{4, 4}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.level);
        HouseUnit& tower = house(hw::TOWER);
        // Empties every place so that an occupant of the case before cannot push the new soldier
        // off level 1, where the tick counts start.
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
            tower.occupants[p] = SoldierRecord{};
        const uint32_t id = enter(tower, hw::US);
        pick(tower, id);
        ASSERT_EQ(tower.selectedPlace, placeOf(tower, id));
        tower.queueOrderAt(ORDER_MOVE_OCCUPANT, static_cast<uint16_t>(c.level), 0, nullptr);
        // Covers all ticks but the last: until then the order stands and the soldier keeps his old
        // level, with no stops on the floors between. For a case of 1 tick the loop does not run.
        for (int32_t t = 1; t < c.ticks; ++t) {
            runTicks(1);
            EXPECT_EQ(tower.order, ORDER_MOVE_OCCUPANT) << "tick " << t;
            EXPECT_EQ(levelOf(tower, id), 1) << "tick " << t;
        }
        runTicks(1);
        EXPECT_EQ(levelOf(tower, id), c.level);
        EXPECT_NE(tower.order, ORDER_MOVE_OCCUPANT);
        EXPECT_EQ(tower.selectedPlace, placeOf(tower, id)) << "the pick follows its occupant";
    }
}

TEST_F(HouseGarrisonTest, OccupantOrdersNamingNobodyInsideOrAFullLevelChangeNothing) {
    HouseUnit& tower = house(hw::TOWER);
    const uint32_t id = enter(tower, hw::US);
    const uint32_t top = enter(tower, hw::US);
    // Fills the only place on level 4 by hand, so that the later move order finds that level full.
    tower.occupants[hw::TOWER_LEVEL4] = tower.occupants[placeOf(tower, top)];
    // After the copy the id stands in two places, and placeOf() returns the lower index. This
    // clears the old place only because that one comes before the level 4 place in the array.
    tower.occupants[placeOf(tower, top)] = SoldierRecord{};
    pick(tower, id + 100);
    EXPECT_EQ(tower.selectedPlace, NO_PLACE) << "no such record inside";
    pick(tower, id);
    tower.queueOrderAt(ORDER_MOVE_OCCUPANT, 4, 0, nullptr);
    // A move from level 1 to level 4 takes 4 ticks, so 10 are enough to show that the order was
    // turned down and not merely pending.
    runTicks(10);
    EXPECT_EQ(levelOf(tower, id), 1) << "level 4 has no free place";
    EXPECT_EQ(levelOf(tower, top), 4);
    tower.queueOrder(ORDER_LET_ONE_OUT, 0, id + 100);
    runTicks(30);
    EXPECT_EQ(occupantCount(tower), 2);
    tower.queueOrderAt(ORDER_PICK, static_cast<uint16_t>(id & 0xFFFF), 0, nullptr);
    runTicks(1);
    EXPECT_EQ(tower.selectedPlace, NO_PLACE) << "a second word of 0 drops the pick";
}

TEST_F(HouseGarrisonTest, ArrangingByRangePutsTheLongestRangeHighestAndTheShortestLowest) {
    HouseUnit& tower = house(hw::TOWER);
    // The order of entry puts everyone wrong for the range rule: the sniper and two riflemen fill
    // level 1, the two short-range soldiers level 2, and the last rifleman level 4. The
    // arrangement therefore has to move the sniper up and both short-range soldiers down.
    const uint32_t sniper = enter(tower, hw::US, "fx_sniper");
    enter(tower, hw::US);
    enter(tower, hw::US);
    const uint32_t shortFirst = enter(tower, hw::US, "fx_shortgun");
    const uint32_t shortSecond = enter(tower, hw::US, "fx_shortgun");
    enter(tower, hw::US);
    ASSERT_EQ(levelOf(tower, sniper), 1);
    ASSERT_EQ(levelOf(tower, shortFirst), 2);
    // The order steps to the next mode and then arranges by it, so the test sets the mode that
    // comes before the wanted one.
    tower.arrangeMode = HOUSE_ARRANGE_BALANCED;
    tower.queueOrder(ORDER_ARRANGE_OCCUPANTS, 0, 0);
    runTicks(1);
    EXPECT_EQ(tower.arrangeMode, HOUSE_ARRANGE_BY_RANGE);
    EXPECT_EQ(levelOf(tower, sniper), 4);
    EXPECT_EQ(levelOf(tower, shortFirst), 1);
    EXPECT_EQ(levelOf(tower, shortSecond), 1);
}

TEST_F(HouseGarrisonTest, ArrangingLowFloorsFirstFillsLevelOneThenTwoAndLeavesLevelZero) {
    HouseUnit& tower = house(hw::TOWER);
    std::vector<uint32_t> ids;
    for (int32_t k = 0; k < 5; ++k)
        ids.push_back(enter(tower, hw::US));
    // Spread them over the floors by hand: level 0, level 4, both level-2 places, one level-1 place.
    const int32_t spread[] = {hw::TOWER_LEVEL0, hw::TOWER_LEVEL4, hw::TOWER_LEVEL2_FIRST,
                              hw::TOWER_LEVEL2_SECOND, hw::TOWER_LEVEL1_FIRST};
    // All five records are copied out before any place is cleared, because the target places
    // overlap those the soldiers now hold. Moving them one by one could overwrite a record not yet
    // read.
    SoldierRecord records[5];
    for (int32_t k = 0; k < 5; ++k)
        records[k] = tower.occupants[placeOf(tower, ids[k])];
    for (SoldierRecord& record : tower.occupants)
        record = SoldierRecord{};
    for (int32_t k = 0; k < 5; ++k)
        tower.occupants[spread[k]] = records[k];
    tower.arrangeMode = HOUSE_ARRANGE_BY_RANGE;
    tower.queueOrder(ORDER_ARRANGE_OCCUPANTS, 0, 0);
    runTicks(1);
    EXPECT_EQ(tower.arrangeMode, HOUSE_ARRANGE_LOW_FIRST);
    // Counts by level and not by place, as the order within a floor is left open. Five soldiers
    // against three places on level 1 and two on level 2 must give 3 and 2.
    int32_t perLevel[HOUSE_LEVELS] = {};
    for (const uint32_t id : ids)
        ++perLevel[levelOf(tower, id)];
    EXPECT_EQ(perLevel[1], 3);
    EXPECT_EQ(perLevel[2], 2);
    EXPECT_EQ(perLevel[0], 0);
    EXPECT_EQ(perLevel[4], 0);
}

TEST_F(HouseGarrisonTest, UnloadingLetsOneOccupantOutEveryUnloadDelayAndLeavesTheHouseNeutral) {
    HouseUnit& tower = house(hw::TOWER);
    for (int32_t k = 0; k < 4; ++k)
        ASSERT_NE(enter(tower, hw::US), 0u);
    // Set so that its clearing can be seen at the end, when the house has turned neutral.
    tower.state |= UNIT_HOLD_FIRE;
    const MapCell rally{tower.cellX + 4, tower.cellY + 4};
    tower.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(centreX(rally)),
                       static_cast<uint16_t>(centreY(rally)), nullptr);
    // Holds the tick of each departure. The count is compared after every single tick, so two
    // soldiers leaving together would show as a drop of 2.
    std::vector<uint32_t> steps;
    int32_t inside = 4;
    for (int32_t t = 0; t < 100 && inside > 0; ++t) {
        runTicks(1);
        const int32_t now = occupantCount(tower);
        if (now != inside) {
            EXPECT_EQ(now, inside - 1) << "one at a time";
            steps.push_back(tick());
            inside = now;
            // Ownership must last while anyone is left inside; only the last departure may make
            // the house neutral.
            if (inside > 0) {
                EXPECT_EQ(tower.owner, hw::US);
            }
        }
    }
    ASSERT_EQ(steps.size(), 4u);
    // Four departures give three gaps. The wait before the first one is not checked.
    for (size_t k = 1; k < steps.size(); ++k)
        EXPECT_EQ(steps[k] - steps[k - 1], static_cast<uint32_t>(hw::UNLOAD_DELAY)) << "step " << k;
    EXPECT_EQ(tower.owner, hw::NOBODY);
    EXPECT_EQ(tower.state & UNIT_HOLD_FIRE, 0);
    int32_t outside = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        outside += unit->owner == hw::US && unit->desc == &unitDesc("fx_rifleman") ? 1 : 0;
    EXPECT_EQ(outside, 4);
}

TEST_F(HouseGarrisonTest, AnOccupantWhoseUnitCannotBeMadeStaysInsideAndTheCallWaits) {
    HouseUnit& tower = house(hw::TOWER);
    ASSERT_NE(enter(tower, hw::US), 0u);
    // A description whose create operation makes no unit stands for the unit limit.
    const NoUnitDesc noUnit;
    SoldierRecord& record = tower.occupants[hw::TOWER_LEVEL1_FIRST];
    record.desc = &noUnit;
    const uint32_t id = record.id;
    EXPECT_EQ(tower.letOutPlace(hw::TOWER_LEVEL1_FIRST, tower.cellX, tower.cellY + 3, false),
              LetOut::NOT_YET);
    // The record is the only thing left of a soldier inside, so a failed attempt must leave it
    // whole for a later try.
    EXPECT_EQ(tower.occupants[hw::TOWER_LEVEL1_FIRST].id, id);
    EXPECT_EQ(tower.occupants[hw::TOWER_LEVEL1_FIRST].desc, &noUnit);
    EXPECT_EQ(tower.owner, hw::US);
    // The record points at a description local to this test, so it is cleared before that object
    // goes out of scope and the house is left with a dangling pointer.
    tower.occupants[hw::TOWER_LEVEL1_FIRST] = SoldierRecord{};
}

TEST_F(HouseGarrisonTest, ThePickedOccupantsLevelAndTheZiplineWordFollowThePlace) {
    HouseUnit& tower = house(hw::TOWER);
    const uint32_t first = enter(tower, hw::US);
    const uint32_t second = enter(tower, hw::US);
    tower.occupants[hw::TOWER_LEVEL2_FIRST] = tower.occupants[placeOf(tower, second)];
    tower.occupants[hw::TOWER_LEVEL1_SECOND] = SoldierRecord{};
    pick(tower, second);
    EXPECT_TRUE(tower.hasHighlightedOccupant());
    // The values match the level plus one, 2 on level 1 and 3 on level 2, with 0 for an id not
    // inside. The picked soldier's value carries a further 16.
    EXPECT_EQ(tower.occupantPlaceTag(first), 2);
    EXPECT_EQ(tower.occupantPlaceTag(second), 3 + 16);
    EXPECT_EQ(tower.occupantPlaceTag(second + 50), 0);
    // The first word is the level asked for, and the question concerns the picked occupant. Level
    // 1 has room, as only the first soldier is left there.
    EXPECT_EQ(tower.canDoAction(38, 1, 0, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(tower.canDoAction(38, 2, 0, nullptr), ACTION_IMPOSSIBLE) << "already on level 2";
    EXPECT_EQ(tower.canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(first)), ACTION_POSSIBLE);
    EXPECT_EQ(tower.canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(first + 77)), ACTION_IMPOSSIBLE);
}

} // namespace
