// The dotted ellipse: the walk around x² + 4y² = radius² and the dots the spacing picks from it.
// Every dot goes through the putPixel slot, so a recorder in that slot sees them in order.
#include "tests/draw/ring_fixture.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Dot {
    int32_t x, y;
    bool operator==(const Dot&) const = default;
    bool operator<(const Dot& o) const { return x != o.x ? x < o.x : y < o.y; }
};

std::vector<Dot> recorded;

void recordDot(int32_t x, int32_t y, Colour) {
    recorded.push_back({x, y});
}

class Ellipse : public RingTest {
  protected:
    // The dots of one call, as the putPixel slot receives them.
    std::vector<Dot> dots(int32_t cx, int32_t cy, int32_t radius, int32_t spacing) {
        recorded.clear();
        auto* slot = desc->draw.putPixel;
        desc->draw.putPixel = recordDot;
        desc->draw.drawEllipse(cx, cy, radius, 0xFFFF, spacing);
        desc->draw.putPixel = slot;
        return recorded;
    }
};

TEST_F(Ellipse, SpacingOfOneStepDrawsTheWholeClockwiseWalkButItsStart) {
    for (int32_t radius : {1, 2, 7, 40, 151}) {
        SCOPED_TRACE(radius);
        const int32_t cx = 400;
        const int32_t cy = 300;
        const std::vector<Dot> walk = dots(cx, cy, radius, 65536);
        ASSERT_FALSE(walk.empty());
        const Dot start{cx + radius, cy};
        // Neighbours all the way round, starting and ending next to the start, which is not drawn.
        Dot previous = start;
        for (const Dot& dot : walk) {
            EXPECT_LE(std::abs(dot.x - previous.x), 1);
            EXPECT_LE(std::abs(dot.y - previous.y), 1);
            EXPECT_FALSE(dot == previous);
            EXPECT_FALSE(dot == start);
            previous = dot;
        }
        EXPECT_LE(std::abs(walk.back().x - start.x), 1);
        EXPECT_LE(std::abs(walk.back().y - start.y), 1);
        // Clockwise on the screen: from the right point down to the bottom first.
        EXPECT_EQ(walk.front().y, cy + 1);
        // No point twice, mirror images in both axes, and each point touches the curve.
        const std::set<Dot> unique(walk.begin(), walk.end());
        EXPECT_EQ(unique.size(), walk.size());
        std::set<Dot> all = unique;
        all.insert(start);
        for (const Dot& dot : all) {
            EXPECT_TRUE(all.count({2 * cx - dot.x, dot.y})) << dot.x << "," << dot.y;
            EXPECT_TRUE(all.count({dot.x, 2 * cy - dot.y})) << dot.x << "," << dot.y;
            // The curve crosses the pixel's square when the square's nearest point to the centre lies
            // inside it and its farthest corner outside.
            auto nearest = [](double a) { return a - 0.5 > 0 ? a - 0.5 : a + 0.5 < 0 ? a + 0.5 : 0.0; };
            auto farthest = [](double a) { return a < 0 ? a - 0.5 : a + 0.5; };
            const double x = dot.x - cx;
            const double y = dot.y - cy;
            const double r2 = double(radius) * radius;
            const bool inside = nearest(x) * nearest(x) + 4 * nearest(y) * nearest(y) <= r2;
            const bool outside = farthest(x) * farthest(x) + 4 * farthest(y) * farthest(y) >= r2;
            EXPECT_TRUE(inside && outside) << "(" << dot.x << ", " << dot.y << ") is off the curve";
        }
        // The extreme points: the axis ends of the 2:1 ellipse.
        EXPECT_TRUE(all.count({cx - radius, cy}));
        EXPECT_TRUE(all.count({cx, cy + (radius + 1) / 2}) || all.count({cx, cy + radius / 2}));
    }
}

TEST_F(Ellipse, LongerSpacingDrawsEverySecondPointAlongStraightStepsAndRunsOnAcrossSegments) {
    const int32_t cx = 400;
    const int32_t cy = 300;
    const int32_t radius = 120;
    std::vector<Dot> walk{{cx + radius, cy}};
    for (const Dot& dot : dots(cx, cy, radius, 65536))
        walk.push_back(dot);
    // The dotting rule worked through the walk: a point is drawn when the length walked to it
    // exceeds the spacing, which is then taken off.
    for (int32_t spacing : {131072, 100000, 300000}) {
        SCOPED_TRACE(spacing);
        std::vector<Dot> expected;
        int64_t walked = spacing;
        for (size_t i = 0; i < walk.size(); ++i) {
            if (walked > spacing) {
                expected.push_back(walk[i]);
                walked -= spacing;
            }
            const Dot& next = walk[(i + 1) % walk.size()];
            const bool diagonal = next.x != walk[i].x && next.y != walk[i].y;
            walked += diagonal ? 80265 : 65536;
        }
        EXPECT_EQ(dots(cx, cy, radius, spacing), expected);
    }
    // Near the right point the walk steps straight down: there every second point is drawn.
    const std::vector<Dot> every2 = dots(cx, cy, radius, 131072);
    EXPECT_EQ(every2[0], (Dot{cx + radius, cy + 1}));
    EXPECT_EQ(every2[1], (Dot{cx + radius, cy + 3}));
}

TEST_F(Ellipse, DotsAreClippedAndAnEllipseWithoutRadiusDrawsNothing) {
    fillRings(0, 0, 0);
    setClip(100, 100, 300, 200);
    desc->draw.drawEllipse(100, 150, 50, 0xFFFF, 65536);
    int drawn = 0;
    for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
            if (work(x, y) == 0)
                continue;
            ++drawn;
            EXPECT_TRUE(x >= 100 && x <= 300 && y >= 100 && y <= 200) << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 50);
    EXPECT_TRUE(dots(10, 10, 0, 65536).empty());
    EXPECT_TRUE(dots(10, 10, -5, 65536).empty());
    EXPECT_TRUE(dots(10, 10, INT32_MAX, 65536).empty());
}

} // namespace
