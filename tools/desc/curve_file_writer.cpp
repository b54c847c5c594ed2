#include "tools/desc/curve_file_writer.h"

#include "engine/bytes/byte_writer.h"
#include "game/units/route.h"

#include <algorithm>
#include <fstream>

namespace {
constexpr int16_t CELL_CENTRE = 15 * 256;
constexpr int32_t HALF_CELL = 16 * 256;
constexpr int32_t STOP_GROUP = 8;

// count even points from (x, y) to the centre, the centre last.
std::vector<CurvePoint> towardCentre(int32_t x, int32_t y, int32_t count) {
    std::vector<CurvePoint> points;
    for (int32_t k = 1; k <= count; ++k)
        points.push_back({static_cast<int16_t>(x + (CELL_CENTRE - x) * k / count),
                          static_cast<int16_t>(y + (CELL_CENTRE - y) * k / count), 0});
    return points;
}
} // namespace

std::vector<uint8_t> encodeCurveFile(const CurveSet& curves) {
    ByteWriter out;
    for (const std::vector<CurvePoint>& curve : curves) {
        const size_t count = std::min<size_t>(curve.size(), 255);
        out.writeU8(static_cast<uint8_t>(count));
        for (size_t i = 0; i < count; ++i) {
            out.writeU16(static_cast<uint16_t>(curve[i].x));
            out.writeU16(static_cast<uint16_t>(curve[i].y));
            out.writeU16(static_cast<uint16_t>(curve[i].spare));
        }
    }
    return out.take();
}

CurveSet straightCurves() {
    CurveSet curves;
    for (int32_t group = 0; group < CURVE_GROUPS; ++group) {
        for (int32_t curve = 0; curve < CURVES_PER_GROUP; ++curve) {
            const bool stop = group == STOP_GROUP;
            const int32_t d = stop ? curve : group;
            // A stop after no step (curve 8) starts at the centre already.
            const int32_t dx = d < DIRECTION_COUNT ? DIRECTION_DX[d] : 0;
            const int32_t dy = d < DIRECTION_COUNT ? DIRECTION_DY[d] : 0;
            const int32_t from = stop ? HALF_CELL / 2 : HALF_CELL;
            curves[group * CURVES_PER_GROUP + curve] =
                towardCentre(CELL_CENTRE - dx * from, CELL_CENTRE - dy * from, stop ? 2 : 4);
        }
    }
    return curves;
}

bool writeCurveFile(const std::string& path, const CurveSet& curves) {
    const std::vector<uint8_t> bytes = encodeCurveFile(curves);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
