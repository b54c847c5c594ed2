#include "tools/sprite/vehicle_drawing.h"

namespace {
constexpr size_t MAX_COLOURS = 64;
constexpr double SHADOW_DX = 5.0;
constexpr double SHADOW_DY = 3.0;
} // namespace

void isoBlock(SpritePicture& picture, IsoHot hot, int32_t d, double a, double c, double halfLength,
              double halfWidth, int32_t bottom, int32_t top, uint32_t side, uint32_t roof) {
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
    return f.x + f.y < 0;
}

std::vector<IsoVec> isoShadowed(std::vector<IsoVec> corners) {
    for (IsoVec& v : corners)
        v = {v.x + SHADOW_DX, v.y + SHADOW_DY};
    return corners;
}

const DrawnVehiclePack& drawVehiclePack(MemoTable<int32_t, DrawnVehiclePack>& drawn, int32_t count,
                                        IsoHot hot, const std::function<ShadedFrame(int32_t)>& make) {
    return drawn.get(count, [&] {
        std::vector<ShadedFrame> frames;
        for (int32_t i = 0; i < count; ++i)
            frames.push_back(make(i));
        DrawnVehiclePack pack;
        pack.frames = encodeShadedFrames(frames, hot.x, hot.y, MAX_COLOURS, pack.palette);
        return pack;
    });
}
