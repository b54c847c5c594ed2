// The computer player's garrison of a house on the house battlefield: its danger count under fire that
// it answers or not, its fire policy, and the cases in which it leaves the house, each with the exit
// point drawn from the synchronised generator (a model of it: one step state * 1103515245 + 12345,
// 15 bits from bit 16, an offset within r of a cell being (r15 x (2r + 1)) >> 15 minus r).
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "tests/game/ai/generator_model.h"
#include "tests/game/kinds/house_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

namespace hw = house_world;

constexpr uint8_t GROUP = 6;
constexpr uint8_t LEADERS = 9;
constexpr uint8_t OTHER_ZONE = 5;
constexpr uint8_t HOLD_ZONES = 2;
constexpr uint8_t ESCORT = 3;
constexpr uint8_t HOLD_ZONE = 4;
constexpr uint32_t FLAG_LEAVE = 1u << 19;
constexpr uint32_t FLAG_FIRE_ON_ALARM = 1u << 20;
constexpr uint32_t FLAG_FIRE_WHEN_HIT = 1u << 21;
constexpr int32_t REPORT = 1;
constexpr int32_t DECIDE = 3;
constexpr int32_t IDLE_PHASE = 7;
constexpr int32_t LEAVE_RADIUS = 3;
constexpr int32_t THREAT_RADIUS = 7;
constexpr uint16_t HIT_DAMAGE = 10;

struct Exit {
    MapCell cell;
    bool operator==(const Exit&) const = default;
};
void PrintTo(const Exit& e, std::ostream* os) {
    *os << "unload to (" << e.cell.x << ", " << e.cell.y << ")";
}

// The unload orders the house holds, as cells.
std::vector<Exit> exitsOf(const Unit& unit) {
    std::vector<Exit> exits;
    for (uint16_t index = unit.orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        if (node->order == ORDER_UNLOAD)
            exits.push_back(
                {{orderPointX(node->argument1) / CELL_PIXELS, orderPointY(node->argument1) / CELL_PIXELS}});
        index = node->next;
    }
    return exits;
}

class HouseAiTest : public HouseWorld {
  public:
    HouseAiTest() { resetMissionGroups(); }
    ~HouseAiTest() override { resetMissionGroups(); }
    using HouseWorld::at;
    using HouseWorld::makeSoldier;

    // A fresh battle: the tower garrisoned by two soldiers of the computer's group, which holds the
    // zone the tower stands in (zone 0), and an enemy rifleman standing off.
    void begin() {
        restartBattle();
        resetMissionGroups();
        tower_ = &house(hw::TOWER);
        ASSERT_NE(enter(*tower_, hw::THEM), 0u);
        ASSERT_NE(enter(*tower_, hw::THEM), 0u);
        for (SoldierRecord& record : tower_->occupants)
            if (record.desc != nullptr)
                record.squad = GROUP;
        group().mode = HOLD_ZONES;
        group().leaderGroups[0] = LEADERS;
        group().leaderGroups[1] = LEADERS;
        enemy_ = &makeSoldier(hw::US, at(12, 8));
    }

    MissionGroup& group() { return g_missionGroups[GROUP]; }
    MapCell towerCell() const { return {tower_->cellX, tower_->cellY}; }
    MapCell enemyCell() const { return {enemy_->cellX, enemy_->cellY}; }

    // The enemy has just hit the tower.
    void fireOnTower() {
        tower_->attacker = enemy_;
        tower_->attackerDamage = HIT_DAMAGE;
        tower_->attackerAge = 0;
    }
    // Some place's soldier aims at the enemy.
    void shootBack() {
        for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
            if (tower_->occupants[p].desc != nullptr)
                tower_->targets[p] = enemy_;
    }
    bool holdsFire() const { return (tower_->state & UNIT_HOLD_FIRE) != 0; }
    // A leader of the escorted group at text cell (col, row), seen by the garrison's side.
    Unit& leaderAt(MapCell cell) {
        Unit& leader = makeSoldier(hw::THEM, cell);
        leader.squad = LEADERS;
        leader.seenBy = 0xFF;
        return leader;
    }

    HouseUnit* tower_ = nullptr;
    Unit* enemy_ = nullptr;
};

// What one case's thinks leave behind.
struct DangerCase {
    const char* name;
    std::function<void(HouseAiTest&)> arrange;
    uint8_t startCount;
    int32_t reportThinks; // phase-1 thinks, each followed by a phase-3 think
    uint8_t countAfter;
    bool leaves; // an unload toward the enemy followed the last think
};

TEST_F(HouseAiTest, UnansweredFireBuildsDangerUntilTheGarrisonGoesOutTowardTheAttacker) {
    ASSERT_EQ(miscTables.settings.aiWaitValues[AI_DOM_WAIT_UNLOAD], 10) << "the default bound";
    const DangerCase cases[] = {
        {"ten thinks under fire stay at the bound", [](HouseAiTest& t) { t.fireOnTower(); }, 0, 10, 30,
         false},
        {"the eleventh passes it", [](HouseAiTest& t) { t.fireOnTower(); }, 0, 11, 33, true},
        {"a garrison that shoots back builds none",
         [](HouseAiTest& t) {
             t.fireOnTower();
             t.shootBack();
         },
         5, 11, 0, false},
        {"an attacker under fire itself raises nothing",
         [](HouseAiTest& t) {
             t.fireOnTower();
             t.enemy_->attacker = &t.makeSoldier(hw::THEM, at(14, 8));
         },
         5, 11, 0, false},
        {"a hit 128 ticks old counts no more",
         [](HouseAiTest& t) {
             t.fireOnTower();
             t.tower_->attackerAge = 128;
         },
         4, 2, 2, false},
        {"an attacker that did no damage counts not",
         [](HouseAiTest& t) {
             t.fireOnTower();
             t.tower_->attackerDamage = 0;
         },
         0, 11, 0, false},
        {"no fire: the count falls", [](HouseAiTest&) {}, 20, 3, 17, false},
    };
    for (const DangerCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.arrange(*this);
        tower_->dangerCount = c.startCount;
        uint32_t beforeLast = syncRandom;
        for (int32_t k = 0; k < c.reportThinks; ++k) {
            tower_->aiTick(REPORT);
            beforeLast = syncRandom;
            tower_->aiTick(DECIDE);
        }
        EXPECT_EQ(tower_->dangerCount, c.countAfter);
        std::vector<Exit> expected;
        if (c.leaves)
            expected.push_back({GeneratorModel{beforeLast}.near(enemyCell(), THREAT_RADIUS)});
        EXPECT_EQ(exitsOf(*tower_), expected);
    }
}

TEST_F(HouseAiTest, ShootingBackReportsEveryAimedPlaceToTheGroup) {
    begin();
    fireOnTower();
    shootBack();
    tower_->aiTick(REPORT);
    EXPECT_EQ(group().targetCount, 2u);
    EXPECT_EQ(group().targetX, 2 * enemy_->cellX);
    EXPECT_EQ(group().targetY, 2 * enemy_->cellY);
}

// A garrison over its bound goes out toward the group's mean target before its own attacker.
TEST_F(HouseAiTest, PastTheBoundTheGarrisonGoesOutTowardTheGroupsTargetsFirst) {
    begin();
    fireOnTower();
    tower_->dangerCount = 31;
    const MapCell mean = at(13, 8); // its whole square lies on the playable map
    group().targetCount = 4;
    group().targetX = static_cast<int16_t>(mean.x);
    group().targetY = static_cast<int16_t>(mean.y);
    const uint32_t before = syncRandom;
    tower_->aiTick(DECIDE);
    EXPECT_EQ(exitsOf(*tower_), std::vector<Exit>{{GeneratorModel{before}.near(mean, THREAT_RADIUS)}});
}

struct FireCase {
    const char* name;
    uint32_t flags;
    bool fireOnHouse;
    bool alarmBefore; // another garrison of the group was hit
    bool holdBefore;
    bool holdAfter;
    uint8_t alarmAfter;
};

TEST_F(HouseAiTest, TheGroupsPolicyHoldsOrLiftsTheGarrisonsFire) {
    const FireCase cases[] = {
        {"bit 21: silent while the house is not hit", FLAG_FIRE_WHEN_HIT, false, false, false, true, 0},
        {"bit 21: silent even when the group is alarmed", FLAG_FIRE_WHEN_HIT, false, true, false, true, 1},
        {"bit 21: firing once the house is hit", FLAG_FIRE_WHEN_HIT, true, false, true, false, 1},
        {"bit 21 wins over bit 20", FLAG_FIRE_WHEN_HIT | FLAG_FIRE_ON_ALARM, false, true, false, true, 1},
        {"bit 20: silent without the alarm", FLAG_FIRE_ON_ALARM, false, false, false, true, 0},
        {"bit 20: firing on the group's alarm", FLAG_FIRE_ON_ALARM, false, true, true, false, 1},
        {"bit 20: a hit house raises the alarm and fires", FLAG_FIRE_ON_ALARM, true, false, true, false, 1},
        {"neither: hold fire stays set", 0, true, true, true, true, 1},
        {"neither: open fire stays open", 0, false, false, false, false, 0},
    };
    for (const FireCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        group().flags = c.flags;
        group().alarm = c.alarmBefore ? 1 : 0;
        if (c.fireOnHouse)
            fireOnTower();
        (void)tower_->setHoldFire(c.holdBefore);
        tower_->aiTick(DECIDE);
        EXPECT_EQ(holdsFire(), c.holdAfter);
        EXPECT_EQ(group().alarm, c.alarmAfter);
        EXPECT_TRUE(exitsOf(*tower_).empty());
    }
}

// Held fire keeps the windows silent while an enemy walks by in rifle range; the same garrison of a
// group without the policy takes the enemy as its target.
TEST_F(HouseAiTest, WithBit21AGarrisonNotUnderFireLetsAPassingEnemyBe) {
    constexpr int32_t TICKS = 40;
    for (const uint32_t flags : {FLAG_FIRE_WHEN_HIT, 0u}) {
        SCOPED_TRACE(flags != 0 ? "bit 21" : "no policy");
        begin();
        group().flags = flags;
        Unit& passer = makeSoldier(hw::US, at(9, 8));
        passer.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(at(3, 8))),
                            static_cast<uint16_t>(centreY(at(3, 8))), nullptr);
        tower_->aiTick(DECIDE);
        bool aimed = false;
        for (int32_t t = 0; t < TICKS; ++t) {
            runTicks(1);
            for (const Unit* target : tower_->targets)
                aimed = aimed || target != nullptr;
        }
        EXPECT_EQ(aimed, flags == 0);
        EXPECT_EQ(holdsFire(), flags != 0);
    }
}

// The phase-1 think raises the alarm too, in the zone behaviours only.
TEST_F(HouseAiTest, AHitHouseAlarmsItsGroupWhenItHoldsZonesButNotBesideALeader) {
    for (const bool escorting : {false, true}) {
        SCOPED_TRACE(escorting ? "beside a leader" : "holding zones");
        begin();
        fireOnTower();
        if (escorting) {
            group().mode = ESCORT;
            tower_->aiUnit = &leaderAt(at(8, 8));
        }
        tower_->aiTick(REPORT);
        EXPECT_EQ(group().alarm, escorting ? 0 : 1);
        EXPECT_EQ(tower_->dangerCount, 3);
    }
}

struct LeaveCase {
    const char* name;
    std::function<void(HouseAiTest&)> arrange;
    int32_t phase;
    bool leaves; // an unload next to the house; otherwise nothing is queued
};

TEST_F(HouseAiTest, AGarrisonLeavesAtOnceWhenItsGroupNoLongerHoldsTheHouse) {
    const auto mode = [](uint8_t value) { return [value](HouseAiTest& t) { t.group().mode = value; }; };
    const LeaveCase cases[] = {
        {"mode 0", mode(0), IDLE_PHASE, true},
        {"mode 5, an armour mode", mode(5), REPORT, true},
        {"mode 2 holds", mode(HOLD_ZONES), IDLE_PHASE, false},
        {"mode 4 holds", mode(HOLD_ZONE), IDLE_PHASE, false},
        {"bit 19", [](HouseAiTest& t) { t.group().flags = FLAG_LEAVE; }, IDLE_PHASE, true},
        {"zones elsewhere", [](HouseAiTest& t) { t.group().zones[0] = t.group().zones[1] = OTHER_ZONE; },
         IDLE_PHASE, true},
        {"mode 4 reads only the first zone",
         [](HouseAiTest& t) {
             t.group().mode = HOLD_ZONE;
             t.group().zones[0] = OTHER_ZONE;
         },
         IDLE_PHASE, true},
        {"an escort whose leader is 10 cells off",
         [](HouseAiTest& t) {
             t.group().mode = ESCORT;
             t.tower_->aiUnit = &t.leaderAt({t.tower_->cellX + 10, t.tower_->cellY});
         },
         IDLE_PHASE, true},
        {"an escort whose leader is 9 cells off",
         [](HouseAiTest& t) {
             t.group().mode = ESCORT;
             t.tower_->aiUnit = &t.leaderAt({t.tower_->cellX + 9, t.tower_->cellY});
         },
         IDLE_PHASE, false},
        {"an escort without a leader holds the zones", mode(ESCORT), IDLE_PHASE, false},
        {"a house busy with an order thinks not",
         [](HouseAiTest& t) {
             t.group().mode = 0;
             t.tower_->order = ORDER_ARRANGE_OCCUPANTS;
         },
         IDLE_PHASE, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.arrange(*this);
        const uint32_t before = syncRandom;
        tower_->aiTick(c.phase);
        std::vector<Exit> expected;
        if (c.leaves)
            expected.push_back({GeneratorModel{before}.near(towerCell(), LEAVE_RADIUS)});
        EXPECT_EQ(exitsOf(*tower_), expected);
    }
}

// Without a leader the escort draws its countdown on phase 3 and then picks one of the groups' units;
// with none to pick it holds the zones, but leaves the garrison's fire alone.
TEST_F(HouseAiTest, AnEscortPicksItsLeaderAfterItsCountdown) {
    begin();
    group().mode = ESCORT;
    group().flags = FLAG_FIRE_WHEN_HIT;
    const uint8_t countdown = 2;
    tower_->waitLeader = countdown;
    Unit& leader = leaderAt(at(8, 8));
    for (int32_t k = countdown; k > 0; --k) {
        tower_->aiTick(DECIDE);
        EXPECT_EQ(tower_->aiUnit, nullptr);
        EXPECT_EQ(tower_->waitLeader, k - 1);
    }
    EXPECT_FALSE(holdsFire()) << "the fallback holds the zones without the fire policy";
    const uint32_t before = syncRandom;
    tower_->aiTick(DECIDE);
    EXPECT_EQ(tower_->aiUnit, &leader);
    const ValuePair wait = miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_START_ATTACK];
    GeneratorModel model{before};
    EXPECT_EQ(tower_->waitLeader, wait.base + ((model.r15() * wait.spread) >> 15));
    model.r15(); // the pick among one candidate
    EXPECT_EQ(syncRandom, model.state);
    // A leader that changes group is dropped on the next think.
    leader.squad = GROUP;
    tower_->aiTick(IDLE_PHASE);
    EXPECT_EQ(tower_->aiUnit, nullptr);
}

// An empty house, or one of nobody, only lets its count fall on phase 1.
TEST_F(HouseAiTest, AnEmptyHouseOnlyLetsItsDangerFall) {
    restartBattle();
    HouseUnit& barn = house(hw::BARN);
    barn.dangerCount = 7;
    barn.aiTick(IDLE_PHASE);
    EXPECT_EQ(barn.dangerCount, 7);
    barn.aiTick(REPORT);
    EXPECT_EQ(barn.dangerCount, 6);
    EXPECT_TRUE(exitsOf(barn).empty());
}

} // namespace
