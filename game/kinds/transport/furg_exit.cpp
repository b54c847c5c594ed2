// Where people get into and out of the van: the take-in geometry (a unit walking up is taken in from
// the side or from behind, as the description's pick-up directions say) and the search for the half
// cell an occupant gets out onto.
#include "game/kinds/transport/furg_unit.h"
#include "game/units/hitch_handshake.h"
#include "game/units/occupancy.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t TAKE_IN_REACH = 1;      // cells (Chebyshev) from the approach cell
constexpr int32_t TAKE_IN_REACH_LONG = 2; // ... of a "longunit" van
constexpr int32_t PICKUP_FRONT = 0;       // pick-up offsets with a side of their own
constexpr int32_t PICKUP_SIDE = 8;
constexpr int32_t HALF_TURN = 16;
constexpr int32_t QUARTER_TURN = 8;
constexpr int32_t ALIGNED = 6;          // angle error below which a mobile van takes the unit in
constexpr int32_t ALIGNED_AT_HITCH = 2; // ... a van that loads guns at its hitch
constexpr int32_t CREW_OCCUPANT = 100;  // occupant numbers from here on name crew records
constexpr int32_t HALF_CELL_PIXELS = 16;
constexpr int32_t HALF_CELL_CENTRE = 8;
constexpr int32_t NO_SCORE = INT32_MAX;

int32_t wrap32(int32_t direction) {
    return direction & (BODY_DIRECTIONS - 1);
}

// The pick-up offset of the next unit to get in: crew places fill first.
int32_t takeInOffset(const FurgUnit& van) {
    const FurgDesc& d = van.furgDesc();
    return van.container.crewCount < van.desc->crewNumber ? d.crewPickupDir : d.passPickupDir;
}

// How far off the side the unit comes from lies from its pick-up side, 0..16.
int32_t takeInError(int32_t offset, int32_t direction, int32_t body) {
    if (offset == PICKUP_FRONT)
        return directionDifference(direction, body);
    if (offset == PICKUP_SIDE) {
        // Either side will do.
        const int32_t e = directionDifference(direction, body + QUARTER_TURN);
        return e > QUARTER_TURN ? HALF_TURN - e : e;
    }
    return directionDifference(direction, body + HALF_TURN);
}

} // namespace

bool FurgUnit::isReadyToTakeIn(Unit* unit) {
    if (unit == nullptr || (state & UNIT_MOVING) != 0)
        return false;
    const int32_t direction = hitchDirection(pixelX(), pixelY(), unit->pixelX(), unit->pixelY());
    int32_t entryX = 0;
    int32_t entryY = 0;
    approachCell(unit->cellX, unit->cellY, GOAL_KIND_ENTRY, entryX, entryY);
    const int32_t distance = std::max(std::abs(unit->cellX - entryX), std::abs(unit->cellY - entryY));
    g_hitchHandshake.takeInDistance = distance;
    g_hitchHandshake.takeInDirection = direction;
    const FurgDesc& d = furgDesc();
    if (distance > (d.longUnit != 0 ? TAKE_IN_REACH_LONG : TAKE_IN_REACH))
        return false;
    if (d.haveLadder != 0)
        ladderTimer = d.ladderShowTime;
    const int32_t error = takeInError(takeInOffset(*this), direction, body);
    const bool atHitch = d.pricepAsPickup != 0;
    const bool immobile = disabled != 0 || !canMove();
    return (immobile || atHitch || error < ALIGNED) && (!atHitch || error < ALIGNED_AT_HITCH);
}

void FurgUnit::prepareToTakeIn(Unit* unit) {
    if (unit == nullptr || (state & UNIT_MOVING) != 0 || disabled != 0 || !canMove() ||
        g_hitchHandshake.takeInDistance > TAKE_IN_REACH)
        return;
    const int32_t direction = g_hitchHandshake.takeInDirection;
    const int32_t offset = takeInOffset(*this);
    int32_t turnTo = direction - HALF_TURN; // the unit comes to lie behind
    if (offset == PICKUP_FRONT)
        turnTo = direction;
    else if (offset == PICKUP_SIDE)
        turnTo = wrap32(direction - HALF_TURN - body) < HALF_TURN ? direction + QUARTER_TURN
                                                                  : direction - QUARTER_TURN;
    wanted = static_cast<uint8_t>(wrap32(turnTo));
}

void FurgUnit::takeIn(Unit* unit) {
    if (unit == nullptr)
        return;
    const bool owned = unit->owner != UNIT_OWNER_NOBODY;
    Vehicle::takeIn(unit);
    if (owned)
        exposureCheck();
}

bool FurgUnit::findExit(int32_t occupant, bool hasTarget, int32_t targetX, int32_t targetY,
                        int32_t turnLimit) {
    const bool isCrew = occupant >= CREW_OCCUPANT;
    const int32_t index = isCrew ? occupant - CREW_OCCUPANT : occupant;
    const SoldierRecord* records = isCrew ? container.crew : container.passengers;
    const int32_t count = isCrew ? container.crewCount : container.passengerCount;
    if (records == nullptr || index < 0 || index >= count || records[index].desc == nullptr)
        return false;
    const UnitDesc& occupantDesc = *records[index].desc;
    // An occupant that does not get out on foot stands where the vehicle's own search puts it, needing
    // no particular side; without such a place it waits.
    if (!occupantDesc.hasFlag(UDF_STATIC)) {
        if (!exitPoint())
            return false;
        g_exitPlace.misalignment = 0;
        return true;
    }
    const FurgDesc& d = furgDesc();
    // Getting out is the reverse of getting in: passengers leave by the crew's side and crew by the
    // passengers'.
    const int32_t offset = isCrew ? d.passPickupDir : d.crewPickupDir;
    int32_t centreX = 0;
    int32_t centreY = 0;
    approachCell(cellX, cellY, GOAL_KIND_ENTRY, centreX, centreY);
    centreX *= 2;
    centreY *= 2;
    if (footprint.direction < DIRECTION_COUNT) {
        // Between two cells the van's middle lies half a cell back.
        centreX -= DIRECTION_DX[footprint.direction];
        centreY -= DIRECTION_DY[footprint.direction];
    }
    const int32_t px = pixelX();
    const int32_t py = pixelY();
    const bool aimed = hasTarget && !occupantDesc.hasFlag(UDF_WALKER);
    const int32_t away = aimed ? wrap32(hitchDirection(px, py, targetX, targetY) - HALF_TURN) : 0;
    int32_t best = NO_SCORE;
    for (int32_t hy = centreY - 1; hy <= centreY + 2; ++hy) {
        for (int32_t hx = centreX - 1; hx <= centreX + 2; ++hx) {
            const int32_t cx = hx >> 1;
            const int32_t cy = hy >> 1;
            const auto quarter = static_cast<uint8_t>(1u << ((hy & 1) * 2 + (hx & 1)));
            if (!isInsideMargin(cx, cy) || !isCellFreeFor(cx, cy, quarter, &occupantDesc))
                continue;
            const int32_t toward = hitchDirection(px, py, hx * HALF_CELL_PIXELS + HALF_CELL_CENTRE,
                                                  hy * HALF_CELL_PIXELS + HALF_CELL_CENTRE);
            const int32_t exitDirection = wrap32(toward + offset);
            const int32_t turn = directionDifference(exitDirection, body);
            // A van that cannot turn lets nobody out where it would have to.
            if (disabled != 0 && turn > turnLimit)
                continue;
            const int32_t a = aimed ? directionDifference(exitDirection, away) : 0;
            const int32_t score = 16 * a + turn;
            if (score < best) {
                best = score;
                g_exitPlace =
                    ExitPlace{.halfX = hx, .halfY = hy, .direction = exitDirection, .misalignment = turn};
            }
        }
    }
    return best != NO_SCORE;
}
