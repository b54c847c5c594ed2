#include "tools/desc/circle_file_writer.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <utility>

namespace {
using Cell = std::pair<int32_t, int32_t>;

// Enough samples per quarter turn that no cell of the ring is stepped over.
constexpr int32_t SAMPLES_PER_RADIUS = 64;

// The cells nearest the quarter circle of radius r from (r, 0) to (0, r), in that order: both
// coordinates move one way only, so each cell comes once, in one run.
std::vector<Cell> quarterRing(int32_t r) {
    std::vector<Cell> cells;
    const int32_t samples = SAMPLES_PER_RADIUS * r;
    for (int32_t i = 0; i <= samples; ++i) {
        const double angle = std::numbers::pi / 2 * i / samples;
        const Cell cell{static_cast<int32_t>(std::lround(r * std::cos(angle))),
                        static_cast<int32_t>(std::lround(r * std::sin(angle)))};
        if (cells.empty() || cells.back() != cell)
            cells.push_back(cell);
    }
    // The ends lie exactly on the axes whatever the rounding of cos and sin there.
    cells.front() = {r, 0};
    cells.back() = {0, r};
    return cells;
}

// The direction of a cell in 1/256 turn; the cells just short of a full turn keep 255, so that the
// circle stays sorted by direction.
uint8_t directionOf(int32_t dx, int32_t dy) {
    double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    const long direction = std::lround(angle * 256 / (2 * std::numbers::pi));
    return static_cast<uint8_t>(std::min(direction, 255L));
}

std::vector<VisPoint> ring(int32_t r) {
    const std::vector<Cell> quarter = quarterRing(r);
    std::vector<Cell> cells;
    // By angle: the first quarter as traced, the others its mirror images, each axis cell once.
    for (const Cell& c : quarter)
        cells.push_back(c);
    for (size_t i = quarter.size() - 1; i-- > 0;)
        cells.push_back({-quarter[i].first, quarter[i].second});
    for (size_t i = 1; i < quarter.size(); ++i)
        cells.push_back({-quarter[i].first, -quarter[i].second});
    for (size_t i = quarter.size() - 1; i-- > 1;)
        cells.push_back({quarter[i].first, -quarter[i].second});
    std::vector<VisPoint> points;
    points.reserve(cells.size());
    for (const auto& [dx, dy] : cells)
        points.push_back({static_cast<int8_t>(dx), static_cast<int8_t>(dy), directionOf(dx, dy)});
    return points;
}
} // namespace

std::vector<uint8_t> encodeCircleFile(const VisCircleSet& circles) {
    ByteWriter out;
    for (int32_t r = 1; r < VIS_CIRCLE_RADII; ++r) {
        const std::vector<VisPoint>& circle = circles[static_cast<size_t>(r)];
        const size_t count = std::min<size_t>(circle.size(), 65535);
        out.writeU16(static_cast<uint16_t>(count));
        for (size_t i = 0; i < count; ++i) {
            out.writeU8(static_cast<uint8_t>(circle[i].dx));
            out.writeU8(static_cast<uint8_t>(circle[i].dy));
            out.writeU8(circle[i].direction);
        }
    }
    return out.take();
}

VisCircleSet realCircles() {
    // Traced once a process: every caller after the first gets a copy of the same circles.
    static const VisCircleSet circles = [] {
        VisCircleSet traced;
        for (int32_t r = 1; r < VIS_CIRCLE_RADII; ++r)
            traced[static_cast<size_t>(r)] = ring(r);
        return traced;
    }();
    return circles;
}

bool writeCircleFile(const std::string& path, const VisCircleSet& circles) {
    const std::vector<uint8_t> bytes = encodeCircleFile(circles);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
