// What the plane unit tells the interface and the group commands: the commands its panel offers, what
// a click means for it (its flying form's rules, while it may fly), where units get in, how it joins the
// forces, and boarding with the capture of an ownerless plane.
#include "game/kinds/airfield/plane_unit.h"

#include "game/flow/flow.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <cstdint>

namespace {

constexpr uint8_t FORCES_ANY_GROUP = 0xFF;
// The plane actions that its flying form answers for.
constexpr int32_t FIRST_FLY_ACTION = AVIA_ACTION_FLY;
constexpr int32_t LAST_FLY_ACTION = AVIA_ACTION_LAND;
constexpr int32_t BOARDING_REACH = 32; // pixels from an exit point

bool countsAsAttack(UnitOrder order) {
    return order == ORDER_ATTACK_UNIT || order == ORDER_ATTACK_GROUND;
}

} // namespace

int32_t PlaneUnit::countAttackOrders() const {
    int32_t count = countsAsAttack(order) ? 1 : 0;
    for (uint16_t index = orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        if (countsAsAttack(node->order))
            ++count;
        index = node->next;
    }
    return count;
}

void PlaneUnit::listActions(FlagSet96& actions) {
    actions.set(COMMAND_CODE_STOP);
    if (canMove()) {
        if (disabled == 0)
            actions.set(COMMAND_CODE_MOVE);
        const AviaDesc* form = aviaForm();
        if (turnaround == 0 && form != nullptr)
            form->listActions(actions, countAttackOrders());
    }
    if (container.passengerCount > 0)
        actions.set(COMMAND_CODE_UNLOAD);
}

int32_t PlaneUnit::classifyTarget(const TargetQuery& query) {
    const AviaDesc* form = aviaForm();
    if (turnaround != 0 || form == nullptr || canDoAction(ACTION_MOVE, query.x, query.y, query.target) == 0)
        return 0;
    return form->defaultAction(query.x, query.y, query.target, owner, query.modifiers, countAttackOrders());
}

int32_t PlaneUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    const AviaDesc* form = aviaForm();
    if (turnaround != 0 || form == nullptr || canDoAction(ACTION_MOVE, query.x, query.y, query.target) == 0)
        return ACTION_IMPOSSIBLE;
    return form->canDoAction(action, query.x, query.y, query.target, owner, countAttackOrders());
}

int32_t PlaneUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    if (action >= FIRST_FLY_ACTION && action <= LAST_FLY_ACTION) {
        const AviaDesc* form = aviaForm();
        if (!canAttack() || turnaround != 0 || form == nullptr)
            return ACTION_IMPOSSIBLE;
        return form->canDoAction(action, x, y, target.unit(), owner, countAttackOrders());
    }
    if (action == ACTION_MOVE)
        return canAttack() && !onCrater() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    return Vehicle::canDoAction(action, x, y, target);
}

void PlaneUnit::approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) {
    cx = cellX;
    cy = cellY;
    const AviaDesc* form = aviaForm();
    if (kind != GOAL_KIND_ENTRY || form == nullptr || form->exitOffsets == nullptr)
        return;
    bool found = false;
    int32_t best = 0;
    for (int32_t e = 0; e < form->exitCount; ++e) {
        const UnitHotPoint& offset = form->exitOffsets[e * AVIA_EXIT_POINTS];
        const int32_t ex = (cellX * CELL_PIXELS + offset.x) >> 5;
        const int32_t ey = (cellY * CELL_PIXELS + offset.y) >> 5;
        if (!isInsideMargin(ex, ey))
            continue;
        const int32_t distance = octagonalDistance(ex - x, ey - y);
        if (!found || distance < best) {
            found = true;
            best = distance;
            cx = ex;
            cy = ey;
        }
    }
}

void PlaneUnit::addToForces(uint32_t player, uint8_t group) {
    // The occupants join the forces; the plane itself does not.
    const int32_t wanted = group == FORCES_ANY_GROUP ? -1 : int32_t{group};
    if (wanted != -1 && squad != group && !container.hasGroupMember(wanted))
        return;
    // Without the plane to lead them, each occupant is a unit of its own in the forces.
    container.addToForces(player, FORCE_SINGLE_UNIT);
}

bool PlaneUnit::isReadyToTakeIn(Unit* unit) {
    const AviaDesc* form = aviaForm();
    if (unit == nullptr || (state & UNIT_MOVING) != 0 || form == nullptr || form->exitOffsets == nullptr)
        return false;
    bool found = false;
    int32_t best = 0;
    int32_t bestX = 0;
    int32_t bestY = 0;
    for (int32_t e = 0; e < form->exitCount; ++e) {
        const UnitHotPoint& offset = form->exitOffsets[e * AVIA_EXIT_POINTS];
        const int32_t ex = cellX * CELL_PIXELS + offset.x;
        const int32_t ey = cellY * CELL_PIXELS + offset.y;
        const int32_t distance = octagonalDistance(unit->pixelX() - ex, unit->pixelY() - ey);
        if (!found || distance < best) {
            found = true;
            best = distance;
            bestX = ex;
            bestY = ey;
        }
    }
    if (!found || best / BOARDING_REACH != 0)
        return false;
    // Remembered for the boarding step.
    g_approach.dx = 0;
    g_approach.dy = 0;
    g_approach.distance = 0;
    g_approach.direction = direction32(bestX - unit->pixelX(), bestY - unit->pixelY());
    return true;
}

void PlaneUnit::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    if (owner == UNIT_OWNER_NOBODY) {
        // Whoever gets into an empty plane captures it, before boarding, so that the record joins its side.
        state = static_cast<uint16_t>((state & ~UNIT_HOLD_FIRE) | (unit->state & UNIT_HOLD_FIRE));
        aiUnit = unit->aiUnit;
        static_cast<void>(changeUnitOwner(*this, unit->owner));
    }
    container.board(unit);
}
