// The rocket lorry's orders: the salvo at a point (aim with the whole body, raise the launcher, fire
// rocket after rocket, fold to turn or to drive closer) and the idle order with its slow self-repair.
#include "game/kinds/transport/katya_unit.h"

#include "game/units/move_goal.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/transport_desc.h"

int32_t KatyaUnit::idle() {
    deployTarget = KATYA_FOLDED;
    return Vehicle::idle();
}

bool KatyaUnit::startOrder() {
    if (order == ORDER_SALVO)
        return true;
    return Vehicle::startOrder();
}

bool KatyaUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runIdle();
    case ORDER_SALVO:
        return runSalvo();
    default:
        return Vehicle::runOrder(current);
    }
}

bool KatyaUnit::runIdle() {
    vehicleSelfRepairStep(*this);
    return Vehicle::runOrder(ORDER_STOP);
}

uint8_t KatyaUnit::aim(int32_t x, int32_t y) {
    FireSolution::aimAtPoint(0, effectiveSkill(), static_cast<int16_t>(x), static_cast<int16_t>(y), weapon());
    FireSolution& s = g_fireSolution;
    // The launcher points where the body does: it fires only along the body, reloaded and raised.
    if (body != s.direction)
        s.flags |= FIRE_NOT_TURNED;
    else
        s.flags &= static_cast<uint8_t>(~FIRE_NOT_TURNED);
    if ((s.flags & FIRE_NOT_TURNED) != 0 || fireTimer.timer >= 1 || deployProgress < KATYA_FIRE_FROM)
        s.flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return s.flags;
}

bool KatyaUnit::runSalvo() {
    const int32_t x = orderPointX(orderPoint);
    const int32_t y = orderPointY(orderPoint);
    const uint8_t flags = aim(x, y);
    if ((flags & FIRE_MAY_FIRE) != 0) {
        if (!fireRocket())
            return false;
        return katyaDesc().katyaTypeGaub != 0;
    }
    if ((flags & (FIRE_TOO_CLOSE | FIRE_NO_AMMO)) != 0)
        return true;
    if ((flags & FIRE_OUT_OF_REACH) == 0) {
        clearGoal();
        if ((flags & FIRE_NOT_TURNED) != 0 && (state & UNIT_MOVING) == 0) {
            // The body turns only with the launcher folded.
            deployTarget = KATYA_FOLDED;
            wanted = static_cast<uint8_t>(g_fireSolution.direction);
        } else {
            deployTarget = KATYA_DEPLOYED_FULLY;
        }
        return false;
    }
    if (goal.kind == GOAL_KIND_POINT) {
        if (deployed != 0) {
            deployTarget = KATYA_FOLDED;
            return false;
        }
        return g_pathStatus == PATH_FAILED;
    }
    setGoalPoint(GOAL_KIND_POINT, x / CELL_PIXELS, y / CELL_PIXELS);
    return false;
}
