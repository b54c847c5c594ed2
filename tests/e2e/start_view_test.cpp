// The demo starts with the view on the player's own forces: the mission's first script moves it from
// the map's middle to its start view zone. The first picture shows the platoon's vehicles in their
// paint and the squads' soldiers by the river in their camouflage.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The first frames, before anything moved far.
constexpr int32_t FIRST_FRAMES = 3;

template <typename Test> int32_t countNear(const RgbImage& image, ScreenPoint p, int32_t reach, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - reach; y <= p.y + reach / 2; ++y)
        for (int32_t x = p.x - reach; x <= p.x + reach; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

bool inMapView(ScreenPoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < DEMO_SHOT_WIDTH && p.y < DEMO_MAP_VIEW_BOTTOM;
}

class StartView : public DemoScreenshotTest {};
} // namespace

TEST_F(StartView, ShowsThePlayersPlatoonAndSquadsNotTheMapsMiddle) {
    const RgbImage image = shoot("start", "", FIRST_FRAMES);
    const DemoCamera camera = demoStartCamera(demoMissionMap());
    // The map's middle, where the view is set up before the mission's start moves it, lies off this view.
    const MapFiles map = demoMissionMap();
    EXPECT_FALSE(inMapView(demoCellToScreen({map.width / 2, map.height / 2}, camera)));

    int32_t vehicles = 0;
    int32_t soldiers = 0;
    for (const MissionUnitEntry& unit : demoMissionUnits().units) {
        if (unit.owner != DEMO_PLAYER_OWNER)
            continue;
        const ScreenPoint p = demoToScreen(unit.x, unit.y, camera);
        const bool platoonVehicle = unit.squad == DEMO_GROUP_PLATOON && !unit.crew.empty();
        const bool squadSoldier = unit.squad == DEMO_GROUP_SQUAD && unit.name != "supply";
        if (!platoonVehicle && !squadSoldier)
            continue;
        SCOPED_TRACE(unit.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        ASSERT_TRUE(inMapView(p)) << "the start view leaves out a unit of the player's platoon or squad";
        if (platoonVehicle) {
            ++vehicles;
            EXPECT_GE(countNear(image, p, VEHICLE_HALF_WIDTH, isVehicleColour), VEHICLE_MIN_PIXELS);
        } else {
            ++soldiers;
            EXPECT_GE(countNear(image, p, 12, isBlueGreyUniform), 6);
        }
    }
    EXPECT_EQ(vehicles, 2); // the platoon's tank and carrier
    EXPECT_EQ(soldiers, 6);
}
