// The vehicle base: footprint, body, goal and route, the drive along the movement curves, immobilisation
// by damage and running over soldiers.
#include "game/units/vehicle.h"

#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/units/fire_solution.h"
#include "game/units/march_group.h"
#include "game/units/movement_classes.h"
#include "game/units/movement_curves.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t RANDOM_SHIFT = 16;
constexpr uint32_t SMOKE_CHANCE_MASK = 7; // one plan in eight smokes
constexpr int32_t MOVE_SMOKE_HEIGHT = 6;  // above the reference's own height
constexpr int32_t REVERSE_GOAL_REACH = 4; // cells: only this near the goal a vehicle backs up
constexpr int32_t REVERSE_EARLY_STEPS = 5;
constexpr int32_t REVERSE_EARLY_ANGLE = 14;
constexpr uint32_t REVERSE_EARLY_SPREAD = 1;
constexpr int32_t REVERSE_LATE_ANGLE = 8;
constexpr uint32_t REVERSE_LATE_SPREAD = 7;
constexpr int32_t HALF_TURN = BODY_DIRECTIONS / 2;
constexpr int32_t BODY_PER_STEP_DIRECTION = BODY_DIRECTIONS / DIRECTION_COUNT; // 4
constexpr int32_t MARCH_DIAGONAL_NUMERATOR = 141;                              // a diagonal body
constexpr int32_t MARCH_DIAGONAL_DENOMINATOR = 100;                            // covers more ground
constexpr int32_t CURRENT_SPEED_DIVISOR = 8;
constexpr int32_t MOVE_PRIORITY_MAX = 255;
constexpr int32_t BLOCKED_PRIORITY_DIVISOR = 16;
constexpr uint32_t RUN_OVER_FLAGS = 2;
constexpr uint8_t MINE_KIND_TRACKS_PASS = 2; // tracked vehicles drive over mines of this kind
constexpr uint8_t CURVE_POINT_DONE = 255;    // at or past the end of any curve
constexpr int32_t TRACE_RADIUS = 10;         // pixels behind the body's centre
constexpr int32_t TRACE_RADIUS_BIG = 26;
constexpr int32_t TRACE_SIDE_SPREAD = 4; // double traces: each side mark 45 degrees off straight behind
constexpr uint16_t OBSTACLE_GROUND_BITS = 0x000F;
constexpr int32_t CELL_CENTRE_PIXEL = CELL_CENTRE_SUB >> SUB_PIXEL_SHIFT;
constexpr int32_t SNAP_STAY = FOOTPRINT_STANDING;
// The snap candidates in the order in which they win ties: stay, straight steps, diagonal steps.
constexpr int32_t SNAP_ORDER[] = {SNAP_STAY, 0, 2, 4, 6, 1, 3, 5, 7};

// cos(k x 2pi / 32) x 256: the pixel offsets of the 32 body directions, so that track marks land on
// the same pixels on every peer.
constexpr int32_t COS32_X256[BODY_DIRECTIONS] = {
    256,  251,  237,  213,  181,  142,  98,  50,  0, -50, -98, -142, -181, -213, -237, -251,
    -256, -251, -237, -213, -181, -142, -98, -50, 0, 50,  98,  142,  181,  213,  237,  251};

int32_t offsetX(int32_t direction, int32_t radius) {
    return COS32_X256[direction & (BODY_DIRECTIONS - 1)] * radius / 256;
}
int32_t offsetY(int32_t direction, int32_t radius) {
    // sin(a) = cos(a - pi/2): eight body steps back.
    return COS32_X256[(direction - BODY_DIRECTIONS / 4) & (BODY_DIRECTIONS - 1)] * radius / 256;
}

// The angle of (dx, dy) in `steps` equal parts of the circle, rounded to the nearest; 0 along +x.
int32_t headingIn(int32_t steps, int32_t dx, int32_t dy) {
    const double full = 2 * MATH_PI;
    const double angle = mathAtan2(static_cast<double>(dy), static_cast<double>(dx));
    // The sum is positive, so the conversion floors.
    return static_cast<int32_t>(steps * (angle + full) / full + 0.5) % steps;
}

uint32_t randomBits(uint32_t mask) {
    return (nextRandom(syncRandom) >> RANDOM_SHIFT) & mask;
}

const ArmourDesc* armourDesc(const Vehicle& vehicle) {
    return vehicle.desc->hasFlag(UDF_ARMOUR) ? static_cast<const ArmourDesc*>(vehicle.desc) : nullptr;
}

// Health below which the vehicle cannot move; only armour describes one.
int32_t moveDamageHp(const Vehicle& vehicle) {
    const ArmourDesc* armour = armourDesc(vehicle);
    return armour != nullptr ? armour->moveDamageHp : 0;
}

bool canReverse(const Vehicle& vehicle) {
    const ArmourDesc* armour = armourDesc(vehicle);
    return armour != nullptr && armour->canMoveBackward != 0;
}

// The cell of a map pixel; floors, also left of and above the map.
int32_t pixelCell(int32_t pixel) {
    return pixel >> 5;
}

bool isTracked(const Vehicle& vehicle) {
    return vehicle.vehicleDesc().engine == ENGINE_TRACK;
}

// A footprint parked at column 0 (off the map) stays off the grids: the margin cell it names is read
// by no test, and parking many vehicles there must not fill its counters.
bool isParked(const VehicleFootprint& footprint) {
    return footprint.x == 0;
}

// Moves the unit's registration to the cell that holds its pixel position, keeping that position (and
// the waypoint's) exact.
void registerAtPixel(Vehicle& vehicle) {
    const int32_t x = pixelCell(vehicle.pixelX());
    const int32_t y = pixelCell(vehicle.pixelY());
    const int32_t shiftX = (vehicle.cellX - x) * CELL_SUB_UNITS;
    const int32_t shiftY = (vehicle.cellY - y) * CELL_SUB_UNITS;
    vehicle.subX = static_cast<int16_t>(vehicle.subX + shiftX);
    vehicle.subY = static_cast<int16_t>(vehicle.subY + shiftY);
    vehicle.waypointX = static_cast<int16_t>(vehicle.waypointX + shiftX);
    vehicle.waypointY = static_cast<int16_t>(vehicle.waypointY + shiftY);
    vehicle.setCell(x, y);
}

// Whether a side cell of a diagonal step blocks the corner quarter that the step passes over.
bool sideCellBlocks(int32_t x, int32_t y, int32_t quarter, bool tracked, uint32_t ownerMask) {
    if (!isInsideMap(x, y))
        return true;
    const int32_t index = cellIndex(x, y);
    if ((mapGrid.cellFlags[index] & (1u << quarter)) != 0)
        return true;
    const uint32_t occupancy = mapGrid.cellOccupancy[index];
    const bool quarterHeld = (occupancy & occupancyQuarterMask(quarter)) != 0;
    return tracked ? quarterHeld && (occupancy & ownerMask) != 0 : quarterHeld;
}

// Whether the vehicle backs into the step it has just begun: only near its goal, outside march groups,
// and when the curve's end lies far round from the way the body faces.
void decideReversing(Vehicle& vehicle, int32_t stepIndex) {
    int32_t goalX = 0;
    int32_t goalY = 0;
    const bool goalNear =
        vehicle.goalPoint(goalX, goalY) != GOAL_NONE &&
        octagonalDistance(goalX - vehicle.cellX, goalY - vehicle.cellY) <= REVERSE_GOAL_REACH;
    if (!canReverse(vehicle) || !goalNear || vehicle.marchGroup != nullptr) {
        vehicle.reversing = 0;
        return;
    }
    const MovementCurve& curve = movementCurve(vehicle.curveDir, vehicle.curvePrev);
    const int32_t endX = curve.count > 0 ? curve.points[curve.count - 1].x : CELL_CENTRE_SUB;
    const int32_t endY = curve.count > 0 ? curve.points[curve.count - 1].y : CELL_CENTRE_SUB;
    const int32_t angle =
        directionDifference(direction32(endX - vehicle.subX, endY - vehicle.subY), vehicle.body);
    const bool early = stepIndex < REVERSE_EARLY_STEPS;
    const int32_t limit = early ? REVERSE_EARLY_ANGLE + static_cast<int32_t>(randomBits(REVERSE_EARLY_SPREAD))
                                : REVERSE_LATE_ANGLE + static_cast<int32_t>(randomBits(REVERSE_LATE_SPREAD));
    vehicle.reversing = angle > limit ? 1 : 0;
}

// The body direction toward an offset is a function of the offset alone, and the offsets from a
// vehicle to its curve's next waypoint are few (a few hundred in a whole battle): a small table keeps
// the latest answer of each slot, so that a driving vehicle seldom works out an arc tangent. Being
// a pure function's answers, the table is never reset.
constexpr int32_t HEADING_UNKNOWN = -1;
constexpr uint32_t HEADING_MEMO_BITS = 10;
struct HeadingMemo {
    int32_t dx = 0, dy = 0;
    int32_t heading = HEADING_UNKNOWN;
};
HeadingMemo g_headingMemo[1u << HEADING_MEMO_BITS];

uint32_t headingMemoSlot(int32_t dx, int32_t dy) {
    const uint32_t mixed = static_cast<uint32_t>(dx) * 0x9E3779B1u ^ static_cast<uint32_t>(dy) * 0x85EBCA77u;
    return mixed >> (32 - HEADING_MEMO_BITS);
}

} // namespace

int32_t direction32(int32_t dx, int32_t dy) {
    HeadingMemo& memo = g_headingMemo[headingMemoSlot(dx, dy)];
    if (memo.heading != HEADING_UNKNOWN && memo.dx == dx && memo.dy == dy)
        return memo.heading;
    const int32_t heading = headingIn(BODY_DIRECTIONS, dx, dy);
    memo = {.dx = dx, .dy = dy, .heading = heading};
    return heading;
}

int32_t directionDifference(int32_t a, int32_t b) {
    const int32_t d = (a - b) & (BODY_DIRECTIONS - 1);
    return d > HALF_TURN ? BODY_DIRECTIONS - d : d;
}

const VehicleDesc& Vehicle::vehicleDesc() const {
    return static_cast<const VehicleDesc&>(*desc);
}

bool Vehicle::isBig() const {
    return isBigVehicle(desc);
}

// Operations on the grids.

void Vehicle::placeOnGrid() {
    if (!isParked(footprint))
        addVehicleFootprint(footprint, isBig());
}

void Vehicle::removeFromGrid() {
    if (!isParked(footprint))
        removeVehicleFootprint(footprint, isBig());
}

void Vehicle::reserveCells() {
    if (!isParked(footprint))
        reserveVehicleCells(footprint, isBig());
}

void Vehicle::releaseCells() {
    if (!isParked(footprint))
        releaseVehicleCells(footprint, isBig());
}

void Vehicle::relocate(int32_t x, int32_t y, int32_t direction, int32_t mode) {
    relocateVehicleFootprint(*this, footprint, x, y, direction, mode);
}

// Initialisation and presence on the map.

void Vehicle::initBodyFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
    footprint.clear();
    turnDelay = 0;
    body = static_cast<uint8_t>(record.direction & (BODY_DIRECTIONS - 1));
    wanted = body;
}

void Vehicle::initMotionFromRecord(const UnitInitRecord& record) {
    initBodyFromRecord(record);
    plannedRoute.reset();
    goal.clear();
    waypointX = subX;
    waypointY = subY;
    runOverCounter = 0;
}

void Vehicle::initFromRecord(const UnitInitRecord& record) {
    initMotionFromRecord(record);
    disabled = static_cast<int16_t>(health) < moveDamageHp(*this) ? 1 : 0;
    curvePrev = FOOTPRINT_STANDING;
    curveDir = FOOTPRINT_STANDING;
    curvePoint = 0;
    reversing = 0;
    for (uint32_t& word : viewWords)
        word = 0;
}

void Vehicle::putOnMap() {
    Unit::putOnMap();
    relocate(cellX, cellY, FOOTPRINT_STANDING, disabled != 0 ? FOOTPRINT_HALF_CELLS : FOOTPRINT_WHOLE_CELLS);
}

void Vehicle::takeOffMap(bool quiet) {
    relocate(0, 0, FOOTPRINT_STANDING, FOOTPRINT_HALF_CELLS);
    Unit::takeOffMap(quiet);
}

void Vehicle::baseTick() {
    if (plannedRoute.waitTicks > 0)
        --plannedRoute.waitTicks;
    Unit::baseTick();
}

void Vehicle::tick() {
    baseTick();
    container.tick();
    runOverCounter = static_cast<uint16_t>(runOverCounter + RUN_OVER_GROWTH);
    if (runOverCounter > RUN_OVER_THRESHOLD) {
        runOver();
        runOverCounter = 0;
    }
}

void Vehicle::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
    disabled = 1;
    halt();
}

int32_t Vehicle::changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) {
    const int32_t result = Unit::changeHealth(delta, flags, killerOwner);
    // Dying may have removed the unit; only a unit still under the damage guard is touched.
    if (damageGuardUnit() != this)
        return result;
    const bool belowLimit = static_cast<int16_t>(health) < moveDamageHp(*this);
    if (belowLimit && disabled == 0) {
        state &= static_cast<uint16_t>(~UNIT_MOVING);
        disabled = 1;
        halt();
    } else if (!belowLimit && disabled != 0 && isAlive()) {
        disabled = 0;
        snapToCell();
    }
    return result;
}

void Vehicle::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    const bool turns = unit != nullptr && turnsHostilityFor(owner, *unit, newOwner);
    Unit::onUnitChangedSides(unit, newOwner, newId);
    if (turns && goal.isUnit(unit))
        goal.kind = GOAL_KIND_NONE;
}

void Vehicle::forgetUnit(Unit* unit) {
    Unit::forgetUnit(unit);
    if (goal.isUnit(unit))
        goal.kind = GOAL_KIND_NONE;
}

int32_t Vehicle::idle() {
    clearGoal();
    wanted = body;
    return Unit::idle();
}

// Answers of the common operations.

void Vehicle::approachCell(int32_t, int32_t, int32_t kind, int32_t& cx, int32_t& cy) {
    cx = cellX;
    cy = cellY;
    if (kind != GOAL_KIND_ENTRY || !isBig())
        return;
    // A big vehicle is entered from behind.
    const int32_t d = body / BODY_PER_STEP_DIRECTION;
    const int32_t x = footprint.x - DIRECTION_DX[d];
    const int32_t y = footprint.y - DIRECTION_DY[d];
    if (isInsideMargin(x, y)) {
        cx = x;
        cy = y;
    }
}

void Vehicle::hitPoint(int32_t, int32_t, int32_t& x, int32_t& y, int32_t& sizeClass) {
    constexpr int32_t VEHICLE_SIZE_CLASS = 2;
    x = pixelX();
    y = pixelY();
    sizeClass = VEHICLE_SIZE_CLASS;
}

int32_t Vehicle::sightRange() {
    const ArmourDesc* armour = armourDesc(*this);
    const int32_t bonus = armour != nullptr && container.passengerCount > 0 ? armour->bonusSight : 0;
    return unitSightRange(*this, bonus);
}

void Vehicle::periodicEffects() {
    if ((state & (UNIT_MOVING | UNIT_TURNING)) == 0 || !isInsideMargin(cellX, cellY))
        return;
    const VehicleDesc& vehicle = vehicleDesc();
    const bool ground = (mapGrid.cellObstacles[cellIndex(cellX, cellY)] & OBSTACLE_GROUND_BITS) != 0;
    const Desc* mark = ground ? vehicle.groundTrace : vehicle.waterTrace;
    const int32_t radius = isBig() ? TRACE_RADIUS_BIG : TRACE_RADIUS;
    const int32_t behind = body + HALF_TURN;
    if (vehicle.doubleTrace == 0) {
        explodeDesc(mark, pixelX() + offsetX(behind, radius), pixelY() + offsetY(behind, radius), 0, body,
                    owner);
        return;
    }
    for (const int32_t side : {behind - TRACE_SIDE_SPREAD, behind + TRACE_SIDE_SPREAD})
        explodeDesc(mark, pixelX() + offsetX(side, radius), pixelY() + offsetY(side, radius), 0, body, owner);
}

// Speeds and the movement pass.

int32_t Vehicle::moveSpeed(bool useMarch) {
    if (useMarch && marchGroup != nullptr) {
        const int32_t speed = marchGroup->speed;
        const bool alongAnAxis = body % (2 * BODY_PER_STEP_DIRECTION) == 0;
        return alongAnAxis ? speed : speed * MARCH_DIAGONAL_NUMERATOR / MARCH_DIAGONAL_DENOMINATOR;
    }
    const ArmourDesc* armour = armourDesc(*this);
    const ValuePair& pair =
        reversing != 0 && armour != nullptr ? armour->backMoveSpeed : vehicleDesc().moveSpeed;
    return skillValue(pair.base, pair.spread);
}

int32_t Vehicle::marchSpeed() {
    return moveSpeed(false);
}

int32_t Vehicle::cruiseSpeed() {
    return moveSpeed(true);
}

int32_t Vehicle::currentSpeed() {
    if (goal.kind == GOAL_KIND_NONE)
        return 0;
    const bool betweenCells =
        footprint.direction != FOOTPRINT_STANDING && footprint.mode == FOOTPRINT_WHOLE_CELLS;
    const bool wantsPlan = plannedRoute.state == ROUTE_WANTED && plannedRoute.waitTicks == 0;
    if (betweenCells || wantsPlan || plannedRoute.state == ROUTE_PLANNED)
        return moveSpeed(true) / CURRENT_SPEED_DIVISOR;
    return 0;
}

int32_t Vehicle::movePriority() {
    return std::min(MOVE_PRIORITY_MAX, currentSpeed() + plannedRoute.blocked / BLOCKED_PRIORITY_DIVISOR);
}

int32_t Vehicle::goalPoint(int32_t& x, int32_t& y) {
    return resolveGoalPoint(goal, *this, x, y);
}

void spawnMoveSmoke(const Vehicle& vehicle) {
    const ArmourDesc* armour = armourDesc(vehicle);
    if (armour == nullptr || armour->moveSmoke.animation == nullptr)
        return;
    const AnimRef& smoke = armour->moveSmoke;
    const Desc& animation = *smoke.animation;
    // An effect for the eye alone: its file comes from the local generator.
    const int32_t file = static_cast<int32_t>((int64_t{localRand15()} * animatFileCount(animation)) >> 15);
    spawnAnimat(animation, vehicle.pixelX() + smoke.dx, vehicle.pixelY() + smoke.dy,
                smoke.dz + MOVE_SMOKE_HEIGHT, file, vehicle.body, smoke.layer, smoke.standalone);
}

bool Vehicle::planRoute(int32_t goalX, int32_t goalY) {
    checkMineAtCell(cellX, cellY, *this);
    const int32_t found = isTracked(*this) ? findPathTank(*this, cellX, cellY, goalX, goalY)
                                           : findPathFurg(*this, cellX, cellY, goalX, goalY);
    if (found == 0)
        return false;
    if (plannedRoute.isEmpty() || randomBits(SMOKE_CHANCE_MASK) != 0)
        return true;
    spawnMoveSmoke(*this);
    const ArmourDesc* armour = armourDesc(*this);
    if (armour != nullptr && armour->moveSmokeSound.scheme != nullptr &&
        (armour->moveSmokeSound.forced != 0 || isVisibleToLocalPlayer())) {
        const SoundRef& sound = armour->moveSmokeSound;
        SoundSystem::playAt(sound.scheme, pixelX(), pixelY(), sound.volume, sound.delay);
    }
    return true;
}

// Goals.

void Vehicle::setGoalPoint(uint8_t, int32_t x, int32_t y) {
    if (goal.isPoint(x, y))
        return;
    goal.setPoint(x, y);
    plannedRoute.reset();
    if (walkCurrentUnit() == this)
        g_pathStatus = PATH_WAITING;
}

void Vehicle::setGoalUnit(uint8_t kind, Unit* unit) {
    if (goal.isUnit(unit))
        return;
    goal.setUnit(kind, unit);
    plannedRoute.reset();
    if (walkCurrentUnit() == this)
        g_pathStatus = PATH_WAITING;
}

void Vehicle::clearGoal() {
    goal.clear();
    plannedRoute.reset();
}

// Body and movement.

int32_t Vehicle::turnBodyStep() {
    if (desc->cannotMove != 0)
        return 0;
    if (body == wanted) {
        if (turnDelay > 0)
            --turnDelay;
        state &= static_cast<uint16_t>(~UNIT_TURNING);
        return 0;
    }
    state |= UNIT_TURNING;
    if (turnDelay > 0) {
        --turnDelay;
        return 0;
    }
    const int32_t ahead = (wanted - body) & (BODY_DIRECTIONS - 1);
    const int32_t step = ahead >= 1 && ahead <= HALF_TURN ? 1 : -1;
    body = static_cast<uint8_t>((body + step) & (BODY_DIRECTIONS - 1));
    const ValuePair& delay = static_cast<const MovingUnitDesc&>(*desc).turnDelay;
    turnDelay =
        static_cast<uint8_t>(std::clamp(skillValue(delay.base, delay.spread), int32_t{turnDelay}, 255));
    return step;
}

void Vehicle::turnTowardWanted() {
    if (disabled != 0)
        state &= static_cast<uint16_t>(~UNIT_TURNING);
    else
        turnBodyStep();
}

bool Vehicle::canStepTo(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction) {
    // Nothing outside the playable cells is ever entered, and no layer is read outside its bounds.
    if (!isInsideMargin(x1, y1) || !isInsideMap(x0, y0))
        return false;
    // A big vehicle's own footprint covers every neighbour: it must not block itself.
    const bool big = isBig();
    if (big)
        removeFromGrid();
    const bool tracked = isTracked(*this);
    const uint32_t ownerMask = owner < PLAYER_COUNT ? players[owner].occupancyMask : 0;
    const int32_t index = cellIndex(x1, y1);
    const uint32_t flags = mapGrid.cellFlags[index];
    const uint32_t occupancy = mapGrid.cellOccupancy[index];
    bool allowed = (flags & CELL_BLOCKED_QUARTERS) == 0;
    if (tracked)
        allowed = allowed && (occupancy & ownerMask) == 0;
    else
        allowed = allowed && (occupancy & OCCUPANCY_QUARTER_COUNTERS) == 0 && (flags & CELL_BARRIER) == 0;
    const uint32_t knownMine =
        owner < PLAYER_COUNT
            ? (uint32_t{playerSideBit[owner]} << CELL_MINE_KNOWN_SHIFT) & CELL_MINE_KNOWN_MASK
            : 0;
    if (allowed && vehicleDesc().ignoreMines == 0 && (flags & knownMine) != 0) {
        const uint8_t kind = (mapGrid.cellMarks[index] & MARK_MINE_KIND_MASK) >> MARK_MINE_KIND_SHIFT;
        allowed = tracked && kind == MINE_KIND_TRACKS_PASS;
    }
    if (allowed && direction >= 0 && direction < DIRECTION_COUNT && isDiagonal(direction)) {
        const DiagonalQuarters quarters = diagonalQuarters(direction);
        allowed = !sideCellBlocks(x1, y0, quarters.quarterA, tracked, ownerMask) &&
                  !sideCellBlocks(x0, y1, quarters.quarterB, tracked, ownerMask);
    }
    if (big)
        placeOnGrid();
    return allowed;
}

void Vehicle::halt() {
    state &= static_cast<uint16_t>(~UNIT_MOVING);
    clearGoal();
    registerAtPixel(*this);
    const int32_t dx = CELL_CENTRE_SUB - subX;
    const int32_t dy = CELL_CENTRE_SUB - subY;
    // The footprint reaches back from the cell toward the side the vehicle stands out to.
    const bool atCentre = std::abs(dx) <= HALT_CENTRE_REACH && std::abs(dy) <= HALT_CENTRE_REACH;
    const int32_t direction = atCentre ? FOOTPRINT_STANDING : headingIn(DIRECTION_COUNT, dx, dy);
    relocate(cellX, cellY, direction, FOOTPRINT_HALF_CELLS);
}

void Vehicle::snapToCell() {
    clearGoal();
    relocate(0, 0, 0, FOOTPRINT_WHOLE_CELLS);
    const int32_t speed = moveSpeed(true);
    const ValuePair& delay = static_cast<const MovingUnitDesc&>(*desc).turnDelay;
    const int32_t turnCost = skillValue(delay.base, delay.spread);
    const int32_t px = pixelX();
    const int32_t py = pixelY();
    int32_t best = -1;
    int64_t bestCost = 0;
    // Without speed no distance can be costed, so no candidate wins and the vehicle stays.
    for (const int32_t candidate : SNAP_ORDER) {
        if (speed <= 0)
            break;
        const bool stay = candidate == SNAP_STAY;
        const int32_t x = cellX + (stay ? 0 : DIRECTION_DX[candidate]);
        const int32_t y = cellY + (stay ? 0 : DIRECTION_DY[candidate]);
        if (!canStepTo(cellX, cellY, x, y, candidate))
            continue;
        const int32_t dx = x * CELL_PIXELS + CELL_CENTRE_PIXEL - px;
        const int32_t dy = y * CELL_PIXELS + CELL_CENTRE_PIXEL - py;
        const int32_t distance = octagonalDistance(dx, dy);
        int64_t cost = int64_t{distance} * 256 / speed +
                       int64_t{directionDifference(direction32(dx, dy), body)} * turnCost;
        if (stay && distance < SNAP_CENTRE_REACH)
            cost = 0;
        if (best < 0 || cost < bestCost) {
            best = candidate;
            bestCost = cost;
        }
    }
    const int32_t direction = best < 0 ? SNAP_STAY : best;
    if (direction != SNAP_STAY) {
        const int32_t shiftX = DIRECTION_DX[direction] * CELL_SUB_UNITS;
        const int32_t shiftY = DIRECTION_DY[direction] * CELL_SUB_UNITS;
        subX = static_cast<int16_t>(subX - shiftX);
        subY = static_cast<int16_t>(subY - shiftY);
        setCell(cellX + DIRECTION_DX[direction], cellY + DIRECTION_DY[direction]);
    }
    relocate(cellX, cellY, direction, FOOTPRINT_WHOLE_CELLS);
    const int32_t toCentre = octagonalDistance(cellX * CELL_PIXELS + CELL_CENTRE_PIXEL - pixelX(),
                                               cellY * CELL_PIXELS + CELL_CENTRE_PIXEL - pixelY());
    if (best >= 0 && toCentre >= SNAP_CENTRE_REACH) {
        waypointX = CELL_CENTRE_SUB;
        waypointY = CELL_CENTRE_SUB;
    } else {
        waypointX = subX;
        waypointY = subY;
    }
    // The drive to the centre ends the step into the winning cell: the curve counts as finished, so
    // that the vehicle then takes its next step or settles in the cell.
    curvePrev = curveDir;
    curveDir = static_cast<uint8_t>(direction);
    curvePoint = CURVE_POINT_DONE;
    clearGoal();
}

void Vehicle::stepMovement() {
    if (disabled != 0) {
        g_pathStatus = PATH_FAILED;
        state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_TURNING));
        return;
    }
    g_pathStatus = moveStep();
}

int32_t Vehicle::takeRouteStep(int32_t mode) {
    const int32_t next =
        plannedRoute.isEmpty() ? DIRECTION_NONE : plannedRoute.stepAt(plannedRoute.readIndex);
    if (next >= DIRECTION_COUNT)
        return DIRECTION_NONE;
    const int32_t nextX = cellX + DIRECTION_DX[next];
    const int32_t nextY = cellY + DIRECTION_DY[next];
    if (!canStepTo(cellX, cellY, nextX, nextY, next))
        return DIRECTION_NONE;
    plannedRoute.readIndex = static_cast<uint8_t>((plannedRoute.readIndex + 1) & (ROUTE_RING_SIZE - 1));
    plannedRoute.lastDirection = static_cast<int8_t>(next);
    setCell(nextX, nextY);
    relocate(nextX, nextY, next, mode);
    subX = static_cast<int16_t>(subX - DIRECTION_DX[next] * CELL_SUB_UNITS);
    subY = static_cast<int16_t>(subY - DIRECTION_DY[next] * CELL_SUB_UNITS);
    return next;
}

int32_t Vehicle::moveStep() {
    state |= UNIT_MOVING;
    for (;;) {
        const int32_t dx = waypointX - subX;
        const int32_t dy = waypointY - subY;
        const int32_t distance = octagonalDistance(dx, dy);
        if (distance > WAYPOINT_REACH) {
            const int32_t heading = direction32(dx, dy);
            if (wanted == heading)
                reversing = 0;
            else
                wanted = static_cast<uint8_t>(reversing != 0 ? (heading - HALF_TURN) & (BODY_DIRECTIONS - 1)
                                                             : heading);
            turnTowardWanted();
            if (body != wanted)
                return PATH_TURNING;
            // A description without speed leaves the vehicle where it is.
            const int32_t step = std::clamp(moveSpeed(true), 0, distance);
            runOverCounter = static_cast<uint16_t>(runOverCounter + step);
            const int32_t oldCellX = pixelCell(pixelX());
            const int32_t oldCellY = pixelCell(pixelY());
            subX = static_cast<int16_t>(subX + step * dx / distance);
            subY = static_cast<int16_t>(subY + step * dy / distance);
            g_fireSolution.shooterX = pixelX();
            g_fireSolution.shooterY = pixelY();
            if (pixelCell(pixelX()) != oldCellX || pixelCell(pixelY()) != oldCellY) {
                if (randomBits(1) != 0)
                    revealFog();
            }
            return PATH_MOVING;
        }

        turnTowardWanted();
        subX = waypointX;
        subY = waypointY;
        g_fireSolution.shooterX = pixelX();
        g_fireSolution.shooterY = pixelY();
        // Saturates: a vehicle standing at the end of its curve stays there however long it stands.
        if (curvePoint < CURVE_POINT_DONE)
            ++curvePoint;
        while (curvePoint >= movementCurve(curveDir, curvePrev).count) {
            if (curveDir != FOOTPRINT_STANDING) {
                unitEntersCell(cellX, cellY, *this);
                // A mine may have stopped the vehicle for good: it drives no further.
                if (disabled != 0) {
                    state &= static_cast<uint16_t>(~UNIT_MOVING);
                    return PATH_FAILED;
                }
            }
            const int32_t stepIndex = plannedRoute.readIndex;
            const int32_t next = takeRouteStep(disabled);
            if (next != DIRECTION_NONE) {
                curvePrev = curveDir;
                curveDir = static_cast<uint8_t>(next);
                curvePoint = 0;
                decideReversing(*this, stepIndex);
            } else if (curveDir != FOOTPRINT_STANDING) {
                relocate(cellX, cellY, FOOTPRINT_STANDING, disabled);
                curvePrev = curveDir;
                curveDir = FOOTPRINT_STANDING;
                curvePoint = 0;
            } else if (isAtGoal(goal, *this)) {
                state &= static_cast<uint16_t>(~UNIT_MOVING);
                return PATH_ARRIVED;
            } else if (plannedRoute.state == ROUTE_WANTED) {
                return PATH_WAITING;
            } else if (plannedRoute.state == ROUTE_NONE) {
                state &= static_cast<uint16_t>(~UNIT_MOVING);
                return PATH_FAILED;
            } else {
                plannedRoute.state = ROUTE_WANTED;
                return PATH_WAITING;
            }
        }
        const CurvePoint& point = movementCurve(curveDir, curvePrev).points[curvePoint];
        waypointX = point.x;
        waypointY = point.y;
    }
}

void Vehicle::vanish() {
    deleteUnit(*this, true);
}

void Vehicle::runOver() {
    if (!isTracked(*this))
        return;
    const int32_t px = pixelX();
    const int32_t py = pixelY();
    // The victims are found first: damage may kill and unlink them from the cell chains.
    std::vector<UnitHandle> victims;
    auto collect = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE)
            return;
        for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(x, y)]); unit != nullptr;
             unit = unit->nextInCell) {
            if (unit == this || !unit->isTargetable() || unit->desc->canBeCrushed == 0)
                continue;
            if (owner >= PLAYER_COUNT || unit->owner >= PLAYER_COUNT ||
                ((playerEnemyMask[owner] >> unit->owner) & 1u) == 0)
                continue;
            int32_t ax = 0;
            int32_t ay = 0;
            int32_t distance = 0;
            unit->aimPoint(px, py, ax, ay, distance);
            if (distance < RUN_OVER_REACH)
                victims.push_back(unitHandle(unit));
        }
    };
    collect(footprint.x, footprint.y);
    if (footprint.direction < DIRECTION_COUNT)
        collect(footprint.x - DIRECTION_DX[footprint.direction],
                footprint.y - DIRECTION_DY[footprint.direction]);
    const ValuePair& gain = vehicleDesc().expaCrush;
    for (const UnitHandle handle : victims) {
        Unit* victim = unitByHandle(handle);
        if (victim == nullptr)
            continue;
        damageUnit(*victim, RUN_OVER_DAMAGE, RUN_OVER_FLAGS, owner);
        addExperience(gain.base + static_cast<int32_t>((int64_t{gain.spread} * experience) >> 15));
    }
}

// A vehicle's protection depends on the side the shot comes from, against its body's direction.
int32_t Vehicle::computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) {
    int32_t x = 0;
    int32_t y = 0;
    int32_t distance = 0;
    aimPoint(shot.targetX, shot.targetY, x, y, distance);
    return computeShotDamage(*this, x, y, distance - desc->radius, body, effectiveSkill(), desc->protection,
                             PROTECTION_BY_DIRECTION, shot, boomKind, noDamage);
}
