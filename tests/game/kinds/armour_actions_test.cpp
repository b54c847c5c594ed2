// What the armoured vehicles tell the interface: the command codes they offer, what a click means,
// and whether an attack, a move or a switch can be carried out now, after closing in, or not at all.
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/view/view.h"
#include "tests/game/kinds/armour_world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace aw = armour_world;

constexpr uint32_t US = 0;
constexpr uint32_t THEM = 1;
constexpr int32_t CLOSE_IN = 1;

class ArmourActionsTest : public ArmourWorld {
  protected:
    // An enemy soldier seen by every side on a cell.
    Unit& enemyAt(MapCell cell) {
        Unit& unit = makeSoldier(THEM, cell);
        unit.seenBy = 0xFF;
        return unit;
    }
    static TargetQuery at(MapCell cell, Unit* target = nullptr) {
        return {static_cast<int16_t>(centreX(cell)), static_cast<int16_t>(centreY(cell)), target};
    }
};

TEST_F(ArmourActionsTest, CommandCodesFollowTheVehiclesStateMoraleAndLoad) {
    struct Case {
        const char* what;
        bool disabled;
        bool lowMorale;
        bool empty; // no ammunition at all
        int32_t passengers;
        std::set<int32_t> codes;
    };
    const Case cases[] = {
        {"intact", false, false, false, 0, {0, 1, 2, 3, 4, 5, 12, 38}},
        {"disabled: attack but no moves", true, false, false, 0, {0, 1, 2, 4, 38}},
        {"morale at the no-attack line", false, true, false, 0, {0, 1, 2, 3, 12, 38}},
        {"no ammunition", false, false, true, 0, {0, 1, 2, 3, 12, 38}},
        {"carrying passengers", false, false, false, 2, {0, 1, 2, 3, 4, 5, 8, 12, 38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, US, {5 + static_cast<int32_t>(&c - cases), 5});
        tank.disabled = c.disabled ? 1 : 0;
        if (c.lowMorale)
            tank.morale = static_cast<int16_t>(tank.desc->moraleNoAttack);
        if (c.empty)
            tank.ammo1 = tank.ammo2 = 0;
        if (c.passengers > 0) {
            ASSERT_TRUE(addPassengers(tank, c.passengers));
        }
        EXPECT_EQ(offered(tank), c.codes);
    }
}

TEST_F(ArmourActionsTest, AClickMeansAttackOrMoveInsideTheEdges) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, US, {10, 10});
    Unit& enemy = enemyAt({12, 10});
    EXPECT_EQ(tank.classifyTarget(at({12, 10}, &enemy)), ACTION_ATTACK_UNIT);
    // Four cells from every edge: cell 3 is too close, cell 4 is not.
    EXPECT_EQ(tank.classifyTarget(at({3, 10})), 0);
    EXPECT_EQ(tank.classifyTarget(at({4, 10})), ACTION_MOVE);
    EXPECT_EQ(tank.classifyTarget(at({10, 3})), 0);
    EXPECT_EQ(tank.classifyTarget(at({10, 20 - 5})), ACTION_MOVE);
    EXPECT_EQ(tank.classifyTarget(at({10, 20 - 4})), 0);
    // A vehicle that cannot drive has nothing to do on open ground, but still attacks.
    tank.disabled = 1;
    EXPECT_EQ(tank.classifyTarget(at({4, 10})), 0);
    EXPECT_EQ(tank.classifyTarget(at({12, 10}, &enemy)), ACTION_ATTACK_UNIT);
    // Moves are checked the same way when carried out.
    tank.disabled = 0;
    EXPECT_EQ(tank.performOnTarget(at({3, 10}), ACTION_MOVE), ACTION_IMPOSSIBLE);
    EXPECT_EQ(tank.performOnTarget(at({4, 10}), ACTION_MOVE), ACTION_POSSIBLE);
    tank.disabled = 1;
    EXPECT_EQ(tank.performOnTarget(at({4, 10}), ACTION_MOVE), ACTION_IMPOSSIBLE);
}

TEST_F(ArmourActionsTest, AnEnemyBeyondTheGunIsReachedByDrivingUnlessTheVehicleCannotDrive) {
    // Twelve cells: beyond weapon 1's range, which decides before weapon 2 is asked.
    ASSERT_GT(12 * 32, aw::WEAPON1_RANGE);
    struct Case {
        ArmourType kind;
        bool disabled;
        int32_t far, near;
    };
    const Case cases[] = {
        {ArmourType::TANK, false, CLOSE_IN, ACTION_POSSIBLE},
        {ArmourType::TANK, true, ACTION_IMPOSSIBLE, ACTION_POSSIBLE},
        {ArmourType::SAMO, true, CLOSE_IN, ACTION_POSSIBLE},
    };
    int32_t row = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(armourTypeWord(c.kind) + std::string(c.disabled ? " disabled" : ""));
        row += 4;
        GunVehicleUnit& vehicle = makeArmour(c.kind, US, {2, row});
        vehicle.disabled = c.disabled ? 1 : 0;
        Unit& far = enemyAt({14, row});
        Unit& near = enemyAt({6, row});
        EXPECT_EQ(vehicle.performOnTarget(at({14, row}, &far), ACTION_ATTACK_UNIT), c.far);
        EXPECT_EQ(vehicle.performOnTarget(at({6, row}, &near), ACTION_ATTACK_UNIT), c.near);
    }
}

// A plain value that a command carries (a build kind, a record id) is no unit: every armoured vehicle,
// carrying passengers or not, answers every action asked about one that names none of its occupants as
// it answers with no target.
TEST_F(ArmourActionsTest, APlainValueIsAskedAboutAsNoUnit) {
    constexpr uint32_t VALUES[] = {0x0001'0005, 0x7FFF'FFF0, 0xFFFF'FFFF};
    constexpr int32_t ACTIONS = 50;
    int32_t column = 2;
    for (const ArmourType kind : ALL_ARMOUR_TYPES) {
        column += 3;
        for (const int32_t passengers : {0, 2}) {
            SCOPED_TRACE(std::string(armourTypeWord(kind)) + " with " + std::to_string(passengers) +
                         " passengers");
            const int32_t row = passengers == 0 ? 6 : 10;
            GunVehicleUnit& vehicle = makeArmour(kind, US, {column, row});
            if (passengers > 0) {
                ASSERT_TRUE(addPassengers(vehicle, passengers));
            }
            for (const uint32_t value : VALUES) {
                int32_t index = 0;
                ASSERT_FALSE(vehicle.container.findById(value, index)) << value;
            }
            const int32_t x = centreX({column, row + 3});
            const int32_t y = centreY({column, row + 3});
            for (int32_t action = 0; action < ACTIONS; ++action) {
                const int32_t unasked = vehicle.canDoAction(action, x, y, nullptr);
                const int32_t cost = vehicle.actionCost(action, x, y, nullptr, false);
                for (const uint32_t value : VALUES) {
                    const ActionTarget plain = ActionTarget::ofValue(value);
                    EXPECT_EQ(vehicle.canDoAction(action, x, y, plain), unasked) << action << " " << value;
                    EXPECT_EQ(vehicle.actionCost(action, x, y, plain, false), cost) << action << " " << value;
                }
            }
        }
    }
}

TEST_F(ArmourActionsTest, PossibleActionsOfATank) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, US, {2, 10});
    Unit& near = enemyAt({6, 10});
    Unit& far = enemyAt({14, 10});
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_UNIT, 0, 0, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &near), ACTION_POSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &far), CLOSE_IN);
    EXPECT_EQ(tank.canDoAction(ACTION_ROTATE, 0, 0, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ALT_MODE, 0, 0, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_MOVE, centreX({8, 8}), centreY({8, 8}), nullptr),
              ACTION_POSSIBLE);
    // An enemy nobody sees is no target.
    near.seenBy = 0;
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &near), ACTION_IMPOSSIBLE);
    // Disabled: no turning, and a target beyond the guns stays out of reach.
    tank.disabled = 1;
    EXPECT_EQ(tank.canDoAction(ACTION_ROTATE, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &far), ACTION_IMPOSSIBLE);
    // Without ammunition, nothing to fire.
    tank.disabled = 0;
    tank.ammo1 = tank.ammo2 = 0;
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_UNIT, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_MOVE, centreX({8, 8}), centreY({8, 8}), nullptr),
              ACTION_IMPOSSIBLE);
}

TEST_F(ArmourActionsTest, AttackingAPointNeedsTheDescriptionsConsent) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, US, {2, 10});
    const int32_t nearX = tank.pixelX() + 100;
    const int32_t farX = tank.pixelX() + aw::WEAPON1_RANGE + 50;
    const int32_t y = tank.pixelY();
    GunVehicleDesc& description = desc(ArmourType::TANK);
    description.canAttackPoint = 0;
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_POINT, nearX, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_POINT, farX, y, nullptr), ACTION_IMPOSSIBLE);
    description.canAttackPoint = 1;
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_POINT, nearX, y, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_POINT, farX, y, nullptr), CLOSE_IN);
    tank.disabled = 1;
    EXPECT_EQ(tank.canDoAction(ACTION_ATTACK_POINT, farX, y, nullptr), ACTION_IMPOSSIBLE);
}

TEST_F(ArmourActionsTest, ADisabledSelfPropelledGunFiresOnlyWhereItsHullPoints) {
    GunVehicleDesc& description = desc(ArmourType::SAMO);
    description.canAttackPoint = 1;
    // Facing east (direction 0) from cell (2, 10).
    GunVehicleUnit& samo = makeArmour(ArmourType::SAMO, US, {2, 10}, 0);
    Unit& ahead = enemyAt({6, 10});
    Unit& aside = enemyAt({2, 14});
    EXPECT_EQ(samo.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &aside), ACTION_POSSIBLE);
    samo.disabled = 1;
    EXPECT_EQ(samo.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &ahead), ACTION_POSSIBLE);
    EXPECT_EQ(samo.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &aside), ACTION_IMPOSSIBLE);
    EXPECT_EQ(samo.canDoAction(ACTION_ATTACK_POINT, samo.pixelX() + 100, samo.pixelY(), nullptr),
              ACTION_POSSIBLE);
    EXPECT_EQ(samo.canDoAction(ACTION_ATTACK_POINT, samo.pixelX(), samo.pixelY() + 100, nullptr),
              ACTION_IMPOSSIBLE);
}

} // namespace
