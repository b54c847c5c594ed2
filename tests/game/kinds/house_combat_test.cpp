// The garrison at war: window fire and the lit window, healing, the piercing weapon's target, the
// evacuation and the end of a building, the fight inside floor by floor, experience and the status.
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map_grid.h"
#include "tests/game/kinds/house_world.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

namespace hw = house_world;

// Each test garrisons a building through enter, then changes its records, health or orders
// directly, runs a counted number of ticks and checks the state that results. Defenders sit in the
// building's occupants array and soldiers of the other side in its attackers array, both made of
// the same records. A place counts as taken when its record has a desc, so assigning an empty
// SoldierRecord removes a soldier at once. Soldiers are followed by the id that enter returns,
// because their place can change while the id stays. Tests that run several cases on one tower
// empty it between cases.
constexpr int32_t NO_PLACE = -1;
constexpr int32_t TOUGH = 200; // hit points that outlast a bout

// Counts the defenders only; soldiers still fighting their way in are in the attackers array and
// don't show up here.
int32_t occupantCount(const HouseUnit& house) {
    int32_t n = 0;
    for (const SoldierRecord& record : house.occupants)
        n += record.desc != nullptr ? 1 : 0;
    return n;
}

// Searches the occupants by id and tests desc first, so an emptied record never matches. The
// result is used directly as an array index in many tests, which requires the soldier to be
// inside: NO_PLACE is not a valid index.
int32_t placeOf(const HouseUnit& house, uint32_t id) {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (house.occupants[p].desc != nullptr && house.occupants[p].id == id)
            return p;
    return NO_PLACE;
}

// Helpers that set up garrison positions and map visibility by writing the data directly, so a
// test needn't play out the moves that would lead there.
class HouseCombatTest : public HouseWorld {
  protected:
    // Moves the occupant with the id to a free place.
    static void moveTo(HouseUnit& house, uint32_t id, int32_t place) {
        // The place asked for must differ from the current one: the record is copied and its old
        // place is then cleared, so moving a soldier onto his own place would erase him. Whoever
        // held the target place is overwritten. The assertion leaves only this helper, not the
        // calling test.
        const int32_t from = placeOf(house, id);
        ASSERT_NE(from, NO_PLACE);
        house.occupants[place] = house.occupants[from];
        house.occupants[from] = SoldierRecord{};
    }
    // The place point of a place of the tower.
    static MapCell placeCell(const HouseUnit& house, int32_t place) {
        const HousePlace& p = house.houseType().places[place];
        // Place points are offsets from the building's position on the map, and 32 map units make
        // one cell: a sum of 330 gives cell 10.
        return {(house.house().x + p.x) / 32, (house.house().y + p.y) / 32};
    }
    // Lets the building and its surroundings be seen by side 0.
    void revealAround(const HouseUnit& house) {
        // Covers a square of 25 by 25 cells around the building. Cells beyond the map edge are
        // skipped before they are used as an index, and the bits are added with OR so that
        // visibility already set stays.
        for (int32_t y = house.cellY - 12; y <= house.cellY + 12; ++y)
            for (int32_t x = house.cellX - 12; x <= house.cellX + 12; ++x)
                if (isInsideMap(x, y))
                    mapGrid.cellVisibility[cellIndex(x, y)] |= 0x11;
    }
};

// The same window is tested with an enemy straight ahead and one a quarter turn away. East is 0
// steps from the window's direction and lights it; south is 8 steps off, more than 5, so the shot
// is fired but the window stays dark.
TEST_F(HouseCombatTest, AShotLightsItsWindowOnlyWithinFiveStepsOfTheWindowsDirection) {
    struct Case {
        const char* name;
        int32_t dx, dy; // cells from the place to the enemy
        bool lit;
    };
    for (const Case c :
         {Case{"east, window direction 0", 5, 0, true}, Case{"south, 8 steps off", 0, 5, false}}) {
        SCOPED_TRACE(c.name);
        HouseUnit& tower = house(hw::TOWER);
        const uint32_t id = enter(tower, hw::US);
        ASSERT_EQ(placeOf(tower, id), hw::TOWER_LEVEL1_FIRST);
        const MapCell from = placeCell(tower, hw::TOWER_LEVEL1_FIRST);
        Unit& enemy = makeSoldier(hw::THEM, {from.x + c.dx, from.y + c.dy});
        // The enemy doesn't shoot back, so only the garrison's fire affects the outcome.
        enemy.state |= UNIT_HOLD_FIRE;
        const UnitHandle enemyHandle = unitHandle(&enemy);
        revealAround(tower);
        const uint16_t ammo = tower.occupants[hw::TOWER_LEVEL1_FIRST].ammo1;
        // Falling ammunition marks the tick of the shot. The wait stops there, so the flash is
        // read before it has begun to count down.
        ASSERT_TRUE(runUntil([&] { return tower.occupants[hw::TOWER_LEVEL1_FIRST].ammo1 < ammo; }, 400));
        EXPECT_EQ(tower.flash[hw::TOWER_LEVEL1_FIRST], c.lit ? HOUSE_WINDOW_FLASH_TICKS : 0);
        if (c.lit) {
            runTicks(1);
            EXPECT_EQ(tower.flash[hw::TOWER_LEVEL1_FIRST], HOUSE_WINDOW_FLASH_TICKS - 1)
                << "it goes dark tick by tick";
        }
        EXPECT_GE(tower.reload[hw::TOWER_LEVEL1_FIRST].timer, 1) << "the rate holds the next shot back";
        // The window's fire may already have killed the enemy, so he is looked up by handle again
        // instead of through the reference.
        if (Unit* left = unitByHandle(enemyHandle))
            deleteUnit(*left, true);
        // The second case expects its soldier on the first place of level 1 and a dark window, so
        // the garrison and the flash are cleared here.
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
            tower.occupants[p] = SoldierRecord{};
        tower.flash[hw::TOWER_LEVEL1_FIRST] = 0;
        runTicks(1);
    }
}

TEST_F(HouseCombatTest, OccupantsHealFromThirtyToSeventyFivePercentButNotFromTwenty) {
    struct Case {
        int32_t health, expected;
    };
    HouseUnit& tower = house(hw::TOWER);
    const uint32_t healing = enter(tower, hw::US);
    const uint32_t lying = enter(tower, hw::US);
    const Case cases[] = {{6, 15}, {4, 4}}; // 30 % to 75 % of 20; 20 % stays
    tower.occupants[placeOf(tower, healing)].health = static_cast<uint16_t>(cases[0].health);
    tower.occupants[placeOf(tower, lying)].health = static_cast<uint16_t>(cases[1].health);
    // The run lasts 768 ticks, in which the first soldier has to gain 9 points, from 6 to 15. The
    // exact comparison also shows that healing stops there and doesn't go on to the full 20.
    runTicks(64 * 12);
    EXPECT_EQ(tower.occupants[placeOf(tower, healing)].health, cases[0].expected);
    EXPECT_EQ(tower.occupants[placeOf(tower, lying)].health, cases[1].expected);
}

// The target is set by hand to the farther of two enemies, and one scan then shows whether the
// soldier keeps it. On level 2 he does; on level 1 the scan replaces it with the nearer enemy.
TEST_F(HouseCombatTest, APiercingWeaponBetweenTheFirstAndTheTopFloorKeepsItsTarget) {
    struct Case {
        int32_t place;
        bool keeps;
    };
    for (const Case c : {Case{hw::TOWER_LEVEL2_FIRST, true}, Case{hw::TOWER_LEVEL1_FIRST, false}}) {
        SCOPED_TRACE(c.place);
        HouseUnit& tower = house(hw::TOWER);
        const uint32_t id = enter(tower, hw::US, "fx_piercer");
        // A soldier already on the wanted place must not be moved, as moveTo would erase him.
        if (placeOf(tower, id) != c.place)
            moveTo(tower, id, c.place);
        Unit& nearEnemy = makeSoldier(hw::THEM, {tower.cellX + 3, tower.cellY});
        Unit& farEnemy = makeSoldier(hw::THEM, {tower.cellX + 6, tower.cellY});
        nearEnemy.state |= UNIT_HOLD_FIRE;
        farEnemy.state |= UNIT_HOLD_FIRE;
        revealAround(tower);
        // Holding fire for these 70 ticks lets the enemies become visible while both stay
        // unharmed, so the references to them remain valid.
        tower.state |= UNIT_HOLD_FIRE;
        runTicks(70);
        ASSERT_TRUE(nearEnemy.isVisibleEnemyOf(hw::US));
        tower.state &= static_cast<uint16_t>(~UNIT_HOLD_FIRE);
        tower.targets[c.place] = &farEnemy;
        // With no delay left, the scan falls in the very next tick, the only one that runs before
        // the target is checked.
        tower.scanDelay = 0;
        tower.reload[c.place].timer = 100; // no shot in the way
        runTicks(1);
        EXPECT_EQ(tower.targets[c.place], c.keeps ? &farEnemy : &nearEnemy);
        deleteUnit(nearEnemy, true);
        deleteUnit(farEnemy, true);
        EXPECT_EQ(tower.targets[c.place], nullptr) << "a unit that goes is forgotten";
        for (SoldierRecord& record : tower.occupants)
            record = SoldierRecord{};
        runTicks(1);
    }
}

TEST_F(HouseCombatTest, TheEvacuationStartsOnceAndTheRuinKeepsStanding) {
    HouseUnit& tower = house(hw::TOWER);
    // The last stage of the tower holds 20 hit points. At 40 the building itself is still above
    // it, but less the 30 set here only 10 remain, which is inside it, so the garrison leaves
    // early.
    LandDom::instance().houseType(hw::TOWER).unloadHp = 30;
    enter(tower, hw::US);
    // Damage is passed as a negative change: 40 minus full health leaves exactly 40.
    enter(tower, hw::US);
    // 40 hit points: stage 2 of the building, but 40 - 30 lies in the evacuation stage.
    damageUnit(tower, 40 - hw::FULL_HEALTH, 0, hw::THEM);
    ASSERT_TRUE(tower.isAlive());
    int32_t unloads = 0;
    UnitOrder last = tower.order;
    for (int32_t t = 0; t < 200; ++t) {
        runTicks(1);
        // Counts changes into the unload order rather than ticks spent in it, so an order that
        // lasts many ticks counts once and a repeated one would count again.
        if (tower.order == ORDER_UNLOAD && last != ORDER_UNLOAD)
            ++unloads;
        last = tower.order;
    }
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(tower.ruined, 1);
    EXPECT_EQ(occupantCount(tower), 0);
    EXPECT_EQ(tower.owner, hw::NOBODY);
    EXPECT_TRUE(tower.isAlive());
    int32_t outside = 0;
    // The tower belongs to nobody by now, so it isn't counted among the units of this side.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        outside += unit->owner == hw::US ? 1 : 0;
    EXPECT_EQ(outside, 2) << "both got out before the building was given up";
    const uint32_t id = enter(tower, hw::US);
    EXPECT_EQ(placeOf(tower, id), hw::TOWER_LEVEL0) << "the ruin takes soldiers on level 0";
}

// Unlike the tower, which empties and stands on as a ruin, the barn dies inside the damage call
// itself: no tick runs between the hit and the checks.
TEST_F(HouseCombatTest, ABuildingWithoutRuinPositionsDiesAtTheEvacuationStage) {
    HouseUnit& barn = house(hw::BARN);
    enter(barn, hw::US);
    damageUnit(barn, 15 - hw::FULL_HEALTH, 0, hw::THEM);
    EXPECT_FALSE(barn.isAlive());
    EXPECT_EQ(barn.house().stage, hw::EVACUATION_STAGE);
    EXPECT_EQ(occupantCount(barn), 0) << "the garrison is lost with it";
    EXPECT_EQ(barn.health, 15) << "the death keeps the health";
}

TEST_F(HouseCombatTest, TheFightGoesFloorByFloorUntilTheAttackersTakeTheBuilding) {
    HouseUnit& tower = house(hw::TOWER);
    std::vector<uint32_t> defenders;
    for (int32_t k = 0; k < 3; ++k)
        defenders.push_back(enter(tower, hw::US));
    const uint32_t upstairs = enter(tower, hw::US);
    // The fourth defender goes to level 4, leaving the levels between empty, so the fight has to
    // skip them once level 1 has fallen.
    moveTo(tower, upstairs, hw::TOWER_LEVEL4);
    for (int32_t k = 0; k < 2; ++k)
        ASSERT_NE(enter(tower, hw::THEM), 0u);
    // Nobody may die in the first bout: a dead soldier's record would drop out of the ammunition
    // sum and the difference would no longer count rounds fired.
    for (SoldierRecord& record : tower.occupants)
        if (record.desc != nullptr)
            record.health = TOUGH;
    for (SoldierRecord& record : tower.attackers)
        if (record.desc != nullptr)
            record.health = TOUGH;
    // Takes the array by reference so that its size is kept and both the occupants and the
    // attackers can be summed.
    const auto ammoOf = [](const SoldierRecord(&records)[HOUSE_UNIT_PLACES]) {
        return std::accumulate(
            std::begin(records), std::end(records), 0,
            [](int32_t sum, const SoldierRecord& r) { return sum + (r.desc != nullptr ? r.ammo1 : 0); });
    };
    const int32_t defenderAmmo = ammoOf(tower.occupants);
    const int32_t attackerAmmo = ammoOf(tower.attackers);
    runTicks(hw::DELAY_BEFORE_FIGHT + 1);
    // One bout on level 1: three defenders and two attackers give three exchanges, a round each way.
    EXPECT_EQ(defenderAmmo - ammoOf(tower.occupants), 3);
    EXPECT_EQ(attackerAmmo - ammoOf(tower.attackers), 3);
    EXPECT_EQ(tower.fightDelay, hw::TIME_QUANTUM);
    EXPECT_EQ(tower.fightLevel, 1);
    // Level 1 falls: the next bout moves to the lowest level that still has a defender.
    for (const uint32_t id : defenders)
        tower.occupants[placeOf(tower, id)] = SoldierRecord{};
    runTicks(hw::TIME_QUANTUM + 1);
    EXPECT_EQ(tower.fightLevel, 4);
    EXPECT_EQ(tower.fighting, 1);
    // The last defender falls: the attackers become the garrison.
    tower.occupants[placeOf(tower, upstairs)] = SoldierRecord{};
    runTicks(hw::TIME_QUANTUM + 1);
    EXPECT_EQ(tower.fighting, 0);
    EXPECT_EQ(tower.owner, hw::THEM);
    EXPECT_EQ(occupantCount(tower), 2);
    for (const SoldierRecord& record : tower.attackers)
        EXPECT_EQ(record.desc, nullptr);
    EXPECT_NE(tower.occupants[hw::TOWER_LEVEL1_FIRST].desc, nullptr);
    EXPECT_NE(tower.occupants[hw::TOWER_LEVEL1_SECOND].desc, nullptr);
    EXPECT_EQ(tower.arrangeMode, HOUSE_ARRANGE_LOW_FIRST);
}

TEST_F(HouseCombatTest, TheAttackersOfARuinTakeOnlyItsLevelZeroPlaceAndTheRestGetOut) {
    HouseUnit& tower = house(hw::TOWER);
    enter(tower, hw::US);
    for (int32_t k = 0; k < 3; ++k)
        ASSERT_NE(enter(tower, hw::THEM), 0u);
    // The tower becomes a ruin only after all three attackers are inside. With the sole defender
    // then removed, they win without a bout and must be placed by the ruin's rule: one on level 0,
    // two outside.
    tower.ruined = 1;
    for (SoldierRecord& record : tower.occupants)
        record = SoldierRecord{};
    runTicks(hw::DELAY_BEFORE_FIGHT + 1);
    EXPECT_EQ(tower.owner, hw::THEM);
    EXPECT_EQ(occupantCount(tower), 1);
    EXPECT_NE(tower.occupants[hw::TOWER_LEVEL0].desc, nullptr);
    int32_t outside = 0;
    // The tower now belongs to the attackers' side too, so buildings are left out of the count.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        outside += unit->owner == hw::THEM && !unit->desc->hasFlag(UDF_HOUSE) ? 1 : 0;
    EXPECT_EQ(outside, 2) << "no attacker is lost for want of a place";
}

// With three soldiers, an even whole-number split would give 0 each for amounts 1 and 2, and 33
// each for 100, losing one point. The sum of skill must instead grow by exactly the amount given.
TEST_F(HouseCombatTest, ExperienceIsSharedInPortionsOfAtLeastOneUntilItIsUsedUp) {
    HouseUnit& tower = house(hw::TOWER);
    for (int32_t k = 0; k < 3; ++k)
        enter(tower, hw::US);
    const auto total = [&] {
        int32_t sum = 0;
        for (const SoldierRecord& record : tower.occupants)
            sum += record.desc != nullptr ? record.skill : 0;
        return sum;
    };
    for (const int32_t amount : {1, 2, 100}) {
        SCOPED_TRACE(amount);
        // Skill carries over from one amount to the next, so only the growth is compared.
        const int32_t before = total();
        tower.addExperience(amount);
        EXPECT_EQ(total() - before, amount);
    }
}

// At stage 3 the last 20 hit points don't count: 120 leaves 100 of 200, or 50 percent, and 21
// leaves 1, which would round down to 0 percent but is shown as 1. At stage 0 nothing lies above
// the evacuation stage, so the health left and the span are both 0 and the percentage must still
// be 1.
TEST_F(HouseCombatTest, TheStatusGivesTheHealthLeftBeforeTheRuinAndAtLeastOnePercent) {
    struct Case {
        int32_t evacuationStage;
        int32_t health;
        int32_t left, percent;
    };
    HouseUnit& tower = house(hw::TOWER);
    revealAround(tower);
    // No tick runs in this test, so the tower's visibility is brought up to date by hand after the
    // cells are revealed.
    tower.updateVisibility();
    // Stage hit points 100 50 50 20: 200 lie above the evacuation stage 3.
    for (const Case c :
         {Case{3, 220, 200, 100}, Case{3, 120, 100, 50}, Case{3, 21, 1, 1}, Case{0, 220, 0, 1}}) {
        SCOPED_TRACE(c.health);
        LandDom::instance().houseType(hw::TOWER).evacuationStage = static_cast<uint8_t>(c.evacuationStage);
        tower.health = static_cast<uint16_t>(c.health);
        UnitStatusInfo info;
        tower.statusInfo(info);
        EXPECT_EQ(info.kind, STATUS_KIND_UNIT);
        EXPECT_STREQ(info.name, "tower");
        EXPECT_EQ(info.health, c.left);
        EXPECT_EQ(info.healthPercent, c.percent);
        EXPECT_EQ(info.ammo1, STATUS_VALUE_NONE);
        // The zipline strip's window of the building shows the same bar: the health left over the
        // stages below the evacuation stage.
        BuildingStripInfo strip;
        ASSERT_TRUE(tower.buildingStripInfo(strip));
        EXPECT_EQ(strip.barHealth, c.left);
        EXPECT_EQ(strip.barSpan, c.evacuationStage == 3 ? 200 : 0);
        EXPECT_EQ(strip.houseIndex, tower.houseIndex);
        EXPECT_FALSE(strip.abandoned);
        EXPECT_STREQ(strip.name, "tower");
    }
    tower.ruined = 1;
    UnitStatusInfo info;
    tower.statusInfo(info);
    EXPECT_STREQ(info.name, "tower_ruin");
    BuildingStripInfo strip;
    ASSERT_TRUE(tower.buildingStripInfo(strip));
    EXPECT_TRUE(strip.abandoned);
    EXPECT_STREQ(strip.name, "tower_ruin");
}

// One shell is applied in two passes to soldiers on level 1 and level 4. The first pass must hurt
// both and the building; the second, with the flag set, must change nothing.
TEST_F(HouseCombatTest, AShotReachesEveryOccupantAndTheBuilding) {
    HouseUnit& tower = house(hw::TOWER);
    const uint32_t low = enter(tower, hw::US);
    const uint32_t high = enter(tower, hw::US);
    moveTo(tower, high, hw::TOWER_LEVEL4);
    int32_t shell = -1;
    for (int32_t h = 0; h < miscTables.hitTypeCount; ++h)
        if (std::string(miscTables.hitTypes[h].name) == "shell")
            shell = h;
    ASSERT_GE(shell, 0);
    // With 200 hit points against a damage of 60 both soldiers should survive, which the lookups
    // by id after the hit depend on.
    for (SoldierRecord& record : tower.occupants)
        if (record.desc != nullptr)
            record.health = TOUGH;
    Shot shot;
    shot.hitType = shell;
    shot.damage = 60;
    shot.owner = static_cast<uint8_t>(hw::THEM);
    shot.targetX = static_cast<int16_t>(tower.house().x + 10);
    shot.targetY = static_cast<int16_t>(tower.house().y + 8);
    EXPECT_EQ(tower.takeHit(shot, false), -1);
    EXPECT_LT(tower.occupants[placeOf(tower, low)].health, TOUGH);
    EXPECT_LT(tower.occupants[placeOf(tower, high)].health, TOUGH);
    EXPECT_LT(tower.health, hw::FULL_HEALTH);
    // The values after the first pass are the baseline, so the second pass is checked for causing
    // no further loss.
    const uint16_t lowHealth = tower.occupants[placeOf(tower, low)].health;
    const uint16_t buildingHealth = tower.health;
    EXPECT_EQ(tower.takeHit(shot, true), -1);
    EXPECT_EQ(tower.occupants[placeOf(tower, low)].health, lowHealth)
        << "the splash pass spares the occupants";
    EXPECT_EQ(tower.health, buildingHealth) << "and does no damage";
}

} // namespace
