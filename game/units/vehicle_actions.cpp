// The vehicle's answers to the actions a player or another unit asks of it, taking units in, and the
// place where a unit gets out.
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/units/vehicle.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

ExitPlace g_exitPlace;
ApproachRecord g_approach;

namespace {
// UnitAction numbers the vehicle answers.

// Cost penalties of a queued pick-up: the vehicle is busy, and per order already waiting.
constexpr int32_t BUSY_PENALTY = 1000;
constexpr int32_t QUEUED_ORDER_PENALTY = 500;

// A unit that wants in must be this close (cells, Chebyshev) to the entry cell; a vehicle turns to let
// it in only this near.
constexpr int32_t TAKE_IN_REACH = 1;
// The unit counts as aligned with the door below this misalignment.
constexpr int32_t TAKE_IN_ALIGNMENT = 5;
// Half a turn and a quarter turn in 32 steps.
constexpr int32_t HALF_TURN = 16;
constexpr int32_t QUARTER_TURN = 8;

// Half-cells: a cell is two half-cells on each axis, 16 pixels each, the centre 8 pixels in.
constexpr int32_t HALF_CELL_PIXELS = 16;
constexpr int32_t HALF_CELL_CENTRE = 8;
constexpr int32_t EXIT_SCAN_REACH = 2; // half-cells around the base half-cell
constexpr int32_t EXIT_WORST = HALF_TURN + 1;

int32_t wrap32(int32_t direction) {
    return direction & (BODY_DIRECTIONS - 1);
}

// |a - b| folded into 0..8: both sides of the body count as the same side.
int32_t sideMisalignment(int32_t a, int32_t b) {
    const int32_t d = directionDifference(a, b);
    return d > QUARTER_TURN ? HALF_TURN - d : d;
}

int32_t chebyshev(int32_t dx, int32_t dy) {
    return std::max(std::abs(dx), std::abs(dy));
}

// Where a unit that wants in stands relative to the vehicle's entry cell, into g_approach.
void measureApproach(Vehicle& vehicle, Unit& unit) {
    int32_t entryX = 0;
    int32_t entryY = 0;
    vehicle.approachCell(unit.cellX, unit.cellY, GOAL_KIND_ENTRY, entryX, entryY);
    g_approach.dx = unit.cellX - entryX;
    g_approach.dy = unit.cellY - entryY;
    g_approach.distance = chebyshev(g_approach.dx, g_approach.dy);
    g_approach.direction =
        wrap32(direction32(unit.pixelX() - vehicle.pixelX(), unit.pixelY() - vehicle.pixelY()));
}

} // namespace

bool isPortal(const Unit* unit) {
    return unit != nullptr && unit->desc->hasFlag(UDF_PORTAL);
}

int32_t Vehicle::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    Unit* target = asked.unit();
    switch (action) {
    case ACTION_MOVE:
    case ACTION_MOVE_ALT: {
        // x and y are pixels; a point off the map is no place to drive to.
        if (!canMove() || desc->cannotMove != 0 || x < 0 || y < 0)
            return ACTION_IMPOSSIBLE;
        const int32_t cx = x / CELL_PIXELS;
        const int32_t cy = y / CELL_PIXELS;
        if (!isInsideMap(cx, cy) || (mapGrid.cellObstacles[cellIndex(cx, cy)] & desc->walkMask) != 0)
            return ACTION_IMPOSSIBLE;
        return ACTION_POSSIBLE;
    }
    case ACTION_LET_OUT: {
        // The occupant's record id; a unit names no record.
        const std::optional<uint32_t> recordId = asked.value();
        int32_t index = 0;
        return recordId.has_value() && container.findById(*recordId, index) ? ACTION_POSSIBLE
                                                                            : ACTION_IMPOSSIBLE;
    }
    case ACTION_UNLOAD: {
        if (disabled != 0 || target == this)
            return ACTION_IMPOSSIBLE;
        if (container.passengerCount > 0 || order == ORDER_PICKUP || order == ORDER_WAIT_ENTRY)
            return ACTION_POSSIBLE;
        for (uint16_t index = orderQueue; index != ORDER_NODE_NONE;) {
            const OrderQueueNode* node = g_orderPool.node(index);
            if (node == nullptr)
                break;
            if (node->order == ORDER_PICKUP && node->argument2 != 0)
                return ACTION_POSSIBLE;
            index = node->next;
        }
        return ACTION_IMPOSSIBLE;
    }
    case ACTION_PICK_UP: {
        if (target == nullptr || container.canBoard(target) == 0)
            return ACTION_IMPOSSIBLE;
        // Another owner's unit only gets into a vehicle that belongs to nobody, unless it is a crate.
        if (target->owner != owner && owner != UNIT_OWNER_NOBODY && !target->desc->hasFlag(UDF_CRATE))
            return ACTION_IMPOSSIBLE;
        return desc->acceptsPassenger(*target->desc) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_GO_INTO:
        return isAlive() && isPortal(target) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    default:
        return ACTION_IMPOSSIBLE;
    }
}

int32_t Vehicle::actionCost(int32_t action, int32_t, int32_t, ActionTarget asked, bool queued) {
    Unit* target = asked.unit();
    if (action != ACTION_PICK_UP)
        return ACTION_COST_NO_COMMANDS;
    if (target == nullptr || container.canBoard(target) == 0)
        return ACTION_COST_IMPOSSIBLE;
    const VehicleDesc& vd = vehicleDesc();
    return travelCost(*target, skillValue(vd.moveSpeed.base, vd.moveSpeed.spread), queued);
}

int32_t Vehicle::travelCost(const Unit& target, int32_t speed, bool queued) {
    // A vehicle that does not move never gets there.
    if (speed <= 0)
        return ACTION_COST_IMPOSSIBLE;
    const int64_t distance = octagonalDistance(target.pixelX() - pixelX(), target.pixelY() - pixelY());
    int64_t cost = distance * 256 / speed;
    if (queued) {
        if (order != ORDER_STOP)
            cost += BUSY_PENALTY;
        cost += int64_t{QUEUED_ORDER_PENALTY} * g_orderPool.queueLength(orderQueue);
    }
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

void Vehicle::servicePoint(int32_t, int32_t, int32_t& px, int32_t& py, int32_t& kind) {
    px = pixelX();
    py = pixelY();
    kind = SERVICE_POINT_VEHICLE;
}

int32_t Vehicle::canEnterUnit(Unit* target) {
    if (target == nullptr || canDoAction(ACTION_GO_INTO, 0, 0, target) == 0)
        return ACTION_IMPOSSIBLE;
    return target->canDoAction(ACTION_PICK_UP, 0, 0, this) != 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}

int32_t Vehicle::pickUpActionFor(Unit* unit) {
    if (disabled != 0 || unit == nullptr)
        return 0;
    if (unit->canDoAction(ACTION_GO_INTO, 0, 0, this) == 0 || canDoAction(ACTION_PICK_UP, 0, 0, unit) == 0)
        return 0;
    return ACTION_PICK_UP;
}

int32_t Vehicle::canPickUpOrEnter(Unit* unit, int32_t action) {
    if (action == ACTION_PICK_UP && canMove() && pickUpActionFor(unit) != 0)
        return ACTION_POSSIBLE;
    return canEnterUnit(unit);
}

bool Vehicle::isReadyToTakeIn(Unit* unit) {
    if (unit == nullptr || (state & UNIT_MOVING) != 0)
        return false;
    measureApproach(*this, *unit);
    if (g_approach.distance > TAKE_IN_REACH)
        return false;
    // Normal vehicles take units in at either side, big ones at the back.
    const int32_t misalignment = isBig() ? directionDifference(g_approach.direction, body + HALF_TURN)
                                         : sideMisalignment(g_approach.direction, body + QUARTER_TURN);
    return misalignment < TAKE_IN_ALIGNMENT || !canMove();
}

void Vehicle::prepareToTakeIn(Unit* unit) {
    if (unit == nullptr || (state & UNIT_MOVING) != 0)
        return;
    measureApproach(*this, *unit);
    if (g_approach.distance > TAKE_IN_REACH || !canMove())
        return;
    const int32_t approach = g_approach.direction;
    int32_t turnTo = approach + HALF_TURN; // big vehicles: the back toward the unit
    if (!isBig())
        turnTo = wrap32(approach - body) < HALF_TURN ? approach - QUARTER_TURN : approach + QUARTER_TURN;
    wanted = static_cast<uint8_t>(wrap32(turnTo));
}

void Vehicle::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    if (owner == UNIT_OWNER_NOBODY) {
        state = static_cast<uint16_t>((state & ~UNIT_HOLD_FIRE) | (unit->state & UNIT_HOLD_FIRE));
        aiUnit = unit->aiUnit;
        (void)changeUnitOwner(*this, unit->owner);
    }
    container.board(unit);
    wanted = body;
    turnDelay = std::max(turnDelay, TAKE_IN_TURN_DELAY);
}

bool Vehicle::isAtEntryCell(Unit* unit) {
    if (!isPortal(unit))
        return false;
    // A portal is always approached anew: the approach record stays "too far".
    g_approach.distance = 2;
    int32_t entryX = 0;
    int32_t entryY = 0;
    unit->approachCell(cellX, cellY, GOAL_KIND_ENTRY, entryX, entryY);
    return entryX == cellX && entryY == cellY;
}

void Vehicle::approachEntryCell(Unit* unit) {
    if (unit != nullptr && g_approach.distance > TAKE_IN_REACH)
        setGoalUnit(GOAL_KIND_ENTRY, unit);
}

bool Vehicle::exitPoint() {
    int32_t baseX = footprint.x * 2;
    int32_t baseY = footprint.y * 2;
    // Between two cells the vehicle stands on the boundary: its middle is half a cell back.
    int32_t back = -1;
    if (isBig())
        back = body / 4;
    else if (footprint.mode != FOOTPRINT_WHOLE_CELLS && footprint.direction < DIRECTION_COUNT)
        back = footprint.direction;
    if (back >= 0) {
        baseX -= DIRECTION_DX[back];
        baseY -= DIRECTION_DY[back];
    }
    const int32_t px = pixelX();
    const int32_t py = pixelY();
    int32_t best = EXIT_WORST;
    for (int32_t hy = baseY - EXIT_SCAN_REACH; hy <= baseY + EXIT_SCAN_REACH; ++hy) {
        for (int32_t hx = baseX - EXIT_SCAN_REACH; hx <= baseX + EXIT_SCAN_REACH; ++hx) {
            const int32_t cx = hx >> 1;
            const int32_t cy = hy >> 1;
            const auto quarter = static_cast<uint8_t>(1u << ((hy & 1) * 2 + (hx & 1)));
            if (!isInsideMargin(cx, cy) || !isCellFreeFor(cx, cy, quarter, nullptr))
                continue;
            // The unit faces away from the vehicle as it gets out.
            const int32_t toward = direction32(hx * HALF_CELL_PIXELS + HALF_CELL_CENTRE - px,
                                               hy * HALF_CELL_PIXELS + HALF_CELL_CENTRE - py);
            const int32_t exit = wrap32(toward - HALF_TURN);
            int32_t m = wrap32(exit - body + QUARTER_TURN);
            if (m > HALF_TURN)
                m = BODY_DIRECTIONS - m;
            if (m > QUARTER_TURN)
                m = HALF_TURN - m;
            if (m < best) {
                best = m;
                g_exitPlace = ExitPlace{.halfX = hx, .halfY = hy, .direction = exit, .misalignment = m};
            }
        }
    }
    return best != EXIT_WORST;
}
