// zqhost plays the demo headless with a scripted player who sends the own aeroplane on a flight: a
// minimap click brings the airfield into view, a box drag selects the aeroplane on its parking place
// and a right click with Ctrl held on a point over the field sends it there. It taxis onto the runway,
// rolls and lifts off, flies to the point, comes back, lands, rolls out and taxis back to its place. Its
// place is empty while it is away and holds it again, as before, at the end.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int32_t CELL = 32;
const DemoParking HOME = DEMO_AIRFIELDS[0].parking[0];
// The view on the runway, the place at its west end.
DemoCamera airfieldView() {
    const DemoAirfield& field = DEMO_AIRFIELDS[0];
    const int32_t px = (field.runwayEnd.x + 3) * CELL;
    const int32_t py = (field.runwayEnd.y + 2) * CELL;
    return demoViewOn(px, py);
}
const DemoCamera VIEW = airfieldView();
// Where it is sent: over the field east of the airfield, in the view.
constexpr int32_t DESTINATION_X = 700;
constexpr int32_t DESTINATION_Y = 250;
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t SELECT_FRAME = 10;
constexpr int32_t ORDER_FRAME = 20;
// Rolling down the runway by then, off its place.
constexpr int32_t AWAY_FRAME = 350;
// Back and parked, its turnaround counting down, by then.
constexpr int32_t BACK_FRAME = 1500;
constexpr ScreenPoint RESTING_POINTER{900, 100};
// The drag around the aeroplane that selects it.
constexpr int32_t SELECT_HALF_WIDTH = 30;
constexpr int32_t SELECT_HALF_HEIGHT = 24;
// The aeroplane's body, wings and shadow lie in this box around its ground point.
constexpr int32_t PLANE_HALF_WIDTH = 40;
constexpr int32_t PLANE_ABOVE = 36;
constexpr int32_t PLANE_BELOW = 16;
// Its pictures cover some hundreds of pixels; the light a few dozen.
constexpr int32_t GONE_MIN_CHANGED = 150;
constexpr int32_t BACK_MAX_CHANGED = 40;

class AirfieldFlight : public DemoScreenshotTest {
  protected:
    std::string script(bool send) const {
        const ScreenPoint plane = demoCellToScreen(HOME.cell, VIEW);
        std::string moves = scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(VIEW));
        if (send)
            // Ctrl makes the click a plain flight: without it the reconnaissance plane would circle over
            // the point until its fuel is spent.
            moves += scriptSelectAround(SELECT_FRAME, plane, SELECT_HALF_WIDTH, SELECT_HALF_HEIGHT) +
                     std::to_string(ORDER_FRAME - 2) + " keydown Left_Ctrl\n" +
                     scriptClick(ORDER_FRAME, "right", demoToScreen(DESTINATION_X, DESTINATION_Y, VIEW)) +
                     std::to_string(ORDER_FRAME + 2) + " keyup Left_Ctrl\n";
        return moves + scriptEvent(ORDER_FRAME + 4, "motion", RESTING_POINTER);
    }
};
} // namespace

TEST_F(AirfieldFlight, TheAeroplaneFliesToThePointAndComesBackToItsPlace) {
    const ScreenPoint home = demoCellToScreen(HOME.cell, VIEW);
    ASSERT_TRUE(home.x >= PLANE_HALF_WIDTH && home.y >= PLANE_ABOVE &&
                home.x + PLANE_HALF_WIDTH < DEMO_SHOT_WIDTH && home.y + PLANE_BELOW < DEMO_MAP_VIEW_BOTTOM);
    const ScreenPoint destination = demoToScreen(DESTINATION_X, DESTINATION_Y, VIEW);
    ASSERT_TRUE(destination.x > 0 && destination.y > 0 && destination.x < DEMO_SHOT_WIDTH &&
                destination.y < DEMO_MAP_VIEW_BOTTOM);

    stopWeatherDrops();
    // The enemy's plane unit would fly its sorties over the north bank, differently in the runs whose
    // input differs.
    idleTheEnemy();
    // Left alone, it stands on its place throughout. The one that comes back is a new unit, not selected.
    const RgbImage standing = shoot("standing", script(false), BACK_FRAME);
    const RgbImage away = shoot("away", script(true), AWAY_FRAME);
    EXPECT_GE(changedAround(standing, away, home, PLANE_HALF_WIDTH, PLANE_ABOVE, PLANE_BELOW),
              GONE_MIN_CHANGED)
        << "it left its place";
    const RgbImage back = shoot("back", script(true), BACK_FRAME);
    EXPECT_LE(changedAround(standing, back, home, PLANE_HALF_WIDTH, PLANE_ABOVE, PLANE_BELOW),
              BACK_MAX_CHANGED)
        << "it stands there again, facing the runway";
}
