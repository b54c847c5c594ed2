#include "game/world/map/map_walks.h"

#include "game/world/map/map_grid.h"

namespace {
// A diamond is 64 by 32 screen pixels; along a row the next cell lies one diamond to the right.
constexpr int64_t DIAMOND_HALF_WIDTH = 32;
constexpr int64_t DIAMOND_HALF_HEIGHT = 16;
// The screen point turned by 45 degrees: 32 units a cell.
constexpr int64_t PLANE_CELL = 32;
constexpr int64_t PLANE_CELL_SHIFT = 5;
constexpr int64_t PLANE_FRACTION_MASK = PLANE_CELL - 1;
constexpr int64_t DIAMOND_REACH = 31; // how far past the rectangle a row may still start a diamond

// A cell of a walk with its diamond corner. Positions are 64-bit so that no rectangle overflows them.
struct WalkCell {
    int64_t x;
    int64_t y;
    int64_t screenX() const { return (x - y) * DIAMOND_HALF_WIDTH; }
    int64_t screenY() const { return (x + y) * DIAMOND_HALF_HEIGHT; }
};

// The screen point turned into the rotated plane: its cell and the fractions inside it.
struct PlanePoint {
    int64_t x, y;   // cell
    int64_t fu, fv; // 0..31
};

PlanePoint planePoint(int32_t sx, int32_t sy) {
    const int64_t half = sx >> 1; // arithmetic: rounds toward minus infinity
    const int64_t u = int64_t{sy} + half;
    const int64_t v = int64_t{sy} - half;
    return {u >> PLANE_CELL_SHIFT, v >> PLANE_CELL_SHIFT, u & PLANE_FRACTION_MASK, v & PLANE_FRACTION_MASK};
}

// Hands a cell to the visitor unless it is clipped away; false when the visitor ended the walk.
bool visitCell(const WalkCell& cell, bool clip, CellVisitor visit, void* context) {
    const bool inside = cell.x >= 0 && cell.y >= 0 && cell.x < mapInfo.width && cell.y < mapInfo.height;
    if (clip && !inside)
        return true;
    return visit(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y),
                 static_cast<int32_t>(cell.screenX()), static_cast<int32_t>(cell.screenY()), context);
}

void walkForward(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, bool clip, CellVisitor visit,
                 void* context) {
    const PlanePoint start = planePoint(sx0, sy0);
    WalkCell row{start.x, start.y};
    bool stepX;
    if (start.fu + start.fv >= PLANE_CELL) {
        stepX = start.fu >= start.fv;
    } else if (start.fu < start.fv) {
        --row.x;
        stepX = true;
    } else {
        --row.y;
        stepX = false;
    }
    const int64_t rowEnd = int64_t{sx1} + DIAMOND_REACH;
    while (row.screenY() <= sy1) {
        for (WalkCell cell = row; cell.screenX() <= rowEnd; ++cell.x, --cell.y) {
            if (!visitCell(cell, clip, visit, context))
                return;
        }
        // The next row starts half a diamond lower, alternately half a diamond right and left.
        if (stepX)
            ++row.x;
        else
            ++row.y;
        stepX = !stepX;
    }
}
} // namespace

void forEachCellInRect(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, CellVisitor visit, void* context) {
    walkForward(sx0, sy0, sx1, sy1, true, visit, context);
}

void forEachCellInRectUnclipped(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, CellVisitor visit,
                                void* context) {
    walkForward(sx0, sy0, sx1, sy1, false, visit, context);
}

void forEachCellInRectBackward(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, CellVisitor visit,
                               void* context) {
    const PlanePoint start = planePoint(sx1, sy1);
    WalkCell row{start.x, start.y};
    bool stepY;
    if (start.fu + start.fv < PLANE_CELL) {
        stepY = start.fu >= start.fv;
    } else if (start.fu < start.fv) {
        ++row.y;
        stepY = true;
    } else {
        ++row.x;
        stepY = false;
    }
    const int64_t rowEnd = int64_t{sx0} - DIAMOND_REACH;
    const int64_t walkEnd = int64_t{sy0} - DIAMOND_REACH;
    while (row.screenY() >= walkEnd) {
        for (WalkCell cell = row; cell.screenX() >= rowEnd; --cell.x, ++cell.y) {
            if (!visitCell(cell, true, visit, context))
                return;
        }
        if (stepY)
            --row.y;
        else
            --row.x;
        stepY = !stepY;
    }
}
