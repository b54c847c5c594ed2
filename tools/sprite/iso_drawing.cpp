/*
 * Projects plan offsets onto the isometric screen and paints polygons and lines from them.
 * isoScreenAt turns an along/across pair by the unit vector from isoAlong and projects it; isoBox
 * does this for four corners, in an order that suits isoFillPolygon. Offsets stay relative to the
 * hot point until a pixel is written; there the hot point is added and the result clipped, so
 * shapes may overhang the picture.
 */
#include "tools/sprite/iso_drawing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double TURN = 2.0 * 3.14159265358979323846;
} // namespace

IsoVec isoAlong(int32_t d) {
    const double angle = TURN * (d % ISO_DIRECTIONS) / ISO_DIRECTIONS;
    return {std::cos(angle), std::sin(angle)};
}

// In direction 0, a = 10 gives the map offset (10, 0) and the screen offset (10, 5); c = 10
// instead gives (0, 10) and (-10, 5). Raising subtracts from y because rows count downward.
IsoVec isoScreenAt(int32_t d, double a, double c, double up) {
    const IsoVec f = isoAlong(d);
    const double mx = a * f.x - c * f.y;
    const double my = a * f.y + c * f.x;
    return {mx - my, (mx + my) / 2.0 - up};
}

UnitPoint isoRounded(IsoVec v) {
    return {static_cast<int32_t>(std::lround(v.x)), static_cast<int32_t>(std::lround(v.y))};
}

std::vector<IsoVec> isoBox(int32_t d, double a, double c, double halfLength, double halfWidth, double up) {
    return {
        isoScreenAt(d, a + halfLength, c - halfWidth, up), isoScreenAt(d, a + halfLength, c + halfWidth, up),
        isoScreenAt(d, a - halfLength, c + halfWidth, up), isoScreenAt(d, a - halfLength, c - halfWidth, up)};
}

void isoFillPolygon(SpritePicture& picture, IsoHot hot, const std::vector<IsoVec>& corners, uint32_t rgb) {
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
    for (const IsoVec& v : corners) {
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    for (auto y = static_cast<int32_t>(std::floor(top)); y <= static_cast<int32_t>(std::ceil(bottom)); ++y) {
        for (auto x = static_cast<int32_t>(std::floor(left)); x <= static_cast<int32_t>(std::ceil(right));
             ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // A pixel is filled when its centre lies on the same side of every edge, so the
            // corners may run either way round but must follow one another. A centre exactly on an
            // edge's line rules nothing out.
            bool inside = true;
            int sign = 0;
            for (size_t i = 0; i < corners.size() && inside; ++i) {
                const IsoVec& a = corners[i];
                const IsoVec& b = corners[(i + 1) % corners.size()];
                const double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
                const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
                if (s != 0 && sign != 0 && s != sign)
                    inside = false;
                if (s != 0)
                    sign = s;
            }
            const int32_t cx = x + hot.x;
            const int32_t cy = y + hot.y;
            if (inside && cx >= 0 && cy >= 0 && cx < picture.width && cy < picture.height)
                picture.at(cx, cy) = rgb;
        }
    }
}

void isoDrawLine(SpritePicture& picture, IsoHot hot, IsoVec from, IsoVec to, uint32_t rgb) {
    // Two samples per pixel of the longer axis leave no gaps, and the added 1 keeps a zero-length
    // line from dividing by zero.
    const double steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) * 2.0 + 1.0;
    for (int32_t i = 0; i <= static_cast<int32_t>(steps); ++i) {
        const double t = i / steps;
        const auto x = static_cast<int32_t>(std::floor(from.x + (to.x - from.x) * t)) + hot.x;
        const auto y = static_cast<int32_t>(std::floor(from.y + (to.y - from.y) * t)) + hot.y;
        for (int32_t dy = 0; dy < 2; ++dy)
            if (x >= 0 && y + dy >= 0 && x < picture.width && y + dy < picture.height)
                picture.at(x, y + dy) = rgb;
    }
}
