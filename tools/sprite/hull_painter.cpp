/*
 * Paints a hull built of boxes into one or more pictures of the same size, in the isometric view.
 * paintHull recolours each part for the look, lays it along the map axes and rasterises its three
 * visible faces into one buffer, where the nearest surface wins each pixel. Only then are the
 * pixels dealt out to the layers by height, so a high part also hides a lower one that belongs to
 * another picture. scorchHull comes after it, because it marks only pixels that are already
 * painted.
 */
#include "tools/sprite/hull_painter.h"

#include "tools/sprite/vehicle_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double SIDE_X_SHADE = 0.82; // the face toward increasing map x
constexpr double SIDE_Y_SHADE = 0.64; // the face toward increasing map y, turned furthest from the light
// A damaged body's colours are a share of the way to soot.
constexpr double DAMAGED_SOOT_SHARE = 0.35;

// Moves each channel by `share` of the way to `other`: 100 toward 20 at 0.35 gives 72. std::lround
// returns long, so the clamp's bounds must be long as well.
uint32_t mixed(uint32_t rgb, uint32_t other, double share) {
    const auto channel = [&](int shift) {
        const double a = static_cast<double>((rgb >> shift) & 0xFFu);
        const double b = static_cast<double>((other >> shift) & 0xFFu);
        return static_cast<uint32_t>(std::clamp(std::lround(a + (b - a) * share), 0L, 255L)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

uint32_t shaded(uint32_t rgb, double factor) {
    const auto channel = [&](int shift) {
        const double value = static_cast<double>((rgb >> shift) & 0xFFu) * factor;
        return static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// A wreck's colour: one of three burnt greys by the colour's brightness.
uint32_t burnt(uint32_t rgb) {
    // The sum runs from 0 to 765 and is taken before the sides are shaded. 0x4E5A52 sums to 250
    // and gets the middle grey.
    const uint32_t sum = ((rgb >> 16) & 0xFFu) + ((rgb >> 8) & 0xFFu) + (rgb & 0xFFu);
    if (sum < 160)
        return VEHICLE_WRECK_DARK_RGB;
    if (sum < 300)
        return VEHICLE_WRECK_RGB;
    return VEHICLE_WRECK_LIGHT_RGB;
}

// The part's colour in the look, or false when the look has lost the part.
bool lookColour(const HullPart& part, HullLook look, uint32_t rgb, uint32_t& out) {
    switch (look) {
    case HullLook::INTACT:
        out = rgb;
        return true;
    case HullLook::DAMAGED:
        out = part.role == HullRole::GLASS ? HULL_BROKEN_GLASS_RGB : mixed(rgb, HULL_SOOT_RGB, DAMAGED_SOOT_SHARE);
        return true;
    case HullLook::WRECK:
        // `out` stays unwritten for a lost part, so the caller has to skip the part on false.
        if (part.role == HullRole::FRAGILE || part.role == HullRole::GLASS)
            return false;
        out = burnt(rgb);
        return true;
    }
    return false;
}

struct Surface {
    // Lower than any real nearness, so the first surface offered to a pixel is kept.
    double nearness = -std::numeric_limits<double>::infinity();
    double up = 0.0;
    uint32_t rgb = 0;
    // Needed because 0 is also a valid colour, black, and can't mark an empty pixel.
    bool drawn = false;
};

struct MapBox {
    double x0, x1, y0, y1;
    double bottom, top;
};

MapBox mapBoxOf(const HullPart& part, int32_t d) {
    const IsoVec f = isoAlong(d);
    // The bounds start inside out, so the first corner sets all four.
    MapBox box{1e9, -1e9, 1e9, -1e9, static_cast<double>(part.heights.bottom), static_cast<double>(part.heights.top)};
    for (double a : {part.along.from, part.along.to})
        for (double c : {part.across.from, part.across.to}) {
            // With f = (0, 1), a part 48 long and 13 wide each way spans -13..13 in x and -48..48
            // in y. For an f between the axes the result is the box around the turned part, larger
            // than the part itself.
            const double mx = a * f.x - c * f.y;
            const double my = a * f.y + c * f.x;
            box.x0 = std::min(box.x0, mx);
            box.x1 = std::max(box.x1, mx);
            box.y0 = std::min(box.y0, my);
            box.y1 = std::max(box.y1, my);
        }
    return box;
}

// Keeps the nearer of the surface found and the one the pixel holds.
void offer(Surface& pixel, double mx, double my, double up, uint32_t rgb) {
    // Points on one line of sight differ by equal steps in mx, my and up, which leave the screen
    // position unchanged, so this sum grows toward the viewer. On a tie the surface offered first
    // stays.
    const double nearness = mx + my + up;
    if (nearness > pixel.nearness) {
        pixel = {nearness, up, rgb, true};
    }
}

// The three faces the viewer sees of a box: its roof and its sides toward increasing x and y.
void rasterise(std::vector<Surface>& buffer, const SpritePicture& picture, IsoHot hot, const MapBox& b,
               uint32_t side, uint32_t roof) {
    // Screen x is mx - my and screen y is (mx + my) / 2 - up, so the extremes come from opposite
    // corners of the box. The extra pixel on each side leaves room for rounding; the tests below
    // decide what is covered.
    const double left = b.x0 - b.y1 - 1;
    const double right = b.x1 - b.y0 + 1;
    const double topRow = (b.x0 + b.y0) / 2 - b.top - 1;
    const double bottomRow = (b.x1 + b.y1) / 2 - b.bottom + 1;
    const uint32_t sideX = shaded(side, SIDE_X_SHADE);
    const uint32_t sideY = shaded(side, SIDE_Y_SHADE);
    // Coordinates left of or above the hot point are negative, where a bare cast would round
    // toward zero, hence floor and ceil first.
    for (auto y = static_cast<int32_t>(std::floor(topRow)); y <= static_cast<int32_t>(std::ceil(bottomRow)); ++y) {
        const int32_t py = y + hot.y;
        if (py < 0 || py >= picture.height)
            continue;
        for (auto x = static_cast<int32_t>(std::floor(left)); x <= static_cast<int32_t>(std::ceil(right)); ++x) {
            const int32_t px = x + hot.x;
            if (px < 0 || px >= picture.width)
                continue;
            // The faces are sampled at the pixel's centre.
            const double sx = x + 0.5;
            const double sy = y + 0.5;
            Surface& pixel = buffer[static_cast<size_t>(py) * picture.width + px];
            // The roof: mx - my = sx, (mx + my) / 2 - top = sy.
            const double rx = sx / 2 + sy + b.top;
            const double ry = sy + b.top - sx / 2;
            if (rx >= b.x0 && rx <= b.x1 && ry >= b.y0 && ry <= b.y1)
                offer(pixel, rx, ry, b.top, roof);
            // The side at x = x1.
            const double xy = b.x1 - sx;
            // With x1 = 10, sx = 4.5 and sy = 2.5, xy is 5.5 and xup is 7.75 - 2.5 = 5.25.
            const double xup = (b.x1 + xy) / 2 - sy;
            if (xy >= b.y0 && xy <= b.y1 && xup >= b.bottom && xup <= b.top)
                offer(pixel, b.x1, xy, xup, sideX);
            // The side at y = y1.
            const double yx = sx + b.y1;
            const double yup = (yx + b.y1) / 2 - sy;
            if (yx >= b.x0 && yx <= b.x1 && yup >= b.bottom && yup <= b.top)
                offer(pixel, yx, b.y1, yup, sideY);
        }
    }
}

bool inside(const SpritePicture& picture, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height;
}
} // namespace

HullPart hullBox(HullSpan along, HullSpan across, HullHeights heights, uint32_t side, uint32_t roof, HullRole role) {
    return {along, across, heights, side, roof, role};
}

void paintHull(const std::vector<HullLayer>& layers, IsoHot hot, int32_t d, const std::vector<HullPart>& parts,
               HullLook look) {
    if (layers.empty())
        return;
    // The first picture sets the size for all layers; the others are written at the same
    // coordinates.
    const SpritePicture& picture = *layers.front().picture;
    std::vector<Surface> buffer(static_cast<size_t>(picture.width) * picture.height);
    for (const HullPart& part : parts) {
        uint32_t side = 0;
        uint32_t roof = 0;
        if (!lookColour(part, look, part.side, side) || !lookColour(part, look, part.roof, roof))
            continue;
        rasterise(buffer, picture, hot, mapBoxOf(part, d), side, roof);
    }
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const Surface& s = buffer[static_cast<size_t>(y) * picture.width + x];
            if (!s.drawn)
                continue;
            // The ranges are half open: with layers 0..14 and 14..1000, a surface at height 14
            // goes to the second alone. One outside all ranges is dropped.
            for (const HullLayer& layer : layers)
                if (s.up >= layer.heights.from && s.up < layer.heights.to)
                    layer.picture->at(x, y) = s.rgb;
        }
}

void scorchHull(SpritePicture& picture, IsoHot hot, int32_t d, const std::vector<HullScorch>& scorches) {
    for (const HullScorch& mark : scorches) {
        // The mark is placed on the screen without a depth test and colours whatever surface was
        // painted there.
        const IsoVec centre = isoScreenAt(d, mark.along, mark.across, mark.up);
        const auto reach = static_cast<int32_t>(std::ceil(mark.radius));
        for (int32_t dy = -reach; dy <= reach; ++dy)
            for (int32_t dx = -reach; dx <= reach; ++dx) {
                const auto x = static_cast<int32_t>(std::lround(centre.x)) + dx + hot.x;
                const auto y = static_cast<int32_t>(std::lround(centre.y)) + dy + hot.y;
                // The bounds test has to come first, as it keeps transparentAt from being asked
                // about a pixel off the picture.
                if (!inside(picture, x, y) || picture.transparentAt(x, y, SPRITE_KEY_RGB))
                    continue;
                // A flattened patch: black in the middle, sooty toward its rim in a broken pattern.
                const double r = std::sqrt(dx * dx + (dy * 1.4) * (dy * 1.4)) / mark.radius;
                // For radius 7, dx = 4 in the middle row gives 0.57 and is black, while dx = 5
                // gives 0.71 and falls in the chequered rim. Upward, dy = 4 already counts as 5.6
                // and gives 0.8.
                if (r <= 0.6)
                    picture.at(x, y) = HULL_SCORCH_RGB;
                else if (r <= 1.0 && (dx + dy) % 2 == 0)
                    picture.at(x, y) = HULL_SOOT_RGB;
            }
    }
}
