/*
 * Draws vehicle parts and ground shadows into a sprite picture, and turns whole sets of frames
 * into encoded packs. Blocks and wheels are built from filled plan polygons. Blots instead test
 * each pixel by mapping it back onto the ground plan. Both place themselves by the hot point and
 * the direction, and later drawing covers earlier, so callers must draw from back to front.
 */
#include "tools/sprite/vehicle_drawing.h"

#include "tools/sprite/picture_shapes.h"

#include <cmath>

namespace {
constexpr size_t MAX_COLOURS = 64;
constexpr double SHADOW_DX = 5.0;
constexpr double SHADOW_DY = 3.0;
constexpr double TURN = 2.0 * 3.14159265358979323846;
// Shares of the blot's reach: the core, the mid band, and where the rim starts to break up.
constexpr double BLOT_CORE = 0.45;
constexpr double BLOT_MID = 0.75;
constexpr double BLOT_FRAY = 0.55;

// How far a screen offset lies out in the blot: below 1 inside its wobbling outline.
double blotReach(int32_t d, const IsoGroundBlot& blot, double sx, double sy) {
    // Undoes the projection sx = mx - my, sy = (mx + my) / 2, giving plan coordinates relative to
    // the hot point.
    const double mx = sy + sx / 2.0;
    const double my = sy - sx / 2.0;
    const IsoVec f = isoAlong(d);
    const double along = (mx * f.x + my * f.y - blot.a) / blot.halfLength;
    const double across = (-mx * f.y + my * f.x - blot.c) / blot.halfWidth;
    const double angle = std::atan2(across, along) + TURN * d / ISO_DIRECTIONS;
    // Whole multiples of the angle keep the outline closed where atan2 jumps from pi to -pi. The
    // edge stays within 0.69 and 1.01.
    const double edge = 0.85 + 0.1 * std::sin(5 * angle) + 0.06 * std::sin(13 * angle + 1.0);
    return std::sqrt(along * along + across * across) / edge;
}
} // namespace

void isoGroundBlot(SpritePicture& picture, IsoHot hot, int32_t d, const IsoGroundBlot& blot) {
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double reach = blotReach(d, blot, x - hot.x + 0.5 - blot.dx, y - hot.y + 0.5 - blot.dy);
            const double grain = pixelScatter(x, y);
            // The share skipped grows with reach: at 0.775 every grain below 0.5 goes. Past that
            // only rim pixels survive, so mid and rim mix just between 0.75 and 0.775.
            if (reach >= 1.0 || (reach > BLOT_FRAY && grain < (reach - BLOT_FRAY) / (1.0 - BLOT_FRAY)))
                continue;
            picture.at(x, y) =
                reach < BLOT_CORE ? blot.core : (reach < BLOT_MID || grain < 0.5 ? blot.mid : blot.rim);
        }
}

void isoBlock(SpritePicture& picture, IsoHot hot, int32_t d, double a, double c, double halfLength,
              double halfWidth, int32_t bottom, int32_t top, uint32_t side, uint32_t roof) {
    // One outline per pixel of height, lowest first, so each level covers the one below except for
    // its visible sides. With top at or below bottom only the roof is drawn.
    for (int32_t up = bottom; up < top; ++up)
        isoFillPolygon(picture, hot, isoBox(d, a, c, halfLength, halfWidth, up), side);
    isoFillPolygon(picture, hot, isoBox(d, a, c, halfLength, halfWidth, top), roof);
}

void isoWheel(SpritePicture& picture, IsoHot hot, int32_t d, double a, double c, double radius) {
    isoBlock(picture, hot, d, a, c, radius, 1.0, 0, static_cast<int32_t>(2 * radius), VEHICLE_TYRE_RGB,
             VEHICLE_TYRE_RGB);
}

bool isoPointsAway(int32_t d) {
    const IsoVec f = isoAlong(d);
    // Screen y grows with x + y, so a negative sum heads up the screen.
    return f.x + f.y < 0;
}

std::vector<IsoVec> isoShadowed(std::vector<IsoVec> corners) {
    for (IsoVec& v : corners)
        v = {v.x + SHADOW_DX, v.y + SHADOW_DY};
    return corners;
}

void isoWreckShadow(SpritePicture& picture, IsoHot hot, int32_t d, double halfLength, double halfWidth) {
    // The margin of 4 offsets the wobble, which averages 0.85: a half length of 20 gives 24 * 0.85
    // = 20.4.
    isoGroundBlot(picture, hot, d,
                  {.a = 0.0,
                   .c = 0.0,
                   .halfLength = halfLength + 4.0,
                   .halfWidth = halfWidth + 4.0,
                   .dx = SHADOW_DX,
                   .dy = SHADOW_DY,
                   .core = VEHICLE_SHADOW_MARK,
                   .mid = VEHICLE_SHADOW_MARK,
                   .rim = VEHICLE_SHADOW_MARK});
}

const DrawnVehiclePack& drawVehiclePack(MemoTable<int32_t, DrawnVehiclePack>& drawn, int32_t count,
                                        IsoHot hot, const std::function<ShadedFrame(int32_t)>& make) {
    // Only the count is the key, so a table must serve a single hot point and make function.
    return drawn.get(count, [&] {
        std::vector<ShadedFrame> frames;
        for (int32_t i = 0; i < count; ++i)
            frames.push_back(make(i));
        DrawnVehiclePack pack;
        pack.frames = encodeShadedFrames(frames, hot.x, hot.y, MAX_COLOURS, pack.palette);
        return pack;
    });
}
