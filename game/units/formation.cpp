// The formation placement: where each member of a group ordered to a point stands around it. A group
// standing close together keeps its shape around the target; a wide group, or one that asked for a
// formation, is spread over the slots of the 32 x 32 cells around the target, ring by ring.
#include "game/units/occupancy.h"
#include "game/units/unit.h"
#include "game/units/unit_group.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A group whose extent (long side plus half the short side, in cells) stays below this keeps its shape.
constexpr int32_t KEEP_SHAPE_EXTENT = 21;
constexpr int32_t RINGS = 15; // rings 0..14 around the centre slot
// Four soldiers share a slot; a vehicle, gun or turret, or a member that asks for whole slots, fills it.
constexpr uint8_t SOLDIER_WEIGHT = 1;
constexpr int32_t CELL_CENTRE_PIXEL = 15;

int32_t centrePixel(int32_t cell) {
    return cell * CELL_PIXELS + CELL_CENTRE_PIXEL;
}
} // namespace

void Formation::init(int32_t cellX, int32_t cellY) {
    *this = Formation{};
    targetX = cellX;
    targetY = cellY;
}

void Formation::addUnit(const Unit& unit) {
    sumX += unit.cellX;
    sumY += unit.cellY;
    ++count;
    minX = std::min<int32_t>(minX, unit.cellX);
    maxX = std::max<int32_t>(maxX, unit.cellX);
    minY = std::min<int32_t>(minY, unit.cellY);
    maxY = std::max<int32_t>(maxY, unit.cellY);
}

bool Formation::finish(uint32_t groupFlags) {
    if (count == 0)
        return false;
    sumX /= count;
    sumY /= count;
    if ((groupFlags & GROUP_FORMATION_SPREAD) == 0) {
        const int32_t w = std::abs(maxX - minX);
        const int32_t h = std::abs(maxY - minY);
        const int32_t extent = std::max(w, h) + std::min(w, h) / 2;
        mode = extent < KEEP_SHAPE_EXTENT ? 0 : 1;
    } else {
        mode = (groupFlags & GROUP_DENSE) != 0 ? 2 : 1;
    }
    return true;
}

void Formation::placeUnit(Unit& unit, int32_t markerVariant, bool wholeSlots, int32_t& x, int32_t& y) {
    // The member's own footprint must not keep it from its own cell while its place is chosen.
    unit.removeFromGrid();
    const uint32_t owner = unit.owner;
    const UnitDesc* desc = unit.desc;

    if (mode == 0) {
        const int32_t cx = unit.cellX + targetX - sumX;
        const int32_t cy = unit.cellY + targetY - sumY;
        if (isInsideMargin(cx, cy) && canPlaceUnitAt(cx, cy, owner, desc)) {
            placeOrderMarker(markerVariant, centrePixel(cx), centrePixel(cy));
            x = cx;
            y = cy;
            unit.placeOnGrid();
            return;
        }
    } else if (mode == 1) {
        // Only every other cell in both directions stays usable.
        for (int32_t r = 0; r < SLOTS; ++r)
            for (int32_t c = 0; c < SLOTS; ++c)
                if ((r & 1) != 0 || (c & 1) != 0)
                    slots[r][c] = static_cast<uint8_t>((slots[r][c] & MARKED) | FILL_FULL);
    }

    const uint8_t weight = wholeSlots || desc->hasFlag(UDF_MOVING) ? FILL_FULL : SOLDIER_WEIGHT;
    // Whether slot (c, r) can take the member; the slot stands for the cell (targetX - 15 + c, ...).
    const auto fits = [&](int32_t c, int32_t r) {
        return (slots[r][c] & FILL_MASK) + weight <= FILL_FULL &&
               canPlaceUnitAt(targetX - CENTRE + c, targetY - CENTRE + r, owner, desc);
    };
    int32_t foundC = -1;
    int32_t foundR = -1;
    for (int32_t k = 0; k < RINGS && foundC < 0; ++k) {
        const int32_t lo = CENTRE - k;
        const int32_t hi = CENTRE + k;
        const int32_t n = 2 * k + 1;
        // Row lo forward, column lo forward, row hi backward, column hi backward.
        for (int32_t c = lo; c <= lo + n && foundC < 0; ++c)
            if (fits(c, lo))
                foundC = c, foundR = lo;
        for (int32_t r = lo; r <= lo + n - 1 && foundC < 0; ++r)
            if (fits(lo, r))
                foundC = lo, foundR = r;
        for (int32_t c = hi; c >= hi - n && foundC < 0; --c)
            if (fits(c, hi))
                foundC = c, foundR = hi;
        for (int32_t r = hi; r >= hi - n && foundC < 0; --r)
            if (fits(hi, r))
                foundC = hi, foundR = r;
    }

    if (foundC < 0) {
        x = targetX;
        y = targetY;
        placeOrderMarker(markerVariant, centrePixel(x), centrePixel(y));
        unit.placeOnGrid();
        return;
    }
    uint8_t& slot = slots[foundR][foundC];
    slot = static_cast<uint8_t>(slot + weight);
    x = targetX - CENTRE + foundC;
    y = targetY - CENTRE + foundR;
    // One marker per slot, however many members share it.
    if ((slot & MARKED) == 0) {
        slot |= MARKED;
        placeOrderMarker(markerVariant, centrePixel(x), centrePixel(y));
    }
    unit.placeOnGrid();
}
