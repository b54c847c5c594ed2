// Two squads fight it out on a fixture field: an officer, riflemen, a medic and a recruit who lies
// down to fire on each side, sent at each other with attack moves. They fire rifles, throw grenades,
// lie down under fire and are healed.
// The battle is fought twice from the same start; the second time the effects generator starts
// elsewhere and is stepped before every tick. Both battles agree on the world digest after every tick.
#include "tests/game/kinds/soldier_world.h"

#include "engine/random/random.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/mission/players.h"
#include "tests/support/two_sides.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int32_t BATTLE_TICKS = 1500;
constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;

// Rows of the field: open ground with a copse on each flank.
const std::vector<std::string> FIELD = {
    "....................", "....................", "..**............**..", "....................",
    "....................", "....................", "....................", "....................",
    "....................", "....................", "..**............**..", "....................",
};

constexpr SoldierType SQUAD[] = {SoldierType::OFFICER,  SoldierType::RIFLEMAN, SoldierType::RIFLEMAN,
                                 SoldierType::RIFLEMAN, SoldierType::MEDIC,    SoldierType::RECRUIT};
constexpr int32_t NORTH_ROW = 1;
constexpr int32_t SOUTH_ROW = 10;
constexpr int32_t FIRST_COLUMN = 5;
constexpr int32_t COLUMN_SPACING = 2;

uint32_t pixelPoint(MapCell c) {
    return packOrderPoint(static_cast<uint16_t>(c.x * 32 + 15), static_cast<uint16_t>(c.y * 32 + 15));
}

// What was seen of the battle.
struct BattleLog {
    std::vector<uint64_t> digests;
    bool riflesFired = false;
    bool grenadesThrown = false;
    bool layDown = false;
    bool healed = false;
};

// One soldier as it was after the last tick.
struct Watch {
    UnitHandle handle;
    uint8_t owner;
    int32_t health, ammo1, ammo2;
};
} // namespace

class SoldierBattle : public SoldierWorld {
  protected:
    SoldierBattle() : SoldierWorld({FIELD[0].c_str(), FIELD[1].c_str()}) {}

    // Sets the world back to the start of a battle: no units, no shots, the field drawn anew, the
    // game generator at its start.
    void restart() {
        resetUnitRegistry();
        freeShotPools();
        ASSERT_TRUE(initShotPools());
        g_orderPool.free();
        ASSERT_TRUE(g_orderPool.init());
        field_ = std::make_unique<TextMap>(FIELD);
        opposeFirstTwoPlayers();
        seed(START_SEED);
        setNextTick(1);
    }

    BattleLog fight(uint32_t localSeed, bool disturb) {
        BattleLog log;
        restart();
        localRandom = localSeed;
        std::vector<Watch> watched;
        for (uint32_t owner = 0; owner < 2; ++owner) {
            const int32_t row = owner == 0 ? NORTH_ROW : SOUTH_ROW;
            const int32_t enemyRow = owner == 0 ? SOUTH_ROW : NORTH_ROW;
            for (size_t i = 0; i < std::size(SQUAD); ++i) {
                const MapCell c = TextMap::at(FIRST_COLUMN + static_cast<int32_t>(i) * COLUMN_SPACING, row);
                SoldierUnit& s = makeSoldier(SQUAD[i], owner, c, static_cast<int32_t>(i) & 3);
                (void)s.queueOrder(ORDER_ATTACK_MOVE, pixelPoint({c.x, TextMap::at(0, enemyRow).y}), 0);
                watched.push_back(
                    {unitHandle(&s), s.owner, static_cast<int16_t>(s.health), s.ammo1, s.ammo2});
            }
        }
        for (int32_t t = 0; t < BATTLE_TICKS; ++t) {
            if (disturb)
                (void)nextRandom(localRandom);
            runTicks(1);
            log.digests.push_back(worldDigest());
            for (Watch& w : watched) {
                Unit* unit = unitByHandle(w.handle);
                if (unit == nullptr || !unit->isAlive())
                    continue;
                auto& s = static_cast<SoldierUnit&>(*unit);
                const int32_t health = static_cast<int16_t>(s.health);
                log.riflesFired = log.riflesFired || s.ammo1 < w.ammo1;
                log.grenadesThrown = log.grenadesThrown || (s.ammo2 < w.ammo2 && !s.desc->hasFlag(UDF_MEDIC));
                log.layDown = log.layDown || s.posture == POSTURE_LYING;
                log.healed = log.healed || health > w.health;
                w = {w.handle, s.owner, health, s.ammo1, s.ammo2};
            }
        }
        return log;
    }

  private:
    std::unique_ptr<TextMap> field_;
};

TEST_F(SoldierBattle, TwoSquadsFightTheSameBattleWhateverTheEffectsGeneratorDoes) {
    const BattleLog first = fight(FIRST_LOCAL_SEED, false);
    const BattleLog second = fight(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the battles part after tick " << t + 1;

    EXPECT_TRUE(first.riflesFired);
    EXPECT_TRUE(first.grenadesThrown);
    EXPECT_TRUE(first.layDown);
    EXPECT_TRUE(first.healed);
}
