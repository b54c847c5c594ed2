// A battle for two buildings: a squad ordered into the tower garrisons it and fires from its windows
// at a stronger enemy squad, which then storms the tower and fights it out floor by floor until the
// tower is theirs; meanwhile shells falling on the garrisoned barn drive its garrison out before it
// falls. Every step is a plain order or a hit. The battle is fought twice from the same start, the
// second time with the effects generator stepped before every tick; both agree on the world digest
// after every tick.
#include "engine/random/random.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land_dom.h"
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/house_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace hw = house_world;

constexpr int32_t GARRISON_TICKS = 300;
constexpr int32_t STORM_TICKS = 1500;
constexpr int32_t SHELL_FIRST = 100;
constexpr int32_t SHELL_PERIOD = 25;
constexpr int32_t SHELL_DAMAGE = 40;
constexpr int32_t BARN_UNLOAD_HP = 60; // the barn's garrison leaves at 80 hit points
constexpr int32_t SQUAD = 3;
constexpr int32_t STORMERS = 8;

struct Outcome {
    std::vector<uint64_t> digests;
    bool garrisoned = false;   // the tower held the whole squad
    bool fought = false;       // a fight ran inside the tower
    bool barnUnloaded = false; // the barn's garrison was ordered out
    uint32_t towerOwner = 0;
    int32_t barnOccupants = 0;
    bool barnAlive = true;
};

class HouseBattleTest : public HouseWorld {
  protected:
    int32_t shellHitType() const {
        for (int32_t h = 0; h < miscTables.hitTypeCount; ++h)
            if (std::string(miscTables.hitTypes[h].name) == "shell")
                return h;
        return -1;
    }

    void shell(HouseUnit& barn) {
        Shot shot;
        shot.hitType = shellHitType();
        shot.damage = SHELL_DAMAGE;
        shot.owner = static_cast<uint8_t>(hw::THEM);
        shot.targetX = static_cast<int16_t>(barn.house().x + 16);
        shot.targetY = static_cast<int16_t>(barn.house().y + 16);
        static_cast<void>(barn.takeHit(shot, false));
    }

    static int32_t occupants(const HouseUnit& house) {
        int32_t n = 0;
        for (const SoldierRecord& record : house.occupants)
            n += record.desc != nullptr ? 1 : 0;
        return n;
    }

    Outcome fight(bool disturb) {
        Outcome out;
        restartBattle();
        LandDom::instance().houseType(hw::BARN).unloadHp = BARN_UNLOAD_HP;
        HouseUnit& tower = house(hw::TOWER);
        HouseUnit& barn = house(hw::BARN);
        for (int32_t k = 0; k < 2; ++k)
            enter(barn, hw::US);
        for (int32_t k = 0; k < SQUAD; ++k) {
            Unit& soldier = makeSoldier(hw::US, {tower.cellX - 2 + k, tower.cellY + 3});
            soldier.queueOrder(ORDER_GOIN, 0, unitHandle(&tower).value);
        }
        std::vector<UnitHandle> stormers;
        for (int32_t k = 0; k < STORMERS; ++k) {
            Unit& soldier = makeSoldier(hw::THEM, {tower.cellX - 3 + k, tower.cellY + 6});
            soldier.state |= UNIT_HOLD_FIRE;
            stormers.push_back(unitHandle(&soldier));
        }
        for (int32_t t = 1; t <= GARRISON_TICKS + STORM_TICKS; ++t) {
            if (t == GARRISON_TICKS + 1)
                for (const UnitHandle handle : stormers)
                    if (Unit* soldier = unitByHandle(handle))
                        soldier->queueOrder(ORDER_GOIN, 0, unitHandle(&tower).value);
            if (t >= SHELL_FIRST && (t - SHELL_FIRST) % SHELL_PERIOD == 0 && barn.isAlive())
                shell(barn);
            if (disturb)
                static_cast<void>(nextRandom(localRandom));
            runTicks(1);
            out.digests.push_back(worldDigest());
            out.garrisoned = out.garrisoned || (occupants(tower) == SQUAD && tower.owner == hw::US);
            out.fought = out.fought || tower.fighting != 0;
            out.barnUnloaded = out.barnUnloaded || barn.order == ORDER_UNLOAD;
        }
        out.towerOwner = tower.owner;
        out.barnOccupants = occupants(barn);
        out.barnAlive = barn.isAlive();
        return out;
    }
};

TEST_F(HouseBattleTest, ASquadHoldsTheTowerUntilItIsStormedAndShellsEmptyTheBarnAlikeInTwoRuns) {
    localRandom = 1;
    const Outcome first = fight(false);
    localRandom = 0x9E3779B9u;
    const Outcome second = fight(true);

    EXPECT_TRUE(first.garrisoned) << "the squad went into the tower";
    EXPECT_TRUE(first.fought) << "the stormers fought inside";
    EXPECT_EQ(first.towerOwner, hw::THEM) << "and took the tower";
    EXPECT_TRUE(first.barnUnloaded) << "the shelled barn was evacuated";
    EXPECT_EQ(first.barnOccupants, 0);
    EXPECT_FALSE(first.barnAlive) << "before the shells brought it down";

    expectSameDigests(first.digests, second.digests);
}

} // namespace
