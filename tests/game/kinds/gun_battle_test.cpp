// A battle on a fixture field: a tank platoon, its ammunition spent, drives at an anti-tank gun to
// overrun it, and the gun shoots it to a standstill. Then a rifle squad waiting out of the gun's sight
// attacks it and kills its crew, mans the ownerless gun and turns it on the gun's old side: a tank
// of theirs standing near. Every step is a plain order to the units. The battle is fought twice from
// the same start, the second time with the effects generator started elsewhere and stepped before
// every tick; both agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/gun_world.h"

#include "engine/random/random.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace gw = gun_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;

// Long enough for the platoon to cross the field.
constexpr int32_t TANK_PHASE_TICKS = 1200;
// Long enough for the squad to reach the gun and kill its crew.
constexpr int32_t SQUAD_PHASE_TICKS = 1500;
// Long enough for the squad to man the gun and for the gun to fire on the tank.
constexpr int32_t CAPTURE_PHASE_TICKS = 1200;

// The tanks come out of an earlier fight damaged and with their ammunition spent: they can only try to
// overrun the gun, and a few of its hits finish one.
constexpr uint16_t TANK_HEALTH = 60;
// The gun stands in the north; the tanks come from the south edge.
constexpr int32_t GUN_COLUMN = 9;
constexpr int32_t GUN_ROW = 2;
constexpr int32_t TANK_ROW = 17;
constexpr int32_t TANK_COLUMNS[] = {6, 9, 12};
// The gun's body direction at the start (of 32); its crew turn it toward whatever it fights.
constexpr int32_t GUN_DIRECTION = 16;
// The rifle squad waits in the north-east, beyond the gun's sight.
constexpr int32_t SQUAD_CELLS[][2] = {{24, 1}, {25, 2}, {24, 3}, {26, 1}, {26, 3}};
// The gun's own side has a tank near it, its ammunition spent too, off the platoon's way.
constexpr int32_t OWN_TANK_COLUMN = 14;
constexpr int32_t OWN_TANK_ROW = 5;

// Open ground.
const std::vector<std::string> FIELD(20, std::string(28, '.'));

// What was seen of the battle.
struct BattleLog {
    std::vector<uint64_t> digests;
    int32_t tanksHit = 0;       // tanks that lost hit points
    int32_t tanksDestroyed = 0; // tanks no longer alive
    int32_t tanksStopped = 0;   // tanks destroyed or standing short of the gun at the end
    int32_t roundsFired = 0;    // the gun's ammunition spent before it changed hands
    bool gunHeld = false;       // the gun stood after the platoon, its owner's, with its whole crew
    int32_t crewLostTick = -1;  // the tick the gun's last crew member died, ownerless from then
    int32_t mannedTick = -1;    // the tick the squad had the gun
    int32_t roundsAfterCapture = 0; // the gun's ammunition spent in the squad's hands
    bool firedOnOwnTank = false;    // a round of those was fired at the old side's tank
    bool ownTankDestroyed = false;  // that tank is no longer alive at the end
};

uint16_t px(MapCell c) {
    return static_cast<uint16_t>(c.x * 32 + 15);
}
uint16_t py(MapCell c) {
    return static_cast<uint16_t>(c.y * 32 + 15);
}
} // namespace

class GunBattle : public FixtureBattle<GunWorld> {
  protected:
    // Sets the world back to the start of the battle: no units, no crew record ids handed out, no
    // shots, the field drawn anew, the game generator at its start.
    void restart() {
        restartBattle(FIELD, LAND_OBJECTS);
    }

    // Runs one tick, keeping the digest; `disturb` steps the effects generator first.
    void step(BattleLog& log, bool disturb) {
        stepBattle(log.digests, disturb);
    }

    BattleLog fight(uint32_t localSeed, bool disturb) {
        BattleLog log;
        restart();
        localRandom = localSeed;

        GunUnit& gun = makeGun(GunType::ATG, gw::US, TextMap::at(GUN_COLUMN, GUN_ROW), GUN_DIRECTION);
        const UnitHandle gunHandle = unitHandle(&gun);
        Unit& ownTank = makeTank(gw::US, TextMap::at(OWN_TANK_COLUMN, OWN_TANK_ROW));
        ownTank.health = TANK_HEALTH;
        ownTank.ammo1 = 0;
        ownTank.ammo2 = 0;
        const UnitHandle ownTankHandle = unitHandle(&ownTank);
        std::vector<UnitHandle> squad;
        for (const auto& cell : SQUAD_CELLS)
            squad.push_back(unitHandle(&makeSoldier(gw::THEM, TextMap::at(cell[0], cell[1]), "fx_rifleman")));

        driveThePlatoon(log, disturb);
        log.roundsFired = gw::AMMO1 - gun.ammo1;
        log.gunHeld =
            unitByHandle(gunHandle) == &gun && gun.isAlive() && gun.owner == gw::US && gun.crewCount() == 2;

        // The squad attacks the gun, and mans it the tick it has nobody.
        for (const UnitHandle handle : squad)
            if (Unit* rifleman = unitByHandle(handle))
                (void)rifleman->queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &gun);
        for (int32_t t = 0; t < SQUAD_PHASE_TICKS && log.crewLostTick < 0; ++t) {
            step(log, disturb);
            if (gun.owner == gw::NOBODY && gun.crewCount() == 0)
                log.crewLostTick = static_cast<int32_t>(log.digests.size());
        }
        if (log.crewLostTick < 0)
            return log;
        for (const UnitHandle handle : squad)
            if (Unit* rifleman = unitByHandle(handle))
                (void)rifleman->queueOrderAt(ORDER_GOIN, 0, 0, &gun);
        const int32_t ammoAtCapture = gun.ammo1;
        for (int32_t t = 0; t < CAPTURE_PHASE_TICKS; ++t) {
            const int32_t ammo = gun.ammo1;
            step(log, disturb);
            if (log.mannedTick < 0 && gun.owner == gw::THEM && gun.crewCount() > 0)
                log.mannedTick = static_cast<int32_t>(log.digests.size());
            // The shell is under way while the tank still stands.
            if (gun.ammo1 < ammo && static_cast<AtgUnit&>(gun).target == unitByHandle(ownTankHandle))
                log.firedOnOwnTank = true;
        }
        log.roundsAfterCapture = ammoAtCapture - gun.ammo1;
        Unit* tank = unitByHandle(ownTankHandle);
        log.ownTankDestroyed = tank == nullptr || !tank->isAlive();
        return log;
    }

    // The platoon drives straight at the gun; the log counts what became of it.
    void driveThePlatoon(BattleLog& log, bool disturb) {
        std::vector<UnitHandle> tanks;
        std::vector<int32_t> tankHealth;
        for (const int32_t column : TANK_COLUMNS) {
            Unit& tank = makeTank(gw::THEM, TextMap::at(column, TANK_ROW));
            tank.health = TANK_HEALTH;
            tank.ammo1 = 0;
            tank.ammo2 = 0;
            (void)tank.queueOrderAt(ORDER_MOVE, px(TextMap::at(column, GUN_ROW + 1)),
                                    py(TextMap::at(column, GUN_ROW + 1)), nullptr);
            tanks.push_back(unitHandle(&tank));
            tankHealth.push_back(static_cast<int16_t>(tank.health));
        }
        const int32_t gunRowY = py(TextMap::at(0, GUN_ROW + 1));
        for (int32_t t = 0; t < TANK_PHASE_TICKS; ++t)
            step(log, disturb);
        for (size_t i = 0; i < tanks.size(); ++i) {
            Unit* tank = unitByHandle(tanks[i]);
            if (tank == nullptr || !tank->isAlive()) {
                ++log.tanksHit;
                ++log.tanksDestroyed;
                ++log.tanksStopped;
                continue;
            }
            if (static_cast<int16_t>(tank->health) < tankHealth[i])
                ++log.tanksHit;
            if (tank->pixelY() > gunRowY)
                ++log.tanksStopped;
        }
    }

};

TEST_F(GunBattle, AGunStopsATankPlatoonThenRiflemenTakeItAndTurnItOnItsOldSideTheSameWayTwice) {
    const BattleLog first = fight(FIRST_LOCAL_SEED, false);
    const BattleLog second = fight(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the battles part after tick " << t + 1;

    EXPECT_GT(first.roundsFired, 0);
    EXPECT_GT(first.tanksHit, 0);
    EXPECT_GT(first.tanksDestroyed, 0);
    EXPECT_EQ(first.tanksStopped, static_cast<int32_t>(std::size(TANK_COLUMNS)));
    EXPECT_TRUE(first.gunHeld);

    EXPECT_GE(first.crewLostTick, 0) << "the squad kills the crew";
    EXPECT_GT(first.mannedTick, first.crewLostTick) << "the squad mans the ownerless gun";
    EXPECT_GT(first.roundsAfterCapture, 0);
    EXPECT_TRUE(first.firedOnOwnTank) << "the gun fires on its old side";
    EXPECT_TRUE(first.ownTankDestroyed);
}
