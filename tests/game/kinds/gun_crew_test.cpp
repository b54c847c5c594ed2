// The towed gun's crew: where the members stand, getting out as soldiers and back in, ammunition from
// crates, bleeding, abandoning a helpless gun, and the gun that goes to nobody.
#include "engine/random/random.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/mission_unit_record.h"
#include "game/units/move_goal.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/kinds/gun_crew_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class GunCrewTest : public GunCrewWorld {};

// A game mode that keeps the crew losses it is told of.
class LossCounter : public QuietGame {
  public:
    // Keeps the id by value, since a member's record is cleared when he is lost, but the vehicle
    // by address, so that a test can compare it with the gun it made.
    void creditOccupantKill(const SoldierRecord& record, const Unit& vehicle) override {
        losses.push_back(record.id);
        holders.push_back(&vehicle);
    }
    std::vector<uint32_t> losses;
    std::vector<const Unit*> holders;
};

// ---- crew places ----

struct PlaceCase {
    const char* name;
    // Below 2 the gun stands to fire and the barrel's direction counts; from 2 on it is being
    // moved and the carriage's counts.
    uint8_t deployCounter;
    uint8_t body;
    uint8_t barrel;
    int32_t index;
    GunCrewPlace expected;
};

// The test gun's places: "soldangle" and "soldradius" as the defaults (19 14 17 15, 10 12 20 22),
// "solddirection 0 -6 14 14" stored as 2 -4 16 16. Angles are in 32nds from +x toward +y.
const PlaceCase PLACE_CASES[] = {
    {"firing, member 0, barrel 0", 0, 0, 0, 0, {-8, -5, 0}},
    {"firing, member 1, barrel 0", 1, 0, 0, 1, {-11, 4, 7}},
    {"firing, member 1, barrel 8", 0, 0, 8, 1, {-4, -11, 1}},
    {"firing follows the barrel, not the carriage", 1, 16, 0, 0, {-8, -5, 0}},
    {"pushing, member 0, carriage 0", 2, 0, 5, 0, {-19, -3, 4}},
    {"pushing, member 1, carriage 16", 4, 16, 0, 1, {21, -4, 0}},
};

// Member 0 firing with the barrel at 0 stands at angle 19 of 32 and radius 10: cosine and sine
// give -8.3 and -5.6, cut toward zero to -8 and -5. Turning the barrel adds to the angle, so
// member 1 at barrel 8 stands at 14 + 8 = 22. His facing is then -4 + 8 = 4, sector 1; with the
// barrel at 0 the -4 wraps to 28, sector 7.
TEST_F(GunCrewTest, TheCrewStandAtTheBarrelWhileFiringAndAtTheCarriageWhilePushing) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    for (const PlaceCase& c : PLACE_CASES) {
        gun.deployCounter = c.deployCounter;
        gun.body = c.body;
        gun.barrelDir = c.barrel;
        const GunCrewPlace place = gun.crewPlace(c.index);
        EXPECT_EQ(place.dx, c.expected.dx) << c.name;
        EXPECT_EQ(place.dy, c.expected.dy) << c.name;
        EXPECT_EQ(place.facing, c.expected.facing) << c.name;
    }
}

TEST_F(GunCrewTest, TheAmmunitionCarrierWalksToTheCrateAndBack) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    // A running carry timer is what sends a member walking; the offset is set by hand to a
    // slanting one so that both axes and the facing can be told apart.
    gun.carryTimer = 100;
    gun.carryDX = 20;
    gun.carryDY = -6;
    g_unitTick = 16; // tick bit 4 set: at the offset itself
    GunCrewPlace place = gun.crewPlace(1);
    EXPECT_EQ(place.dx, 20);
    EXPECT_EQ(place.dy, -6);
    EXPECT_EQ(place.facing, 0) << "facing along +x, the nearest sector";
    g_unitTick = 32; // bit 4 clear: the offset turned round
    place = gun.crewPlace(1);
    EXPECT_EQ(place.dx, -20);
    EXPECT_EQ(place.dy, 6);
    // The way back (-20, 6) points at about 163 degrees, 3.6 eighths of a circle, so the nearest
    // sector is 4.
    EXPECT_EQ(place.facing, 4);
    EXPECT_EQ(gun.crewPlace(0).dx, -8) << "the other member stays at the barrel";

    // Alone, member 0 carries.
    gun.crew[1].clear();
    g_unitTick = 16;
    EXPECT_EQ(gun.crewPlace(0).dx, 20);
}

// ---- getting out ----

TEST_F(GunCrewTest, UnloadingLetsTheWholeCrewOutAsSoldiersAndTheGunGoesToNobody) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    const MapCell goal = TextMap::at(9, 5);
    gun.order = ORDER_UNLOAD;
    gun.orderPoint = packOrderPoint(static_cast<uint16_t>(goal.x), static_cast<uint16_t>(goal.y));
    EXPECT_FALSE(gun.runUnloadOrder()) << "the order ends once the crew are out";
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_EQ(gun.owner, UNIT_OWNER_NOBODY);
    const std::vector<Unit*> out = crewSoldiers();
    ASSERT_EQ(out.size(), 2u);
    for (Unit* soldier : out) {
        EXPECT_EQ(soldier->owner, 0u);
        EXPECT_EQ(soldier->health, gun_crew_world::CREW_HEALTH);
        EXPECT_LE(std::abs(soldier->pixelX() - gun.pixelX()), 24);
        EXPECT_LE(std::abs(soldier->pixelY() - gun.pixelY()), 24);
        EXPECT_TRUE(queues(*soldier, ORDER_MOVE_FORMATION)) << "sent to the order's point";
    }
}

TEST_F(GunCrewTest, UnloadingWaitsWhileTheGunMoves) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    gun.order = ORDER_UNLOAD;
    gun.state |= UNIT_MOVING;
    EXPECT_TRUE(gun.runUnloadOrder());
    EXPECT_EQ(gun.crewCount(), 2);
}

TEST_F(GunCrewTest, UnloadingIntoAUnitSendsTheCrewIntoIt) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    // A gun without crew has both places free. The test goes as far as the order to get in; nobody
    // walks there, as no tick is run.
    Unit& other = makeGun(0, TextMap::at(8, 5), 0);
    gun.order = ORDER_UNLOAD;
    gun.orderTarget = unitHandle(&other);
    EXPECT_FALSE(gun.runUnloadOrder());
    const std::vector<Unit*> out = crewSoldiers();
    ASSERT_EQ(out.size(), 2u);
    for (Unit* soldier : out)
        EXPECT_TRUE(queues(*soldier, ORDER_GOIN));
}

// For this order the target field carries a soldier's record id, not a unit handle. startLetOneOut
// looks the id up among the members, writes the place into orderPoint and zeroes the target;
// runLetOneOutOrder then works from the place.
TEST_F(GunCrewTest, LettingOneOutTakesTheMemberByRecordIdAndTheGunKeepsItsOwner) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    const uint32_t second = gun.crew[1].id;

    gun.order = ORDER_UNLOAD_ONE;
    gun.orderTarget = UnitHandle{second + 1000};
    EXPECT_FALSE(gun.startLetOneOut()) << "no member has that record id";

    gun.orderTarget = UnitHandle{second};
    ASSERT_TRUE(gun.startLetOneOut());
    EXPECT_EQ(gun.orderPoint, 1u) << "argument 1 is the member's place";
    EXPECT_EQ(gun.orderTarget.value, 0u);
    // The second start finds target 0 and must not look for a member with id 0, so an order
    // started twice still means the same man.
    EXPECT_TRUE(gun.startLetOneOut()) << "a start already resolved to an occupied place stands";
    gun.orderPoint = 1u + GUN_CREW;
    EXPECT_FALSE(gun.startLetOneOut()) << "a place beyond the crew places";
    gun.orderPoint = 1u;
    EXPECT_FALSE(gun.runLetOneOutOrder());
    EXPECT_EQ(gun.crewCount(), 1);
    // The members do not close up: place 1 empties and member 0 keeps place 0, so an index stays
    // good for the man it was found for.
    EXPECT_EQ(gun.crew[1].desc, nullptr);
    EXPECT_NE(gun.crew[0].desc, nullptr);
    EXPECT_EQ(gun.owner, 0u);
    const std::vector<Unit*> out = crewSoldiers();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(queues(*out[0], ORDER_MOVE_FORMATION));
}

// Two obstacles with opposite answers: a moving gun keeps the order waiting (true), a towed one
// drops it (false). The crew stay at 2 both times.
TEST_F(GunCrewTest, LettingOneOutWaitsWhileMovingAndEndsWhileTowed) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    Unit& tower = makeGun(0, TextMap::at(8, 5), 0);
    gun.order = ORDER_UNLOAD_ONE;
    gun.orderPoint = 0;
    gun.state |= UNIT_MOVING;
    EXPECT_TRUE(gun.runLetOneOutOrder());
    EXPECT_EQ(gun.crewCount(), 2);
    gun.state &= static_cast<uint16_t>(~UNIT_MOVING);
    gun.tower = &tower;
    EXPECT_FALSE(gun.runLetOneOutOrder());
    EXPECT_EQ(gun.crewCount(), 2);
    gun.tower = nullptr;
}

TEST_F(GunCrewTest, ALivingMemberWithoutAWayOutStaysInTheGun) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 1);
    const int16_t cell = gun.cellX;
    gun.cellX = -100; // off the map: neither its place nor the gun's own is a way out
    EXPECT_EQ(gun.letCrewOut(0), nullptr);
    gun.cellX = cell;
    EXPECT_EQ(gun.crewCount(), 1);
    EXPECT_EQ(gun.owner, 0u);
    EXPECT_EQ(gun.letCrewOut(1), nullptr) << "an empty place";
    EXPECT_EQ(gun.letCrewOut(-1), nullptr);
    EXPECT_EQ(gun.letCrewOut(GUN_CREW), nullptr);
}

TEST_F(GunCrewTest, ACrewlessGunWithoutAFreeOwnerlessIdKeepsItsOwnId) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 1);
    const uint16_t id = gun.id;
    // Ids belong to an owner, so changing sides normally means a new id. Filling up the ownerless
    // ids makes that impossible; the gun must still go to nobody, and look-ups by its old id must
    // still find it. The assertion inside also ends the loop if no unit can be made.
    while (findFreeUnitId(UNIT_OWNER_NOBODY) != UNIT_ID_NONE)
        ASSERT_NE(createUnit(&crewDesc(), UNIT_OWNER_NOBODY), nullptr);
    ASSERT_NE(gun.letCrewOut(0), nullptr);
    EXPECT_EQ(gun.owner, UNIT_OWNER_NOBODY);
    EXPECT_EQ(gun.id, id);
    EXPECT_EQ(unitById(id), &gun);
}

// ---- bleeding and death of the crew ----

TEST_F(GunCrewTest, MembersAtNoHitPointsDieAndTheLastLeavesTheGunToNobody) {
    LossCounter game;
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    gun.crew[0].health = 0;
    runCrewTick(gun);
    EXPECT_EQ(gun.crewCount(), 1);
    EXPECT_EQ(gun.owner, 0u) << "one member still serves";
    std::vector<Unit*> out = crewSoldiers();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0]->isAlive()) << "let out to die";

    gun.crew[1].health = 0;
    runCrewTick(gun);
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_EQ(gun.owner, UNIT_OWNER_NOBODY);
    out = crewSoldiers();
    // The first dead soldier is still in the unit list, since nothing has ticked him away, so the
    // count is 2 and not 1.
    ASSERT_EQ(out.size(), 2u);
    for (Unit* soldier : out)
        EXPECT_FALSE(soldier->isAlive());
    EXPECT_TRUE(game.losses.empty()) << "a soldier who dies on the map is counted as a soldier";
}

// With no cell to step out to, the dying man cannot become a soldier on the map. His record is
// cleared in the gun instead, and the loss is credited through creditOccupantKill with the gun as
// holder, for otherwise nobody would count it.
TEST_F(GunCrewTest, AMemberAtNoHitPointsWithoutAWayOutIsClearedAndCountedLost) {
    LossCounter game;
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 1);
    const uint32_t id = gun.crew[0].id;
    gun.crew[0].health = 0;
    const int16_t cell = gun.cellX;
    gun.cellX = -100;
    gun.crewBleedStep();
    gun.cellX = cell;
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_EQ(gun.owner, UNIT_OWNER_NOBODY);
    ASSERT_EQ(game.losses.size(), 1u);
    EXPECT_EQ(game.losses[0], id);
    EXPECT_EQ(game.holders[0], &gun);
    EXPECT_TRUE(crewSoldiers().empty());
}

// Guns take turns: a gun bleeds on the tick whose low six bits equal those of its id, once in 64
// ticks. With id 70, for example, 70 & 63 is 6, so tick 7 does nothing and tick 70 does. A quarter
// of 10 is 2 in whole numbers, so the member with 1 falls to 0 and the one with 2 keeps it.
TEST_F(GunCrewTest, BadlyWoundedMembersBleedOnTheGunsTickOfThePeriod) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    const int32_t quarter = gun_crew_world::CREW_HEALTH / 4; // 2 of 10
    gun.crew[0].health = static_cast<uint16_t>(quarter - 1);
    gun.crew[1].health = static_cast<uint16_t>(quarter);
    g_unitTick = (gun.id & 63u) + 1;
    gun.crewBleedStep();
    EXPECT_EQ(gun.crew[0].health, quarter - 1) << "not the gun's tick";
    g_unitTick = (gun.id & 63u) + 64;
    gun.crewBleedStep();
    EXPECT_EQ(gun.crew[0].health, quarter - 2) << "below a quarter bleeds";
    EXPECT_EQ(gun.crew[1].health, quarter) << "a quarter does not";
}

// ---- getting in ----

TEST_F(GunCrewTest, ASoldierTakenInBecomesCrewAndAnOwnerlessGunTakesHisSide) {
    GunUnit& gun = makeGun(UNIT_OWNER_NOBODY, TextMap::at(5, 5), 0);
    ASSERT_EQ(gun.owner, UNIT_OWNER_NOBODY);
    Unit& soldier = makeCrewSoldier(1, TextMap::at(6, 5));
    soldier.state |= UNIT_HOLD_FIRE;
    soldier.health = 5;
    // Of the two answers seen in these tests, 2 means the gun takes him and 0 that it does not.
    EXPECT_EQ(gun.canTakeCrew(&soldier), 2);
    gun.takeIn(&soldier);
    EXPECT_EQ(gun.crewCount(), 1);
    EXPECT_EQ(gun.crew[0].desc, soldier.desc);
    EXPECT_EQ(gun.crew[0].health, 5);
    EXPECT_EQ(gun.crew[0].marker, GUN_CREW_PLACE_FILLED);
    EXPECT_EQ(gun.owner, 1u);
    EXPECT_NE(gun.state & UNIT_HOLD_FIRE, 0) << "the hold-fire state comes with the first man";
    EXPECT_EQ(gun.morale, gun.crew[0].morale);
}

struct TakeCase {
    const char* name;
    uint32_t gunOwner;
    int32_t crew;
    uint32_t soldierOwner;
    bool towed;
    int32_t expected;
};
// Each refused case breaks one condition: the side, the room or the tow.
const TakeCase TAKE_CASES[] = {
    {"ownerless and empty", UNIT_OWNER_NOBODY, 0, 1, false, 2},
    {"own side with room", 0, 1, 0, false, 2},
    {"the other side's gun", 0, 1, 1, false, 0},
    {"full", 0, 2, 0, false, 0},
    {"towed", 0, 1, 0, true, 0},
};

TEST_F(GunCrewTest, AGunTakesASoldierWhenItHasRoomAndIsHisOrNobodys) {
    int32_t column = 2;
    for (const TakeCase& c : TAKE_CASES) {
        GunUnit& gun = makeGun(c.gunOwner, TextMap::at(column, 3), c.crew);
        Unit& soldier = makeCrewSoldier(c.soldierOwner, TextMap::at(column, 5));
        if (c.towed)
            gun.tower = &soldier;
        EXPECT_EQ(gun.canTakeCrew(&soldier), c.expected) << c.name;
        gun.tower = nullptr;
        column += 3;
    }
}

// ---- ammunition from crates ----

TEST_F(GunCrewTest, TheCrewFetchAmmunitionFromACrateWithinThreeCellsAndEmptyIt) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    Unit& far = makeCrate(TextMap::at(9, 5), 10);
    gun.ammo1 = 0;
    gun.fireTimer.timer = 0; // reloaded
    gun.supplyFromCrate();
    EXPECT_EQ(gun.ammo1, 0) << "a crate 4 cells away is out of reach";

    // Three cells away, with stock for exactly one reload: 2 units taken for 1 round leave it at
    // 0, and that destroys it.
    Unit& crate = makeCrate(TextMap::at(8, 5), gun_crew_world::RELOAD1_COST);
    gun.supplyFromCrate();
    EXPECT_EQ(gun.ammo1, 1);
    EXPECT_EQ(gun.carryDX, (crate.pixelX() - gun.pixelX()) / 2);
    EXPECT_EQ(gun.carryDY, 0);
    // 768 x 4 = 3072 for the carry and 768 / 64 = 12 for the reload, both counted from the same
    // reload time.
    EXPECT_EQ(gun.carryTimer, gun_crew_world::RELOAD1_TIME * 4);
    EXPECT_EQ(gun.fireTimer.timer, gun_crew_world::RELOAD1_TIME / 64);
    EXPECT_EQ(crate.ammo1, 0);
    EXPECT_FALSE(crate.isAlive()) << "the emptied crate is destroyed";
    EXPECT_TRUE(far.isAlive());

    // Carrying or reloading, nobody goes again.
    gun.supplyFromCrate();
    EXPECT_EQ(gun.ammo1, 1);
}

TEST_F(GunCrewTest, ALongCarryStopsAtTheTimersTop) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    makeCrate(TextMap::at(6, 5), 10);
    gun.ammo1 = 0;
    gun.carryTimer = 0;
    gun.fireTimer.timer = 0; // reloaded
    setReload1Time(40 * 256); // 40 ticks: 4 x 40 x 256 would pass 32767
    gun.supplyFromCrate();
    EXPECT_EQ(gun.ammo1, 1);
    // 4 x 10240 is 40960, past the top of a signed 16-bit value, where it would turn negative; the
    // timer is held at 32767 instead.
    EXPECT_EQ(gun.carryTimer, 32767);
}

// ---- abandoning the gun ----

struct AbandonCase {
    const char* name;
    bool ammunition;
    uint8_t attackerAge;
    uint16_t attackerDamage;
    bool queued;
    bool abandons;
};
// The first case meets every condition; each of the others changes one thing and the crew stay.
const AbandonCase ABANDON_CASES[] = {
    {"no ammunition, under fire", false, 10, 5, false, true},
    {"ammunition left", true, 10, 5, false, false},
    {"the attack is old", false, 64, 5, false, false},
    {"the attacker did no harm", false, 10, 0, false, false},
    {"orders waiting", false, 10, 5, true, false},
};

TEST_F(GunCrewTest, OutOfAmmunitionAndUnderFireTheCrewAbandonTheGun) {
    int32_t column = 2;
    for (const AbandonCase& c : ABANDON_CASES) {
        GunUnit& gun = makeGun(0, TextMap::at(column, 3), 2);
        Unit& enemy = makeCrewSoldier(1, TextMap::at(column, 8));
        gun.ammo1 = c.ammunition ? 5 : 0;
        gun.ammo2 = c.ammunition ? 5 : 0;
        gun.attacker = &enemy;
        gun.attackerAge = c.attackerAge;
        gun.attackerDamage = c.attackerDamage;
        if (c.queued)
            gun.queueOrder(ORDER_ROTATE, 0, 0);
        // Abandoning is itself an order: a true result goes with ORDER_UNLOAD given to the gun,
        // and the crew get out when that order runs.
        EXPECT_EQ(gun.abandonWhenHelpless(), c.abandons) << c.name;
        EXPECT_EQ(queues(gun, ORDER_UNLOAD), c.abandons) << c.name;
        column += 3;
    }
}

// ---- upkeep and figures ----

TEST_F(GunCrewTest, LightWoundsAndLightDamageMendOnceAPeriod) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    const int32_t full = gun.desc->health;
    gun.crew[0].health = 2; // a quarter of 10: mends
    gun.crew[1].health = 8; // a quarter below full: does not
    gun.health = static_cast<uint16_t>(full / 2);
    // The same tick of the 64 on which crewBleedStep bleeds the badly wounded; a member at 2 is
    // past bleeding and gains 1, 2 to 3.
    g_unitTick = (gun.id & 63u) + 64;
    gun.maintenanceStep();
    EXPECT_EQ(gun.crew[0].health, 3);
    EXPECT_EQ(gun.crew[1].health, 8);
    EXPECT_EQ(gun.health, full / 2 + 1);
    g_unitTick += 1;
    gun.maintenanceStep();
    EXPECT_EQ(gun.crew[0].health, 3) << "once a period";
}

TEST_F(GunCrewTest, TheFiguresPushLoadStandAndCarry) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    gun.deployCounter = GUN_DEPLOY_MOVING;
    g_pathStatus = PATH_MOVING;
    gun.animateCrew();
    EXPECT_EQ(gun.crew[0].marker, GUN_CREW_PUSHING);
    EXPECT_EQ(gun.crew[1].marker, GUN_CREW_PUSHING);
    EXPECT_GT(gun.crew[0].secondByte, 0) << "pushing in step with the gun";

    gun.deployCounter = 0;
    gun.fireTimer.timer = 30;
    gun.animateCrew();
    EXPECT_EQ(gun.crew[0].marker, GUN_CREW_LOADING_0);
    EXPECT_EQ(gun.crew[1].marker, GUN_CREW_LOADING_1);
    const uint8_t phase0 = gun.crew[0].secondByte;
    const uint8_t phase1 = gun.crew[1].secondByte;
    gun.animateCrew();
    // The two loaders run at different speeds, 9 and 7 a call, so they do not move in step. The
    // phase is a byte that wraps: from 250 it goes to 3, and 3 - 250 cut back to a byte is 9
    // again.
    EXPECT_EQ(static_cast<uint8_t>(gun.crew[0].secondByte - phase0), 9);
    EXPECT_EQ(static_cast<uint8_t>(gun.crew[1].secondByte - phase1), 7);

    gun.fireTimer.timer = 0;
    gun.animateCrew();
    EXPECT_EQ(gun.crew[0].marker, GUN_CREW_STANDING);
    EXPECT_EQ(gun.crew[0].secondByte, 0);

    // The carry puts member 1 to work and leaves member 0 standing. With the tick at 40 the
    // carrier's phase is 20, not one step of 7 on from standing.
    gun.carryTimer = 256;
    g_unitTick = 40;
    gun.animateCrew();
    EXPECT_EQ(gun.crew[1].marker, GUN_CREW_LOADING_1) << "member 1 carries";
    EXPECT_EQ(gun.crew[1].secondByte, 20);
    EXPECT_EQ(gun.crew[0].marker, GUN_CREW_STANDING);
}

} // namespace
