// How a train moves: the tick, the head's drive step toward the stop point with the test of the cells
// ahead, the follow step that pulls every other wagon nose to tail, the crush check at the front, and
// the trace and smoke a moving wagon leaves.
#include "game/kinds/trains/huge_unit.h"

#include "game/kinds/trains/train_consist.h"
#include "game/units/move_goal.h"
#include "game/units/occupancy.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/land/land.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr uint32_t QUARTER_NIBBLE = 0xF;
constexpr int32_t FAST_END_ON_SPEED = 256; // at this speed and more an end-to-end touch does not couple
// Used as the time to the stop point while the train stands still, where dividing by the speed is
// impossible; being larger than any braking time, it makes driveStep() speed up.
constexpr int32_t NO_TICKS = 0x7fffffff;
constexpr uint16_t TRACE_GROUND_BITS = 0x000F; // of the centre cell's obstacle word: ground
constexpr uint32_t SMOKE_PERIOD_MASK = 7;
constexpr int EXPERIENCE_SHIFT = 15;

// Every quarter of the occupancy word counted.
bool everyQuarterTaken(uint32_t occupancy) {
    for (int q = 0; q < QUARTER_COUNT; ++q)
        if (((occupancy >> (OCCUPANCY_COUNTER_BITS * q)) & QUARTER_NIBBLE) == 0)
            return false;
    return true;
}

// An owner outside the player range knows of no mine; the check also keeps the index within
// playerSideBit.
bool mineKnownBy(uint32_t flags, uint32_t owner) {
    if (owner >= static_cast<uint32_t>(PLAYER_COUNT))
        return false;
    return ((flags >> CELL_MINE_KNOWN_SHIFT) & playerSideBit[owner]) != 0;
}

// The extent rectangle of a description at pixel (x, y), in pixels.
struct PixelBox {
    int32_t x0, y0, x1, y1;
};
PixelBox extentAt(const HugeDesc& d, int32_t x, int32_t y) {
    return {x + d.boxX0, y + d.boxY0, x + d.boxX1, y + d.boxY1};
}
// Edges are inclusive: boxes that merely share an edge, such as a.x1 = 10 and b.x0 = 10, already
// overlap.
bool overlaps(const PixelBox& a, const PixelBox& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}
} // namespace

// The order matters. The head drives first, so that the wagon behind it is placed from the new
// position, and the path status and shooter position are set before processOrders() runs. Every
// wagon pulls the one behind it, not just the head.
void HugeUnit::tick() {
    Unit::baseTick();
    const UnitDescShot& gun = hugeDesc().weapon;
    const int32_t reload = weaponValue(gun.reloadTime.base, gun.reloadTime.spread, effectiveSkill());
    for (HugeGunState& mount : gunStates) {
        mount.timer.countDown(reload);
        if (mount.flash > 0)
            --mount.flash;
    }
    if (scanCountdown > 0)
        --scanCountdown;
    container.tick();
    g_pathStatus = isHead() ? driveStep() : HUGE_DRIVE_STOPPED;
    if (behind != nullptr)
        behind->followStep();
    g_fireSolution.shooterX = centreX();
    g_fireSolution.shooterY = centreY();
    hideWorkers();
    processOrders();
}

int32_t HugeUnit::driveStep() {
    // Runs before any early return, so a standing head also enters the cells it covers on every
    // tick.
    for (int32_t y = cellRect.y0; y <= cellRect.y1; ++y)
        for (int32_t x = cellRect.x0; x <= cellRect.x1; ++x)
            unitEntersCell(x, y, *this);
    TrainConsist& train = *consist;
    const int32_t ahead = train.distanceAhead(train.stopPoint());
    // Only a free step sets the bit again, so every other result leaves the head marked as
    // standing, and followStep() hands that on down the train.
    state &= ~UNIT_MOVING;
    // At the stop point the position no longer changes; only the remaining speed runs down, one
    // acceleration per tick.
    if (ahead < 1) {
        train.speed = std::max(train.speed - train.acceleration, 0);
        return HUGE_DRIVE_ARRIVED;
    }
    if (train.maxSpeed == 0)
        return HUGE_DRIVE_STOPPED;

    const int32_t ticksToStop = train.speed / train.acceleration;
    // Speed counts 1/256 of a distance unit per tick. With speed 512 and acceleration 16, stopping
    // takes 32 ticks: at distance 100 the point is 50 ticks away and the train speeds up, at
    // distance 60 it is 30 ticks away and the train brakes. Equal times keep the speed. The 64-bit
    // product keeps long distances from overflowing.
    const int32_t ticksToPoint =
        train.speed == 0 ? NO_TICKS : static_cast<int32_t>((int64_t{ahead} * 256) / train.speed);
    if (ticksToPoint > ticksToStop)
        train.speed = std::min(train.speed + train.acceleration, train.maxSpeed);
    else if (ticksToPoint < ticksToStop)
        train.speed = std::max(train.speed - train.acceleration, 0);

    // A blocked step never moves the train back: it slows down and tries again in the same tick.
    for (;;) {
        // Each round starts again from the unchanged position, so a slower try is a shorter step
        // from the same place.
        int32_t x = posX, y = posY;
        train.advance(x, y, train.speed);
        const int32_t finding = testFootprint(x >> SUB_PIXEL_SHIFT, y >> SUB_PIXEL_SHIFT);
        if (finding == HUGE_WAY_FREE) {
            state |= UNIT_MOVING;
            moveTo(x, y);
            return HUGE_DRIVE_MOVING;
        }
        // Lowered before the switch, so the cases below judge the reduced speed. With acceleration
        // 16, a blocked train at speed 40 tries steps of 40, 24 and 8, then reaches 0 and returns;
        // every finding ends the loop at speed 0.
        train.speed = std::max(train.speed - train.acceleration, 0);
        switch (finding) {
        case HUGE_WAY_TERRAIN:
            if (train.speed == 0)
                return HUGE_DRIVE_STOPPED;
            break;
        case HUGE_WAY_OCCUPIED:
            if (train.speed == 0)
                return HUGE_DRIVE_BLOCKED;
            break;
        case HUGE_WAY_END_ON:
            // A fast train brakes within this loop first: from 300 with acceleration 20 it falls
            // to 280, 260 and 240, and only then looks for a partner. Without a partner it goes on
            // braking to 0.
            if (train.speed >= FAST_END_ON_SPEED)
                break;
            if (TrainConsist* partner = train.findCouplingPartner(trainConsists);
                partner != nullptr && partner != &train) {
                TrainConsist::couple(trainConsists, &train, partner);
                return HUGE_DRIVE_BLOCKED;
            }
            if (train.speed == 0)
                return HUGE_DRIVE_BLOCKED;
            break;
        default: {
            if (train.speed == 0)
                return HUGE_DRIVE_STOPPED;
            // A collision with a wagon crossing the line.
            const int32_t fx = train.direction <= TRAIN_TOWARD_INCREASING_Y ? cellRect.x1 : cellRect.x0;
            const int32_t fy = train.direction <= TRAIN_TOWARD_INCREASING_Y ? cellRect.y1 : cellRect.y0;
            explodeDesc(hugeDesc().collisionExplosion, fx * CELL_PIXELS + CELL_PIXELS / 2,
                        fy * CELL_PIXELS + CELL_PIXELS / 2, 0, 0, owner);
            train.speed = 0;
            return HUGE_DRIVE_STOPPED;
        }
        }
    }
}

// Tests the footprint at a tried pixel position without moving the wagon. Cells are scanned row by
// row and the first obstacle decides the result; within one cell, terrain comes before occupancy.
int32_t HugeUnit::testFootprint(int32_t x, int32_t y) {
    HugeCellRect rect;
    cellRectAt(x, y, rect);
    const uint16_t walkMask = desc->walkMask;
    for (int32_t cy = rect.y0; cy <= rect.y1; ++cy) {
        for (int32_t cx = rect.x0; cx <= rect.x1; ++cx) {
            const int32_t cell = cellIndex(cx, cy);
            const uint32_t flags = mapGrid.cellFlags[cell];
            // A mine stops the train only if the owner's side knows of it; an unknown one does not
            // count as an obstacle here.
            if ((flags & CELL_BLOCKED_QUARTERS) != 0 || mineKnownBy(flags, owner) ||
                (mapGrid.cellMarks[cell] & MARK_CRATER_QUARTERS) != 0 ||
                (mapGrid.cellObstacles[cell] & walkMask) != 0)
                return HUGE_WAY_TERRAIN;
            const uint32_t occupancy = mapGrid.cellOccupancy[cell];
            if (occupancy == 0)
                continue;
            if (mapGrid.cellHugeCover[cell] == 0) {
                // Without a huge unit on the cell, one free quarter is enough to let the train
                // through.
                if (everyQuarterTaken(occupancy))
                    return HUGE_WAY_OCCUPIED;
                continue;
            }
            // Several huge units can cover one cell: the map holds the first id, and each unit
            // supplies the next one through findCellValue() until no unit is found.
            for (HugeUnit* other = hugeUnitById(mapGrid.cellHugeCover[cell]); other != nullptr;
                 other = hugeUnitById(other->findCellValue(cx, cy))) {
                if (other == this)
                    continue;
                // Tested before the train comparison, so a dead wagon blocks the way even when it
                // belongs to this train.
                if (!other->isAlive())
                    return HUGE_WAY_OCCUPIED;
                if (other->consist != consist) {
                    const int32_t wagon = wagonTest(x, y, *other);
                    // wagonTest() gives 1 for end-on and 2 for crossing, added as an offset; the
                    // HUGE_WAY_* values after HUGE_WAY_OCCUPIED must keep that order for
                    // driveStep().
                    if (wagon > 0)
                        return HUGE_WAY_OCCUPIED + wagon;
                }
            }
        }
    }
    return HUGE_WAY_FREE;
}

int32_t HugeUnit::wagonTest(int32_t x, int32_t y, const HugeUnit& wagon) const {
    if (consist == nullptr || wagon.consist == nullptr)
        return 0;
    const uint32_t direction = consist->direction;
    const int32_t wx = wagon.centreX(), wy = wagon.centreY();
    // The lowest direction bit tells the axis, so opposite directions count as the same line and
    // only perpendicular ones reach the box test.
    if (((direction ^ wagon.consist->direction) & 1) != 0)
        return overlaps(extentAt(wagon.hugeDesc(), wx, wy), extentAt(hugeDesc(), x, y)) ? 2 : 0;
    int32_t limit = 0;
    // A wagon on the higher side matters only when travelling toward it, and likewise on the lower
    // side, so a train can always pull away from one it touches.
    if (x < wx || y < wy) {
        if (direction >= TRAIN_TOWARD_DECREASING_X)
            return 0;
        limit = wagon.hugeDesc().rearExtent + hugeDesc().frontExtent;
    } else {
        if (direction <= TRAIN_TOWARD_INCREASING_Y)
            return 0;
        limit = wagon.hugeDesc().frontExtent + hugeDesc().rearExtent;
    }
    // Strictly less: with extents of 60 and 70, a distance of 129 is contact while 130, exactly
    // nose to tail, is free.
    return octagonalDistance(x - wx, y - wy) < limit ? 1 : 0;
}

// The place is worked out afresh from the wagon ahead: from its centre back to its rear end, then
// back by this wagon's own extent to this centre. The old position plays no part, so gaps cannot
// build up.
void HugeUnit::followStep() {
    if (ahead == nullptr || consist == nullptr)
        return;
    const auto direction = static_cast<int32_t>(consist->direction);
    int32_t x = ahead->centreX(), y = ahead->centreY();
    ahead->hugeDesc().addExtentReversed(direction, x, y);
    hugeDesc().subtractExtent(direction, x, y);
    moveTo(x << SUB_PIXEL_SHIFT, y << SUB_PIXEL_SHIFT);
    state = static_cast<uint16_t>((state & ~UNIT_MOVING) | (ahead->state & UNIT_MOVING));
}

bool HugeUnit::crushCheck() {
    if (consist == nullptr)
        return false;
    const uint32_t direction = consist->direction;
    const HugeCellRect& r = cellRect;
    const int32_t midX = (r.x0 + r.x1) / 2, midY = (r.y0 + r.y1) / 2;
    const bool increasing = direction <= TRAIN_TOWARD_INCREASING_Y;
    struct Cell {
        int32_t x, y;
    };
    // Two cells are checked: the leading corner and the middle of the row just beyond. For a
    // footprint of x 10 to 14 and y 5 to 7 moving toward increasing x, these are (14, 7) and (15,
    // 6).
    Cell cells[2] = {{increasing ? r.x1 : r.x0, increasing ? r.y1 : r.y0}, {}};
    switch (direction) {
    case TRAIN_TOWARD_INCREASING_X:
        cells[1] = {r.x1 + 1, midY};
        break;
    case TRAIN_TOWARD_INCREASING_Y:
        cells[1] = {midX, r.y1 + 1};
        break;
    case TRAIN_TOWARD_DECREASING_X:
        cells[1] = {r.x0 - 1, midY};
        break;
    default:
        cells[1] = {midX, r.y0 - 1};
        break;
    }
    int32_t frontX = centreX(), frontY = centreY();
    hugeDesc().addExtent(static_cast<int32_t>(direction), frontX, frontY);
    for (const Cell& cell : cells) {
        if (!isInsideMap(cell.x, cell.y))
            continue;
        for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(cell.x, cell.y)]); unit != nullptr;) {
            // Fetched before the damage, which may take the unit out of the cell's list.
            Unit* const next = unit->nextInCell;
            if (unit->isAlive() && !unit->desc->hasFlag(UDF_TURRET) && !unit->desc->hasFlag(UDF_HUGE)) {
                const int32_t ux = unit->Unit::pixelX(), uy = unit->Unit::pixelY();
                const int32_t reach = octagonalDistance(ux - frontX, uy - frontY);
                if (unit->desc->canBeCrushed == 0) {
                    // A unit that cannot be crushed ends the whole check when this close, with an
                    // explosion halfway between it and the front; units later in the list are then
                    // left alone.
                    if (reach < HUGE_CRUSH_BLOCK_REACH) {
                        explodeDesc(hugeDesc().collisionExplosion, (ux + frontX) / 2, (uy + frontY) / 2, 0, 0,
                                    owner);
                        return true;
                    }
                } else if (reach < HUGE_CRUSH_KILL_REACH) {
                    (void)damageUnit(*unit, HUGE_CRUSH_DAMAGE, HUGE_CRUSH_DIE_FLAGS, owner);
                    const ValuePair& gain = hugeDesc().expaCrush;
                    // The spread is scaled by experience / 32768: base 10, spread 20 and
                    // experience 16384 give 10 + 10 = 20.
                    addExperience(gain.base + ((int32_t{experience} * gain.spread) >> EXPERIENCE_SHIFT));
                }
            }
            unit = next;
        }
    }
    return false;
}

void HugeUnit::periodicEffects() {
    if ((state & UNIT_MOVING) == 0)
        return;
    const HugeDesc& d = hugeDesc();
    int32_t cx = 0, cy = 0;
    centreCell(cx, cy);
    // The centre cell alone picks the trace for all points, even where the wagon spans both ground
    // and water.
    const bool ground = (mapGrid.cellObstacles[cellIndex(cx, cy)] & TRACE_GROUND_BITS) != 0;
    const Desc* trace = ground ? d.groundTrace : d.waterTrace;
    for (int32_t i = 0; i < d.pointCounts[1]; ++i) {
        const int32_t x = centreX() + d.pointLists[1][i].x, y = centreY() + d.pointLists[1][i].y;
        if (isInsideMargin(x / CELL_PIXELS, y / CELL_PIXELS))
            explodeDesc(trace, x, y, 0, 0, owner);
    }
    // Wagons take turns by the low three bits of their id: id 13 gives 5, so it smokes on ticks 5,
    // 13 and 21. The traces above are not held back by this.
    if ((id & SMOKE_PERIOD_MASK) != (g_unitTick & SMOKE_PERIOD_MASK))
        return;
    for (int32_t i = 0; i < d.pointCounts[2]; ++i) {
        const int32_t x = centreX() + d.pointLists[2][i].x, y = centreY() + d.pointLists[2][i].y;
        if (isInsideMargin(x / CELL_PIXELS, y / CELL_PIXELS))
            explodeDesc(d.smokeAnimation, x, y, 0, 0, owner);
    }
}
