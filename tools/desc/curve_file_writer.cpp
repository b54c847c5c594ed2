#include "tools/desc/curve_file_writer.h"

#include "engine/bytes/byte_writer.h"
#include "game/units/route.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace {
constexpr int32_t CELL_CENTRE = 15 * 256;
constexpr int32_t CELL = 32 * 256;
constexpr int32_t QUARTER_CELL = 8 * 256;
constexpr int32_t STOP_GROUP = 8;

// count even points from (x0, y0), not included, to (x1, y1), included.
std::vector<CurvePoint> line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t count) {
    std::vector<CurvePoint> points;
    for (int32_t k = 1; k <= count; ++k)
        points.push_back({static_cast<int16_t>(x0 + (x1 - x0) * k / count),
                          static_cast<int16_t>(y0 + (y1 - y0) * k / count), 0});
    return points;
}

int32_t stepX(int32_t direction) {
    return direction < DIRECTION_COUNT ? DIRECTION_DX[direction] : 0;
}
int32_t stepY(int32_t direction) {
    return direction < DIRECTION_COUNT ? DIRECTION_DY[direction] : 0;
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
            std::vector<CurvePoint>& points = curves[group * CURVES_PER_GROUP + curve];
            if (group == STOP_GROUP) {
                // From where the step before ended (the centre, after no step) on to the centre.
                const int32_t x0 = CELL_CENTRE - QUARTER_CELL * stepX(curve);
                const int32_t y0 = CELL_CENTRE - QUARTER_CELL * stepY(curve);
                points = line(x0, y0, CELL_CENTRE, CELL_CENTRE, 2);
                continue;
            }
            // From where the step before ended, seen from the cell just entered, to a quarter cell short
            // of its centre, on the line the vehicle came in.
            const int32_t x0 = CELL_CENTRE - QUARTER_CELL * stepX(curve) - CELL * stepX(group);
            const int32_t y0 = CELL_CENTRE - QUARTER_CELL * stepY(curve) - CELL * stepY(group);
            points = line(x0, y0, CELL_CENTRE - QUARTER_CELL * stepX(group),
                          CELL_CENTRE - QUARTER_CELL * stepY(group), 4);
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
