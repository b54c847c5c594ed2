// The lorry's orders: serving a unit, repairing a bridge, building obstacles and pontoon bridges, and
// filling craters. Work points arrive in pixels; the lorry works on the cell that holds them.
#include "game/kinds/transport/gruz_actions.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/fire_solution.h"
#include "game/units/occupancy.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_ponton.h"
#include "game/world/land/land_stand.h"
#include "game/world/land/land_vor.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr uint8_t GOAL_KIND_SERVICE = 5; // beside the served unit
constexpr int32_t NEED_BUSY = 2;         // needs something but is on the move
constexpr int32_t TURNING_LEFT = 4;      // a remaining turn above this keeps the supply waiting
// Offset in pixels from a cell's first pixel to its middle, used to turn a cell into a work point.
constexpr int32_t CELL_CENTRE = 15;
constexpr int32_t WORK_TICK = 256;
// An immobile lorry works when the point lies within this many steps of its side.
constexpr int32_t SIDE_SLACK_LOW = 3;
constexpr int32_t SIDE_SLACK_HIGH = 29;

// Result of one turning step: wait for the body to come round, end the order because the lorry
// cannot turn, or start work.
enum class Broadside { TURNING, GIVE_UP, ALIGNED };
// Where the approach to a work cell stands: beside it and ready to work, still on the way (the order
// goes on), or given up (the order ends).
enum class Approach { READY, ON_THE_WAY, GIVE_UP };

uint16_t cellOfPixel(uint16_t pixel) {
    return static_cast<uint16_t>(pixel / CELL_PIXELS);
}

// Diagonal steps count as one, so any of the eight neighbours of a cell is at distance 1.
int32_t chebyshev(int32_t dx, int32_t dy) {
    return std::max(std::abs(dx), std::abs(dy));
}

// Looks at just the quarter of the cell that holds the pixel, since an obstacle takes a point and
// not the whole cell. A point outside the map counts as occupied.
bool quarterHasVehicle(int32_t x, int32_t y) {
    const int32_t cx = x / CELL_PIXELS;
    const int32_t cy = y / CELL_PIXELS;
    if (!isInsideMap(cx, cy))
        return true;
    // The word holds one counter per quarter side by side; the shift brings the wanted one to the
    // low bits.
    const uint32_t word = mapGrid.cellOccupancy[cellIndex(cx, cy)];
    return ((word >> (OCCUPANCY_COUNTER_BITS * quarterOfPixel(x, y))) & OCCUPANCY_COUNTER_MAX) != 0;
}

// Tests the counters of all quarters at once, because a pontoon fills the whole cell.
bool cellHasVehicle(int32_t cx, int32_t cy) {
    return !isInsideMap(cx, cy) ||
           (mapGrid.cellOccupancy[cellIndex(cx, cy)] & OCCUPANCY_QUARTER_COUNTERS) != 0;
}

// Widens the byte kinds to the 32-bit list that LandStand takes.
std::vector<int32_t> obstacleList(std::span<const uint8_t> kinds) {
    return {kinds.begin(), kinds.end()};
}

} // namespace

// Every kind other than 0 and 1 is priced as a pontoon.
int32_t gruzBuildCost(const GruzDesc& desc, int32_t kind) {
    return kind == 0 ? desc.ez1BuildCost : kind == 1 ? desc.ez2BuildCost : desc.pontBuildCost;
}

// Turns so that the work point in direction D lies beside the lorry.
static Broadside turnBroadside(GruzUnit& lorry, int32_t direction) {
    const int32_t side = lorry.broadsideFor(direction);
    if (lorry.body == side)
        return Broadside::ALIGNED;
    // A mobile lorry only has its wanted direction set here; the caller comes back each tick until
    // the body matches it.
    if (lorry.disabled == 0) {
        lorry.wanted = static_cast<uint8_t>(side);
        return Broadside::TURNING;
    }
    const int32_t off = (direction - lorry.body) & (BODY_DIRECTIONS - 1);
    return off >= SIDE_SLACK_LOW && off <= SIDE_SLACK_HIGH ? Broadside::GIVE_UP : Broadside::ALIGNED;
}

// Away from the work cell: drive there, or off the cell itself to a neighbour when standing on it.
// False when the order must end (the path failed).
static bool driveToWork(GruzUnit& lorry, int32_t cx, int32_t cy) {
    const int32_t distance = octagonalDistance(cx - lorry.cellX, cy - lorry.cellY);
    if (lorry.goal.kind == GOAL_KIND_POINT) {
        if (g_pathStatus == PATH_FAILED)
            return false;
        // A side cell drawn as the lorry's own cell is reached at once: draw another.
        if (g_pathStatus == PATH_ARRIVED && distance == 0)
            lorry.clearGoal();
        return true;
    }
    // A goal of another kind is left to finish; the order goes on meanwhile.
    if (lorry.goal.kind != GOAL_KIND_NONE)
        return true;
    if (distance == 0) {
        // The value is unused, but the draw still advances the shared sequence. Removing it would
        // shift the draws that follow.
        static_cast<void>(syncDraw());
        // Gives -1, 0 or 1: a low byte of 5 gives 5 % 3 - 1 = 1. The same step goes to both axes,
        // so the lorry leaves diagonally, and 0 names its own cell, which the redraw above
        // handles.
        const int32_t r = (syncDraw() & 0xFF) % 3 - 1;
        lorry.setGoalPoint(GOAL_KIND_POINT, lorry.cellX + r, lorry.cellY + r);
    } else {
        lorry.setGoalPoint(GOAL_KIND_POINT, cx, cy);
    }
    return true;
}

// Brings the lorry to a cell next to the work cell, stopped, its side turned toward the work point in
// `direction`. `notReady` runs on every tick the lorry is not there yet.
template <typename NotReady>
static Approach approachWork(GruzUnit& lorry, int32_t cx, int32_t cy, int32_t direction,
                             NotReady&& notReady) {
    // The checks run in a fixed order: be next to the cell, stand still, then turn. A lorry
    // standing on the work cell itself also counts as not there, and driveToWork sends it off.
    if (octagonalDistance(cx - lorry.cellX, cy - lorry.cellY) != 1) {
        notReady();
        return driveToWork(lorry, cx, cy) ? Approach::ON_THE_WAY : Approach::GIVE_UP;
    }
    if (lorry.goal.kind != GOAL_KIND_NONE)
        lorry.clearGoal();
    if ((lorry.state & UNIT_MOVING) != 0) {
        notReady();
        return Approach::ON_THE_WAY;
    }
    switch (turnBroadside(lorry, direction)) {
    case Broadside::GIVE_UP:
        return Approach::GIVE_UP;
    case Broadside::TURNING:
        notReady();
        return Approach::ON_THE_WAY;
    case Broadside::ALIGNED:
        break;
    }
    return Approach::READY;
}

// Checks the order and prepares what its run method needs: the point in the right unit and the
// starting timer. False refuses the order.
bool GruzUnit::startOrder() {
    const uint16_t px = orderPointX(orderPoint);
    const uint16_t py = orderPointY(orderPoint);
    // The work orders drive to the work by a goal of their own: what the lorry was driving to before
    // (its way home, a unit it served) would hold it there for good once reached.
    if (order == ORDER_FIXCRATER || (order >= ORDER_BUILD1 && order <= ORDER_BUILD3))
        clearGoal();
    switch (order) {
    // The served unit is found through a handle, which may no longer name a unit, and a lorry
    // cannot serve itself.
    case ORDER_RELOAD: {
        Unit* served = unitByHandle(orderTarget);
        if (served == nullptr || served == this ||
            canDoAction(GRUZ_ACTION_SUPPLY, 0, 0, served) == ACTION_IMPOSSIBLE)
            return false;
        target = served;
        return true;
    }
    case ORDER_FIXMOST: {
        int32_t bx = 0;
        int32_t by = 0;
        if (!findDamagedBridgeNear(cellOfPixel(px), cellOfPixel(py), bx, by))
            return false;
        // From here on the point is a cell, not pixels; runFixBridge relies on that.
        orderPoint = packOrderPoint(static_cast<uint16_t>(bx), static_cast<uint16_t>(by));
        return true;
    }
    case ORDER_BUILD1:
    case ORDER_BUILD2: {
        // Gives 0 or 1, the kind that the build time and gruzBuildCost use. The point stays in
        // pixels, so the obstacle can be set in a part of the cell.
        const uint32_t kind = order - ORDER_BUILD1;
        if (canDoAction(GRUZ_ACTION_BUILD, px, py, ActionTarget::ofValue(kind)) == ACTION_IMPOSSIBLE)
            return false;
        workTimer = buildTime(static_cast<int32_t>(kind));
        return true;
    }
    case ORDER_BUILD3: {
        int32_t bx = 0;
        int32_t by = 0;
        if (canDoAction(GRUZ_ACTION_BUILD, px, py, ActionTarget::ofValue(GRUZ_BUILD_PONTOON_KIND)) ==
                ACTION_IMPOSSIBLE ||
            !nearestBridgeCell(cellOfPixel(px), cellOfPixel(py), bx, by))
            return false;
        // Replaces the clicked pixel with the nearest unbuilt cell of the crossing;
        // runBuildPontoon reads cells and moves this point on after each piece.
        orderPoint = packOrderPoint(static_cast<uint16_t>(bx), static_cast<uint16_t>(by));
        workTimer = buildTime(static_cast<int32_t>(GRUZ_BUILD_PONTOON_KIND));
        return true;
    }
    case ORDER_FIXCRATER:
        if (canDoAction(GRUZ_ACTION_FIX_CRATER, px, py, nullptr) == ACTION_IMPOSSIBLE)
            return false;
        craterTimer = gruzDesc().fixRailTime;
        return true;
    default:
        return Vehicle::startOrder();
    }
}

// The run methods return true while there is work left, and this method returns true when the
// order is over, hence the negations.
bool GruzUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        runIdle();
        return Vehicle::runOrder(current);
    case ORDER_RELOAD:
        return !runReload();
    case ORDER_FIXMOST:
        return !runFixBridge();
    case ORDER_BUILD1:
    case ORDER_BUILD2:
        return !runBuildObstacle(static_cast<int32_t>(current - ORDER_BUILD1));
    case ORDER_BUILD3:
        return !runBuildPontoon();
    case ORDER_FIXCRATER:
        return !runFixCrater();
    default:
        return Vehicle::runOrder(current);
    }
}

// One tick of serving, shared by the idle lorry and the reload order: drive up, stop, turn, place
// the workers, hand over supplies. True means carry on; false means the unit needs nothing or
// cannot be reached.
bool GruzUnit::serveStep(Unit& served) {
    int32_t priority = 0;
    const int32_t need = served.supplyNeed(this, priority);
    if (need < NEED_BUSY)
        return false;
    int32_t px = 0;
    int32_t py = 0;
    int32_t kind = 0;
    served.servicePoint(pixelX(), pixelY(), px, py, kind);
    // For huge units the service point comes as a cell, so it is turned into the pixel at the
    // cell's middle before the common code uses it.
    if (served.desc->hasFlag(UDF_HUGE)) {
        px = px * CELL_PIXELS + CELL_CENTRE;
        py = py * CELL_PIXELS + CELL_CENTRE;
    }
    if (chebyshev(px / CELL_PIXELS - cellX, py / CELL_PIXELS - cellY) > 1) {
        // Goal kinds from GOAL_KIND_ENTRY up are not replaced, and the failure test below looks
        // only at the service goal, so another goal's failed path does not end the serving.
        if (goal.kind < GOAL_KIND_ENTRY)
            setGoalUnit(GOAL_KIND_SERVICE, &served);
        return !(goal.kind == GOAL_KIND_SERVICE && g_pathStatus == PATH_FAILED);
    }
    if (goal.kind != GOAL_KIND_NONE)
        clearGoal();
    // Both sides must stand still before anything is handed over.
    if ((state & UNIT_MOVING) != 0 || (served.state & UNIT_MOVING) != 0)
        return true;
    wanted = static_cast<uint8_t>(broadsideFor(direction32(px - pixelX(), py - pixelY())));
    // An exact broadside is not required: up to 4 steps off is close enough. A disabled lorry
    // cannot turn and works as it stands.
    if (directionDifference(body, wanted) > TURNING_LEFT && disabled == 0)
        return true;
    // Stops the turn at the present direction, so the body stays still while the workers are out.
    wanted = body;
    placeSupplyWorkers(px, py, kind);
    // The workers are already placed, but a busy unit gets no supplies yet.
    if (need == NEED_BUSY)
        return true;
    if (workTimer < 1) {
        bool took = false;
        // Supplies are taken until their time fills the timer. Items that cost no time are handed
        // over together in one tick, and a negative time means nothing could be taken.
        while (workTimer < 1) {
            const int32_t time = served.takeSupply(this);
            if (time < 0)
                break;
            // Experience is given once per refill of the timer, however many items the loop takes,
            // and not for crates.
            if (!took && !served.desc->hasFlag(UDF_CRATE)) {
                const ValuePair& gain = gruzDesc().expaReload;
                // The spread is scaled by experience / 32768: base 2, spread 8 and experience
                // 16384 give 2 + 4 = 6. The 64-bit product avoids overflow.
                addExperience(gain.base + static_cast<int32_t>((int64_t{gain.spread} * experience) >> 15));
            }
            took = true;
            workTimer += time;
        }
        if (!took)
            return true;
    }
    advanceWorkers(GRUZ_RELOAD);
    return true;
}

bool GruzUnit::runReload() {
    Unit* served = unitByHandle(orderTarget);
    // The order of the tests matters: the null check protects the two after it, and serveStep
    // comes last because it already does the work.
    if (served == nullptr || canDoAction(GRUZ_ACTION_SUPPLY, 0, 0, served) == ACTION_IMPOSSIBLE ||
        !serveStep(*served)) {
        clearGoal();
        return false;
    }
    return true;
}

bool GruzUnit::runFixBridge() {
    const int32_t cx = orderPointX(orderPoint);
    const int32_t cy = orderPointY(orderPoint);
    // Unlike the other works, this one is done standing on the work cell itself, not beside it. A
    // disabled lorry cannot get there, so its order ends.
    if (cx != cellX || cy != cellY) {
        if (disabled != 0)
            return false;
        setGoalPoint(GOAL_KIND_POINT, cx, cy);
        return g_pathStatus != PATH_FAILED;
    }
    if (goal.kind != GOAL_KIND_NONE)
        clearGoal();
    if ((state & UNIT_MOVING) != 0)
        return true;
    if (canDoAction(GRUZ_ACTION_FIX_BRIDGE, cx * CELL_PIXELS + CELL_CENTRE, cy * CELL_PIXELS + CELL_CENTRE,
                    nullptr) == ACTION_IMPOSSIBLE)
        return false;
    constexpr int32_t SIDE_TURN = 8;
    constexpr int32_t LOW_BODY = 5;
    constexpr int32_t HIGH_BODY = 20;
    // Puts the workers a quarter turn off the body: body 3 gives 11 and body 12 gives 4.
    const int32_t angle = body < LOW_BODY || body >= HIGH_BODY ? body + SIDE_TURN : body - SIDE_TURN;
    placeSideWorkers(angle, GRUZ_FIX_BRIDGE);
    // Every repair step costs one unit of the second stock, and the stock stops at 0.
    ammo2 = static_cast<uint16_t>(std::max(0, ammo2 - 1));
    // The repair step must run first; the order goes on only if it succeeded and damage is left.
    return repairBridgeStepAt(cx, cy) && isBridgeDamagedAt(cx, cy);
}

bool GruzUnit::runBuildObstacle(int32_t kind) {
    const GruzDesc& d = gruzDesc();
    const int32_t cost = gruzBuildCost(d, kind);
    const int32_t px = orderPointX(orderPoint);
    const int32_t py = orderPointY(orderPoint);
    // Checked again every tick, because the stock or the place can change after startOrder
    // accepted the order.
    if (ammo2 < cost || canDoAction(GRUZ_ACTION_BUILD, px, py,
                                    ActionTarget::ofValue(static_cast<uint32_t>(kind))) == ACTION_IMPOSSIBLE)
        return false;
    const int32_t cx = px / CELL_PIXELS;
    const int32_t cy = py / CELL_PIXELS;
    // The time counts only while the workers work.
    const auto rearm = [&] { workTimer = buildTime(kind); };
    const Approach approach = approachWork(*this, cx, cy, direction32(px - pixelX(), py - pixelY()), rearm);
    if (approach != Approach::READY)
        return approach == Approach::ON_THE_WAY;
    // A vehicle on the spot holds the work up, and the full time starts again once it has left.
    if (quarterHasVehicle(px, py)) {
        rearm();
        return true;
    }
    placePointWorkers(px, py, kind == 0 ? GRUZ_BUILD_EZ1 : GRUZ_BUILD_EZ2);
    if (workTimer > 0)
        return true;
    // The kinds of both obstacle types lie one after the other in obstacleKinds, so one span over
    // both counts covers them.
    const std::vector<int32_t> both =
        obstacleList({d.obstacleKinds, static_cast<size_t>(d.ez1Count + d.ez2Count)});
    // Whatever obstacle of either type stands there is removed first. The order stays active, and
    // after the second work time nothing is left to remove, so the new one is placed.
    if (LandStand::removeAt(px, py, static_cast<int32_t>(both.size()), both.data())) {
        // The new obstacle takes a second work time.
        rearm();
        return true;
    }
    const std::vector<int32_t> own = obstacleList(kind == 0 ? d.ez1() : d.ez2());
    static_cast<void>(LandStand::placeAt(px, py, static_cast<int32_t>(own.size()), own.data()));
    // The cost is paid at the placing only, not for removing the old obstacle.
    ammo2 = static_cast<uint16_t>(std::max(0, ammo2 - cost));
    return false;
}

// Builds a crossing piece by piece: when one cell is done, the order point moves to the next
// unbuilt cell and the same steps start over until none is left or the stock runs short.
bool GruzUnit::runBuildPontoon() {
    const GruzDesc& d = gruzDesc();
    if (ammo2 < d.pontBuildCost)
        return false;
    const int32_t cx = orderPointX(orderPoint);
    const int32_t cy = orderPointY(orderPoint);
    const int32_t centreX = cx * CELL_PIXELS + CELL_CENTRE;
    const int32_t centreY = cy * CELL_PIXELS + CELL_CENTRE;
    const auto rearm = [&] { workTimer = buildTime(static_cast<int32_t>(GRUZ_BUILD_PONTOON_KIND)); };
    const int32_t toCentre = direction32(centreX - pixelX(), centreY - pixelY());
    const Approach approach = approachWork(*this, cx, cy, toCentre, rearm);
    if (approach != Approach::READY)
        return approach == Approach::ON_THE_WAY;
    // If the cell has been built in the meantime, the work and its cost are skipped and the next
    // cell is chosen at once.
    if ((mapGrid.cellFlags[cellIndex(cx, cy)] & CELL_PONTON_BUILT) == 0) {
        if (cellHasVehicle(cx, cy)) {
            rearm();
            return true;
        }
        placeSideWorkers(toCentre, GRUZ_BUILD_PONTOON);
        if (workTimer > 0)
            return true;
        // When the piece cannot be built, nothing is paid and the lorry tries again after another
        // full work time.
        if (!landPonton().build(cx, cy)) {
            rearm();
            return true;
        }
        ammo2 = static_cast<uint16_t>(std::max(0, ammo2 - d.pontBuildCost));
    }
    if (canDoAction(GRUZ_ACTION_BUILD, centreX, centreY, ActionTarget::ofValue(GRUZ_BUILD_PONTOON_KIND)) ==
        ACTION_IMPOSSIBLE)
        return false;
    int32_t nx = 0;
    int32_t ny = 0;
    if (!nearestBridgeCell(cx, cy, nx, ny))
        return false;
    orderPoint = packOrderPoint(static_cast<uint16_t>(nx), static_cast<uint16_t>(ny));
    // The next piece needs a full build time of its own.
    rearm();
    return true;
}

bool GruzUnit::runFixCrater() {
    const int32_t px = orderPointX(orderPoint);
    const int32_t py = orderPointY(orderPoint);
    if (canDoAction(GRUZ_ACTION_FIX_CRATER, px, py, nullptr) == ACTION_IMPOSSIBLE)
        return false;
    const int32_t cx = px / CELL_PIXELS;
    const int32_t cy = py / CELL_PIXELS;
    // Filling a crater keeps its own countdown: nothing restarts on the way.
    const Approach approach = approachWork(*this, cx, cy, direction32(px - pixelX(), py - pixelY()), [] {});
    if (approach != Approach::READY)
        return approach == Approach::ON_THE_WAY;
    placePointWorkers(px, py, GRUZ_BUILD_EZ1);
    // Counts only on ticks spent working beside the crater: a time of 3 clears the cell on the
    // third such tick.
    if (--craterTimer > 0)
        return true;
    // Clears the whole cell, not just the ordered point, and the stock is charged only now.
    landVor().clearCell(cx, cy);
    ammo2 = static_cast<uint16_t>(std::max(0, ammo2 - gruzDesc().fixRailCost));
    return false;
}

// Finds the unbuilt pontoon cell closest to the lorry, not to the given cell, which only picks the
// crossing. When it returns false, the outputs keep their old values.
bool GruzUnit::nearestBridgeCell(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
    if (!isInsideMap(x, y))
        return false;
    const uint32_t kind =
        (mapGrid.cellFlags[cellIndex(x, y)] & CELL_PONTON_SITE_MASK) >> CELL_PONTON_SITE_SHIFT;
    if (kind == 0)
        return false;
    // Kinds 1 to 3 run along x, the others along y.
    constexpr uint32_t LAST_ALONG_X = 3;
    const int32_t stepX = kind <= LAST_ALONG_X ? 1 : 0;
    const int32_t stepY = 1 - stepX;
    const auto isSite = [](int32_t cx, int32_t cy) {
        return isInsideMap(cx, cy) && (mapGrid.cellFlags[cellIndex(cx, cy)] & CELL_PONTON_SITE_MASK) != 0;
    };
    int32_t cx = x;
    int32_t cy = y;
    // Walks back to the first cell of the crossing, so the loop below sees every cell of it. The
    // map test in isSite ends the walk at the map edge.
    while (isSite(cx - stepX, cy - stepY)) {
        cx -= stepX;
        cy -= stepY;
    }
    int32_t best = INT32_MAX;
    // For sites at x 4 to 8 with 4 already built and the lorry at x 9 in the same row, this picks
    // 8. On equal distances the cell met first stays.
    for (; isSite(cx, cy); cx += stepX, cy += stepY) {
        if ((mapGrid.cellFlags[cellIndex(cx, cy)] & CELL_PONTON_BUILT) != 0)
            continue;
        const int32_t distance = octagonalDistance(cx - cellX, cy - cellY);
        if (distance < best) {
            best = distance;
            outX = cx;
            outY = cy;
        }
    }
    return best != INT32_MAX;
}
