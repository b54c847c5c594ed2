#pragma once
// Walks over the map cells whose diamonds cover a screen rectangle (map plane pixels, corners
// inclusive). Cell (x, y) has its diamond's top-left screen corner at ((x - y) * 32, (x + y) * 16); the
// visitor gets that corner with the cell.
#include <cstdint>

// Visits one cell; false ends the walk at once.
using CellVisitor = bool (*)(int32_t x, int32_t y, int32_t screenX, int32_t screenY, void* context);

// From the top-left to the bottom-right: rows downward, each row left to right; cells outside the
// map are skipped.
void forEachCellInRect(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, CellVisitor visit, void* context);
// The same walk without skipping cells outside the map (for callers that draw the border themselves).
void forEachCellInRectUnclipped(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, CellVisitor visit,
                                void* context);
// The cells of forEachCellInRect from the bottom-right back to the top-left: rows upward, each row
// right to left; cells outside the map are skipped.
void forEachCellInRectBackward(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, CellVisitor visit,
                               void* context);
