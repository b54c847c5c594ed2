// The demo's support in the whole game: the squad carried over from the last mission stands in the
// assembly area from the first tick; while the bridge is held the north road's reinforcements come, the
// van with the anti-tank gun hitched and the squad on foot; the armoured train rolls in from the east
// border as one consist with its squad aboard; two runs bring every unit on the same tick to the same
// cell. A battle saved while the reinforcements wait on the road, or while the train rolls in, goes on
// after a load as if never saved. An enemy tank that is lost comes back up the south road once its
// group calls it, and the player is warned of it.
#include "game/flow/arrival.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/support_entry.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/units/unit.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/saved_battle.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t TICKS_PER_SECOND = 25;
constexpr uint32_t PLAYER = DEMO_PLAYER_OWNER;
constexpr uint32_t ENEMY = DEMO_ENEMY_OWNER;
// By then the reinforcements and the whole train are on the map.
constexpr int32_t SUPPORT_TICKS = 1400;
constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "SUPPORT.kss";

// A unit's first sight on the map: when, what, whose group and where.
struct Appearance {
    int32_t tick;
    std::string name;
    int32_t group;
    int32_t cellX, cellY;

    bool operator==(const Appearance&) const = default;
};

bool isSupportGroup(uint8_t group) {
    return group == DEMO_GROUP_REINFORCEMENTS || group == DEMO_GROUP_TRAIN || group == DEMO_GROUP_CARRIED;
}

// Every living unit of the support groups seen for the first time after this tick; a wagon's turrets
// come with it.
void noteAppearances(int32_t tick, std::set<const Unit*>& seen, std::vector<Appearance>& appearances) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isAlive() || !isSupportGroup(unit->squad) || unit->desc->hasFlag(UDF_TURRET) ||
            !seen.insert(unit).second)
            continue;
        appearances.push_back({tick, unit->desc->name, unit->squad, unit->pixelX() / MAP_CELL_PIXELS,
                               unit->pixelY() / MAP_CELL_PIXELS});
    }
}

std::vector<Unit*> unitsOfGroup(uint8_t group) {
    std::vector<Unit*> units;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isAlive() && unit->squad == group && unit->owner == PLAYER)
            units.push_back(unit);
    return units;
}

// What a run of the demo brought onto the map, and how things stood at its end.
struct SupportRun {
    bool started = false;
    std::vector<Appearance> appearances;
    std::vector<Appearance> carriedAtFirstTick;
    bool gunHitched = false;     // the reinforcements' van tows their anti-tank gun
    int32_t trainWagons = 0;     // wagons in the train's consist
    int32_t trainPassengers = 0; // aboard its carriage
};

SupportRun playSupport(const std::string& folder) {
    SupportRun run;
    HostedSession host(folder);
    run.started = host.start();
    if (!run.started)
        return run;
    std::set<const Unit*> seen;
    for (int32_t tick = 0; tick < SUPPORT_TICKS && host.running(); ++tick) {
        host.frame();
        noteAppearances(tick, seen, run.appearances);
        if (tick == 0)
            run.carriedAtFirstTick = run.appearances;
    }
    for (Unit* unit : unitsOfGroup(DEMO_GROUP_REINFORCEMENTS))
        if (const auto* van = dynamic_cast<const FurgUnit*>(unit))
            run.gunHitched = van->towed != nullptr && van->towed->squad == DEMO_GROUP_REINFORCEMENTS;
    for (Unit* unit : unitsOfGroup(DEMO_GROUP_TRAIN)) {
        const auto* wagon = dynamic_cast<const HugeUnit*>(unit);
        if (wagon == nullptr || wagon->consist == nullptr)
            continue;
        int32_t wagons = 0;
        for (Unit* other : unitsOfGroup(DEMO_GROUP_TRAIN))
            if (const auto* member = dynamic_cast<const HugeUnit*>(other); member && member->consist == wagon->consist)
                ++wagons;
        run.trainWagons = std::max(run.trainWagons, wagons);
        run.trainPassengers += wagon->container.passengerCount;
    }
    host.end();
    return run;
}

using DemoSupport = WrittenFolderTest<writeDemoFolder>;

TEST_F(DemoSupport, TheCarriedSquadReinforcementsAndTrainArriveAlikeInTwoRuns) {
    WorkingFolder inGame(game_.path());
    const SupportRun first = playSupport(game_.path());
    ASSERT_TRUE(first.started) << readTextFile(game_.file("battle.log"));

    // The carried squad stands in the assembly area after the first tick, as the forces list named it.
    const MisForces carried = demoCarriedForces();
    ASSERT_EQ(first.carriedAtFirstTick.size(), carried[PLAYER].records.size());
    for (const Appearance& soldier : first.carriedAtFirstTick) {
        EXPECT_EQ(soldier.group, DEMO_GROUP_CARRIED) << soldier.name;
        EXPECT_EQ(demoZoneAt(soldier.cellX, soldier.cellY), DEMO_ASSEMBLY_ZONE) << soldier.name;
    }

    // The reinforcements: a van, its gun and four soldiers, first seen after the call and its delay,
    // at the north entry point's end of the map; the train's three wagons from the east border.
    const DemoMissionTimes times;
    int32_t reinforcements = 0, wagons = 0;
    for (const Appearance& unit : first.appearances) {
        if (unit.group == DEMO_GROUP_REINFORCEMENTS) {
            ++reinforcements;
            EXPECT_GE(unit.tick, (times.reinforcementSeconds + times.reinforcementDelaySeconds) * TICKS_PER_SECOND)
                << unit.name;
            EXPECT_LT(unit.cellY, 12) << unit.name << " comes down the north road";
        } else if (unit.group == DEMO_GROUP_TRAIN) {
            ++wagons;
            EXPECT_GE(unit.tick, times.trainSeconds * TICKS_PER_SECOND) << unit.name;
            EXPECT_EQ(unit.cellY, DEMO_RAILWAY_ROW) << unit.name << " rolls in on the railway";
        }
    }
    EXPECT_EQ(reinforcements, 6);
    EXPECT_EQ(wagons, 3);
    EXPECT_TRUE(first.gunHitched) << "the van tows the reinforcements' anti-tank gun";
    EXPECT_EQ(first.trainWagons, 3) << "the wagons form one train";
    EXPECT_EQ(first.trainPassengers, 5) << "the carriage brings its squad";

    const SupportRun second = playSupport(game_.path());
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.appearances, first.appearances);
}

// Plays the demo until the moment comes, saves, and plays on without orders; then loads the savegame in
// a fresh session, whose world must go on as the saved battle's did.
void expectSavedAtMomentGoesOn(const std::string& folder, const std::function<bool()>& moment) {
    SavedRun saved;
    {
        HostedSession host(folder);
        ASSERT_TRUE(host.start()) << readTextFile(folder + "/battle.log");
        saved = playAndSaveAtMoment(
            host, folder,
            {.savegame = SAVEGAME, .tickLimit = SUPPORT_TICKS, .ticksAfter = TICKS_AFTER_SAVE, .moment = moment});
        host.end();
    }
    ASSERT_TRUE(saved.failure.empty()) << saved.failure;
    ASSERT_EQ(saved.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));
    expectLoadedBattleGoesOnAlike(folder, SAVEGAME, saved);
}

bool reinforcementsWaiting() {
    for (const auto& arrival : Arrivals::list)
        if (!arrival->finished() && arrival->kindWord() == ARRIVAL_KIND_REINFOR && arrival->countdown > 50 &&
            arrival->owner == PLAYER)
            return true;
    return false;
}

bool trainRollingIn() {
    for (const auto& arrival : Arrivals::list) {
        const auto* depot = dynamic_cast<const DepotArrival*>(arrival.get());
        if (depot != nullptr && !depot->finished() && depot->lastWagon != nullptr)
            return true;
    }
    return false;
}

TEST_F(DemoSupport, SavedWhileTheReinforcementsWaitOnTheRoadItGoesOnAfterALoad) {
    WorkingFolder inGame(game_.path());
    expectSavedAtMomentGoesOn(game_.path(), reinforcementsWaiting);
}

TEST_F(DemoSupport, SavedWhileTheTrainRollsInItGoesOnAfterALoad) {
    WorkingFolder inGame(game_.path());
    expectSavedAtMomentGoesOn(game_.path(), trainRollingIn);
}

Unit* enemyTank() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isAlive() && unit->owner == ENEMY && unit->squad == DEMO_GROUP_ARMOUR + ENEMY &&
            unit->missionTag == DEMO_ENEMY_ARMOUR_RETURNS && unit->desc->hasFlag(UDF_VEHICLE))
            return unit;
    return nullptr;
}

TEST_F(DemoSupport, ALostEnemyTankComesBackUpTheSouthRoadWhenItsGroupCallsIt) {
    WorkingFolder inGame(game_.path());
    HostedSession host(game_.path());
    ASSERT_TRUE(host.start()) << readTextFile(game_.file("battle.log"));
    host.frame();
    Unit* lost = enemyTank();
    ASSERT_NE(lost, nullptr);
    const std::string kind = lost->desc->name;
    lost->die(0, PLAYER);
    host.frame();
    ASSERT_FALSE(Support::lost[ENEMY].empty()) << "the tank is remembered as lost support";
    EXPECT_EQ(Support::lost[ENEMY].front().group, DEMO_GROUP_ARMOUR + ENEMY);

    // The group calls at most every DEMO_ARMOUR_CALL_SECONDS; the tank comes that long after.
    const int32_t comeBy = static_cast<int32_t>((DEMO_ARMOUR_CALL_SECONDS + DEMO_ARMOUR_RETURN_SECONDS) *
                                                TICKS_PER_SECOND) + 200;
    Unit* back = nullptr;
    bool warned = false;
    int32_t cameAt = -1;
    for (int32_t tick = 0; tick < comeBy && back == nullptr && host.running(); ++tick) {
        host.frame();
        warned = warned || !g_scriptState.table[DEMO_SCRIPT_ENEMY_RETURNS].present();
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->isAlive() && unit->owner == ENEMY && unit->squad == DEMO_GROUP_ARMOUR + ENEMY &&
                unit->desc->name == kind && unit->missionTag == 0)
                back = unit;
        cameAt = tick;
    }
    ASSERT_NE(back, nullptr) << "no " << kind << " came back";
    EXPECT_GE(cameAt, static_cast<int32_t>(DEMO_ARMOUR_RETURN_SECONDS) * TICKS_PER_SECOND)
        << "it comes the group's delay after the call";
    EXPECT_GT(back->pixelY() / MAP_CELL_PIXELS, 50) << "it comes up the south road";
    EXPECT_EQ(back->container.crewCount, back->desc->crewNumber) << "manned";
    EXPECT_TRUE(warned) << "the player was warned of the returning armour";
    host.end();
}

} // namespace
