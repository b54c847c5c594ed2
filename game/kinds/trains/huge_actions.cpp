// What a huge unit offers the interface and the command group: the command codes of its panel, what a
// click means for it, whether an action can be done, what a track repair costs, and how units board it
// at its entry points. Only an end wagon drives a train: the head toward points ahead, the tail toward
// points behind the head (the train then reverses). Ships never couple, uncouple nor repair track.
#include "game/kinds/trains/huge_unit.h"

#include "game/kinds/trains/train_consist.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int CELL_SHIFT = 5;
constexpr int64_t BUSY_SURCHARGE = 1000;  // a queued repair behind a running order
constexpr int64_t QUEUED_SURCHARGE = 500; // per order already waiting
constexpr int32_t SPEED_SCALE = 256;

bool isShip(const HugeUnit& unit) {
    return unit.hugeDesc().isCruiser != 0;
}

// The cell of a map pixel point lies on the map, off the 4-cell border.
bool isPlayablePoint(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && isInsideMargin(x >> CELL_SHIFT, y >> CELL_SHIFT);
}

int32_t maxSpeedOf(const HugeUnit& unit) {
    return unit.consist != nullptr ? unit.consist->maxSpeed : 0;
}

// The wagon next to this one on a side: side 0 is the wagon behind while the train runs toward
// increasing x or decreasing y, the wagon ahead otherwise; side 1 the other one.
HugeUnit* neighbourOnSide(const HugeUnit& unit, int32_t side) {
    if (unit.consist == nullptr || (side != 0 && side != 1))
        return nullptr;
    const uint32_t direction = unit.consist->direction;
    const bool behindFirst = direction == TRAIN_TOWARD_INCREASING_X || direction == TRAIN_TOWARD_DECREASING_Y;
    return (side == 0) == behindFirst ? unit.behind : unit.ahead;
}
} // namespace

bool HugeUnit::isTail() const {
    return consist != nullptr && consist->tail == this;
}

int32_t HugeUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    Unit* target = asked.unit();
    switch (action) {
    case HUGE_ACTION_DRIVE: {
        if (!isPlayablePoint(x, y) || !canMove() ||
            (mapGrid.cellObstacles[cellIndex(x >> CELL_SHIFT, y >> CELL_SHIFT)] & desc->walkMask) != 0 ||
            maxSpeedOf(*this) < 1)
            return ACTION_IMPOSSIBLE;
        const int32_t ahead =
            consist->distanceAhead(packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
        return (isHead() && ahead > 0) || (isTail() && ahead < 0) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_PICK_UP:
        if (container.canBoard(target) == ACTION_IMPOSSIBLE)
            return ACTION_IMPOSSIBLE;
        if (target == nullptr)
            return ACTION_POSSIBLE;
        return (target->owner == owner || owner == UNIT_OWNER_NOBODY) && desc->acceptsPassenger(*target->desc)
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case HUGE_ACTION_FIX_TRACK: {
        if (x < 0 || y < 0 || !isInsideMap(x >> CELL_SHIFT, y >> CELL_SHIFT) || isShip(*this) ||
            container.crewCount < HUGE_REPAIR_CREW || consist == nullptr)
            return ACTION_IMPOSSIBLE;
        // Across the track: along y for a train on the x axis, along x for one on the y axis.
        const bool alongX = (consist->direction & 1) == 0;
        const int32_t across = alongX ? y - centreY() : x - centreX();
        if (std::abs(across >> CELL_SHIFT) > hugeDesc().fixRailRadius)
            return ACTION_IMPOSSIBLE;
        return hasCrater(x >> CELL_SHIFT, y >> CELL_SHIFT) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_UNLOAD:
        return isInsideMargin(centreX() >> CELL_SHIFT, centreY() >> CELL_SHIFT) && target != this &&
                       container.passengerCount > 0
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case ACTION_LET_OUT: {
        int32_t index = 0;
        const std::optional<uint32_t> recordId = asked.value();
        return recordId.has_value() && container.findById(*recordId, index) ? ACTION_POSSIBLE
                                                                            : ACTION_IMPOSSIBLE;
    }
    case HUGE_ACTION_COUPLE: {
        if ((!isHead() && !isTail()) || !canMove() || isShip(*this))
            return ACTION_IMPOSSIBLE;
        // A consist never couples to itself.
        const TrainConsist* partner = consist->findCouplingPartner(trainConsists);
        return partner != nullptr && partner != consist ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case HUGE_ACTION_UNCOUPLE:
        return neighbourOnSide(*this, x) != nullptr && canMove() && !isShip(*this) ? ACTION_POSSIBLE
                                                                                   : ACTION_IMPOSSIBLE;
    default:
        return ACTION_IMPOSSIBLE;
    }
}

void HugeUnit::listActions(FlagSet96& actions) {
    actions.set(COMMAND_CODE_STOP);
    if (container.crewCount >= HUGE_REPAIR_CREW && !isShip(*this))
        actions.set(HUGE_COMMAND_FIX_TRACK);
    if ((isHead() || isTail()) && maxSpeedOf(*this) > 0 && canMove())
        actions.set(HUGE_COMMAND_DRIVE);
    if (canDoAction(HUGE_ACTION_COUPLE, 0, 0, nullptr) != ACTION_IMPOSSIBLE)
        actions.set(HUGE_COMMAND_COUPLE);
    if (canDoAction(HUGE_ACTION_UNCOUPLE, 0, 0, nullptr) != ACTION_IMPOSSIBLE)
        actions.set(HUGE_COMMAND_UNCOUPLE_0);
    if (canDoAction(HUGE_ACTION_UNCOUPLE, 1, 0, nullptr) != ACTION_IMPOSSIBLE)
        actions.set(HUGE_COMMAND_UNCOUPLE_1);
    if (canDoAction(ACTION_UNLOAD, centreX(), centreY(), nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_UNLOAD);
}

int32_t HugeUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget, bool queued) {
    if (action != HUGE_ACTION_FIX_TRACK)
        return ACTION_COST_NO_COMMANDS;
    const int32_t cellsAway = octagonalDistance((x >> CELL_SHIFT) - cellX, (y >> CELL_SHIFT) - cellY);
    const int32_t maxSpeed = maxSpeedOf(*this);
    int64_t cost = 0;
    if (maxSpeed >= 1) {
        cost = int64_t{cellsAway} * SPEED_SCALE / maxSpeed;
    } else {
        // A train that cannot drive repairs only what its workers reach from where it stands.
        const int32_t px = std::abs(x - centreX()), py = std::abs(y - centreY());
        if (cellsAway > hugeDesc().fixRailRadius || std::min(px, py) >= CELL_PIXELS)
            return ACTION_COST_NO_COMMANDS;
    }
    if (queued) {
        if (order != ORDER_STOP)
            cost += BUSY_SURCHARGE;
        cost += QUEUED_SURCHARGE * g_orderPool.queueLength(orderQueue);
    }
    return static_cast<int32_t>(std::min<int64_t>(cost, ACTION_COST_NO_COMMANDS));
}

int32_t HugeUnit::classifyTarget(const TargetQuery& query) {
    if (canDoAction(HUGE_ACTION_FIX_TRACK, query.x, query.y, query.target) != ACTION_IMPOSSIBLE)
        return HUGE_ACTION_FIX_TRACK;
    if (canDoAction(HUGE_ACTION_DRIVE, query.x, query.y, query.target) != ACTION_IMPOSSIBLE)
        return HUGE_ACTION_DRIVE;
    return 0;
}

int32_t HugeUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (action != HUGE_ACTION_DRIVE && action != HUGE_ACTION_FIX_TRACK)
        return ACTION_IMPOSSIBLE;
    return canDoAction(action, query.x, query.y, query.target);
}

bool HugeUnit::isReadyToTakeIn(Unit* unit) {
    if (unit == nullptr || (state & UNIT_MOVING) != 0)
        return false;
    const HugeDesc& d = hugeDesc();
    for (int32_t i = 0; i < d.pointCounts[0]; ++i) {
        const int32_t ex = centreX() + d.pointLists[0][i].x, ey = centreY() + d.pointLists[0][i].y;
        if (octagonalDistance(unit->pixelX() - ex, unit->pixelY() - ey) / CELL_PIXELS == 0)
            return true;
    }
    return false;
}

void HugeUnit::prepareToTakeIn(Unit*) {}

void HugeUnit::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    if (owner == UNIT_OWNER_NOBODY) {
        state = static_cast<uint16_t>((state & ~UNIT_HOLD_FIRE) | (unit->state & UNIT_HOLD_FIRE));
        aiUnit = unit->aiUnit;
        (void)setOwner(unit->owner);
    }
    container.board(unit);
    if (consist != nullptr)
        consist->recompute();
}
