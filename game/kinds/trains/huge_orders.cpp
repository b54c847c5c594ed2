// How a huge unit carries out its orders: driving a train to a point (an end wagon only; a standing
// train ordered behind itself reverses, a moving one brakes first), unloading and letting single
// occupants out at its entry points, waiting for a unit to come aboard, coupling and uncoupling,
// repairing a crater by its track with two crew members as workers, and leaving the map for the
// mission scripts.
#include "game/kinds/trains/huge_unit.h"

#include "engine/math/maths.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/units/hitch_handshake.h"
#include "game/units/move_goal.h"
#include "game/units/occupancy.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/land/land_vor.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
constexpr int CELL_SHIFT = 5;
constexpr int HALF_CELL_SHIFT = 4;
constexpr int32_t HALF_CELL_PIXELS = 16;
constexpr int32_t HALF_CELL_CENTRE = 8;
constexpr int32_t CELL_CENTRE = 16;
constexpr int32_t EXIT_REACH = 8; // pixels from an entry point to the corner of a half cell to get out on
constexpr int32_t LET_OUT_PATIENCE = 200;
constexpr int32_t LET_OUT_SCATTER = 5; // cells around the train an occupant let out walks to
constexpr uint8_t WALK_START_PHASE = 128;
constexpr int32_t SECTORS = 8;
constexpr int32_t DIRECTION_MASK = 31;
constexpr int32_t WORKER_SIDE_TURN = 4; // the workers stand an eighth of a turn either side
constexpr int32_t WORKER1_REACH = 11, WORKER2_REACH = 13;
constexpr int32_t HALF_TURN = 16;

// A soldier who has just got out starts walking away from the train.
void setOffWalking(Unit& unit) {
    auto* soldier = dynamic_cast<SoldierUnit*>(&unit);
    if (soldier == nullptr)
        return;
    soldier->animState = SOLDIER_WALKING;
    soldier->animPhase = WALK_START_PHASE;
    // Relies on g_exitPlace still holding the search result for this soldier, so findExitPoint
    // must have run just before. Its 32-step direction, measured from the hull's centre outward,
    // becomes one of 8 sectors: 12 gives 3.
    soldier->facing = static_cast<uint8_t>((g_exitPlace.direction >> 2) & (SECTORS - 1));
}

// Floor division by 16 that also holds for negative pixels.
int32_t halfCellFloor(int32_t pixel) {
    return pixel >= 0 ? pixel >> HALF_CELL_SHIFT : -((-pixel + HALF_CELL_PIXELS - 1) >> HALF_CELL_SHIFT);
}

// The first half-cell corner at or after a pixel.
int32_t halfCellCeil(int32_t pixel) {
    return halfCellFloor(pixel + HALF_CELL_PIXELS - 1);
}

uint16_t pixel16(int32_t value) {
    return static_cast<uint16_t>(value);
}
} // namespace

// True leaves the order for runOrder to carry on; coupling and uncoupling are finished here and
// therefore return false even on success.
bool HugeUnit::startOrder() {
    switch (order) {
    case ORDER_MOVE: {
        if (consist == nullptr || consist->maxSpeed < 1)
            return false;
        // The sign is relative to the train's direction. The head accepts a point in front and the
        // tail one behind; a middle wagon, an end on the wrong side or a distance of 0 is refused.
        const int32_t ahead = consist->distanceAhead(orderPoint);
        if (isHead() && ahead > 0) {
            HugeUnit* tail = consist->tail;
            // The two ends would pull the train to different points, so the other end's move is
            // cancelled. The qualified call picks Unit's own idle and bypasses any override.
            if (tail != this && tail->order == ORDER_MOVE)
                (void)tail->Unit::idle();
        } else if (isTail() && ahead < 0) {
            HugeUnit* head = consist->head;
            if (head != this && head->order == ORDER_MOVE)
                (void)head->Unit::idle();
        } else {
            return false;
        }
        consist->setStopPoint(orderPoint);
        // The status belongs to the unit being walked. Left at arrived or stopped from the old
        // goal, it would make runMove brake and end the new order at once.
        if (walkCurrentUnit() == this)
            g_pathStatus = HUGE_DRIVE_BLOCKED; // the goal has changed
        // A fresh move drops the order put aside for a crater repair, since zeros tell runRepair
        // that nothing is saved.
        savedX = savedY = 0;
        return true;
    }
    case ORDER_UNLOAD:
        // The point is rewritten from pixels to cells, (200, 72) becoming (6, 2), which is what
        // runUnload expects; converting twice would spoil it.
        orderPoint =
            packOrderPoint(orderPointX(orderPoint) >> CELL_SHIFT, orderPointY(orderPoint) >> CELL_SHIFT);
        return true;
    case ORDER_WAIT_ENTRY: {
        const Unit* target = unitByHandle(orderTarget);
        return target != nullptr && target != this;
    }
    case ORDER_PRICEP:
        if (isHead()) {
            TrainConsist* partner = consist->findCouplingPartner(trainConsists);
            if (partner != nullptr && partner != consist)
                TrainConsist::couple(trainConsists, consist, partner);
        }
        return false;
    case ORDER_LET_ONE_OUT:
    case ORDER_EXIT_MAP:
        return true;
    case HUGE_ORDER_UNCOUPLE: {
        const int32_t side = orderPointX(orderPoint);
        if (canDoAction(HUGE_ACTION_UNCOUPLE, side, 0, nullptr) == ACTION_IMPOSSIBLE)
            return false;
        // Unsigned arithmetic keeps the result valid under the mask when the subtraction goes
        // below 0. From 2 up the cut falls in front of this wagon, otherwise in front of the one
        // behind, and with none behind there is nothing to cut.
        const uint32_t at = (consist->direction - static_cast<uint32_t>(side) * 2 + 1) & TRAIN_AXIS_MASK;
        HugeUnit* first = at >= 2 ? this : behind;
        if (first != nullptr)
            (void)TrainConsist::splitAt(trainConsists, *first);
        return false;
    }
    case HUGE_ORDER_FIXCRATER:
        if (canDoAction(HUGE_ACTION_FIX_TRACK, orderPointX(orderPoint), orderPointY(orderPoint), nullptr) ==
            ACTION_IMPOSSIBLE)
            return false;
        repairCountdown = hugeDesc().fixRailTime;
        return true;
    default:
        return false;
    }
}

namespace {
// The guns of a manned huge unit scan and fire.
void gunsStep(HugeUnit& unit) {
    if (unit.isUnmanned() || unit.gunStates.empty())
        return;
    unit.chooseGunTargets();
    unit.fireGuns();
}

// Returns true when the move is over. A wagon that is no longer at either end, as coupling can
// bring about, gives the order up.
bool runMove(HugeUnit& unit) {
    gunsStep(unit);
    if (!unit.isHead() && !unit.isTail())
        return true;
    TrainConsist& train = *unit.consist;
    if (train.distanceAhead(unit.orderPoint) < 0) {
        // A point still behind the wagon that has just become the head lay between the ends: the train
        // is there. Turning round again would only turn it back and forth for ever.
        if (!unit.isTail()) {
            train.brake();
            return true;
        }
        switch (train.reverseOrBrake()) {
        case TRAIN_REVERSED:
            // The turn swaps the ends, so this former tail now leads and the stop point is set
            // again for the new direction.
            train.setStopPoint(unit.orderPoint);
            return false;
        case TRAIN_BRAKING:
            return false;
        default:
            train.brake();
            return true;
        }
    }
    if (!unit.isHead())
        return false;
    switch (g_pathStatus) {
    case HUGE_DRIVE_ARRIVED:
        train.brake();
        return true;
    // The order ends even when a repair starts, because repairCraterAhead has put a copy aside
    // that runRepair queues again afterwards.
    case HUGE_DRIVE_STOPPED:
        train.brake();
        (void)unit.repairCraterAhead();
        return true;
    case HUGE_DRIVE_MOVING:
    case HUGE_DRIVE_BLOCKED:
        if (unit.crushCheck()) {
            train.brake();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool centreInsideMargin(const HugeUnit& unit) {
    return isInsideMargin(unit.centreX() >> CELL_SHIFT, unit.centreY() >> CELL_SHIFT);
}

// Lets one passenger out per call, the last in the list first, and ends when none are left or the
// train's centre is outside the margin. A search that finds no room is simply repeated on the next
// call, without a limit.
bool runUnload(HugeUnit& unit) {
    UnitContainer& container = unit.container;
    if (!centreInsideMargin(unit) || container.passengerCount == 0)
        return true;
    if ((unit.state & UNIT_MOVING) != 0)
        return false;
    const int32_t cx = orderPointX(unit.orderPoint), cy = orderPointY(unit.orderPoint);
    const int32_t last = container.passengerCount - 1;
    if (!unit.findExitPoint(last, cx * CELL_PIXELS + CELL_CENTRE, cy * CELL_PIXELS + CELL_CENTRE))
        return false;
    Unit* passenger = container.alightPassenger(last);
    if (passenger == nullptr)
        return false;
    if (Unit* into = unitByHandle(unit.orderTarget))
        passenger->queueOrderAt(ORDER_GOIN, 0, 0, into);
    else
        passenger->queueOrderAt(ORDER_MOVE_FORMATION, pixel16(cx << CELL_SHIFT), pixel16(cy << CELL_SHIFT),
                                nullptr);
    setOffWalking(*passenger);
    return false;
}

bool runWaitEntry(HugeUnit& unit) {
    Unit* target = unitByHandle(unit.orderTarget);
    // The order kind is tested before the target's orderTarget is read, because that field does
    // not always hold a unit: for letting one out it is a record id.
    if (target == nullptr || !centreInsideMargin(unit) || !orderTargetsUnit(target->order))
        return true;
    return unitByHandle(target->orderTarget) != &unit;
}

bool runLetOneOut(HugeUnit& unit) {
    UnitContainer& container = unit.container;
    // The occupant is known by record id and looked up afresh on each call, as its index may shift
    // while others leave or fall.
    const uint32_t recordId = unit.orderTarget.value;
    int32_t index = 0;
    if (!centreInsideMargin(unit) || !container.findById(recordId, index))
        return true;
    if ((unit.state & UNIT_MOVING) != 0)
        return false;
    if (!unit.findExitPoint(index, unit.centreX(), unit.centreY())) {
        // The failed searches are counted in the high half of the order point.
        const auto failed = static_cast<uint16_t>(orderPointY(unit.orderPoint) + 1);
        // The x half is kept. Starting from 0, the order gives up on the 201st failure, so a
        // blocked train does not hold it for ever.
        unit.orderPoint = packOrderPoint(orderPointX(unit.orderPoint), failed);
        return failed > LET_OUT_PATIENCE;
    }
    int32_t x = unit.cellX, y = unit.cellY;
    (void)randomCellNear(unit.cellX, unit.cellY, LET_OUT_SCATTER, x, y);
    if (Unit* occupant = container.alightById(recordId)) {
        occupant->queueOrderAt(ORDER_MOVE_FORMATION, pixel16(x << CELL_SHIFT), pixel16(y << CELL_SHIFT),
                               nullptr);
        setOffWalking(*occupant);
    }
    // The one who left may have been crew, so the train's figures are worked out again, and a
    // wagon left with nobody inside is given up.
    if (unit.consist != nullptr)
        unit.consist->recompute();
    if (unit.isUnmanned() && container.passengerCount == 0)
        unit.abandon();
    return true;
}

// Toward a work point P: a stop in front of another crater repairs that first; a standing train
// drives to P, turning round when P lies behind it. True when the order ends.
bool closeInOn(HugeUnit& unit, uint32_t point) {
    if (g_pathStatus == HUGE_DRIVE_STOPPED && unit.repairCraterAhead())
        return true;
    if ((unit.state & UNIT_MOVING) != 0 || unit.consist == nullptr)
        return false;
    TrainConsist& train = *unit.consist;
    const int32_t ahead = train.distanceAhead(point);
    if (ahead > 0) {
        train.setStopPoint(point);
    } else if (ahead < 0) {
        switch (train.reverseOrBrake()) {
        case TRAIN_REVERSED:
            train.setStopPoint(point);
            break;
        case TRAIN_ENTERING:
            train.brake();
            break;
        default:
            break;
        }
    }
    return false;
}

// The two workers stand either side of the crater, facing it, and work on.
void placeWorkers(HugeUnit& unit, int32_t px, int32_t py) {
    // Measured from the crater toward the wagon, so both workers stand on the wagon's side. With d
    // = 0 worker 1 takes direction 4 and offset (7, 7) from the crater, worker 2 direction 28 and
    // (9, -9).
    const int32_t d = hitchDirection(px, py, unit.centreX(), unit.centreY());
    const HugeDesc& desc = unit.hugeDesc();
    const auto place = [&](int32_t turn, int32_t reach, int16_t& wx, int16_t& wy, uint8_t& sector) {
        const int32_t direction = (d + turn) & DIRECTION_MASK;
        const double angle = direction * MATH_PI / HALF_TURN;
        wx = static_cast<int16_t>(px + static_cast<int32_t>(mathCos(angle) * reach) - unit.centreX());
        wy = static_cast<int16_t>(py + static_cast<int32_t>(mathSin(angle) * reach) - unit.centreY());
        sector = static_cast<uint8_t>(((direction + HALF_TURN) >> 2) & (SECTORS - 1));
    };
    place(WORKER_SIDE_TURN, WORKER1_REACH, unit.worker1X, unit.worker1Y, unit.worker1Sector);
    place(-WORKER_SIDE_TURN, WORKER2_REACH, unit.worker2X, unit.worker2Y, unit.worker2Sector);
    unit.worker1Anim = desc.fixRailAnimation[0].pair;
    unit.worker2Anim = desc.fixRailAnimation[1].pair;
    unit.worker1Frame = static_cast<uint8_t>(unit.worker1Frame + desc.fixRailAnimation[0].delay);
    unit.worker2Frame = static_cast<uint8_t>(unit.worker2Frame + desc.fixRailAnimation[1].delay);
}

bool runRepair(HugeUnit& unit) {
    const int32_t px = orderPointX(unit.orderPoint), py = orderPointY(unit.orderPoint);
    if (unit.canDoAction(HUGE_ACTION_FIX_TRACK, px, py, nullptr) == ACTION_IMPOSSIBLE)
        return true;
    const int32_t cellsAway =
        octagonalDistance(unit.cellX - (px >> CELL_SHIFT), unit.cellY - (py >> CELL_SHIFT));
    const int32_t dx = std::abs(px - unit.centreX()), dy = std::abs(py - unit.centreY());
    // Near enough means within the repair radius in cells and less than one cell off on at least
    // one axis, that is, roughly in line with the track. dx = 90, dy = 10 passes the second test;
    // dx = 40, dy = 50 does not.
    if (cellsAway > unit.hugeDesc().fixRailRadius || std::min(dx, dy) >= CELL_PIXELS)
        return closeInOn(unit, unit.orderPoint);
    if (g_pathStatus == HUGE_DRIVE_MOVING && unit.consist != nullptr)
        unit.consist->brake();
    if ((unit.state & UNIT_MOVING) != 0)
        return false;
    placeWorkers(unit, px, py);
    // Counts down only while the train stands in reach, so driving up costs no repair time. A time
    // of 50 ends on the 50th such call, and 0 or less on the first.
    if (--unit.repairCountdown > 0)
        return false;
    landVor().clearCell(px >> CELL_SHIFT, py >> CELL_SHIFT);
    // A saved point of (0, 0) stands for no order put aside. The casts to 16 bits unsigned bring
    // back coordinates above 32767, which were stored as negative.
    if (unit.savedX != 0 || unit.savedY != 0) {
        (void)unit.queueOrder(
            unit.savedOrder,
            packOrderPoint(static_cast<uint16_t>(unit.savedX), static_cast<uint16_t>(unit.savedY)),
            unit.savedTarget);
        unit.savedX = unit.savedY = 0;
        unit.savedOrder = 0;
        unit.savedTarget = 0;
    }
    return true;
}

bool runExitMap(HugeUnit& unit) {
    // A train that stands and cannot move would wait for ever, so its order ends.
    if (unit.orderTarget.isNone() || ((unit.state & UNIT_MOVING) == 0 && !unit.canMove()))
        return true;
    const int32_t px = orderPointX(unit.orderPoint), py = orderPointY(unit.orderPoint);
    if (octagonalDistance(unit.cellX - (px >> CELL_SHIFT), unit.cellY - (py >> CELL_SHIFT)) < 1) {
        // Target and queue are emptied before the deletion, and the unit is not touched after it.
        // Should the order run once more, the missing target ends it at once.
        unit.orderTarget = UNIT_HANDLE_NONE;
        g_orderPool.clear(unit.orderQueue);
        deleteUnit(unit, true);
        return true;
    }
    return closeInOn(unit, unit.orderPoint);
}
} // namespace

bool HugeUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        gunsStep(*this);
        return true;
    case ORDER_MOVE:
        return runMove(*this);
    case ORDER_UNLOAD:
        return runUnload(*this);
    case ORDER_WAIT_ENTRY:
        return runWaitEntry(*this);
    case ORDER_LET_ONE_OUT:
        return runLetOneOut(*this);
    case HUGE_ORDER_FIXCRATER:
        return runRepair(*this);
    case ORDER_EXIT_MAP:
        return runExitMap(*this);
    default:
        return true;
    }
}

bool HugeUnit::repairCraterAhead() {
    if (consist == nullptr)
        return false;
    const HugeCellRect& r = cellRect;
    // The cell wanted is just beyond the leading edge, halfway along the other axis: a rectangle
    // of x 10 to 13 and y 5 to 7 driving toward increasing x gives (14, 6).
    const int32_t midX = (r.x0 + r.x1) / 2, midY = (r.y0 + r.y1) / 2;
    int32_t x = midX, y = midY;
    switch (consist->direction) {
    case TRAIN_TOWARD_INCREASING_X:
        x = r.x1 + 1;
        break;
    case TRAIN_TOWARD_INCREASING_Y:
        y = r.y1 + 1;
        break;
    case TRAIN_TOWARD_DECREASING_X:
        x = r.x0 - 1;
        break;
    default:
        y = r.y0 - 1;
        break;
    }
    if (!isInsideMap(x, y))
        return false;
    // Turns x and y from cells into pixels in place; the action test and the pushed order both
    // take pixels.
    craterPixel(x, y);
    if (canDoAction(HUGE_ACTION_FIX_TRACK, x, y, nullptr) == ACTION_IMPOSSIBLE)
        return false;
    // Copied before the push, while these fields still describe the interrupted order.
    savedX = static_cast<int16_t>(orderPointX(orderPoint));
    savedY = static_cast<int16_t>(orderPointY(orderPoint));
    savedOrder = order;
    savedTarget = orderTarget.value;
    (void)pushOrderAt(HUGE_ORDER_FIXCRATER, pixel16(x), pixel16(y), nullptr);
    return true;
}

void HugeUnit::abandon() {
    state &= ~(UNIT_MOVING | UNIT_TURNING);
    clearOrders();
    experience = 0;
    (void)setOwner(UNIT_OWNER_NOBODY);
    state |= UNIT_HOLD_FIRE;
}

// Numbers below HUGE_CREW_OCCUPANT are passengers, those from it upward crew. The free place
// nearest to the target goes into g_exitPlace; on failure that global keeps its old value, so
// callers must test the result.
bool HugeUnit::findExitPoint(int32_t occupant, int32_t targetX, int32_t targetY) {
    const bool isCrew = occupant >= HUGE_CREW_OCCUPANT;
    const int32_t index = isCrew ? occupant - HUGE_CREW_OCCUPANT : occupant;
    const SoldierRecord* records = isCrew ? container.crew : container.passengers;
    const int32_t count = isCrew ? container.crewCount : container.passengerCount;
    if (records == nullptr || index < 0 || index >= count || records[index].desc == nullptr)
        return false;
    const UnitDesc* leaving = records[index].desc;
    const HugeDesc& d = hugeDesc();
    int32_t best = INT32_MAX, bestX = 0, bestY = 0;
    const auto consider = [&](int32_t halfX, int32_t halfY, int32_t px, int32_t py) {
        const int32_t distance = octagonalDistance(px - targetX, py - targetY);
        if (distance < best) {
            best = distance;
            bestX = halfX;
            bestY = halfY;
        }
    };
    for (int32_t i = 0; i < d.pointCounts[0]; ++i) {
        const int32_t ex = centreX() + d.pointLists[0][i].x, ey = centreY() + d.pointLists[0][i].y;
        if (!leaving->hasFlag(UDF_STATIC)) {
            const int32_t cx = ex >> CELL_SHIFT, cy = ey >> CELL_SHIFT;
            if (ex >= 0 && ey >= 0 && canPlaceUnitAt(cx, cy, owner, leaving))
                consider(cx * 2, cy * 2, cx * CELL_PIXELS + CELL_CENTRE, cy * CELL_PIXELS + CELL_CENTRE);
            continue;
        }
        // A soldier gets out on a free quarter with a corner by the entry point.
        for (int32_t cornerY = halfCellCeil(ey - EXIT_REACH); cornerY <= halfCellFloor(ey + EXIT_REACH);
             ++cornerY) {
            // Corners within 8 pixels of the entry point: at 100 the range 92 to 108 holds just
            // corner 6, at pixel 96, while at 104 it holds corners 6 and 7.
            for (int32_t cornerX = halfCellCeil(ex - EXIT_REACH); cornerX <= halfCellFloor(ex + EXIT_REACH);
                 ++cornerX) {
                // Four quarters meet at a corner, so corner 6 touches half cells 5 and 6 on an
                // axis. The lower bound of 0 keeps out places with negative coordinates.
                for (int32_t hy = std::max(cornerY - 1, 0); hy <= cornerY; ++hy) {
                    for (int32_t hx = std::max(cornerX - 1, 0); hx <= cornerX; ++hx) {
                        // The bit number is row times 2 plus column within the cell: half cell (5,
                        // 6) lies in cell (2, 3) and gives 1 << 1 = 2.
                        const auto quarter = static_cast<uint8_t>(1u << ((hy & 1) * 2 + (hx & 1)));
                        if (isCellFreeFor(hx >> 1, hy >> 1, quarter, leaving))
                            consider(hx, hy, hx * HALF_CELL_PIXELS + HALF_CELL_CENTRE,
                                     hy * HALF_CELL_PIXELS + HALF_CELL_CENTRE);
                    }
                }
            }
        }
    }
    if (best == INT32_MAX)
        return false;
    g_exitPlace = ExitPlace{.halfX = bestX,
                            .halfY = bestY,
                            .direction = hitchDirection(centreX(), centreY(),
                                                        bestX * HALF_CELL_PIXELS + HALF_CELL_CENTRE,
                                                        bestY * HALF_CELL_PIXELS + HALF_CELL_CENTRE),
                            .misalignment = 0};
    return true;
}
