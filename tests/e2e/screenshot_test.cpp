// zqhost runs the demo battle headless on the 1024 x 768 back-end with a fixed frame clock and writes
// a screenshot: the picture shows the terrain, the river, the houses and the bridge where the map puts
// them and the own armour where the mission puts it, keeps the enemy's hidden, repeats exactly, and
// after a scroll to the right shows the same world moved left.
#include "game/world/land/land_types.h"
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int32_t VIEW_WIDTH = DEMO_SHOT_WIDTH;
constexpr int32_t VIEW_HEIGHT = DEMO_SHOT_HEIGHT;
constexpr int32_t CELL = 32;
// A house's roof lies this far above the ground under it.
constexpr int32_t ROOF_RAISE = 24;

bool isGrass(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.g > c.r + 15 && c.g > c.b + 15;
}
bool isWater(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.b > c.r + 30 && c.b > c.g + 30;
}
bool isRoof(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > c.g + 25 && c.r > c.b + 25;
}
// The bridge's deck over the river: neither grass nor water nor the dark of an empty picture (the fog
// greys its planks).
bool isDeck(uint32_t rgb) {
    const Channels c = channels(rgb);
    return !isGrass(rgb) && !isWater(rgb) && c.r + c.g + c.b > 120;
}

using Camera = DemoCamera;
using Point = ScreenPoint;

Point toScreen(int32_t px, int32_t py, const Camera& camera) {
    return demoToScreen(px, py, camera);
}

// On the screen and not under the panel, which covers the screen's bottom left corner.
bool onScreen(Point p, int32_t margin) {
    const bool underPanel = p.x < PANEL_WIDTH + margin && p.y >= DEMO_MAP_VIEW_BOTTOM - margin;
    return p.x >= margin && p.y >= margin && p.x < VIEW_WIDTH - margin && p.y < VIEW_HEIGHT - margin &&
           !underPanel;
}

// Whether a unit of the mission stands within a cell of a map cell: its figure reaches over the cell.
bool besideAUnit(const MissionUnits& mission, int32_t cx, int32_t cy) {
    for (const MissionUnitEntry& unit : mission.units)
        if (std::abs(cx - unit.x / CELL) <= 1 && std::abs(cy - unit.y / CELL) <= 1)
            return true;
    return false;
}

template <typename Test>
int32_t countIn(const RgbImage& image, Point centre, int32_t left, int32_t right, int32_t above,
                int32_t below, Test test) {
    int32_t count = 0;
    for (int32_t y = centre.y - above; y <= centre.y + below; ++y)
        for (int32_t x = centre.x - left; x <= centre.x + right; ++x)
            if (x >= 0 && y >= 0 && x < VIEW_WIDTH && y < VIEW_HEIGHT &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

bool isArmour(const std::string& name) {
    return name == "tank" || name == "tank2" || name == "apc" || name == "mzenit" || name == "samo";
}

class Screenshot : public DemoScreenshotTest {};
} // namespace

TEST_F(Screenshot, TerrainRiverHousesAndBridgeLieWhereTheMapPutsThem) {
    const RgbImage image = shoot("world");
    ASSERT_EQ(image.rgb.size(), size_t{3} * VIEW_WIDTH * VIEW_HEIGHT);
    const MapFiles map = demoMissionMap();
    const Camera camera = demoStartCamera(map);

    // Grass covers most of the view.
    const int32_t grass = countIn(image, {0, 0}, 0, VIEW_WIDTH - 1, 0, VIEW_HEIGHT - 1, isGrass);
    EXPECT_GT(grass, VIEW_WIDTH * VIEW_HEIGHT / 3);

    // The middle of every water cell on screen is water, away from the bridge, from the woods on the
    // banks, whose crowns and shadows reach over the nearest water, and from the units on the banks.
    const MissionUnits mission = demoMissionUnits();
    int32_t waterCells = 0;
    for (int32_t cy = 0; cy < map.height; ++cy)
        for (int32_t cx = 0; cx < map.width; ++cx) {
            if ((map.rhombs[map.cell(cx, cy)] & 0xFFFF) != 2)
                continue;
            const Point p = toScreen(cx * CELL + CELL / 2, cy * CELL + CELL / 2, camera);
            bool hidden = false;
            for (const LandObjectRecord& object : map.objects)
                if ((object.type == LAND_MOST && std::abs(cx - object.x / CELL) <= 1) ||
                    (object.type == LAND_TREE && std::abs(cx - object.x / CELL) <= 3 &&
                     std::abs(cy - object.y / CELL) <= 3))
                    hidden = true;
            if (!onScreen(p, 8) || hidden || besideAUnit(mission, cx, cy))
                continue;
            ++waterCells;
            EXPECT_GE(countIn(image, p, 2, 2, 2, 2, isWater), 20) << cx << "," << cy;
        }
    EXPECT_GT(waterCells, 10);

    // Roofs of the houses on screen, and the bridge's planks over the river.
    int32_t houses = 0;
    int32_t bridges = 0;
    for (const LandObjectRecord& object : map.objects) {
        if (object.type == LAND_DOM) {
            // Both kinds of house reach at least one cell from their corner.
            const Point p = toScreen(object.x + CELL / 2, object.y + CELL / 2, camera);
            const Point roof{p.x, p.y - ROOF_RAISE};
            if (!onScreen(roof, 8))
                continue;
            ++houses;
            EXPECT_GE(countIn(image, roof, 6, 6, 4, 4, isRoof), 30) << object.x << "," << object.y;
        } else if (object.type == LAND_MOST) {
            // The deck runs along y over the river's two rows.
            const Point p = toScreen(object.x + CELL / 2, object.y + 2 * CELL, camera);
            if (!onScreen(p, 16))
                continue;
            ++bridges;
            EXPECT_GE(countIn(image, p, 12, 12, 8, 8, isDeck), 60) << "bridge deck at " << p.x << "," << p.y;
        }
    }
    EXPECT_GE(houses, 1);
    EXPECT_EQ(bridges, 1);
}

// The own vehicles show their turquoise where the mission puts them; no other pixel of the picture has
// it, so the enemy's vehicles under the fog stay hidden.
TEST_F(Screenshot, OwnArmourShowsWhereTheMissionPutsItAndTheEnemysStaysHidden) {
    const RgbImage image = shoot("armour");
    ASSERT_EQ(image.rgb.size(), size_t{3} * VIEW_WIDTH * VIEW_HEIGHT);
    const Camera camera = demoStartCamera(demoMissionMap());
    const MissionUnits mission = demoMissionUnits();
    std::vector<Point> own;
    int32_t shown = 0;
    for (const MissionUnitEntry& unit : mission.units) {
        if (!isArmour(unit.name))
            continue;
        const Point p = toScreen(unit.x, unit.y, camera);
        if (unit.owner == 0)
            own.push_back(p);
        if (unit.owner != 0 || unit.crew.empty() || !onScreen(p, 0))
            continue;
        ++shown;
        EXPECT_GE(countIn(image, p, VEHICLE_HALF_WIDTH, VEHICLE_HALF_WIDTH, VEHICLE_ABOVE, VEHICLE_BELOW,
                          isVehicleColour),
                  VEHICLE_MIN_PIXELS)
            << unit.name << " at " << p.x << "," << p.y;
    }
    EXPECT_GE(shown, 1); // the view starts with some of the own armour in it

    int32_t stray = 0;
    for (int32_t y = 0; y < VIEW_HEIGHT; ++y)
        for (int32_t x = 0; x < VIEW_WIDTH; ++x) {
            if (!isVehicleColour(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                continue;
            bool covered = false;
            for (const Point& p : own)
                covered = covered || (std::abs(x - p.x) <= VEHICLE_HALF_WIDTH && y >= p.y - VEHICLE_ABOVE &&
                                      y <= p.y + VEHICLE_BELOW);
            if (!covered && ++stray <= 5)
                ADD_FAILURE() << "vehicle colour outside the own vehicles at " << x << "," << y;
        }
    EXPECT_EQ(stray, 0);
}

TEST_F(Screenshot, TwoRunsGiveTheSamePicture) {
    const RgbImage first = shoot("first");
    const RgbImage second = shoot("second");
    ASSERT_FALSE(first.rgb.empty());
    EXPECT_TRUE(first.rgb == second.rgb);
}

// With the right arrow held for four frames the view moves right by whole blocks: the picture moved
// left by that distance matches the still one over their overlap, and no other shift does as well.
TEST_F(Screenshot, ScrollingRightShowsTheSameWorldMovedLeft) {
    const RgbImage still = shoot("still");
    const RgbImage scrolled = shoot("scrolled", "0 keydown Right\n4 keyup Right\n");
    ASSERT_EQ(still.rgb.size(), scrolled.rgb.size());
    ASSERT_FALSE(still.rgb.empty());
    // Share of equal pixels of the map view over the overlap for a shift of dx to the right (the panel
    // below it stays where it is); the fog's edge and the units may differ in places.
    const auto agreement = [&](int32_t dx) {
        int64_t equal = 0;
        int64_t total = 0;
        for (int32_t y = 0; y < DEMO_MAP_VIEW_BOTTOM; y += 2)
            for (int32_t x = 0; x + dx < VIEW_WIDTH; x += 2) {
                ++total;
                if (still.pixel(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y)) ==
                    scrolled.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                    ++equal;
            }
        return total == 0 ? 0.0 : static_cast<double>(equal) / static_cast<double>(total);
    };
    int32_t best = 0;
    double bestShare = -1.0;
    for (int32_t dx = 0; dx <= VIEW_WIDTH / 2; dx += 16) {
        const double share = agreement(dx);
        if (share > bestShare) {
            bestShare = share;
            best = dx;
        }
    }
    EXPECT_GT(best, 0) << "the view did not move right";
    EXPECT_GT(bestShare, 0.9) << "shift " << best;
    // The unshifted pictures differ: the match is the scroll, not a still picture.
    EXPECT_LT(agreement(0), bestShare - 0.1);
}
