// The dotted 2:1 ellipse: the pixels nearest to x² + 4y² = radius², a circle on the isometric
// ground, traced once around clockwise on the screen from its rightmost point and dotted by the
// length walked so far.
#include "draw/draw_local.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Steps of the walk through the first quarter, from (radius, 0) down to the bottom point.
enum QuarterStep : uint8_t { STEP_DOWN, STEP_LEFT, STEP_DIAGONAL };

// Length of a step in 1/65536 pixel: a diagonal step on the 2:1 ground is sqrt(1.5) long.
constexpr int64_t STRAIGHT_STEP = 65536;
constexpr int64_t DIAGONAL_STEP = 80265;

// Larger radii are far beyond any screen; the walk's tables would only grow.
constexpr int32_t LARGEST_RADIUS = 1 << 16;

// The quarter by the midpoint method, in two segments split where the slope is -1 (x = 4y): first
// a step down every time, then a step left every time. Terms are doubled to stay in integers.
void walkQuarter(int64_t radius, std::vector<uint8_t>& steps) {
    const int64_t r2 = radius * radius;
    int64_t x = radius;
    int64_t y = 0;
    while (x > 4 * y) {
        // Midpoint (x - 1/2, y + 1): outside the curve means the curve passes left of it.
        const int64_t outside = (2 * x - 1) * (2 * x - 1) + 16 * (y + 1) * (y + 1) - 4 * r2;
        ++y;
        if (outside > 0) {
            --x;
            steps.push_back(STEP_DIAGONAL);
        } else {
            steps.push_back(STEP_DOWN);
        }
    }
    while (x > 0) {
        // Midpoint (x - 1, y + 1/2): inside the curve means the curve passes below it.
        const int64_t inside = (x - 1) * (x - 1) + (2 * y + 1) * (2 * y + 1) - r2;
        --x;
        if (inside < 0) {
            ++y;
            steps.push_back(STEP_DIAGONAL);
        } else {
            steps.push_back(STEP_LEFT);
        }
    }
}

struct Move {
    int32_t dx;
    int32_t dy;
};

// A first-quarter step as it is taken in quarter q (0 to 3, clockwise on the screen). Quarters 1 and
// 3 run through the first quarter's steps backwards, mirrored.
Move quarterMove(uint8_t step, int q) {
    static constexpr Move MOVES[4][3] = {
        {{0, 1}, {-1, 0}, {-1, 1}},   // right point to bottom point
        {{0, -1}, {-1, 0}, {-1, -1}}, // bottom point to left point
        {{0, -1}, {1, 0}, {1, -1}},   // left point to top point
        {{0, 1}, {1, 0}, {1, 1}},     // top point to right point
    };
    return MOVES[q][step];
}

} // namespace

void drawEllipse(int32_t cx, int32_t cy, int32_t radius, Colour colour, int32_t spacing) {
    if (radius <= 0 || radius > LARGEST_RADIUS)
        return;
    // One thread draws; the table keeps its room from call to call.
    static std::vector<uint8_t> quarter;
    quarter.clear();
    walkQuarter(radius, quarter);

    // Each dot goes through the putPixel slot, which clips it.
    void (*const plot)(int32_t, int32_t, Colour) = screenDesc().draw.putPixel;
    if (plot == nullptr)
        return;
    int64_t x = int64_t{cx} + radius;
    int64_t y = cy;
    // Before every step the point reached is drawn once the walked length exceeds the spacing.
    int64_t walked = spacing;
    const size_t count = quarter.size();
    for (int q = 0; q < 4; ++q) {
        for (size_t i = 0; i < count; ++i) {
            const uint8_t step = (q & 1) == 0 ? quarter[i] : quarter[count - 1 - i];
            if (walked > spacing) {
                if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
                    plot(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
                walked -= spacing;
            }
            const Move move = quarterMove(step, q);
            x += move.dx;
            y += move.dy;
            walked += move.dx != 0 && move.dy != 0 ? DIAGONAL_STEP : STRAIGHT_STEP;
        }
    }
}
