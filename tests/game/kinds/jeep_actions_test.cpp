// What the jeep tells the interface: the command codes it offers by its riders' fire, its morale and
// whether it can drive; what a click means for it; and whether an attack can be carried out now,
// after closing in, or not at all, always through the riders who fire from inside.
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "tests/game/kinds/jeep_world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace gw = gun_world;
namespace jw = jeep_world;

constexpr int32_t CLOSE_IN = 1;

class JeepActionsTest : public JeepWorld {
  protected:
    JeepActionsTest()
        : JeepWorld({"....................", "....................", "....................",
                     "....................", "....................", "..........~~~~~~~~..",
                     "....................", "....................", "...................."}) {}

    static TargetQuery at(MapCell cell, Unit* target = nullptr) {
        return {static_cast<int16_t>(centreX(cell)), static_cast<int16_t>(centreY(cell)), target};
    }
    static void emptyRifles(Unit& jeep) {
        for (int32_t i = 0; i < jeep.container.passengerCount; ++i)
            jeep.container.passengers[i].ammo1 = 0;
    }
};

TEST_F(JeepActionsTest, CommandCodesFollowTheRidersFireTheMoraleAndWhetherItDrives) {
    struct Case {
        const char* what;
        int32_t riders;
        bool rounds;
        bool lowMorale; // morale on the "moralenoattack" line
        bool immobile;
        std::set<int32_t> codes;
    };
    const Case cases[] = {
        {"empty", 0, true, false, false, {0, 1, 2, 3}},
        {"riders without rounds", 2, false, false, false, {0, 1, 2, 3, 8}},
        {"riders who fire, morale on the no-attack line", 2, true, true, false, {0, 1, 2, 3, 8}},
        {"riders who fire", 2, true, false, false, {0, 1, 2, 3, 4, 5, 8}},
        {"riders who fire, immobile", 2, true, false, true, {0, 1, 2, 4, 8}},
        {"empty and immobile", 0, true, false, true, {0, 1, 2}},
    };
    int32_t column = 1;
    for (const Case& c : cases) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(column, 1));
        column += 3;
        ASSERT_TRUE(addRiders(jeep, c.riders));
        if (!c.rounds)
            emptyRifles(jeep);
        if (c.lowMorale)
            jeep.morale = jw::MORALE_NO_ATTACK;
        if (c.immobile)
            jeep.disabled = 1;
        EXPECT_EQ(offered(jeep), c.codes) << c.what;
    }
}

TEST_F(JeepActionsTest, MoraleJustAboveTheNoAttackLineStillOffersTheAttack) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1));
    ASSERT_TRUE(addRiders(jeep, 1));
    jeep.morale = jw::MORALE_NO_ATTACK + 1;
    EXPECT_TRUE(offered(jeep).contains(COMMAND_CODE_ATTACK));
}

TEST_F(JeepActionsTest, AttackMoveAndAttackWithoutATargetNeedRidersWhoFire) {
    const MapCell far = TextMap::at(15, 2);
    const int32_t x = centreX(far);
    const int32_t y = centreY(far);
    const int32_t waterX = centreX(TextMap::at(12, 5));
    const int32_t waterY = centreY(TextMap::at(12, 5));
    struct Case {
        const char* what;
        int32_t riders;
        bool rounds;
        int32_t crew;
        int32_t attackMove;  // to the point inside the map
        int32_t attackAlone; // action 9 without a target
    };
    const Case cases[] = {
        {"riders who fire", 2, true, 1, ACTION_POSSIBLE, ACTION_POSSIBLE},
        {"no riders", 0, true, 1, ACTION_IMPOSSIBLE, ACTION_IMPOSSIBLE},
        {"riders without rounds", 2, false, 1, ACTION_IMPOSSIBLE, ACTION_IMPOSSIBLE},
        {"riders who fire, no driver", 2, true, 0, ACTION_IMPOSSIBLE, ACTION_POSSIBLE},
    };
    int32_t column = 1;
    for (const Case& c : cases) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(column, 3), 0, c.crew);
        column += 3;
        ASSERT_TRUE(addRiders(jeep, c.riders));
        if (!c.rounds)
            emptyRifles(jeep);
        EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_MOVE, x, y, nullptr), c.attackMove) << c.what;
        EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_UNIT, x, y, nullptr), c.attackAlone) << c.what;
        // The attack move goes only where a move goes.
        EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_MOVE, waterX, waterY, nullptr), ACTION_IMPOSSIBLE) << c.what;
        // Nobody in a jeep fires at the ground.
        EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_POINT, x, y, nullptr), ACTION_IMPOSSIBLE) << c.what;
    }
}

TEST_F(JeepActionsTest, AnImmobileJeepAttacksOnlyInsideARidersRangeWindow) {
    // The sniper's window, without the jeep's bonus: dead zone 64 to range 192, 2 to 6 cells.
    struct Case {
        int32_t cells; // the target's distance along the row
        int32_t mobile;
        int32_t immobile;
    };
    const Case cases[] = {
        {1, ACTION_POSSIBLE, ACTION_IMPOSSIBLE},  {2, ACTION_POSSIBLE, ACTION_POSSIBLE},
        {6, ACTION_POSSIBLE, ACTION_POSSIBLE},    {7, ACTION_POSSIBLE, ACTION_IMPOSSIBLE},
        {12, ACTION_POSSIBLE, ACTION_IMPOSSIBLE},
    };
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 7));
    ASSERT_TRUE(addRiders(jeep, 1, jw::SNIPER));
    for (const Case& c : cases) {
        Unit& target = makeTarget(TextMap::at(1 + c.cells, 7));
        jeep.disabled = 0;
        EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &target), c.mobile) << c.cells << " cells";
        jeep.disabled = 1;
        EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &target), c.immobile) << c.cells << " cells";
        deleteUnit(target, true);
    }
    // A target the side does not see, and a jeep without the crew to fight, attack nothing.
    jeep.disabled = 0;
    Unit& unseen = makeTarget(TextMap::at(4, 7));
    unseen.seenBy = 0;
    EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &unseen), ACTION_IMPOSSIBLE);
    Unit& seen = makeTarget(TextMap::at(4, 8));
    EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &seen), ACTION_POSSIBLE);
    jeep.container.crewCount = 0;
    EXPECT_EQ(jeep.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &seen), ACTION_IMPOSSIBLE);
}

TEST_F(JeepActionsTest, AClickOnAnEnemyIsAnsweredByTheRidersReachWithTheJeepsBonus) {
    // Rifleman: range 128 + 32 = 160 (5 cells). Sniper: dead zone 64 + 16 = 80, range 192 + 32 = 224
    // (7 cells).
    struct Case {
        const char* rider;
        int32_t cells;
        int32_t answer;
    };
    const Case cases[] =
        {
            {jw::RIFLEMAN, 1, ACTION_POSSIBLE}, {jw::RIFLEMAN, 5, ACTION_POSSIBLE},
            {jw::RIFLEMAN, 6, CLOSE_IN},        {jw::RIFLEMAN, 12, CLOSE_IN},
            {jw::SNIPER, 2, ACTION_IMPOSSIBLE}, // inside the dead zone: that rider cannot fire at it
            {jw::SNIPER, 3, ACTION_POSSIBLE},   {jw::SNIPER, 7, ACTION_POSSIBLE},
            {jw::SNIPER, 8, CLOSE_IN},
        };
    for (const Case& c : cases) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 7));
        ASSERT_TRUE(addRiders(jeep, 1, c.rider));
        Unit& target = makeTarget(TextMap::at(1 + c.cells, 7));
        EXPECT_EQ(jeep.performOnTarget(at(TextMap::at(1 + c.cells, 7), &target), ACTION_ATTACK_UNIT),
                  c.answer)
            << c.rider << " at " << c.cells << " cells";
        deleteUnit(target, true);
        deleteUnit(jeep, true);
        runTicks(1); // frees the records
    }
}

TEST_F(JeepActionsTest, AClickOnAnEnemyAsksEveryRiderWhoCanFire) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 7));
    ASSERT_TRUE(addRiders(jeep, 1, jw::SNIPER));
    ASSERT_TRUE(addRiders(jeep, 1, jw::RIFLEMAN));
    // Too near for the sniper, in the rifleman's reach.
    Unit& near = makeTarget(TextMap::at(3, 7));
    EXPECT_EQ(jeep.performOnTarget(at(TextMap::at(3, 7), &near), ACTION_ATTACK_UNIT), ACTION_POSSIBLE);
    // The rifleman without rounds leaves only the sniper, whose dead zone holds the target.
    jeep.container.passengers[1].ammo1 = 0;
    EXPECT_EQ(jeep.performOnTarget(at(TextMap::at(3, 7), &near), ACTION_ATTACK_UNIT), ACTION_IMPOSSIBLE);
    // Not an enemy, or one the side does not see: nothing to attack.
    Unit& own = makeSoldier(gw::US, TextMap::at(5, 7), jw::RIFLEMAN);
    own.seenBy = 0xFF;
    EXPECT_EQ(jeep.performOnTarget(at(TextMap::at(5, 7), &own), ACTION_ATTACK_UNIT), ACTION_IMPOSSIBLE);
    Unit& unseen = makeTarget(TextMap::at(5, 8));
    unseen.seenBy = 0;
    EXPECT_EQ(jeep.performOnTarget(at(TextMap::at(5, 8), &unseen), ACTION_ATTACK_UNIT), ACTION_IMPOSSIBLE);
}

TEST_F(JeepActionsTest, AClickNamesAnAttackAPickUpOrAMove) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(2, 2));
    Unit& enemy = makeTarget(TextMap::at(8, 2));
    Unit& rider = makeSoldier(gw::US, TextMap::at(3, 2), jw::RIFLEMAN);
    Unit& unseen = makeTarget(TextMap::at(8, 3));
    unseen.seenBy = 0;

    // An enemy is attacked even by an empty jeep: whether it can is asked afterwards.
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(8, 2), &enemy)), ACTION_ATTACK_UNIT);
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(3, 2), &rider)), ACTION_PICK_UP);
    // An enemy the side does not see is ground to drive to.
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(8, 3), &unseen)), ACTION_MOVE);
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(12, 4))), ACTION_MOVE);
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(12, -1))), 0); // a border cell
    // A full jeep picks nobody up.
    ASSERT_TRUE(addRiders(jeep, jw::STOCK));
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(3, 2), &rider)), ACTION_MOVE);
    jeep.disabled = 1;
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(12, 4))), 0);
    EXPECT_EQ(jeep.classifyTarget(at(TextMap::at(8, 2), &enemy)), ACTION_ATTACK_UNIT);
}

TEST_F(JeepActionsTest, AMoveOrPickUpIsCarriedOutOnlyByAJeepThatDrives) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(2, 2));
    Unit& rider = makeSoldier(gw::US, TextMap::at(3, 2), jw::RIFLEMAN);
    const TargetQuery ground = at(TextMap::at(12, 4));
    const TargetQuery water = at(TextMap::at(12, 5));
    const TargetQuery edge = at(TextMap::at(12, -1));
    const TargetQuery soldier = at(TextMap::at(3, 2), &rider);
    EXPECT_EQ(jeep.performOnTarget(ground, ACTION_MOVE), ACTION_POSSIBLE);
    EXPECT_EQ(jeep.performOnTarget(water, ACTION_MOVE), ACTION_IMPOSSIBLE);
    EXPECT_EQ(jeep.performOnTarget(edge, ACTION_MOVE), ACTION_IMPOSSIBLE);
    EXPECT_EQ(jeep.performOnTarget(soldier, ACTION_PICK_UP), ACTION_POSSIBLE);
    jeep.disabled = 1;
    EXPECT_EQ(jeep.performOnTarget(ground, ACTION_MOVE), ACTION_IMPOSSIBLE);
    EXPECT_EQ(jeep.performOnTarget(soldier, ACTION_PICK_UP), ACTION_IMPOSSIBLE);
}

TEST_F(JeepActionsTest, APickUpCostsTheDriveAndTheOrdersAlreadyWaiting) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(2, 2));
    Unit& rider = makeSoldier(gw::US, TextMap::at(10, 2), jw::RIFLEMAN);
    const int32_t drive = 8 * 32 * 256 / jw::MOVE_SPEED; // eight cells at "movespeed 2 2"
    EXPECT_EQ(jeep.actionCost(ACTION_PICK_UP, 0, 0, &rider, false), drive);
    EXPECT_EQ(jeep.actionCost(ACTION_PICK_UP, 0, 0, &rider, true), drive);
    jeep.order = ORDER_MOVE;
    jeep.queueOrderAt(ORDER_MOVE, 0, 0, nullptr);
    jeep.queueOrderAt(ORDER_MOVE, 0, 0, nullptr);
    EXPECT_EQ(jeep.actionCost(ACTION_PICK_UP, 0, 0, &rider, true), drive + 1000 + 2 * 500);
    ASSERT_TRUE(addRiders(jeep, jw::STOCK));
    EXPECT_EQ(jeep.actionCost(ACTION_PICK_UP, 0, 0, &rider, false), ACTION_COST_IMPOSSIBLE);
}

} // namespace
