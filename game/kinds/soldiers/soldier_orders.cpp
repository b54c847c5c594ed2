// A soldier's orders: which it accepts and how each tick of them runs. Standing idle it fires at what
// comes into reach and counter-attacks what hit it from near by; it walks (firing on the way when it
// may), attacks a unit or a point of the ground, and hands the entry, cover, supply, binocular and
// mine orders to their own steps.
#include "game/kinds/soldiers/soldier_entry.h"
#include "game/kinds/soldiers/soldier_fight.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/move_goal.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map_grid.h"

#include <algorithm>

using namespace soldier_fight;

namespace {
constexpr int32_t SCAN_EXTRA = 128;             // pixels beyond the longest range, standing or walking
constexpr int32_t SCAN_EXTRA_ATTACK_MOVE = 256; // ... on an attack move
constexpr uint8_t COUNTERATTACK_ATTACKER_AGE = 64;
constexpr int32_t IDLE_NO_AMMO_CHANCE_BITS = 7;        // 1 in 128
constexpr int32_t ATTACK_MOVE_NO_AMMO_CHANCE_BITS = 6; // 1 in 64
constexpr int32_t FIRE_ON_THE_MOVE_MASK = 3;           // 3 in 4: a drawn value other than 0
constexpr int32_t GESTURE_MASK = 0xFF;
constexpr int32_t GESTURE_ANIMATION = 0;
constexpr int32_t GESTURE_TURN_CLOCKWISE = 1;
constexpr int32_t GESTURE_TURN_BACK = 2;

uint32_t ownCell(const SoldierUnit& soldier) {
    return packOrderPoint(static_cast<uint16_t>(soldier.cellX), static_cast<uint16_t>(soldier.cellY));
}

// The order point given in pixels, kept as a cell.
uint32_t pointToCell(uint32_t point) {
    return packOrderPoint(static_cast<uint16_t>(orderPointX(point) / CELL_PIXELS),
                          static_cast<uint16_t>(orderPointY(point) / CELL_PIXELS));
}

bool holdsFire(const SoldierUnit& soldier) {
    return (soldier.state & UNIT_HOLD_FIRE) != 0;
}

bool holdsPosition(const SoldierUnit& soldier) {
    return (soldier.state & UNIT_HOLD_POSITION) != 0;
}

// Whether the remembered attacker is recent and within "alarmrange" cells.
bool attackerWithinAlarm(const SoldierUnit& soldier) {
    const Unit* attacker = soldier.attacker;
    if (attacker == nullptr || soldier.attackerAge >= COUNTERATTACK_ATTACKER_AGE)
        return false;
    return octagonalDistance(attacker->cellX - soldier.cellX, attacker->cellY - soldier.cellY) <=
           alarmRange(soldier);
}

// The idle gesture of a soldier with nothing near: a byte of the game generator picks it.
void idleGesture(SoldierUnit& soldier) {
    if (soldier.animState != SOLDIER_IDLE || soldier.animPhase != 0 ||
        (soldier.state & UNIT_NO_ENEMY_NEAR) == 0)
        return;
    switch (syncDraw() & GESTURE_MASK) {
    case GESTURE_ANIMATION:
        // The idle animation runs while its phase is not 0.
        soldier.animPhase = 1;
        break;
    case GESTURE_TURN_CLOCKWISE:
        soldier.facing = static_cast<uint8_t>((soldier.facing + 1) & (SOLDIER_SECTORS - 1));
        break;
    case GESTURE_TURN_BACK:
        soldier.facing = static_cast<uint8_t>((soldier.facing - 1) & (SOLDIER_SECTORS - 1));
        break;
    default:
        break;
    }
}

// ORDER_STOP: fire at what comes into reach, counter-attack a near attacker, gesture.
bool runIdle(SoldierUnit& soldier) {
    if (!holdsFire(soldier)) {
        if (soldier.hasAmmo()) {
            soldier.scanForTarget(SCAN_EXTRA);
            if (soldier.target != nullptr) {
                Unit& aimed = *soldier.target;
                const uint8_t flags = soldier.aimAtTarget(aimed, false);
                if ((flags & FIRE_MAY_FIRE) != 0) {
                    soldier.fire();
                    return true;
                }
                if ((flags & (FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH)) == 0 && soldier.animPhase == 0)
                    soldier.faceToward(g_fireSolution.targetX, g_fireSolution.targetY);
            }
        }
        if (!holdsPosition(soldier) && attackerWithinAlarm(soldier)) {
            // The counter-attack runs from the next tick, from where the soldier was hit.
            soldier.order = ORDER_COUNTERATTACK;
            soldier.orderTarget = unitHandle(soldier.attacker);
            soldier.orderPoint = ownCell(soldier);
            return false;
        }
        if (!soldier.hasAmmo() && chance(IDLE_NO_AMMO_CHANCE_BITS))
            soldier.say(SOLDIER_SAY_OUT_OF_AMMO);
    }
    idleGesture(soldier);
    return true;
}

} // namespace

bool finishedWhenQueued(const SoldierUnit& soldier) {
    return soldier.orderQueue != ORDER_NODE_NONE;
}

bool walkToOrderCell(SoldierUnit& soldier) {
    if (soldier.goal.kind != GOAL_KIND_POINT) {
        soldier.setGoalPoint(GOAL_KIND_POINT, orderPointX(soldier.orderPoint),
                             orderPointY(soldier.orderPoint));
        return false;
    }
    if (g_pathStatus != PATH_ARRIVED && g_pathStatus != PATH_FAILED)
        return false;
    soldier.clearGoal();
    return true;
}

int32_t SoldierUnit::idle() {
    target = nullptr;
    scanCountdown = 0;
    return CellUnit::idle();
}

bool SoldierUnit::startOrder() {
    switch (order) {
    case ORDER_STOP:
        (void)idle();
        return true;
    case ORDER_MOVE:
    case ORDER_EXIT_MAP:
        return startCommonOrder();
    case ORDER_ATTACK_UNIT: {
        Unit* aimed = unitByHandle(orderTarget);
        if (aimed == nullptr || aimed == this)
            return false;
        target = aimed;
        return true;
    }
    case ORDER_ATTACK_GROUND:
        return desc->canAttackPoint != 0;
    case ORDER_GOIN: {
        Unit* entered = unitByHandle(orderTarget);
        return entered != nullptr && canDoAction(ACTION_GO_INTO, 0, 0, entered) != ACTION_IMPOSSIBLE &&
               entered->canDoAction(ACTION_PICK_UP, 0, 0, this) != ACTION_IMPOSSIBLE;
    }
    case ORDER_ATTACK_MOVE:
    case ORDER_MOVE_FORMATION:
        orderPoint = pointToCell(orderPoint);
        return true;
    case ORDER_LAY_MINE:
        return startLayMine();
    case ORDER_GET_MINE:
        return startGetMine();
    case ORDER_TAKE_COVER:
        return startTakeCover(*this);
    case ORDER_SCATTER:
        return startScatter(*this);
    case ORDER_FETCH_SUPPLY:
        return canDoAction(ACTION_TAKE_SUPPLY, 0, 0, unitByHandle(orderTarget)) == ACTION_POSSIBLE;
    case ORDER_OBSERVE:
        return startObserve(*this);
    default:
        return false;
    }
}

bool SoldierUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runIdle(*this);
    case ORDER_MOVE:
    case ORDER_EXIT_MAP:
        return runCommonOrder(current);
    case ORDER_ATTACK_UNIT:
        return runAttackUnit();
    case ORDER_ATTACK_GROUND:
        return runAttackGround();
    case ORDER_GOIN:
        return runGoIn();
    case ORDER_ATTACK_MOVE:
        return runAttackMove();
    case ORDER_COUNTERATTACK:
        return runCounterattack();
    case ORDER_MOVE_FORMATION:
    case ORDER_SCATTER:
        return runMoveFormation();
    case ORDER_LAY_MINE:
    case ORDER_LAY_MINE + 1:
    case ORDER_LAY_MINE + 2:
        return runLayMine(static_cast<int32_t>(current - ORDER_LAY_MINE));
    case ORDER_GET_MINE:
        return runGetMine();
    case ORDER_TAKE_COVER:
        return runTakeCover();
    case ORDER_FETCH_SUPPLY:
        return runFetchSupply();
    case ORDER_OBSERVE:
        return runObserve();
    default:
        return Unit::runOrder(current);
    }
}

bool SoldierUnit::runMoveFormation() {
    if (!holdsFire(*this)) {
        if (hasAmmo()) {
            scanForTarget(SCAN_EXTRA);
            if (target != nullptr && (syncDraw() & FIRE_ON_THE_MOVE_MASK) != 0 &&
                (aimAtTarget(*target, false) & FIRE_MAY_FIRE) != 0) {
                // The soldier stops to fire; the next tick sets the goal again.
                clearGoal();
                fire();
                return false;
            }
        } else if (chance(IDLE_NO_AMMO_CHANCE_BITS)) {
            say(SOLDIER_SAY_OUT_OF_AMMO);
        }
    }
    return walkToOrderCell(*this);
}

bool SoldierUnit::runAttackMove() {
    if (!holdsFire(*this)) {
        if (!hasAmmo() && chance(ATTACK_MOVE_NO_AMMO_CHANCE_BITS))
            say(SOLDIER_SAY_OUT_OF_AMMO);
        (void)chooseTarget(SCAN_EXTRA_ATTACK_MOVE);
        if (target != nullptr && attackStep(*target, false) != SOLDIER_STEP_OVER)
            return false;
    }
    return walkToOrderCell(*this);
}

bool SoldierUnit::runCounterattack() {
    Unit* attackerNow = unitByHandle(orderTarget);
    const bool held = (state & (UNIT_HOLD_FIRE | UNIT_HOLD_POSITION)) != 0;
    const bool loaded = hasAmmo();
    if (!loaded)
        say(SOLDIER_SAY_OUT_OF_AMMO);
    if (!held && loaded) {
        (void)chooseTarget(SCAN_EXTRA);
        // An attacker that died since is no target; its corpse keeps its handle.
        if (target == nullptr && attackerNow != nullptr && attackerNow->isAlive())
            target = attackerNow;
        if (target != nullptr) {
            const int32_t step = attackStep(*target, false);
            const bool nearPost = octagonalDistance(orderPointX(orderPoint) - cellX,
                                                    orderPointY(orderPoint) - cellY) <= alarmRange(*this);
            if (step == SOLDIER_STEP_FIRING || (step == SOLDIER_STEP_APPROACHING && nearPost))
                return finishedWhenQueued(*this);
        }
    }
    // Back to the post, fighting on the way as a formation move does.
    clearGoal();
    target = nullptr;
    order = ORDER_MOVE_FORMATION;
    orderTarget = UNIT_HANDLE_NONE;
    return finishedWhenQueued(*this);
}

bool SoldierUnit::runAttackUnit() {
    if (target == nullptr) {
        clearGoal();
        return true;
    }
    if (attackStep(*target, true) != SOLDIER_STEP_OVER)
        return false;
    clearGoal();
    return true;
}

bool SoldierUnit::runAttackGround() {
    const auto x = static_cast<int16_t>(orderPointX(orderPoint));
    const auto y = static_cast<int16_t>(orderPointY(orderPoint));
    const uint8_t flags = aimAtGround(x, y);
    if ((flags & FIRE_NO_AMMO) != 0) {
        clearGoal();
        return true;
    }
    if ((flags & FIRE_OUT_OF_REACH) != 0) {
        if (goal.kind != GOAL_KIND_POINT) {
            setGoalPoint(GOAL_KIND_POINT, x / CELL_PIXELS, y / CELL_PIXELS);
            return false;
        }
        if (g_pathStatus != PATH_FAILED)
            return false;
        clearGoal();
        return true;
    }
    clearGoal();
    if ((flags & FIRE_TOO_CLOSE) != 0)
        return true;
    if ((flags & FIRE_MAY_FIRE) == 0)
        return false;
    fire();
    // One burst: the order ends with the shot that closes it.
    return fireTimer.burst == 0;
}
