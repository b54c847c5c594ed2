// Two squads fight it out on a fixture field: an officer, riflemen, a medic, a recruit who lies down
// to fire and a stunner whose grenades break the nerve without wounding, on each side, sent at each
// other with attack moves. Two riflemen of each squad come into the battle already wounded. They
// fire rifles, throw grenades, lie down under fire, bleed once badly wounded, are healed by their
// medic, give themselves up when their nerve breaks, and die leaving their remains.
// The battle is fought twice from the same start; the second time the effects generator starts
// elsewhere and is stepped before every tick. Both battles agree on the world digest after every tick.
#include "tests/game/kinds/soldier_world.h"

#include "engine/random/random.h"
#include "game/units/shot_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/support/two_sides.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace sw = soldier_world;

constexpr int32_t BATTLE_TICKS = 1500;
constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
// Bleeding takes its point on the tick of the soldier's 64-tick phase.
constexpr uint32_t PHASE_MASK = 63;

// Rows of the field: open ground with a copse on each flank.
const std::vector<std::string> FIELD = {
    "....................", "....................", "..**............**..", "....................",
    "....................", "....................", "....................", "....................",
    "....................", "....................", "..**............**..", "....................",
};

// A squad member and the hit points it comes into the battle with.
struct Member {
    SoldierType type;
    int32_t health;
};
// Wounded, but above a quarter of their hit points: the battle's hits take them below it.
constexpr int32_t WOUNDED = 18;
constexpr Member SQUAD[] = {{SoldierType::OFFICER, sw::HEALTH},  {SoldierType::RIFLEMAN, WOUNDED},
                            {SoldierType::RIFLEMAN, sw::HEALTH}, {SoldierType::RIFLEMAN, WOUNDED},
                            {SoldierType::MEDIC, sw::HEALTH},    {SoldierType::RECRUIT, sw::HEALTH},
                            {SoldierType::STUNNER, sw::HEALTH}};
constexpr int32_t NORTH_ROW = 1;
constexpr int32_t SOUTH_ROW = 10;
constexpr int32_t FIRST_COLUMN = 5;
constexpr int32_t COLUMN_SPACING = 2;
constexpr uint32_t SIDES = 2;
constexpr uint32_t LAND_OBJECTS = 64;

uint32_t pixelPoint(MapCell c) {
    return packOrderPoint(static_cast<uint16_t>(c.x * 32 + 15), static_cast<uint16_t>(c.y * 32 + 15));
}

// What was seen of the battle.
struct BattleLog {
    std::vector<uint64_t> digests;
    bool riflesFired = false;
    bool grenadesThrown = false; // grenades that wound
    bool layDown = false;
    bool healed = false;     // by anything
    int32_t bleedings = 0;   // a point lost below a quarter of the hit points, nobody hitting
    int32_t medicHeals = 0;  // a soldier gained the healing amount as its side's medic used a medicine
    int32_t surrenders = 0;  // a living soldier went over to another owner
    int32_t deaths = 0;      // a soldier fell
    int32_t remainsLeft = 0; // a fallen soldier, gone from the units, lies where he fell
};

// One soldier as it was after the last tick.
struct Watch {
    UnitHandle handle;
    SoldierType type;
    const UnitDesc* desc;
    bool alive;
    bool gone;
    uint8_t owner;
    int32_t health, ammo1, ammo2;
    int32_t x, y; // map pixel
};

// Whether the map keeps a picture of a fallen unit of the description at the pixel.
bool remainsLieAt(const UnitDesc* desc, int32_t x, int32_t y) {
    const LandUnit& images = LandUnit::instance();
    for (int32_t record = 0; record < UNIT_IMAGE_COUNT; ++record) {
        const UnitImage& image = images.image(record);
        if (image.object != nullptr && image.desc == desc && image.x == x && image.y == y)
            return true;
    }
    return false;
}
} // namespace

class SoldierBattle : public SoldierWorld {
  protected:
    SoldierBattle() : SoldierWorld({FIELD[0].c_str(), FIELD[1].c_str()}) {
        std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), savedFriends_);
    }
    ~SoldierBattle() override {
        LandUnit::instance().freeGraphics();
        mapGrid.objects.free();
        std::copy(std::begin(savedFriends_), std::end(savedFriends_), playerFriendMask);
    }

    // Sets the world back to the start of a battle: no units, no shots, the field drawn anew, the
    // game generator at its start. Each player is its own ally, as in a game (the medics heal their
    // allies on the move).
    void restart() {
        resetUnitRegistry();
        freeShotPools();
        ASSERT_TRUE(initShotPools());
        g_orderPool.free();
        ASSERT_TRUE(g_orderPool.init());
        field_ = std::make_unique<TextMap>(FIELD);
        // Room on the map for the remains of the fallen, and none left from an earlier battle.
        LandUnit::instance().freeGraphics();
        ASSERT_TRUE(mapGrid.objects.init(LAND_OBJECTS));
        opposeFirstTwoPlayers();
        for (uint32_t owner = 0; owner < SIDES; ++owner)
            playerFriendMask[owner] = static_cast<uint16_t>(1u << owner);
        seed(START_SEED);
        setNextTick(1);
    }

    BattleLog fight(uint32_t localSeed, bool disturb) {
        BattleLog log;
        restart();
        localRandom = localSeed;
        std::vector<Watch> watched;
        for (uint32_t owner = 0; owner < SIDES; ++owner) {
            const int32_t row = owner == 0 ? NORTH_ROW : SOUTH_ROW;
            const int32_t enemyRow = owner == 0 ? SOUTH_ROW : NORTH_ROW;
            for (size_t i = 0; i < std::size(SQUAD); ++i) {
                const MapCell c = TextMap::at(FIRST_COLUMN + static_cast<int32_t>(i) * COLUMN_SPACING, row);
                SoldierUnit& s =
                    makeSoldier(SQUAD[i].type, owner, c, static_cast<int32_t>(i) & 3, 0, SQUAD[i].health);
                (void)s.queueOrder(ORDER_ATTACK_MOVE, pixelPoint({c.x, TextMap::at(0, enemyRow).y}), 0);
                watched.push_back({unitHandle(&s), SQUAD[i].type, s.desc, true, false, s.owner,
                                   static_cast<int16_t>(s.health), s.ammo1, s.ammo2, s.pixelX(), s.pixelY()});
            }
        }
        for (int32_t t = 0; t < BATTLE_TICKS; ++t) {
            if (disturb)
                (void)nextRandom(localRandom);
            runTicks(1);
            log.digests.push_back(worldDigest());
            see(watched, log);
        }
        return log;
    }

  private:
    // Counts what the last tick did to the watched soldiers.
    void see(std::vector<Watch>& watched, BattleLog& log) const {
        const uint32_t now = tick();
        // Medicine the medics of each owner used in this tick.
        int32_t medicineUsed[SIDES] = {};
        for (const Watch& w : watched) {
            const Unit* unit = unitByHandle(w.handle);
            if (w.type == SoldierType::MEDIC && unit != nullptr && unit->owner < SIDES &&
                unit->ammo2 < w.ammo2)
                medicineUsed[unit->owner] += w.ammo2 - unit->ammo2;
        }
        for (Watch& w : watched) {
            if (w.gone)
                continue;
            Unit* unit = unitByHandle(w.handle);
            if (unit == nullptr) {
                // Nothing here takes a soldier off the map but death.
                w.gone = true;
                if (!w.alive && remainsLieAt(w.desc, w.x, w.y))
                    ++log.remainsLeft;

                continue;
            }
            auto& s = static_cast<SoldierUnit&>(*unit);
            w.x = s.pixelX();
            w.y = s.pixelY();
            if (!w.alive)
                continue;
            if (!s.isAlive()) {
                ++log.deaths;
                w.alive = false;
                continue;
            }
            const int32_t health = static_cast<int16_t>(s.health);
            const int32_t maximum = s.desc->health;
            log.riflesFired = log.riflesFired || s.ammo1 < w.ammo1;
            log.grenadesThrown = log.grenadesThrown || (s.ammo2 < w.ammo2 && w.type != SoldierType::MEDIC &&
                                                        w.type != SoldierType::STUNNER);
            log.layDown = log.layDown || s.posture == POSTURE_LYING;
            log.healed = log.healed || health > w.health;
            // A hit in this tick's shot pass carries the previous tick's number, a hit in its unit pass
            // this tick's: a soldier whose last hit is older than both was not hit in this tick.
            const bool unhit = s.lastHitTick + 1 < now;
            if (unhit && w.health > 0 && w.health < maximum / 4 && health == w.health - 1 &&
                (s.id & PHASE_MASK) == (now & PHASE_MASK))
                ++log.bleedings;
            // The body heals one point at a time; a medic's healing is the amount of its kit.
            if (s.owner == w.owner && s.owner < SIDES && medicineUsed[s.owner] > 0 && health > w.health &&
                health - w.health == std::min(sw::HEAL_AMOUNT, maximum - w.health))
                ++log.medicHeals;
            if (s.owner != w.owner)
                ++log.surrenders;
            w.owner = s.owner;
            w.health = health;
            w.ammo1 = s.ammo1;
            w.ammo2 = s.ammo2;
        }
    }

    std::unique_ptr<TextMap> field_;
    uint16_t savedFriends_[PLAYER_COUNT] = {};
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
    EXPECT_GT(first.bleedings, 0);
    EXPECT_GT(first.medicHeals, 0);
    EXPECT_GT(first.surrenders, 0);
    EXPECT_GT(first.deaths, 0);
    EXPECT_GT(first.remainsLeft, 0);
}
