// The movement curves file: read whole into 81 curves, refused when missing or cut short.
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "game/units/movement_curves.h"
#include "game/units/route.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/desc/curve_file_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Holds the curve set a test encodes, writes and loads back, starting from the straight set.
// Loaded curves and mounts outlive the test object, so the destructor drops both.
class MovementCurvesTest : public FileTest {
  protected:
    MovementCurvesTest() { curves_ = straightCurves(); }
    ~MovementCurvesTest() override {
        freeCurves();
        unmountAll();
    }
    // Writes the file (its first `keep` bytes when asked) and mounts the test's folder as the data.
    void writeCurves(size_t keep = SIZE_MAX) {
        Bytes bytes = encodeCurveFile(curves_);
        // The default SIZE_MAX keeps the whole file; the minimum stops resize from growing it with
        // zero bytes.
        bytes.resize(std::min(keep, bytes.size()));
        writeFile(CURVE_FILE, bytes);
        mount();
    }
    void mount() const { ASSERT_NE(mountDirectory(path("").c_str(), ""), 0u); }
    bool logged(const std::string& text) const {
        return std::any_of(log_.lines().begin(), log_.lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    CurveSet curves_;
};

TEST_F(MovementCurvesTest, EveryCurveIsReadInGroupMajorOrder) {
    curves_[0 * 9 + 5] = {{1, 2, 3}};
    curves_[8 * 9 + 0] = {};
    // Index 71, the last curve of group 7, right before the empty first curve of group 8 at 72, so
    // a slip in counting shows up. Negative coordinates and a nonzero spare check the sign and the
    // order of the fields.
    curves_[7 * 9 + 8] = {{-256, 3840, 0}, {100, -100, 7}, {3840, 3840, 0}};
    writeCurves();
    ASSERT_TRUE(loadCurves());
    for (int32_t group = 0; group < CURVE_GROUPS; ++group) {
        for (int32_t curve = 0; curve < CURVES_PER_GROUP; ++curve) {
            const std::vector<CurvePoint>& expected = curves_[group * 9 + curve];
            const MovementCurve& read = movementCurve(group, curve);
            ASSERT_EQ(read.count, expected.size()) << group << ":" << curve;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(read.points[i].x, expected[i].x);
                EXPECT_EQ(read.points[i].y, expected[i].y);
                EXPECT_EQ(read.points[i].spare, expected[i].spare);
            }
        }
    }
    EXPECT_EQ(movementCurve(8, 0).points, nullptr);
    // Each curve's points are a block of their own, named by curve and group.
    EXPECT_EQ(std::string(KZ_mem_tag(movementCurve(7, 8).points), 9), "curve 8:7");
}

TEST_F(MovementCurvesTest, AMissingFileFailsQuietly) {
    mount();
    EXPECT_FALSE(loadCurves());
    EXPECT_FALSE(logged(CURVE_FILE));
}

TEST_F(MovementCurvesTest, AFileCutInsideItsRecordsFailsAndKeepsNoCurve) {
    const size_t whole = encodeCurveFile(curves_).size();
    // From nothing at all to one byte short. Even then curve 0 of group 0 must come back empty, so
    // a failed load has to give up the curves it had already read.
    for (size_t keep : {size_t{0}, size_t{1}, whole / 2, whole - 1}) {
        writeCurves(keep);
        EXPECT_FALSE(loadCurves()) << keep;
        EXPECT_TRUE(logged("Damaged file curvenew")) << keep;
        EXPECT_EQ(movementCurve(0, 0).count, 0) << keep;
        EXPECT_EQ(movementCurve(0, 0).points, nullptr) << keep;
        // The log is emptied so that each cut has to write its own message, and the folder is
        // unmounted because writeCurves mounts it again.
        log_.clear();
        unmountAll();
    }
}

TEST_F(MovementCurvesTest, TheStraightSetJoinsEachCurveToTheNext) {
    const CurveSet curves = straightCurves();
    // 8 stands for no direction and gives 0, as the direction tables are indexed with 0 to 7 here.
    const auto dx = [](int32_t d) { return d < 8 ? DIRECTION_DX[d] : 0; };
    const auto dy = [](int32_t d) { return d < 8 ? DIRECTION_DY[d] : 0; };
    for (int32_t group = 0; group < CURVE_GROUPS; ++group) {
        for (int32_t curve = 0; curve < CURVES_PER_GROUP; ++curve) {
            const std::vector<CurvePoint>& points = curves[group * 9 + curve];
            ASSERT_FALSE(points.empty());
            // Where the vehicle stands when the curve begins: the end of the curve before, seen from the
            // cell just entered.
            const int32_t startX = 3840 - 2048 * dx(curve) - (group < 8 ? 8192 * dx(group) : 0);
            const int32_t startY = 3840 - 2048 * dy(curve) - (group < 8 ? 8192 * dy(group) : 0);
            // With group 0 and curve 0, both east, the start is 3840 - 2048 - 8192 = -6400 and the
            // end 3840 - 2048 = 1792, which is 8192 apart, one cell. Group 8 ends at 3840 itself.
            const int32_t endX = group < 8 ? 3840 - 2048 * dx(group) : 3840;
            const int32_t endY = group < 8 ? 3840 - 2048 * dy(group) : 3840;
            EXPECT_EQ(points.back().x, endX) << group << ":" << curve;
            EXPECT_EQ(points.back().y, endY) << group << ":" << curve;
            // Every point comes nearer the end: the vehicle never turns back on a curve.
            int32_t last = std::abs(startX - endX) + std::abs(startY - endY);
            for (const CurvePoint& p : points) {
                const int32_t left = std::abs(p.x - endX) + std::abs(p.y - endY);
                // In group 8, curve 8 the start and end coincide, so last is 0 and no distance can
                // be smaller; the added 1 lets a point at distance 0 pass.
                EXPECT_LT(left, last + (last == 0 ? 1 : 0)) << group << ":" << curve;
                last = left;
            }
        }
    }
}

} // namespace
