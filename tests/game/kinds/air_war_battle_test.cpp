// The air war over a fixture field, with the basic set's aircraft and ground kinds: three bombers of
// ours raid the western approach of an enemy position while two interceptors escort them over it; the
// position answers with two anti-aircraft vehicles and an anti-aircraft gun, and the enemy's own
// interceptor patrols over it. Our transport drops a squad near the enemy's riflemen, where it lands
// and fights, and our spy plane circles over ground none of our units sees. The battle is fought twice from the same start, the second time with the
// effects generator started elsewhere and stepped before every tick; both agree on the world digest
// after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/plane_world.h"

#include "engine/random/random.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/support/recorded_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace pw = plane_world;

constexpr uint32_t FIRST_LOCAL_SEED = 7;
constexpr uint32_t SECOND_LOCAL_SEED = 0x2545F491u;
constexpr int32_t BATTLE_TICKS = 3000;
constexpr uint32_t WEST = 4, EAST = 0;
// Plane groups by class code.
constexpr int32_t BOMBERS = 0, SPIES = 1, TRANSPORTS = 2, FIGHTERS = 4;
// The squad the dropped soldiers belong to (the drop configuration's group).
constexpr uint8_t DROP_SQUAD = 21;
// Room for the remains of the fallen and the craters.
constexpr uint32_t LAND_OBJECTS = 256;

struct Cell {
    int32_t x, y;
};
// The enemy position, its guns and its riflemen; the drop zone west of the riflemen; the ground the
// spy plane watches, far from any of our units.
constexpr Cell POSITION = {28, 20};
// The bombers aim at the position's western approach: its flak and its fighter meet them on the way in.
constexpr Cell BOMB_AIM = {21, 20};
constexpr Cell FLAK_TANKS[] = {{27, 17}, {27, 23}};
constexpr Cell FLAK_GUN = {30, 20};
constexpr Cell RIFLEMEN[] = {{23, 30}, {24, 31}, {23, 32}};
constexpr Cell DROP_ZONE = {20, 31};
constexpr Cell SPIED = {16, 8};

int32_t centre(int32_t cell) {
    return cell * 32 + 16;
}

struct WarLog {
    std::vector<uint64_t> digests;
    bool bombsFell = false;        // a bomber released a bomb
    bool flakTankRaised = false;   // an anti-aircraft vehicle raised its barrels at a plane
    bool flakTankFired = false;    // ... and fired with them raised
    bool flakGunFired = false;     // the anti-aircraft gun fired with its barrel raised
    bool planeHit = false;         // some plane lost hit points
    bool fightersFired = false;    // an interceptor spent ammunition
    int32_t parachutes = 0;        // our paratroopers seen in the air at once, at most
    int32_t landed = 0;            // our soldiers of the drop squad on the ground, at most
    bool enemyRiflemanHurt = false;
    bool spiedGroundSeen = false;  // our side saw the watched cell
    int32_t planesLeft = 0;
};

class AirWarBattle : public FixtureBattle<PlaneWorld> {
  protected:
    void clearGameStats() {
        std::fill(&game_.kills[0][0], &game_.kills[0][0] + sizeof game_.kills / sizeof game_.kills[0][0], 0u);
        std::fill(&game_.losses[0][0], &game_.losses[0][0] + sizeof game_.losses / sizeof game_.losses[0][0],
                  0u);
        std::fill(std::begin(game_.score), std::end(game_.score), 0);
    }

    // The owner's plane group of a class index with `count` ready planes of the description.
    void stockClassGroup(uint32_t owner, int32_t group, int32_t count, const char* name) {
        PlayerPlaneGroup& planes = players[owner].planeGroups[group];
        planes.freePlanes();
        planes.type = &planeDesc(name);
        planes.time = 30;
        planes.allowed = 0;
        if (!planes.addPlanes(count))
            throw std::runtime_error("no plane nodes");
        (void)planes.addAllowance(count);
    }

    static Unit& placeCrewed(const char* name, uint32_t owner, Cell cell, int32_t direction, int32_t crew) {
        Unit& unit = makeUnitAt(unitsDesc(name), owner, centre(cell.x), centre(cell.y), direction, 100);
        for (int32_t i = 0; i < crew && unit.container.crewCount < unit.container.crewCapacity; ++i)
            unit.container.addRecord(nullptr, &unitsDesc("rifleman"), kinds_world::fullCrewEntry(), true);
        return unit;
    }

    void setUpGround() {
        for (const Cell& cell : FLAK_TANKS)
            placeCrewed("mzenit", pw::THEM, cell, 16, 3);
        // The gun's crew come before it is put on the map, as a mission's crew entries do.
        const UnitDesc& flak = unitsDesc("flak");
        auto* gun = dynamic_cast<SzenitUnit*>(createUnit(&flak, pw::THEM));
        ASSERT_NE(gun, nullptr);
        gun->initFromRecord({.health = 100,
                             .ammo1 = static_cast<uint16_t>(flak.ammo1),
                             .ammo2 = static_cast<uint16_t>(flak.ammo2),
                             .x = static_cast<uint32_t>(centre(FLAK_GUN.x)),
                             .y = static_cast<uint32_t>(centre(FLAK_GUN.y)),
                             .direction = 16});
        for (GunCrewRecord& member : gun->crew)
            member.initFromDesc(&unitsDesc("rifleman"), kinds_world::fullCrewEntry());
        gun->putOnMap();
        flakGun_ = gun;
        riflemen_.clear();
        for (const Cell& cell : RIFLEMEN) {
            Unit& unit = makeUnitAt(unitsDesc("rifleman"), pw::THEM, centre(cell.x), centre(cell.y), 16, 100);
            riflemen_.push_back({&unit, unit.id, unit.health});
        }
    }

    void setUpAir() {
        players[pw::US].entryDirection = WEST;
        players[pw::THEM].entryDirection = EAST;
        stockClassGroup(pw::US, BOMBERS, 3, "bomber");
        stockClassGroup(pw::US, SPIES, 1, "scout");
        stockClassGroup(pw::US, TRANSPORTS, 1, "paradrop");
        stockClassGroup(pw::US, FIGHTERS, 2, "fighter");
        stockClassGroup(pw::THEM, FIGHTERS, 1, "fighter");
        DropCargo& cargo = players[pw::US].dropCargo[0];
        cargo = DropCargo{};
        cargo.value = DROP_SQUAD;
        cargo.experience = 16384;
        cargo.unitTypes[0] = &unitsDesc("rifleman");
        cargo.counts[0] = 4;
    }

    void launch() {
        const auto at = [](Cell cell) {
            return PlaneOrder{0, AVIA_ORDER_ACT, static_cast<uint16_t>(centre(cell.x)),
                              static_cast<uint16_t>(centre(cell.y)), nullptr};
        };
        const PlaneOrder raid[] = {at(BOMB_AIM)};
        const PlaneOrder escort[] = {at(POSITION)};
        const PlaneOrder drop[] = {at(DROP_ZONE)};
        const PlaneOrder watch[] = {at(SPIED)};
        AviaList::launchGroup(pw::US, BOMBERS, 3, raid, 1);
        AviaList::launchGroup(pw::US, FIGHTERS, 2, escort, 1);
        AviaList::launchGroup(pw::US, TRANSPORTS, 1, drop, 1);
        AviaList::launchGroup(pw::US, SPIES, 1, watch, 1);
        AviaList::launchGroup(pw::THEM, FIGHTERS, 1, escort, 1);
    }

    void observePlanes(WarLog& log) const {
        for (Avia* plane : planes()) {
            if (plane->desc != nullptr && plane->health < plane->desc->health)
                log.planeHit = true;
            if (const auto* bomber = dynamic_cast<const AviaBomber*>(plane);
                bomber != nullptr && bomber->bombsLeft > 0 && bomber->bombsLeft < bombsPerRun(*bomber))
                log.bombsFell = true;
            if (const auto* fighter = dynamic_cast<const AviaInterceptor*>(plane); fighter != nullptr) {
                const auto& d = static_cast<const AviaInterceptorDesc&>(*fighter->desc);
                if (fighter->ammo[0] < d.ground.ammo || fighter->ammo[1] < d.air.ammo)
                    log.fightersFired = true;
            }
        }
    }

    static int32_t bombsPerRun(const AviaBomber& bomber) {
        return static_cast<const AviaBomberDesc&>(*bomber.desc).bombsNumber;
    }

    void observeGround(WarLog& log) const {
        int32_t parachutes = 0;
        int32_t landed = 0;
        for (uint32_t owner : {pw::US, pw::THEM})
            for (uint32_t i = 1; i < 1023; ++i) {
                Unit* unit = unitById(static_cast<uint16_t>(owner * 1024 + i));
                if (unit == nullptr)
                    continue;
                if (owner == pw::US && dynamic_cast<ParaUnit*>(unit) != nullptr)
                    ++parachutes;
                if (owner == pw::US && dynamic_cast<SoldierUnit*>(unit) != nullptr && unit->squad == DROP_SQUAD)
                    ++landed;
                if (const auto* tank = dynamic_cast<MzenitUnit*>(unit); tank != nullptr && tank->barrelSet == 1) {
                    log.flakTankRaised = true;
                    if (tank->flash1 > 0 || tank->flash2 > 0 || tank->flash3 > 0 || tank->flash4 > 0)
                        log.flakTankFired = true;
                }
            }
        log.parachutes = std::max(log.parachutes, parachutes);
        log.landed = std::max(log.landed, landed);
        if (flakGun_ != nullptr && unitById(flakGunId_) == flakGun_ && flakGun_->elevation == SZENIT_RAISED &&
            flakGun_->flashCountdown > 0)
            log.flakGunFired = true;
        for (const Rifleman& rifleman : riflemen_) {
            const Unit* unit = unitById(rifleman.id);
            if (unit != rifleman.unit || unit->health < rifleman.health)
                log.enemyRiflemanHurt = true; // hit, or killed and gone
        }
        if ((mapGrid.cellVisibility[SPIED.y * MAP_SIZE + SPIED.x] & 0x11) != 0)
            log.spiedGroundSeen = true;
    }

    WarLog fight(uint32_t localSeed, bool disturb) {
        WarLog log;
        restartBattle(std::vector<std::string>(pw::MAP_CELLS, std::string(pw::MAP_CELLS, '.')), LAND_OBJECTS);
        clearGameStats();
        AviaList::clear();
        AviaList::nextId = 0;
        resetAirfield();
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0});
        localRandom = localSeed;
        setUpGround();
        flakGunId_ = flakGun_->id;
        setUpAir();
        launch();
        for (int32_t t = 0; t < BATTLE_TICKS; ++t) {
            if (disturb)
                static_cast<void>(nextRandom(localRandom));
            runWorldTicks(1);
            observePlanes(log);
            observeGround(log);
            log.digests.push_back(worldDigest());
        }
        log.planesLeft = static_cast<int32_t>(planes().size());
        return log;
    }

    struct Rifleman {
        const Unit* unit;
        uint16_t id;
        uint16_t health; // at the start
    };
    SzenitUnit* flakGun_ = nullptr;
    uint16_t flakGunId_ = 0;
    std::vector<Rifleman> riflemen_;
};

TEST_F(AirWarBattle, RaidDropAndReconnaissanceUnderFlakAgreeEveryTick) {
    const WarLog first = fight(FIRST_LOCAL_SEED, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(first.bombsFell);
    EXPECT_TRUE(first.flakTankRaised);
    EXPECT_TRUE(first.flakTankFired);
    EXPECT_TRUE(first.flakGunFired);
    EXPECT_TRUE(first.planeHit);
    EXPECT_TRUE(first.fightersFired);
    EXPECT_GE(first.parachutes, 1);
    EXPECT_GE(first.landed, 2);
    EXPECT_TRUE(first.enemyRiflemanHurt);
    EXPECT_TRUE(first.spiedGroundSeen);
    const WarLog second = fight(SECOND_LOCAL_SEED, true);
    expectSameDigests(first.digests, second.digests);
    expectRecordedTrail(first.digests, 0x61586BADD926C03Aull);
    EXPECT_EQ(second.landed, first.landed);
    EXPECT_EQ(second.planesLeft, first.planesLeft);
}

} // namespace
