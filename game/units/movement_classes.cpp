#include "game/units/movement_classes.h"

#include "game/units/path_search_local.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

constexpr uint8_t MINE_KIND_TANKS_PASS = 2; // a mine kind that tracked vehicles drive over
constexpr uint32_t OCCUPANCY_QUARTERS = 0x0000FFFFu;
constexpr uint8_t RESERVED_QUARTERS = 0x0F;
constexpr int32_t PLANE_REACH = 2; // a plane needs the 5 by 5 square around its cell

// What sets wheeled and tracked vehicles apart.
struct VehicleRules {
    bool barrierBlocks;
    bool passesMineKind2;
    bool unitsThroughOwnerMasks;
};
constexpr VehicleRules FURG_RULES = {
    .barrierBlocks = true, .passesMineKind2 = false, .unitsThroughOwnerMasks = false};
constexpr VehicleRules TANK_RULES = {
    .barrierBlocks = false, .passesMineKind2 = true, .unitsThroughOwnerMasks = true};

// What the step tests read of the search context, worked out once. The context does not change while a
// search runs, so a search works it out once for all its steps (the tests are its inner loop); the tests
// the driver calls work it out on every call.
struct StepFrame {
    int32_t startX, startY;
    int32_t width, height; // of the map: cells off it never pass
    uint16_t walkMask;
    bool useUnits;
    bool reservation;       // units through the reservation grid, else through the occupancy grid
    uint32_t knownMineBits; // cellFlags bits of mines known to the owner's side; 0 with ignoreMines
    const Player* owner;    // null when the owner is no player
};

StepFrame makeStepFrame(bool reservation) {
    const SearchContext& context = g_searchContext;
    const bool isPlayer = context.owner < static_cast<uint32_t>(PLAYER_COUNT);
    const uint32_t sideMines =
        isPlayer ? (static_cast<uint32_t>(playerSideBit[context.owner]) << CELL_MINE_KNOWN_SHIFT) &
                       CELL_MINE_KNOWN_MASK
                 : 0;
    return {.startX = context.startX,
            .startY = context.startY,
            .width = std::max(mapInfo.width, 0),
            .height = std::max(mapInfo.height, 0),
            .walkMask = context.walkMask,
            .useUnits = context.useUnits,
            .reservation = reservation,
            .knownMineBits = context.ignoreMines ? 0 : sideMines,
            .owner = isPlayer ? &players[context.owner] : nullptr};
}

uint8_t mineKind(int32_t index) {
    return static_cast<uint8_t>((mapGrid.cellMarks[index] & MARK_MINE_KIND_MASK) >> MARK_MINE_KIND_SHIFT);
}

// Whether units hold the cell a vehicle steps into.
bool vehicleTargetHeld(const VehicleRules& rules, const StepFrame& frame, int32_t index) {
    const uint32_t occupancy = mapGrid.cellOccupancy[index];
    const uint8_t reserved = mapGrid.cellReservations[index];
    if (!rules.unitsThroughOwnerMasks)
        return frame.reservation ? reserved != 0 : (occupancy & OCCUPANCY_QUARTERS) != 0;
    if (frame.owner == nullptr)
        return false;
    return frame.reservation ? (reserved & frame.owner->passMask) != 0
                             : (occupancy & frame.owner->occupancyMask) != 0;
}

// Whether a side cell of a diagonal step blocks the corner quarter that the step passes over.
[[gnu::always_inline]] inline bool vehicleSideBlocks(const VehicleRules& rules, const StepFrame& frame,
                                                     int32_t index, int32_t quarter) {
    if ((mapGrid.cellFlags[index] & (1u << quarter)) != 0)
        return true;
    if ((mapGrid.cellObstacles[index] & obstacleQuarterMask(quarter) & frame.walkMask) != 0)
        return true;
    if (!frame.useUnits)
        return false;
    const uint32_t occupancy = mapGrid.cellOccupancy[index];
    const uint8_t reserved = mapGrid.cellReservations[index];
    const bool quarterHeld = frame.reservation ? (reserved & (1u << quarter)) != 0
                                               : (occupancy & occupancyQuarterMask(quarter)) != 0;
    if (!rules.unitsThroughOwnerMasks)
        return quarterHeld;
    if (frame.owner == nullptr)
        return false;
    const bool counted = frame.reservation ? (reserved & frame.owner->passMask) != 0
                                           : (occupancy & frame.owner->occupancyMask) != 0;
    return counted && quarterHeld;
}

[[gnu::always_inline]] inline bool vehicleStep(const VehicleRules& rules, const StepFrame& frame, int32_t x0,
                                               int32_t y0, int32_t x1, int32_t y1, int32_t direction) {
    const int32_t index = cellIndex(x1, y1);
    const uint32_t flags = mapGrid.cellFlags[index];
    const uint32_t closed = CELL_BLOCKED_QUARTERS | (rules.barrierBlocks ? CELL_BARRIER : 0);
    if ((flags & closed) != 0)
        return false;
    if ((mapGrid.cellObstacles[index] & frame.walkMask) != 0)
        return false;
    if ((flags & frame.knownMineBits) != 0 &&
        !(rules.passesMineKind2 && mineKind(index) == MINE_KIND_TANKS_PASS))
        return false;
    if (frame.useUnits && vehicleTargetHeld(rules, frame, index))
        return false;
    if (!isDiagonal(direction))
        return true;
    const DiagonalQuarters quarters = diagonalQuarters(direction);
    return !vehicleSideBlocks(rules, frame, cellIndex(x1, y0), quarters.quarterA) &&
           !vehicleSideBlocks(rules, frame, cellIndex(x0, y1), quarters.quarterB);
}

// The quarters of a cell that a soldier cannot use.
uint8_t computeHeldSet(const StepFrame& frame, int32_t x, int32_t y) {
    const int32_t index = cellIndex(x, y);
    uint32_t held = mapGrid.cellFlags[index] & CELL_BLOCKED_QUARTERS;
    const uint32_t obstacles = mapGrid.cellObstacles[index] & frame.walkMask;
    held |= (obstacles | obstacles >> 4 | obstacles >> 8 | obstacles >> 12) & QUARTERS_ALL;
    if (frame.useUnits) {
        if (frame.reservation) {
            held |= mapGrid.cellReservations[index] & RESERVED_QUARTERS;
        } else {
            const uint32_t occupancy = mapGrid.cellOccupancy[index];
            for (int32_t q = 0; q < 4; ++q)
                if ((occupancy & occupancyQuarterMask(q)) != 0)
                    held |= 1u << q;
        }
    }
    // A soldier never stands in its own way.
    if (x == frame.startX && y == frame.startY)
        held &= ~static_cast<uint32_t>(g_searchContext.ownQuarter);
    return static_cast<uint8_t>(held);
}

// A search asks for the held sets of the same cells many times (a cell is the source of up to eight
// steps and the target of as many), and the grids and the context do not change while it runs: during a
// soldier's search each cell's held set for the reservation test is computed once and remembered. Only a
// shortcut: when the list runs full the sets are computed again.
constexpr uint8_t HELD_KNOWN = 0x80;
uint8_t g_heldMemo[MAP_CELL_COUNT];
int32_t g_heldTouched[PATH_TOUCHED_CELLS];
int32_t g_heldTouchedCount = 0;
bool g_heldMemoOn = false;

// Remembers held sets for the time of one search.
class HeldMemoScope {
  public:
    HeldMemoScope() { g_heldMemoOn = true; }
    ~HeldMemoScope() {
        for (int32_t i = 0; i < g_heldTouchedCount; ++i)
            g_heldMemo[g_heldTouched[i]] = 0;
        g_heldTouchedCount = 0;
        g_heldMemoOn = false;
    }
    HeldMemoScope(const HeldMemoScope&) = delete;
    HeldMemoScope& operator=(const HeldMemoScope&) = delete;
};

uint8_t soldierHeldSet(const StepFrame& frame, int32_t x, int32_t y) {
    if (!frame.reservation || !g_heldMemoOn)
        return computeHeldSet(frame, x, y);
    const int32_t index = cellIndex(x, y);
    if ((g_heldMemo[index] & HELD_KNOWN) != 0)
        return static_cast<uint8_t>(g_heldMemo[index] & QUARTERS_ALL);
    const uint8_t held = computeHeldSet(frame, x, y);
    if (g_heldTouchedCount < PATH_TOUCHED_CELLS) {
        g_heldTouched[g_heldTouchedCount++] = index;
        g_heldMemo[index] = static_cast<uint8_t>(held | HELD_KNOWN);
    }
    return held;
}

bool soldierStep(const StepFrame& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction) {
    if ((mapGrid.cellFlags[cellIndex(x1, y1)] & CELL_BARRIER) != 0)
        return false;
    if ((soldierHeldSet(frame, x0, y0) | SOLDIER_EXIT_MASKS[direction]) == QUARTERS_ALL)
        return false;
    const uint8_t target = soldierHeldSet(frame, x1, y1);
    if (target == 0)
        return true;
    return (target | SOLDIER_EXIT_MASKS[reverseDirection(direction)]) != QUARTERS_ALL;
}

// A plane on the ground stands only where the 5 by 5 square around it is free of craters, blocks,
// barriers and known mines, and is landing ground.
bool planeStep(const StepFrame& frame, int32_t, int32_t, int32_t x1, int32_t y1, int32_t) {
    for (int32_t dy = -PLANE_REACH; dy <= PLANE_REACH; ++dy)
        for (int32_t dx = -PLANE_REACH; dx <= PLANE_REACH; ++dx) {
            const int32_t x = x1 + dx;
            const int32_t y = y1 + dy;
            if (!isInsideMap(x, y))
                return false;
            const int32_t index = cellIndex(x, y);
            if ((mapGrid.cellMarks[index] & (MARK_CRATER_QUARTERS | MARK_NO_LANDING)) != 0)
                return false;
            if ((mapGrid.cellFlags[index] & (CELL_BLOCKED_QUARTERS | CELL_BARRIER | frame.knownMineBits)) !=
                0)
                return false;
        }
    return true;
}

template <MovementClass K>
[[gnu::always_inline]] inline bool classStep(const StepFrame& frame, int32_t x0, int32_t y0, int32_t x1,
                                             int32_t y1, int32_t direction) {
    switch (K) {
    case MovementClass::FURG:
        return vehicleStep(FURG_RULES, frame, x0, y0, x1, y1, direction);
    case MovementClass::TANK:
        return vehicleStep(TANK_RULES, frame, x0, y0, x1, y1, direction);
    case MovementClass::SOLD:
        return soldierStep(frame, x0, y0, x1, y1, direction);
    case MovementClass::PLANE:
        return planeStep(frame, x0, y0, x1, y1, direction);
    }
    return false;
}

// One unsigned comparison per coordinate also refuses the negative ones.
bool isOnFrameMap(const StepFrame& frame, int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(frame.width) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(frame.height);
}

// The frame of every step test: a step into the start cell is tested as the reverse step out of it, so
// the unit's own cell is never a target and the unit never blocks itself.
template <MovementClass K>
bool framedStepIn(const StepFrame& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction) {
    if (x1 == frame.startX && y1 == frame.startY) {
        x1 = x0;
        y1 = y0;
        x0 = frame.startX;
        y0 = frame.startY;
        direction = reverseDirection(direction);
    }
    if (static_cast<uint32_t>(direction) >= DIRECTION_COUNT || !isOnFrameMap(frame, x0, y0) ||
        !isOnFrameMap(frame, x1, y1))
        return false;
    return classStep<K>(frame, x0, y0, x1, y1, direction);
}

// The strict and reservation tests that the driver calls.
template <MovementClass K, bool RESERVATION>
bool framedStep(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction) {
    return framedStepIn<K>(makeStepFrame(RESERVATION), x0, y0, x1, y1, direction);
}

// The reservation test inside a search, in the common frame, on the frame of the context that the
// search worked out once. A search tests only steps in the eight directions out of the cell it starts
// from or out of cells that steps passed before entered, which lie on the map: so only the cell stepped
// into needs the map test (and the unit's cell when the step is turned around), and when the search
// starts off the map no step passes at all (no cell is ever entered, so every step leaves that cell).
template <MovementClass K> struct SearchRule {
    const StepFrame& frame;
    bool searchStartOnMap;
    bool unitCellOnMap; // the frame's start, where the unit stands

    [[gnu::always_inline]] bool operator()(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                           int32_t direction) const {
        if (!searchStartOnMap)
            return false;
        if (x1 == frame.startX && y1 == frame.startY)
            return unitCellOnMap && classStep<K>(frame, x1, y1, x0, y0, reverseDirection(direction));
        return isOnFrameMap(frame, x1, y1) && classStep<K>(frame, x0, y0, x1, y1, direction);
    }
};

// Soldiers prefer to end next to the goal on a cell from which the goal can be entered.
int32_t soldierScoreTerm(int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    const int32_t dx = goalX - x;
    const int32_t dy = goalY - y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0))
        return PATH_SCORE_TERM;
    const int32_t d = directionToward(x, y, goalX, goalY);
    return (soldierHeldSet(makeStepFrame(true), x, y) | SOLDIER_EXIT_MASKS[d]) == QUARTERS_ALL
               ? PATH_SCORE_TERM
               : 0;
}

PathSearchClass g_furgSearch{
    .step = framedStep<MovementClass::FURG, true>, .scoreTerm = nullptr, .walkers = {}, .trace = {}};
PathSearchClass g_tankSearch{
    .step = framedStep<MovementClass::TANK, true>, .scoreTerm = nullptr, .walkers = {}, .trace = {}};
PathSearchClass g_soldSearch{
    .step = framedStep<MovementClass::SOLD, true>, .scoreTerm = soldierScoreTerm, .walkers = {}, .trace = {}};
PathSearchClass g_planeSearch{
    .step = framedStep<MovementClass::PLANE, true>, .scoreTerm = nullptr, .walkers = {}, .trace = {}};

// A class's search, with its reservation test taken into the search's loops.
template <MovementClass K>
SearchResult searchWith(PathSearchClass& searchClass, int32_t x0, int32_t y0, int32_t goalX, int32_t goalY) {
    const StepFrame frame = makeStepFrame(true);
    const SearchRule<K> rule{.frame = frame,
                             .searchStartOnMap = isOnFrameMap(frame, x0, y0),
                             .unitCellOnMap = isOnFrameMap(frame, frame.startX, frame.startY)};
    return path_search::runSearch(searchClass, rule, x0, y0, goalX, goalY);
}

SearchResult searchFurg(int32_t x0, int32_t y0, int32_t goalX, int32_t goalY) {
    return searchWith<MovementClass::FURG>(g_furgSearch, x0, y0, goalX, goalY);
}
SearchResult searchTank(int32_t x0, int32_t y0, int32_t goalX, int32_t goalY) {
    return searchWith<MovementClass::TANK>(g_tankSearch, x0, y0, goalX, goalY);
}
SearchResult searchSold(int32_t x0, int32_t y0, int32_t goalX, int32_t goalY) {
    const HeldMemoScope memo;
    return searchWith<MovementClass::SOLD>(g_soldSearch, x0, y0, goalX, goalY);
}
SearchResult searchPlane(int32_t x0, int32_t y0, int32_t goalX, int32_t goalY) {
    return searchWith<MovementClass::PLANE>(g_planeSearch, x0, y0, goalX, goalY);
}

template <MovementClass K> constexpr MovementClassInfo classInfo(const char* name, RouteSearch search) {
    return {.name = name,
            .strictTest = framedStep<K, false>,
            .reservationTest = framedStep<K, true>,
            .search = search};
}

// Indexed by MovementClass.
constexpr MovementClassInfo MOVEMENT_CLASSES[MOVEMENT_CLASS_COUNT] = {
    classInfo<MovementClass::FURG>("Furg", searchFurg),
    classInfo<MovementClass::TANK>("Tank", searchTank),
    classInfo<MovementClass::SOLD>("Sold", searchSold),
    classInfo<MovementClass::PLANE>("Plane", searchPlane),
};

// What each class's entry puts into the search context.
struct EntryRules {
    bool usesWalkMask;
    bool usesMines;
    bool ownQuarter;     // soldiers: their quarter, and the driver may add the last step
    bool liftsFootprint; // planes: off the grids during the plan, so that they never block themselves
};
constexpr EntryRules ENTRY_RULES[MOVEMENT_CLASS_COUNT] = {
    {.usesWalkMask = true, .usesMines = true, .ownQuarter = false, .liftsFootprint = false},
    {.usesWalkMask = true, .usesMines = true, .ownQuarter = false, .liftsFootprint = false},
    {.usesWalkMask = true, .usesMines = false, .ownQuarter = true, .liftsFootprint = false},
    {.usesWalkMask = false, .usesMines = true, .ownQuarter = false, .liftsFootprint = true},
};

constexpr int32_t QUARTER_PIXELS_SHIFT = 4; // quarters are 16 by 16 pixels

int32_t enterClass(MovementClass kind, Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    Route* route = unit.route();
    if (route == nullptr || unit.desc == nullptr)
        return 0;
    const EntryRules& rules = ENTRY_RULES[static_cast<int32_t>(kind)];
    SearchContext& context = g_searchContext;
    context.walkMask = rules.usesWalkMask ? unit.desc->walkMask : 0;
    context.ignoreMines = rules.usesMines && unit.desc->hasFlag(UDF_VEHICLE) &&
                          static_cast<const VehicleDesc*>(unit.desc)->ignoreMines != 0;
    context.owner = unit.owner;
    context.ownQuarter = 0;
    if (rules.ownQuarter) {
        const int32_t quarter =
            ((unit.pixelX() >> QUARTER_PIXELS_SHIFT) & 1) + 2 * ((unit.pixelY() >> QUARTER_PIXELS_SHIFT) & 1);
        context.ownQuarter = static_cast<uint8_t>(1u << quarter);
    }
    context.soldierLastStep = rules.ownQuarter;
    releasePathScratch();
    if (rules.liftsFootprint) {
        unit.removeFromGrid();
        unit.releaseCells();
    }
    const MovementClassInfo& info = MOVEMENT_CLASSES[static_cast<int32_t>(kind)];
    const int32_t answer =
        findPath(*route, info.search, info.reservationTest, info.strictTest, x, y, goalX, goalY);
    if (rules.liftsFootprint) {
        unit.reserveCells();
        unit.placeOnGrid();
    }
    context.soldierLastStep = false;
    return answer;
}

} // namespace

const MovementClassInfo& movementClass(MovementClass kind) {
    return MOVEMENT_CLASSES[static_cast<int32_t>(kind)];
}

int32_t findPathFurg(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    return enterClass(MovementClass::FURG, unit, x, y, goalX, goalY);
}
int32_t findPathTank(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    return enterClass(MovementClass::TANK, unit, x, y, goalX, goalY);
}
int32_t findPathSold(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    return enterClass(MovementClass::SOLD, unit, x, y, goalX, goalY);
}
int32_t findPathPlane(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    return enterClass(MovementClass::PLANE, unit, x, y, goalX, goalY);
}
