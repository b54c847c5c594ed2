// A battle on the demo mission, played by the real game module's code: the session starts through the
// module's entry points as the host starts it, a group command moves the local player's mixed group
// across the river to the south bank in formation, another orders it to attack an enemy, and every
// host frame runs one world tick of the session. The enemy's groups are idle: the subject is the
// player's orders, and the computer player's battles have tests of their own. The same battle played twice in one process (the
// session's own end and teardown between the two) gives the same world digest after every tick.
#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/battle_units.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/recorded_trail.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The group commands of the battle.
constexpr uint16_t COMMAND_MOVE = 0x4009;
constexpr uint16_t COMMAND_ATTACK = 0xC00A;

// Where the group goes: over the bridge to the south bank, eight rows short of the enemy platoon,
// which stands within the weapon range of the tank from there.
constexpr int32_t MOVE_CELL_X = 36;
constexpr int32_t MOVE_CELL_Y = 40;
// Members that stand at most this many cells (on both axes) from the target cell have arrived: the
// formation lines the group up across the target, the vehicles in wider slots than the riflemen.
constexpr int32_t ARRIVAL_RADIUS = 6;
// The player's platoon stands on the rows above this one; the abandoned tank of owner 0 further south.
constexpr int32_t PLATOON_LAST_ROW = 20;

// Bounds of each phase in world ticks: a phase that is not over by then has failed, and both runs
// stop at the same tick when they agree.
constexpr int32_t MOVE_TICK_LIMIT = 2000;
constexpr int32_t ATTACK_TICK_LIMIT = 1500;

bool isMemberKind(const Unit& unit) {
    for (const char* name : {"tank", "apc", "rifleman"})
        if (std::strcmp(unit.desc->name, name) == 0)
            return true;
    return false;
}

int32_t pixelOfCell(int32_t cell) {
    return cell * CELL_PIXELS + CELL_PIXELS / 2;
}

struct MemberPlace {
    uint16_t id;
    std::string kind;
    int32_t cellX;
    int32_t cellY;
    UnitOrder order;
    uint16_t orderQueue;
};

// What one battle did: the digest after every tick, and what the assertions of the outcome read.
struct BattleRecord {
    bool started = false;
    DigestTrail trail;
    uint64_t digestBeforeCommands = 0;

    std::vector<uint16_t> groupIds;
    std::vector<std::string> groupKinds;
    int32_t moveTicks = 0;
    bool arrived = false;
    std::vector<MemberPlace> afterMove;

    uint16_t targetId = UNIT_ID_NONE;
    uint16_t targetHealthBefore = 0;
    uint16_t targetHealthAfter = 0; // 0 as well when the target is gone
    int32_t enemyHealthLost = 0;
    int32_t attackTicks = 0;
    int32_t deaths = 0; // enemy units alive when the attack was ordered that are dead or gone at its end
};

void recordTick(HostedSession& host, BattleRecord& record) {
    host.frame();
    record.trail.addTick();
}

// The local player's platoon of tanks, carriers and riflemen: the mixed group of the battle.
std::vector<Unit*> platoonMembers() {
    std::vector<Unit*> members;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner == Net::localPlayer && unit->isAlive() && unit->cellY <= PLATOON_LAST_ROW &&
            isMemberKind(*unit))
            members.push_back(unit);
    return members;
}

void selectUnits(const std::vector<uint16_t>& ids) {
    uint8_t mask[SELECTION_MASK_BYTES] = {};
    for (uint16_t id : ids) {
        const uint32_t number = id % UNIT_IDS_PER_OWNER;
        mask[number >> 3] = static_cast<uint8_t>(mask[number >> 3] | 1u << (number & 7));
    }
    applySelection(Net::localPlayer, mask);
}

bool memberArrived(const Unit& unit) {
    return std::abs(unit.cellX - MOVE_CELL_X) <= ARRIVAL_RADIUS &&
           std::abs(unit.cellY - MOVE_CELL_Y) <= ARRIVAL_RADIUS && unit.order == ORDER_STOP &&
           unit.orderQueue == ORDER_NODE_NONE && (unit.state & UNIT_MOVING) == 0;
}

bool groupArrived(const std::vector<uint16_t>& ids) {
    for (uint16_t id : ids) {
        const Unit* unit = unitById(id);
        if (unit == nullptr || !memberArrived(*unit))
            return false;
    }
    return true;
}

std::vector<std::pair<uint16_t, uint16_t>> livingEnemies() {
    std::vector<std::pair<uint16_t, uint16_t>> enemies;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner != Net::localPlayer && unit->owner < UNIT_OWNER_COUNT - 1 && unit->isAlive())
            enemies.emplace_back(unit->id, unit->health);
    return enemies;
}

int32_t countDeaths(const std::vector<uint16_t>& livingBefore) {
    int32_t deaths = 0;
    for (uint16_t id : livingBefore) {
        Unit* unit = unitById(id);
        deaths += unit == nullptr || !unit->isAlive() ? 1 : 0;
    }
    return deaths;
}

// Plays the battle on the demo folder and ends the session.
BattleRecord playBattle(const std::string& gameFolder) {
    BattleRecord record;
    HostedSession host(gameFolder);
    record.started = host.start();
    if (!record.started)
        return record;
    record.digestBeforeCommands = worldDigest();

    // The move: a formation order of the whole mixed group to a point across the river.
    for (Unit* unit : platoonMembers()) {
        record.groupIds.push_back(unit->id);
        record.groupKinds.emplace_back(unit->desc->name);
    }
    selectUnits(record.groupIds);
    (void)runGroupCommand(Net::localPlayer, COMMAND_MOVE, pixelOfCell(MOVE_CELL_X), pixelOfCell(MOVE_CELL_Y),
                          UNIT_ID_NONE, 0);
    while (record.moveTicks < MOVE_TICK_LIMIT && host.running() && !groupArrived(record.groupIds)) {
        recordTick(host, record);
        ++record.moveTicks;
    }
    record.arrived = groupArrived(record.groupIds);
    for (uint16_t id : record.groupIds)
        if (const Unit* unit = unitById(id))
            record.afterMove.push_back(
                {id, unit->desc->name, unit->cellX, unit->cellY, unit->order, unit->orderQueue});

    // The attack on the nearest enemy soldier (or manned unit), until one of the enemy's units dies.
    Unit* target = nearestEnemyTarget(MOVE_CELL_X, MOVE_CELL_Y);
    const std::vector<std::pair<uint16_t, uint16_t>> enemiesBefore = livingEnemies();
    std::vector<uint16_t> livingBefore;
    for (const auto& [id, health] : enemiesBefore)
        livingBefore.push_back(id);
    if (target != nullptr) {
        record.targetId = target->id;
        record.targetHealthBefore = target->health;
        selectUnits(record.groupIds);
        (void)runGroupCommand(Net::localPlayer, COMMAND_ATTACK, target->pixelX(), target->pixelY(),
                              target->id, 0);
        while (record.attackTicks < ATTACK_TICK_LIMIT && host.running() && countDeaths(livingBefore) == 0) {
            recordTick(host, record);
            ++record.attackTicks;
        }
        Unit* after = unitById(record.targetId);
        record.targetHealthAfter = after != nullptr && after->isAlive() ? after->health : 0;
    }
    for (const auto& [id, health] : enemiesBefore) {
        Unit* unit = unitById(id);
        record.enemyHealthLost += health - (unit != nullptr && unit->isAlive() ? unit->health : 0);
    }
    record.deaths = countDeaths(livingBefore);
    host.end();
    return record;
}

class BattleScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeDemoIdleEnemyFolder(game_.path(), error)) << error;
    }
    // The session reads and writes its files relative to the game folder, as under the host.
    BattleRecord play() {
        WorkingFolder inGame(game_.path());
        return playBattle(game_.path());
    }
    std::string log() const { return readTextFile(game_.file("battle.log")); }

    TempFolder game_;
};

TEST_F(BattleScenario, SameBattleTwiceGivesTheSameWorldDigestAfterEveryTick) {
    const BattleRecord first = play();
    ASSERT_TRUE(first.started) << log();
    const BattleRecord second = play();
    ASSERT_TRUE(second.started) << log();

    // Both sessions start from the same world and command the same units.
    EXPECT_EQ(first.digestBeforeCommands, second.digestBeforeCommands);
    EXPECT_EQ(first.groupIds, second.groupIds);
    EXPECT_EQ(first.targetId, second.targetId);
    ASSERT_FALSE(first.trail.empty());
    expectSameTrail(first.trail, second.trail);
    expectRecordedTrail(first.trail.digests, 0x9E61EF6719119CE7ull);
    // Two worlds in which nothing happened would agree as well: the commands must have changed this
    // one.
    EXPECT_NE(first.trail.last(), first.digestBeforeCommands);
}

// The mixed group of tanks, carriers and riflemen crosses the river in formation, and the attack
// draws blood and kills.
TEST_F(BattleScenario, MixedGroupCrossesTheRiverInFormationAndItsAttackKills) {
    const BattleRecord battle = play();
    ASSERT_TRUE(battle.started) << log();

    // Tanks, carriers and riflemen all in the group.
    const std::set<std::string> kinds(battle.groupKinds.begin(), battle.groupKinds.end());
    EXPECT_EQ(kinds, (std::set<std::string>{"tank", "apc", "rifleman"}));

    EXPECT_TRUE(battle.arrived) << "after " << battle.moveTicks << " ticks";
    ASSERT_EQ(battle.afterMove.size(), battle.groupIds.size());
    std::set<std::pair<int32_t, int32_t>> cells;
    for (const MemberPlace& member : battle.afterMove) {
        const std::string where = "unit " + std::to_string(member.id) + " (" + member.kind + ") at " +
                                  std::to_string(member.cellX) + ", " + std::to_string(member.cellY);
        EXPECT_LE(std::abs(member.cellX - MOVE_CELL_X), ARRIVAL_RADIUS) << where;
        EXPECT_LE(std::abs(member.cellY - MOVE_CELL_Y), ARRIVAL_RADIUS) << where;
        EXPECT_EQ(member.order, ORDER_STOP) << where;
        EXPECT_EQ(member.orderQueue, ORDER_NODE_NONE) << where;
        cells.insert({member.cellX, member.cellY});
    }
    // A formation gives every member a cell of its own.
    EXPECT_EQ(cells.size(), battle.afterMove.size());

    ASSERT_NE(battle.targetId, UNIT_ID_NONE);
    EXPECT_LT(battle.targetHealthAfter, battle.targetHealthBefore)
        << "after " << battle.attackTicks << " ticks";
    EXPECT_GT(battle.enemyHealthLost, 0);
    EXPECT_GE(battle.deaths, 1) << "after " << battle.attackTicks << " ticks";
}

} // namespace
