// The towed guns' computer-player think on the gun battlefield, case by case: a gun manned by a crew of
// some mission group, its thinks called on chosen phases, and what it (or its tower) holds queued and
// marked afterwards. Zone 5 is the left corner of the map (columns and rows 0..4), zone 6 the right
// one (columns 15..19); the crew's group holds them. The draws are checked against the tests' model of
// the synchronised generator.
#include "tests/game/kinds/gun_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/units/ai_marks.h"
#include "game/world/map/map_grid.h"
#include "tests/game/ai/generator_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace gw = gun_world;
using namespace vehicle_ai;

constexpr uint8_t CREW_GROUP = 11;
constexpr uint8_t GUN_GROUP = 12;
constexpr uint8_t LEADER_GROUP = 13;
constexpr uint8_t MODE_NONE = 0;
constexpr int32_t REPORT = 1;
constexpr int32_t DECIDE = 3;
constexpr int32_t RETURN = 6;
constexpr int32_t CHECK = 7;
constexpr int32_t TOW_WAIT_THINKS = 25;
constexpr int32_t RELEASE_RADIUS = 3;
constexpr int32_t WAIT_LEADER = 4; // the soldiers' fixed start-attack wait in these tests

// Every flag that lets a crew leave or stay away from a gun of either class.
constexpr uint32_t EVERY_LEAVE_FLAG = 1u << 7 | 1u << 10 | 1u << 11 | 1u << 13 | 1u << 16 | 1u << 17;
constexpr uint32_t PLAIN_NO_SELF_MOVE = 1u << 11;
constexpr uint32_t ARTILLERY_NO_SELF_MOVE = 1u << 17;

const MapCell IN_ZONE5 = TextMap::at(2, 2);
const MapCell OUTSIDE = TextMap::at(9, 7);
const MapCell ZONE5_CORNER = TextMap::at(4, 4); // in zone 5, its whole square of radius 3 on the map

const char* typeName(GunType type) {
    switch (type) {
    case GunType::ATG:
        return "anti-tank gun";
    case GunType::ATG2:
        return "anti-tank gun with artillery";
    case GunType::GAUB:
        return "howitzer";
    default:
        return "anti-aircraft gun";
    }
}

bool inEitherZone(MapCell c) {
    const uint32_t zone = (mapGrid.cellFlags[cellIndex(c.x, c.y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT;
    return zone == ZONE || zone == OTHER_ZONE;
}

// The orders of one code the unit holds queued.
std::vector<OrderQueueNode> queuedOf(const Unit& unit, UnitOrder order) {
    std::vector<OrderQueueNode> found;
    for (const OrderQueueNode& node : queuedOrders(unit))
        if (node.order == order)
            found.push_back(node);
    return found;
}

bool leaves(const Unit& gun) {
    return gun.order == ORDER_UNLOAD || !queuedOf(gun, ORDER_UNLOAD).empty();
}

uint32_t targetedCount(const Unit& unit) {
    return (unit.aiFlags & AIMARK_TARGETED_MASK) >> AIMARK_TARGETED_SHIFT;
}

class GunAiTest : public GunWorld {
  protected:
    GunAiTest() { miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_START_ATTACK] = {WAIT_LEADER, 0}; }

    // A fresh battle with the crew's group in `mode` holding zones 5 and 6.
    MissionGroup& begin(uint8_t mode, uint32_t flags = 0) {
        takeEveryUnitOffTheMap();
        restartUnits();
        resetMissionGroups();
        g_unitTick = NOW;
        MissionGroup& group = g_missionGroups[CREW_GROUP];
        group.reset();
        group.mode = mode;
        group.flags = flags;
        group.zones[0] = ZONE;
        group.zones[1] = OTHER_ZONE;
        group.leaderGroups[0] = LEADER_GROUP;
        group.leaderGroups[1] = LEADER_GROUP;
        return group;
    }

    // A gun of the computer's side (owner 1) standing still, its crew of the crew group, the gun itself
    // of `gunGroup`, its countdown at 0 and its weapon loaded.
    GunUnit& gunAt(GunType type, MapCell cell, uint8_t gunGroup, int32_t crew = 2) {
        GunUnit& gun = makeGun(type, gw::THEM, cell, 0, crew);
        for (GunCrewRecord& place : gun.crew)
            place.squad = CREW_GROUP;
        gun.squad = gunGroup;
        gun.order = ORDER_STOP;
        g_orderPool.clear(gun.orderQueue);
        gun.Unit::aiFlags = 0;
        gun.towWait = 0;
        gun.waitFire = 0;
        gun.fireTimer.timer = 0;
        return gun;
    }

    // An enemy (owner 0) soldier on the cell that the computer's side sees.
    Unit& enemyAt(MapCell cell) {
        Unit& enemy = makeSoldier(gw::US, cell);
        enemy.seenBy = 0xFF;
        return enemy;
    }

    // Every phase of the 16-tick cycle, `periods` times over.
    static void thinkPeriods(GunUnit& gun, int32_t periods) {
        for (int32_t p = 0; p < periods; ++p)
            for (int32_t phase = 0; phase < 16; ++phase)
                gun.aiTick(phase);
    }

    ThinkSetting setting_;
};

struct KeepCase {
    const char* name;
    uint8_t mode;
    MapCell cell;
    int32_t crew;
    bool noAmmunition;
};

TEST_F(GunAiTest, TheCrewOfTheGunsOwnGroupNeverAbandonsItOutsideTheEscort) {
    const KeepCase cases[] = {
        {"holding both zones, outside them, too few to move", GROUP_MODE_HOLD_ZONES, OUTSIDE, 1, false},
        {"holding both zones, inside, out of ammunition", GROUP_MODE_HOLD_ZONES, IN_ZONE5, 2, true},
        {"holding one zone, outside it, too few to move", GROUP_MODE_HOLD_ZONE, OUTSIDE, 1, false},
        {"holding one zone, inside, out of ammunition", GROUP_MODE_HOLD_ZONE, IN_ZONE5, 2, true},
        {"a mode no gun answers", MODE_NONE, OUTSIDE, 1, false},
    };
    for (GunType type : ALL_GUN_TYPES) {
        for (const KeepCase& c : cases) {
            SCOPED_TRACE(std::string(typeName(type)) + ": " + c.name);
            for (const bool ownGroup : {true, false}) {
                SCOPED_TRACE(ownGroup ? "crew of the gun's group" : "crew of another group");
                begin(c.mode, EVERY_LEAVE_FLAG);
                GunUnit& gun = gunAt(type, c.cell, ownGroup ? CREW_GROUP : GUN_GROUP, c.crew);
                if (c.noAmmunition)
                    gun.ammo1 = gun.ammo2 = 0;
                thinkPeriods(gun, TOW_WAIT_THINKS + 2);
                // Another group's crew leave under the same flags: the case can tell the two apart.
                EXPECT_EQ(leaves(gun), !ownGroup);
            }
        }
    }
}

TEST_F(GunAiTest, OnlyTheEscortOfTheAntiTankAndAntiAircraftGunsLetsTheirOwnCrewGo) {
    for (GunType type : ALL_GUN_TYPES) {
        SCOPED_TRACE(typeName(type));
        begin(GROUP_MODE_ESCORT);
        // No leader anywhere and outside the zones: the escort falls back to zones it abandons.
        GunUnit& gun = gunAt(type, OUTSIDE, CREW_GROUP);
        gun.aiTick(RETURN);
        EXPECT_EQ(leaves(gun), type != GunType::GAUB);
    }
}

struct WaitCase {
    const char* name;
    GunType type;
    int32_t crew;
    uint32_t flags;
    bool movesItself; // else the crew leave
};

TEST_F(GunAiTest, AnUnclaimedGunOutsideWaitsTwentyFiveThinksThenMovesItselfOrIsAbandoned) {
    const WaitCase cases[] = {
        {"anti-tank gun with a full crew moves", GunType::ATG, 2, 0, true},
        {"anti-tank gun with one crew member is abandoned", GunType::ATG, 1, 0, false},
        {"anti-tank gun that never moves itself is abandoned", GunType::ATG, 2, PLAIN_NO_SELF_MOVE, false},
        {"anti-tank gun: the howitzers' bit does not hold it", GunType::ATG, 2, ARTILLERY_NO_SELF_MOVE, true},
        {"howitzer with a full crew moves", GunType::GAUB, 2, 0, true},
        {"howitzer with one crew member is abandoned", GunType::GAUB, 1, 0, false},
        {"howitzer that never moves itself is abandoned", GunType::GAUB, 2, ARTILLERY_NO_SELF_MOVE, false},
        {"artillery anti-tank gun: the plain guns' bit does not hold it", GunType::ATG2, 2,
         PLAIN_NO_SELF_MOVE, true},
        {"anti-aircraft gun with one crew member is abandoned", GunType::SZENIT, 1, 0, false},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin(GROUP_MODE_HOLD_ZONES, c.flags);
        GunUnit& gun = gunAt(c.type, OUTSIDE, GUN_GROUP, c.crew);
        for (int32_t k = 1; k < TOW_WAIT_THINKS; ++k) {
            gun.aiTick(RETURN);
            ASSERT_EQ(gun.towWait, k);
            ASSERT_TRUE(queuedOrders(gun).empty()) << "think " << k;
            ASSERT_NE(gun.Unit::aiFlags & AIMARK_TOW_WANTED, 0u) << "the gun asks for a tow";
        }
        const uint32_t before = syncRandom;
        gun.aiTick(RETURN);
        const std::vector<OrderQueueNode> moves = queuedOf(gun, ORDER_MOVE);
        const std::vector<OrderQueueNode> exits = queuedOf(gun, ORDER_UNLOAD);
        if (c.movesItself) {
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_TRUE(inEitherZone(orderCell(moves[0])));
            EXPECT_TRUE(exits.empty());
        } else {
            EXPECT_TRUE(moves.empty());
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(gun.towWait, 0);
            EXPECT_EQ(gun.Unit::aiFlags & (AIMARK_TOW_WANTED | AIMARK_TOW_CLAIMED), 0u);
            // No cell is drawn in the zones for a gun that may not move: the exit is the think's first draw.
            EXPECT_EQ(orderCell(exits[0]),
                      (GeneratorModel{before}.near({gun.cellX, gun.cellY}, RELEASE_RADIUS)));
        }
    }
}

TEST_F(GunAiTest, AClaimResetsTheWaitOnceAndMustBeRenewed) {
    begin(GROUP_MODE_HOLD_ZONES);
    GunUnit& gun = gunAt(GunType::ATG, OUTSIDE, GUN_GROUP, 1);
    constexpr int32_t BEFORE_CLAIM = 10;
    for (int32_t k = 0; k < BEFORE_CLAIM; ++k)
        gun.aiTick(RETURN);
    ASSERT_EQ(gun.towWait, BEFORE_CLAIM);
    gun.Unit::aiFlags |= AIMARK_TOW_CLAIMED; // a transport chose the gun
    gun.aiTick(RETURN);
    EXPECT_EQ(gun.towWait, 0);
    EXPECT_EQ(gun.Unit::aiFlags & AIMARK_TOW_CLAIMED, 0u);
    EXPECT_NE(gun.Unit::aiFlags & AIMARK_TOW_WANTED, 0u) << "it still waits to be towed";
    // Nobody claims it again: a whole new wait, then the crew leave.
    int32_t thinks = 0;
    while (!leaves(gun) && thinks < 2 * TOW_WAIT_THINKS) {
        gun.aiTick(RETURN);
        ++thinks;
    }
    EXPECT_EQ(thinks, TOW_WAIT_THINKS);
}

TEST_F(GunAiTest, TheOtherPhasesLeaveTheWaitOutsideAlone) {
    begin(GROUP_MODE_HOLD_ZONES);
    GunUnit& gun = gunAt(GunType::ATG, OUTSIDE, GUN_GROUP, 1);
    for (int32_t phase = 0; phase < 16; ++phase)
        if (phase != RETURN)
            gun.aiTick(phase);
    EXPECT_EQ(gun.towWait, 0);
    EXPECT_EQ(gun.Unit::aiFlags, 0u);
    EXPECT_TRUE(queuedOrders(gun).empty());
}

TEST_F(GunAiTest, ATowedGunHasItsTowerPutItDownInTheZonesAndCountsAsClaimed) {
    begin(GROUP_MODE_HOLD_ZONES);
    GunUnit& gun = gunAt(GunType::GAUB, OUTSIDE, GUN_GROUP);
    TestTower& tower = makeTower(gw::THEM, TextMap::at(9, 8));
    gun.tower = &tower;
    gun.towWait = 7;
    gun.Unit::aiFlags = AIMARK_TOW_WANTED;
    tower.order = ORDER_MOVE;
    gun.aiTick(CHECK);
    const std::vector<OrderQueueNode> putDown = queuedOf(tower, ORDER_UNLOAD);
    ASSERT_EQ(putDown.size(), 1u);
    EXPECT_TRUE(inEitherZone(orderCell(putDown[0])));
    EXPECT_EQ(gun.towWait, 0);
    EXPECT_EQ(gun.Unit::aiFlags, AIMARK_TOW_CLAIMED);

    // Already putting it down in the zones: left alone, the marks too.
    tower.order = ORDER_UNLOAD;
    // The running order's point, in cells.
    tower.orderPoint = packOrderPoint(orderCell(putDown[0]).x, orderCell(putDown[0]).y);
    g_orderPool.clear(tower.orderQueue);
    gun.Unit::aiFlags = 0;
    const uint32_t before = syncRandom;
    gun.aiTick(CHECK);
    EXPECT_TRUE(queuedOrders(tower).empty());
    EXPECT_EQ(gun.Unit::aiFlags, 0u);
    EXPECT_EQ(syncRandom, before);
}

TEST_F(GunAiTest, ATowedGunStopsItsTowerWhileItsZonesAreNoPlaceForIt) {
    // Bit 14 (friends) asks for allies in the zones; the census counts none.
    begin(GROUP_MODE_HOLD_ZONES, 1u << 14);
    GunUnit& gun = gunAt(GunType::GAUB, OUTSIDE, GUN_GROUP);
    TestTower& tower = makeTower(gw::THEM, TextMap::at(9, 6));
    gun.tower = &tower;
    tower.order = ORDER_MOVE;
    (void)g_orderPool.append(tower.orderQueue, ORDER_MOVE, packOrderPoint(64, 64), 0);
    const uint32_t before = syncRandom;
    gun.aiTick(CHECK);
    EXPECT_TRUE(queuedOrders(tower).empty());
    EXPECT_EQ(gun.Unit::aiFlags, AIMARK_TOW_CLAIMED);
    EXPECT_EQ(syncRandom, before);
}

TEST_F(GunAiTest, AnEscortingGunThatIsTowedHasItsTowerPutItDownWhereItIs) {
    begin(GROUP_MODE_ESCORT);
    GunUnit& gun = gunAt(GunType::ATG, OUTSIDE, GUN_GROUP);
    TestTower& tower = makeTower(gw::THEM, TextMap::at(9, 6));
    gun.tower = &tower;
    tower.order = ORDER_MOVE;
    gun.aiTick(RETURN);
    const std::vector<OrderQueueNode> putDown = queuedOf(tower, ORDER_UNLOAD);
    ASSERT_EQ(putDown.size(), 1u);
    EXPECT_EQ(orderCell(putDown[0]), (MapCell{tower.cellX, tower.cellY}));
    // Already putting it down: left alone.
    tower.order = ORDER_UNLOAD;
    g_orderPool.clear(tower.orderQueue);
    gun.aiTick(RETURN);
    EXPECT_TRUE(queuedOrders(tower).empty());
}

TEST_F(GunAiTest, APlainGunInItsZonesReportsItsTargetToTheCrewsGroup) {
    begin(GROUP_MODE_HOLD_ZONES);
    auto& gun = dynamic_cast<AtgUnit&>(gunAt(GunType::ATG, IN_ZONE5, GUN_GROUP));
    Unit& enemy = enemyAt(TextMap::at(6, 2));
    gun.target = &enemy;
    gun.aiTick(REPORT);
    const MissionGroup& crewGroup = g_missionGroups[CREW_GROUP];
    EXPECT_EQ(crewGroup.targetCount, 1u);
    EXPECT_EQ(crewGroup.targetX, enemy.cellX);
    EXPECT_EQ(crewGroup.targetY, enemy.cellY);
    EXPECT_EQ(g_missionGroups[GUN_GROUP].targetCount, 0u);
}

// Three guns deciding in the same period on two targets: the nearer is worth the most until two guns
// chose it, when its weight halves below the farther one's.
TEST_F(GunAiTest, GunsDecidingInOnePeriodSpreadOverTheTargets) {
    begin(GROUP_MODE_HOLD_ZONES);
    GunUnit* guns[] = {&gunAt(GunType::GAUB, TextMap::at(2, 1), GUN_GROUP),
                       &gunAt(GunType::GAUB, TextMap::at(2, 2), GUN_GROUP),
                       &gunAt(GunType::GAUB, TextMap::at(2, 3), GUN_GROUP)};
    Unit& nearer = enemyAt(TextMap::at(6, 2));
    Unit& farther = enemyAt(TextMap::at(12, 2));
    const Unit* expected[] = {&nearer, &nearer, &farther};
    GeneratorModel model{syncRandom};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        guns[k]->aiTick(DECIDE);
        // One draw for the fire countdown, and none for the choice.
        EXPECT_EQ(guns[k]->waitFire, 1 + ((model.r15() * 3) >> 15));
        EXPECT_EQ(syncRandom, model.state);
        const std::vector<OrderQueueNode> salvoes = queuedOf(*guns[k], ORDER_SALVO);
        ASSERT_EQ(salvoes.size(), 1u);
        EXPECT_EQ(orderCell(salvoes[0]), (MapCell{expected[k]->cellX, expected[k]->cellY}));
    }
    EXPECT_EQ(targetedCount(nearer), 2u);
    EXPECT_EQ(targetedCount(farther), 1u);
}

TEST_F(GunAiTest, TheTargetedCountStopsAtSeven) {
    begin(GROUP_MODE_HOLD_ZONES);
    GunUnit& gun = gunAt(GunType::GAUB, IN_ZONE5, GUN_GROUP);
    Unit& enemy = enemyAt(TextMap::at(6, 2));
    enemy.aiFlags = AIMARK_TARGETED_MASK;
    gun.aiTick(DECIDE);
    EXPECT_EQ(queuedOf(gun, ORDER_SALVO).size(), 1u) << "seven guns halve it only three times";
    EXPECT_EQ(targetedCount(enemy), AIMARK_TARGETED_MAX);
}

TEST_F(GunAiTest, ATargetInThePreferredZoneWeighsFourTimes) {
    // The far target in zone 6 weighs less than half the near one, but more than a quarter.
    for (const uint8_t mode : {GROUP_MODE_HOLD_ZONES, GROUP_MODE_HOLD_ZONE}) {
        SCOPED_TRACE(mode == GROUP_MODE_HOLD_ZONE ? "zone 6 preferred" : "no zone preferred");
        begin(mode);
        GunUnit& gun = gunAt(GunType::GAUB, IN_ZONE5, GUN_GROUP);
        Unit& near = enemyAt(TextMap::at(6, 2));
        Unit& inZone6 = enemyAt(TextMap::at(15, 2));
        gun.aiTick(DECIDE);
        const std::vector<OrderQueueNode> salvoes = queuedOf(gun, ORDER_SALVO);
        ASSERT_EQ(salvoes.size(), 1u);
        const Unit& chosen = mode == GROUP_MODE_HOLD_ZONE ? inZone6 : near;
        EXPECT_EQ(orderCell(salvoes[0]), (MapCell{chosen.cellX, chosen.cellY}));
    }
}

TEST_F(GunAiTest, AWeaponThatReachesNowhereChoosesNoTarget) {
    begin(GROUP_MODE_HOLD_ZONES);
    UnitDescShot& weapon = desc(GunType::GAUB).weapon;
    weapon.range = {0, 0};
    weapon.deadzone = {0, 0};
    GunUnit& gun = gunAt(GunType::GAUB, IN_ZONE5, GUN_GROUP);
    // An enemy on the gun's very point lies inside a window of [0, 0].
    Unit& enemy = makeUnitAt(gunnerDesc(), gw::US, gun.pixelX(), gun.pixelY(), 0, gw::CREW_HEALTH);
    enemy.seenBy = 0xFF;
    const uint32_t before = syncRandom;
    gun.aiTick(DECIDE);
    EXPECT_TRUE(queuedOf(gun, ORDER_SALVO).empty());
    EXPECT_EQ(targetedCount(enemy), 0u);
    GeneratorModel model{before};
    (void)model.r15();
    EXPECT_EQ(syncRandom, model.state) << "the countdown was drawn";
}

TEST_F(GunAiTest, AnArtilleryGunChoosesNothingWhileItOrItsGroupFights) {
    begin(GROUP_MODE_HOLD_ZONES);
    GunUnit& gun = gunAt(GunType::ATG2, IN_ZONE5, GUN_GROUP);
    enemyAt(TextMap::at(12, 2));
    g_missionGroups[GUN_GROUP].targetCount = 1;
    const uint32_t before = syncRandom;
    gun.aiTick(DECIDE);
    EXPECT_TRUE(queuedOrders(gun).empty());
    EXPECT_EQ(syncRandom, before);
    g_missionGroups[GUN_GROUP].targetCount = 0;
    gun.aiTick(DECIDE);
    EXPECT_EQ(queuedOf(gun, ORDER_SALVO).size(), 1u);
}

// A generator state whose next step wins a one-in-256 draw (bits 16-23 all 0), or loses it.
uint32_t stateBeforeDraw(bool wins) {
    for (uint32_t state = 1;; ++state) {
        GeneratorModel model{state};
        (void)model.r15();
        if (((model.state >> 16) & 0xFFu) == 0 ? wins : !wins)
            return state;
    }
}

struct DrawCase {
    const char* name;
    GunType type;
    int32_t phase;
    UnitOrder running;
    bool hit;
    bool boarding;  // a soldier walks up to the gun
    bool luckyDraw; // the next one-in-256 draw wins
    int32_t draws;
    bool cleared; // the queued order went
};

TEST_F(GunAiTest, TheMovementCheckStopsAMoveUnderFireAtRandomOrForABoarder) {
    const DrawCase cases[] = {
        {"plain gun moving: one draw, lost", GunType::ATG, CHECK, ORDER_MOVE, false, false, false, 1, false},
        {"plain gun moving: one draw, won", GunType::ATG, CHECK, ORDER_MOVE, false, false, true, 1, true},
        {"plain gun moving to a boarder", GunType::ATG, CHECK, ORDER_MOVE, false, true, false, 1, true},
        {"plain gun moving under fire: stopped without a draw", GunType::ATG, CHECK, ORDER_MOVE, true, false,
         true, 0, true},
        {"plain gun standing: no draw", GunType::ATG, CHECK, ORDER_STOP, false, true, true, 0, false},
        {"howitzer moving: one draw, lost", GunType::GAUB, CHECK, ORDER_MOVE, false, false, false, 1, false},
        {"howitzer moving: one draw, won", GunType::GAUB, CHECK, ORDER_MOVE, false, false, true, 1, true},
        {"howitzer under fire, loaded: stopped and abandoned", GunType::GAUB, CHECK, ORDER_STOP, true, false,
         false, 2, true},
        {"another phase: nothing", GunType::ATG, 5, ORDER_MOVE, true, true, true, 0, false},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin(GROUP_MODE_HOLD_ZONES);
        GunUnit& gun = gunAt(c.type, ZONE5_CORNER, GUN_GROUP, 2);
        Unit& enemy = enemyAt(TextMap::at(12, 8));
        gun.order = c.running;
        gun.orderPoint = packOrderPoint(ZONE5_CORNER.x, ZONE5_CORNER.y);
        (void)g_orderPool.append(gun.orderQueue, ORDER_ROTATE, packOrderPoint(64, 64), 0);
        if (c.hit) {
            gun.attacker = &enemy;
            gun.attackerAge = 10;
        }
        if (c.boarding)
            gun.Unit::aiFlags |= AIMARK_BOARDING;
        syncRandom = stateBeforeDraw(c.luckyDraw);
        const uint32_t before = syncRandom;
        gun.aiTick(c.phase);
        GeneratorModel model{before};
        for (int32_t d = 0; d < c.draws; ++d)
            (void)model.r15();
        EXPECT_EQ(syncRandom, model.state);
        EXPECT_EQ(queuedOf(gun, ORDER_ROTATE).empty(), c.cleared);
        EXPECT_EQ(leaves(gun), c.draws == 2);
    }
}

TEST_F(GunAiTest, AnEscortingGunKeepsItsLeaderAndGivesItUpBeyondNineCells) {
    begin(GROUP_MODE_ESCORT);
    GunUnit& gun = gunAt(GunType::ATG, OUTSIDE, GUN_GROUP);
    Unit& leader = makeSoldier(gw::THEM, TextMap::at(9, 4));
    leader.squad = LEADER_GROUP;
    leader.seenBy = 0xFF;
    // Phase 3 without a leader: the countdown's draw, then the choice's draw among one candidate.
    GeneratorModel model{syncRandom};
    gun.aiTick(DECIDE);
    (void)model.r15();
    (void)model.r15();
    EXPECT_EQ(syncRandom, model.state);
    EXPECT_EQ(gun.waitFire, WAIT_LEADER);
    ASSERT_EQ(gun.aiUnit, &leader);
    // Three cells away: the gun stays by it, outside the zones, without asking for a tow.
    gun.aiTick(RETURN);
    EXPECT_FALSE(leaves(gun));
    EXPECT_EQ(gun.Unit::aiFlags, 0u);
    // Ten cells away: the crew leave at the return phase.
    leader.setCell(leader.cellX + 7, leader.cellY - 3);
    gun.aiTick(CHECK);
    EXPECT_FALSE(leaves(gun));
    gun.aiTick(RETURN);
    EXPECT_TRUE(leaves(gun));
}

TEST_F(GunAiTest, AGunWithoutCrewDoesNothing) {
    begin(MODE_NONE, EVERY_LEAVE_FLAG);
    GunUnit& gun = gunAt(GunType::ATG, OUTSIDE, GUN_GROUP, 0);
    const uint32_t before = syncRandom;
    thinkPeriods(gun, 2);
    EXPECT_TRUE(queuedOrders(gun).empty());
    EXPECT_EQ(syncRandom, before);
}

} // namespace
