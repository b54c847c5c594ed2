// The fog grid: a fog level for every 16 x 8 block of the view and a margin around it, taken from the
// cells at every fourth column and second row and filled in between by means; only levels that changed
// are handed to the back-end, so only their blocks are presented again.
#include "draw/screen_desc.h"
#include "game/view/map_view/map_view_local.h"
#include "game/view/screen/screen.h"
#include "game/world/map/map_grid.h"

#include <cstring>

namespace {
using Grid = uint8_t[FOG_GRID_ROWS][FOG_GRID_COLUMNS];

bool inGrid(int32_t c, int32_t r) {
    return c >= 0 && c < FOG_GRID_COLUMNS && r >= 0 && r < FOG_GRID_ROWS;
}

uint8_t at(const Grid& grid, int32_t c, int32_t r) {
    return inGrid(c, r) ? grid[r][c] : FOG_SEEN;
}

void put(Grid& grid, int32_t c, int32_t r, uint8_t value) {
    if (inGrid(c, r))
        grid[r][c] = value;
}

uint8_t cellLevel(int32_t x, int32_t y, FogCellTest seen, void* context) {
    if (!isInsideMargin(x, y) || !seen(x, y, context))
        return FOG_UNSEEN;
    const int32_t neighbours[4][2] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
    for (const auto& n : neighbours)
        if (!isInsideMargin(n[0], n[1]) || !seen(n[0], n[1], context))
            return FOG_EDGE;
    return FOG_SEEN;
}
} // namespace

void MapView::updateFogGrid(FogCellTest seen, void* context) {
    Grid& grid = g_mapView.fog;
    std::memset(grid, FOG_SEEN, sizeof grid);
    const int32_t X = g_mapView.cameraX;
    const int32_t Y = g_mapView.cameraY;
    const int32_t W = g_mapView.viewWidth / 16;
    const int32_t H = g_mapView.viewHeight / 8;

    // Cell points: every fourth column of every second row lies on a cell's centre.
    const int32_t rowBase = (Y >> 3) - 3;
    const int32_t a = rowBase & 1;
    const int32_t p = ((((rowBase >> 1) ^ a) * -2) + 1 - (X >> 4)) & 3;
    const int32_t h = ((p - 3) * 16 + X) >> 1;
    int32_t rowX = (8 * a - 24 + h + Y) >> 5;
    int32_t rowY = (8 * a - 24 - h + Y) >> 5;
    int32_t firstColumn = p + 5;
    int32_t phase = p;
    for (int32_t r = a + 5; r <= H + 11; r += 2) {
        int32_t x = rowX;
        int32_t y = rowY;
        for (int32_t c = firstColumn; c <= W + 11; c += 4) {
            put(grid, c, r, cellLevel(x, y, seen, context));
            ++x;
            --y;
        }
        if (phase < 2) {
            ++rowX;
            firstColumn += 2;
        } else {
            ++rowY;
            firstColumn -= 2;
        }
        phase ^= 2;
    }

    // The points between four cell points: the mean of the points two rows and two columns away.
    int32_t column = p < 2 ? p + 9 : p + 5;
    int32_t step = p < 2 ? -2 : 2;
    for (int32_t r = a + 7; r < H + 10; r += 2) {
        for (int32_t c = column; c < W + 10; c += 4) {
            const int32_t sum =
                at(grid, c, r - 2) + at(grid, c, r + 2) + at(grid, c - 2, r) + at(grid, c + 2, r);
            put(grid, c, r, static_cast<uint8_t>(sum >> 2));
        }
        column += step;
        step = -step;
    }

    // Rows of points: the odd columns between them.
    for (int32_t r = (Y & 8) != 0 ? 9 : 8; r <= H + 8; r += 2)
        for (int32_t c = (((X >> 4) - 1) & 1) + 8; c <= W + 8; c += 2)
            put(grid, c, r, static_cast<uint8_t>((at(grid, c - 1, r) + at(grid, c + 1, r)) >> 1));
    // The rows between them.
    for (int32_t r = (((Y >> 3) - 1) & 1) + 8; r <= H + 8; r += 2)
        for (int32_t c = 8; c <= W + 8; ++c)
            put(grid, c, r, static_cast<uint8_t>((at(grid, c, r - 1) + at(grid, c, r + 1)) >> 1));

    ScreenDesc* desc = Screen::desc();
    if (desc == nullptr)
        return;
    BlockGrid& blocks = Screen::screenGrid();
    for (int32_t r = 0; r <= H + 8 && r < FOG_GRID_ROWS; ++r) {
        for (int32_t c = 0; c <= W + 8 && c < FOG_GRID_COLUMNS; ++c) {
            if (desc->lightMap[r][c] == grid[r][c])
                continue;
            desc->lightMap[r][c] = grid[r][c];
            const int32_t x = 16 * c + FOG_GRID_LEFT;
            const int32_t y = 8 * r + FOG_GRID_TOP;
            blocks.markRect(SCREEN_RESTORE | SCREEN_PRESENT, x, y, x + 31, y + 15);
        }
    }
}

const uint8_t* MapView::fogGrid() {
    return &g_mapView.fog[0][0];
}
