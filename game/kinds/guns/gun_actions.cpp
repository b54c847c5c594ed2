// What the towed-gun kinds tell the interface and the group commands: the command codes they offer,
// what a click means for them, whether an action can be done and what a salvo costs. A towed gun
// offers nothing and answers 0 to everything.
#include "game/kinds/guns/gun_fire.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/unit_group.h"
#include "game/view/view.h"
#include "game/world/desc/gun_desc.h"

using namespace gun_fire;

namespace {
// Panel codes of the guns beyond the common ones.
constexpr int32_t COMMAND_CODE_SALVO = 6;
constexpr int32_t COMMAND_CODE_GUN_CREW = 9; // offered by every gun that is not towed
// Set whatever the crew and ammunition, as long as the gun is not towed; attack, move and salvo
// are added after their own tests.
constexpr int32_t ALWAYS_OFFERED[] = {COMMAND_CODE_STOP, COMMAND_CODE_HOLD_FIRE, COMMAND_CODE_GUN_CREW,
                                      COMMAND_CODE_ROTATE};
// Hold fire is left out: the howitzer's idle run picks no target, so it has no fire of its own to
// hold.
constexpr int32_t ALWAYS_OFFERED_HOWITZER[] = {COMMAND_CODE_STOP, COMMAND_CODE_GUN_CREW, COMMAND_CODE_ROTATE};
// Answered in place of a salvoCost result when the gun is towed or an anti-tank gun has no second
// weapon.
constexpr int32_t SALVO_COST_TOWED = 10000000;

// Slot 0 reads ammo1, and every other slot value reads ammo2.
uint16_t ammoCount(const GunUnit& gun, const UnitDescShot& weapon) {
    return weapon.ammoSlot == 0 ? gun.ammo1 : gun.ammo2;
}

// The weapon has ammunition and the crew the heart to attack with it.
bool mayAttackWith(const GunUnit& gun, const UnitDescShot& weapon) {
    // Morale must be above the limit, not equal to it. Only the two listActions methods ask this,
    // so it governs which codes are offered.
    return gun.hasAmmoFor(weapon) && gun.morale > gun.desc->moraleNoAttack;
}

bool hasCrewToMove(const GunUnit& gun) {
    // With soldToMove at 2, a crew of 2 may move the gun and a crew of 1 may not.
    return gun.crewCount() >= gun.gunDesc().soldToMove;
}

// The distance from the gun to the unit's aim point.
int32_t aimDistance(GunUnit& gun, Unit& unit) {
    int32_t x = 0, y = 0, distance = 0;
    unit.aimPoint(gun.pixelX(), gun.pixelY(), x, y, distance);
    return distance;
}

// A visible enemy that the weapon reaches from here.
bool reachesEnemy(GunUnit& gun, const UnitDescShot& weapon, Unit* unit) {
    // The null test must stay first, as the later tests dereference the unit.
    return unit != nullptr && unit->isVisibleEnemyOf(gun.owner) && gun.hasAmmoFor(weapon) &&
           isInRangeWindow(gun, weapon, aimDistance(gun, *unit));
}

// A salvo of the weapon at the point: in its range window and paid by what the salvoes taken on leave.
int32_t salvoAnswer(const GunUnit& gun, const UnitDescShot& weapon, int32_t x, int32_t y) {
    if (!isInRangeWindow(gun, weapon, distanceTo(gun, x, y)) || !canPaySalvo(gun, weapon))
        return ACTION_IMPOSSIBLE;
    return ACTION_POSSIBLE;
}

// A click on a unit that is not an enemy: the gun is hitched to it when both sides agree.
int32_t hitchAnswer(GunUnit& gun, Unit& unit) {
    // Both are asked with the roles swapped, so a unit that cannot pick the gun up leaves the
    // click without a meaning.
    if (gun.canDoAction(ACTION_GO_INTO, 0, 0, &unit) != ACTION_IMPOSSIBLE &&
        unit.canDoAction(ACTION_PICK_UP, 0, 0, &gun) != ACTION_IMPOSSIBLE)
        return ACTION_GO_INTO;
    return 0;
}
} // namespace

// Codes are added to the caller's set without clearing it, and a towed gun leaves the set as it
// came.
void AtgUnit::listActions(FlagSet96& actions) {
    if (isTowed())
        return;
    for (const int32_t code : ALWAYS_OFFERED)
        actions.set(code);
    if (mayAttackWith(*this, gunDesc().weapon))
        actions.set(COMMAND_CODE_ATTACK);
    if (hasCrewToMove(*this))
        actions.set(COMMAND_CODE_MOVE);
    if (const UnitDescShot* second = secondWeapon(); second != nullptr && mayAttackWith(*this, *second))
        actions.set(COMMAND_CODE_SALVO);
}

int32_t AtgUnit::classifyTarget(const TargetQuery& query) {
    Unit* unit = query.target;
    if (isTowed() || unit == nullptr)
        return 0;
    if (unit->isVisibleEnemyOf(owner)) {
        // The main weapon goes first; a salvo is considered only for an enemy it cannot reach or
        // has no ammunition for.
        if (reachesEnemy(*this, gunDesc().weapon, unit))
            return ACTION_ATTACK_UNIT;
        const UnitDescShot* second = secondWeapon();
        // Range is not tested here but in performOnTarget. The comparison is strict: with
        // ammoPerShot at 2, a stock of 3 gives ACTION_SALVO and a stock of 2 gives 0.
        if (second != nullptr && ammoCount(*this, *second) > second->ammoPerShot)
            return ACTION_SALVO;
        return 0;
    }
    return hitchAnswer(*this, *unit);
}

// Answers whether an action already chosen for the target is possible; for an attack or a salvo it
// gives no order itself.
int32_t AtgUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (isTowed())
        return ACTION_IMPOSSIBLE;
    switch (action) {
    case ACTION_ATTACK_UNIT:
        return reachesEnemy(*this, gunDesc().weapon, query.target) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_SALVO: {
        const UnitDescShot* second = secondWeapon();
        if (second == nullptr || !hasAmmoFor(*second) || query.target == nullptr ||
            !query.target->isVisibleEnemyOf(owner))
            return ACTION_IMPOSSIBLE;
        // Measured to the query's point, not to the target's aim point, since a salvo is fired at
        // a point.
        return isInRangeWindow(*this, *second, distanceTo(*this, query.x, query.y)) ? ACTION_POSSIBLE
                                                                                    : ACTION_IMPOSSIBLE;
    }
    default:
        return GunUnit::performOnTarget(query, action);
    }
}

int32_t AtgUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    if (isTowed())
        return ACTION_IMPOSSIBLE;
    const UnitDescShot& main = gunDesc().weapon;
    switch (action) {
    case ACTION_ATTACK_UNIT: {
        if (!hasAmmoFor(main))
            return ACTION_IMPOSSIBLE;
        Unit* unit = target.unit();
        // Without a target the question is whether the gun could attack at all, so ammunition
        // alone decides.
        if (unit == nullptr)
            return ACTION_POSSIBLE;
        if (!unit->isVisibleTargetFor(owner) || !isInRangeWindow(*this, main, aimDistance(*this, *unit)))
            return ACTION_IMPOSSIBLE;
        return ACTION_POSSIBLE;
    }
    case ACTION_ATTACK_POINT:
        // AtgUnit::startOrder asks this for ORDER_ATTACK_GROUND, so a gun whose canAttackPoint is
        // 0 has that order refused there.
        if (desc->canAttackPoint == 0 || !hasAmmoFor(main) ||
            !isInRangeWindow(*this, main, distanceTo(*this, x, y)))
            return ACTION_IMPOSSIBLE;
        return ACTION_POSSIBLE;
    case ACTION_SALVO: {
        const UnitDescShot* second = secondWeapon();
        return second != nullptr ? salvoAnswer(*this, *second, x, y) : ACTION_IMPOSSIBLE;
    }
    default:
        return GunUnit::canDoAction(action, x, y, target);
    }
}

int32_t AtgUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget, bool queued) {
    // Tested before the tow, so a towed gun also answers ACTION_COST_NO_COMMANDS for anything but
    // a salvo.
    if (action != ACTION_SALVO)
        return ACTION_COST_NO_COMMANDS;
    const UnitDescShot* second = secondWeapon();
    if (isTowed() || second == nullptr)
        return SALVO_COST_TOWED;
    return salvoCost(*this, *second, x, y, queued);
}

void GaubUnit::listActions(FlagSet96& actions) {
    if (isTowed())
        return;
    for (const int32_t code : ALWAYS_OFFERED_HOWITZER)
        actions.set(code);
    // The howitzer fires its salvoes with the main weapon, so the test that gives the anti-tank
    // gun its attack code gives the salvo code here.
    if (mayAttackWith(*this, gunDesc().weapon))
        actions.set(COMMAND_CODE_SALVO);
    if (hasCrewToMove(*this))
        actions.set(COMMAND_CODE_MOVE);
}

int32_t GaubUnit::classifyTarget(const TargetQuery& query) {
    Unit* unit = query.target;
    if (isTowed() || unit == nullptr)
        return 0;
    if (unit->isVisibleEnemyOf(owner)) {
        const UnitDescShot& main = gunDesc().weapon;
        // A visible enemy can only mean a salvo for the howitzer, with the same strict ammunition
        // test as the anti-tank gun's second weapon.
        return ammoCount(*this, main) > main.ammoPerShot ? ACTION_SALVO : 0;
    }
    return hitchAnswer(*this, *unit);
}

int32_t GaubUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (isTowed())
        return ACTION_IMPOSSIBLE;
    if (action != ACTION_SALVO)
        return GunUnit::performOnTarget(query, action);
    const UnitDescShot& main = gunDesc().weapon;
    if (!hasAmmoFor(main) || query.target == nullptr || !query.target->isVisibleEnemyOf(owner))
        return ACTION_IMPOSSIBLE;
    // As with the anti-tank gun's salvo, the target must be a visible enemy but the range is taken
    // to the query's point.
    return isInRangeWindow(*this, main, distanceTo(*this, query.x, query.y)) ? ACTION_POSSIBLE
                                                                             : ACTION_IMPOSSIBLE;
}

int32_t GaubUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    if (isTowed())
        return ACTION_IMPOSSIBLE;
    // The target plays no part in a salvo: the point's range and the payment decide.
    if (action == ACTION_SALVO)
        return salvoAnswer(*this, gunDesc().weapon, x, y);
    return GunUnit::canDoAction(action, x, y, target);
}

int32_t GaubUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget, bool queued) {
    if (action != ACTION_SALVO)
        return ACTION_COST_NO_COMMANDS;
    if (isTowed())
        return SALVO_COST_TOWED;
    return salvoCost(*this, gunDesc().weapon, x, y, queued);
}
