// zqhost plays the demo headless with a scripted player who sends a plane of the own reconnaissance
// group to fly to a point: a minimap click brings the grass east of the map's middle into view, the
// group's button starts the plan, a right click with Ctrl held marks the point to fly to and a plain
// right click the point to work at, the first count button asks for one plane and the launch button
// sends it. The sortie comes in from the player's side beyond the east edge and flies west to the
// point. The screenshot shows the plane's grey body high over the grass near the point, its shadow on
// the ground below and beside it, and a cross of the player's colour on the panel's minimap where the
// plane flies. The same plan cancelled instead of launched shows none of these, and a second run gives
// the same picture.
#include "tests/e2e/demo_screenshot.h"
#include "tools/desc/avia_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
// The demo's second plane group (its button in layout rectangle 43) holds the reconnaissance planes:
// light grey, fast, one of them ready at the start.
constexpr size_t SCOUT_GROUP_RECT = 43;
constexpr const char* SCOUT_KIND = "scout";
// The plan's buttons: the first count button (one plane), launch and cancel.
constexpr size_t ONE_PLANE_RECT = 2;
constexpr size_t LAUNCH_RECT = 12;
constexpr size_t CANCEL_RECT = 13;
// The point the plane flies to: open grass on the north bank east of the middle, on the sortie's way
// from the east edge, out of reach of the enemy's anti-aircraft gun and well inside the minimap's
// drawn diamond.
constexpr DemoCell FLIGHT_POINT = {46, 32};
// The script's frames: the view moves, the plan starts, the fly point (Ctrl held) and the work point
// are marked, one plane is asked for and the plan launched (or cancelled); the pointer then rests over
// grass in the view's top-right corner.
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t GROUP_FRAME = 10;
constexpr int32_t CTRL_DOWN_FRAME = 14;
constexpr int32_t FLY_POINT_FRAME = 16;
constexpr int32_t CTRL_UP_FRAME = 19;
constexpr int32_t WORK_POINT_FRAME = 22;
constexpr int32_t COUNT_FRAME = 26;
constexpr int32_t LAUNCH_FRAME = 30;
constexpr ScreenPoint RESTING_POINTER{1000, 20};
// The sortie starts far beyond the east edge and is over the map's east part about frame 400; the
// picture is the first of these frames that shows the plane near its point with its cross on the
// minimap. The minimap is redrawn every 64 ticks, so that a step of 8 meets a fresh cross soon.
constexpr int32_t FIRST_FRAME = 400;
constexpr int32_t LAST_FRAME = 600;
constexpr int32_t FRAME_STEP = 8;

// Near the point: the plane's ground point this near the point it was sent to (the point is spread a
// little for every plane, and the order is done within a few cells of it).
constexpr int32_t ARRIVAL_REACH = 6 * CELL;
// The plane's body: at least this many pixels of paint, within a box no larger than this.
constexpr int32_t BODY_MIN_PIXELS = 150;
constexpr int32_t BODY_MAX_SPAN = 90;
// Where to look for the body: around the point, raised by its altitude, as far to the sides as stays
// clear of the bridge's deck west of it, which is as neutral a grey as the paint where the clouds let
// the sun on it.
constexpr int32_t SEARCH_HALF_WIDTH = 180;
constexpr int32_t SEARCH_HALF_HEIGHT = 170;
// The shadow: at least this many pixels of the body's box moved to the shadow's place are shaded.
constexpr int32_t SHADOW_MIN_PIXELS = 150;
// The minimap's cross lies this near the plane's place on it: the minimap is redrawn now and then, and
// the plane moves on in between.
constexpr int32_t CROSS_REACH = 3;
constexpr int32_t CROSS_HALF = 2;
// The first player's colour (5-6-5 blue) as the screenshot shows it: each channel moved to the top of
// its byte.
constexpr uint16_t PLAYER_COLOUR_565 = 0x001F;
constexpr uint32_t rgbOf565(uint16_t c) {
    return ((static_cast<uint32_t>(c >> 11) & 31u) << 19) | ((static_cast<uint32_t>(c >> 5) & 63u) << 10) |
           ((static_cast<uint32_t>(c) & 31u) << 3);
}
constexpr uint32_t PLAYER_RGB = rgbOf565(PLAYER_COLOUR_565);

using Point = ScreenPoint;

// The view with the flight point in its middle, on whole cells so that the minimap click puts it there.
DemoCamera flightView() {
    const int32_t px = FLIGHT_POINT.x * CELL + CELL / 2;
    const int32_t py = FLIGHT_POINT.y * CELL + CELL / 2;
    return {(px - py - DEMO_SHOT_WIDTH / 2) / CELL * CELL,
            ((px + py) / 2 - DEMO_SHOT_HEIGHT / 2) / CELL * CELL};
}

// The generated kind of the group's planes.
const AviaKind* scoutKind() {
    for (const AviaKind& kind : aviaKinds())
        if (kind.name == SCOUT_KIND)
            return &kind;
    return nullptr;
}

// A number line of a kind ("altitude 140"); -1 when it has none.
int32_t kindValue(const AviaKind& kind, const std::string& key) {
    for (const std::string& line : kind.lines)
        if (line.rfind(key + " ", 0) == 0)
            return std::atoi(line.c_str() + key.size() + 1);
    return -1;
}

// The plane's paint is a neutral grey: its three channels lie this close together, and stay so under
// the weather's tint. The grass, the river, the armour, the uniforms and the houses are far from
// neutral; the dark outline around the plane is as neutral but darker than the paint.
constexpr int32_t NEUTRAL_SPREAD = 16;
constexpr int32_t PAINT_MIN_LEVEL = 0x38;

bool isNeutral(uint32_t rgb) {
    const Channels c = channels(rgb);
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= NEUTRAL_SPREAD;
}
bool isPaint(uint32_t rgb) {
    return isNeutral(rgb) && channels(rgb).g >= PAINT_MIN_LEVEL;
}

bool inMapView(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM;
}

// The box of the paint pixels of the map view inside a search box.
ColourBox paintIn(const RgbImage& image, const ColourBox& search) {
    ColourBox box;
    for (int32_t y = search.top; y <= search.bottom; ++y)
        for (int32_t x = search.left; x <= search.right; ++x) {
            if (!inMapView(x, y) || !isPaint(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
            ++box.pixels;
        }
    return box;
}

// A shadow halves the ground below it and adds a small fixed tint: each channel of a shaded pixel lies
// between half the unshaded channel and that plus the tint.
constexpr int32_t SHADE_TINT_MAX = 0x30;
bool isShadeOf(uint32_t shaded, uint32_t ground) {
    const Channels a = channels(shaded);
    const Channels b = channels(ground);
    const auto within = [](int32_t now, int32_t before) {
        return now >= before / 2 && now <= before / 2 + SHADE_TINT_MAX;
    };
    return shaded != ground && within(a.r, b.r) && within(a.g, b.g) && within(a.b, b.b);
}

// How many pixels of a box a picture shows shaded where another shows them unshaded.
int32_t shadedIn(const RgbImage& image, const RgbImage& before, const ColourBox& box) {
    int32_t count = 0;
    for (int32_t y = box.top; y <= box.bottom; ++y)
        for (int32_t x = box.left; x <= box.right; ++x)
            if (inMapView(x, y) &&
                isShadeOf(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)),
                          before.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

// A whole 5-pixel cross of a colour centred on a point.
bool crossAt(const RgbImage& image, Point p, uint32_t rgb) {
    for (int32_t d = -CROSS_HALF; d <= CROSS_HALF; ++d)
        if (image.pixel(static_cast<uint32_t>(p.x + d), static_cast<uint32_t>(p.y)) != rgb ||
            image.pixel(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y + d)) != rgb)
            return false;
    return true;
}

// Whether the panel's minimap shows a whole cross of a colour centred within CROSS_REACH of a point.
bool crossNear(const RgbImage& image, Point p, uint32_t rgb) {
    const PanelRect area = panelLayout()[PANEL_RECT_MINIMAP];
    for (int32_t y = p.y - CROSS_REACH; y <= p.y + CROSS_REACH; ++y)
        for (int32_t x = p.x - CROSS_REACH; x <= p.x + CROSS_REACH; ++x)
            if (x - CROSS_HALF >= area.left && x + CROSS_HALF <= area.right &&
                y - CROSS_HALF >= DEMO_MAP_VIEW_BOTTOM + area.top &&
                y + CROSS_HALF <= DEMO_MAP_VIEW_BOTTOM + area.bottom && crossAt(image, {x, y}, rgb))
                return true;
    return false;
}

// A map pixel's place on the minimap: a cell a pixel, from the map's origin there.
Point minimapPointOf(int32_t px, int32_t py) {
    const Point origin = demoMinimapOrigin();
    const int32_t cx = px / CELL;
    const int32_t cy = py / CELL;
    return {origin.x + cx - cy, origin.y + ((cx + cy) >> 1)};
}

// What a picture shows of the plane: its body's box, the ground point below it, that point's distance
// from the flight point, and whether the minimap shows its cross.
struct Sighting {
    ColourBox body;
    int32_t mapX = 0;
    int32_t mapY = 0;
    int32_t distanceSq = 0;
    Point minimap{};
    bool cross = false;
};

class PlaneSortie : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        // Rain off: a drop in the search box would join the plane's paint, and where drops fall depends
        // on the local generator, which the mission's messages and their sounds draw from as well.
        stopWeatherDrops();
        removeCarriedForces();
        idleTheEnemy();
        removeEnemyAntiAircraft();
        kind_ = scoutKind();
        ASSERT_NE(kind_, nullptr);
        altitude_ = kindValue(*kind_, "altitude");
        ASSERT_GT(altitude_, 0);
        view_ = flightView();
        point_ = demoCellToScreen(FLIGHT_POINT, view_);
    }

    // The enemy's anti-aircraft gun and armour off the map: whether their fire brings the sortie
    // down before it reaches its point is a matter of the battle's rolls, and the subject here is the
    // flight and how it is drawn.
    void removeEnemyAntiAircraft() {
        MissionUnits units = demoMissionUnits();
        std::erase_if(units.units, [](const MissionUnitEntry& unit) {
            return unit.owner == DEMO_ENEMY_OWNER &&
                   (unit.name.ends_with("flak") || unit.name.ends_with("mzenit"));
        });
        ASSERT_LT(units.units.size(), demoMissionUnits().units.size());
        std::string error;
        ASSERT_TRUE(writeMissionUnits(game_.path(), units, ExchangeCut::whole(), ExchangeCut::whole(), error))
            << error;
    }

    std::string script(bool launch) const {
        return scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(view_)) +
               scriptClick(GROUP_FRAME, "left", panelButton(SCOUT_GROUP_RECT)) +
               std::to_string(CTRL_DOWN_FRAME) + " keydown Left_Ctrl\n" +
               scriptClick(FLY_POINT_FRAME, "right", point_) + std::to_string(CTRL_UP_FRAME) +
               " keyup Left_Ctrl\n" + scriptClick(WORK_POINT_FRAME, "right", point_) +
               scriptClick(COUNT_FRAME, "left", panelButton(ONE_PLANE_RECT)) +
               scriptClick(LAUNCH_FRAME, "left", panelButton(launch ? LAUNCH_RECT : CANCEL_RECT)) +
               scriptEvent(LAUNCH_FRAME + 4, "motion", RESTING_POINTER);
    }

    // The part of the map view where the body of a plane near the point shows.
    ColourBox searchBox() const {
        ColourBox box;
        box.left = point_.x - SEARCH_HALF_WIDTH;
        box.right = point_.x + SEARCH_HALF_WIDTH;
        box.top = point_.y - altitude_ - SEARCH_HALF_HEIGHT;
        box.bottom = point_.y - altitude_ + SEARCH_HALF_HEIGHT;
        return box;
    }

    // The body's box moved to where the shadow lies: the body is drawn its height above its ground
    // point, the shadow as far to the right and half as far below it.
    ColourBox shadowBox(const ColourBox& body) const {
        ColourBox box = body;
        box.left += altitude_;
        box.right += altitude_;
        box.top += altitude_ * 3 / 2;
        box.bottom += altitude_ * 3 / 2;
        return box;
    }

    Sighting sight(const RgbImage& image) const {
        Sighting seen;
        seen.body = paintIn(image, searchBox());
        if (seen.body.pixels == 0)
            return seen;
        // The ground point below the body's middle, on the map.
        const int32_t sx = (seen.body.left + seen.body.right) / 2 + view_.x;
        const int32_t sy = (seen.body.top + seen.body.bottom) / 2 + altitude_ + view_.y;
        seen.mapX = (sx + 2 * sy) / 2;
        seen.mapY = (2 * sy - sx) / 2;
        const int32_t dx = seen.mapX - (FLIGHT_POINT.x * CELL + CELL / 2);
        const int32_t dy = seen.mapY - (FLIGHT_POINT.y * CELL + CELL / 2);
        seen.distanceSq = dx * dx + dy * dy;
        seen.minimap = minimapPointOf(seen.mapX, seen.mapY);
        seen.cross = crossNear(image, seen.minimap, PLAYER_RGB);
        return seen;
    }

    // The whole plane in the picture: its body whole near the point, its shadow's place in the map
    // view, and its cross on the minimap.
    bool showsPlane(const RgbImage& image) const {
        const Sighting seen = sight(image);
        const ColourBox shadow = shadowBox(seen.body);
        return seen.body.pixels >= BODY_MIN_PIXELS && seen.body.right - seen.body.left < BODY_MAX_SPAN &&
               seen.body.bottom - seen.body.top < BODY_MAX_SPAN && inMapView(shadow.right, shadow.bottom) &&
               seen.distanceSq <= ARRIVAL_REACH * ARRIVAL_REACH && seen.cross;
    }

    const AviaKind* kind_ = nullptr;
    int32_t altitude_ = 0;
    DemoCamera view_{};
    Point point_{};
};
} // namespace

TEST_F(PlaneSortie, TheLaunchedPlaneFliesToItsPointWithItsShadowAndItsMinimapCross) {
    // The plane's paint as drawn is a neutral grey, which is what the pictures are searched for.
    const PlaneShape& shape = planeShapeOf(kind_->file);
    ASSERT_TRUE(isNeutral(shape.bodyRgb) && isNeutral(shape.wingRgb));
    const ColourBox search = searchBox();
    ASSERT_TRUE(inMapView(search.left, search.top) && inMapView(search.right, search.bottom));

    RgbImage seen;
    const int32_t frame = firstFrameShowing(
        "sortie", script(true), FIRST_FRAME, LAST_FRAME, FRAME_STEP,
        [&](const RgbImage& image) { return showsPlane(image); }, seen);
    const Sighting plane = sight(seen);
    ASSERT_GE(frame, 0) << "no frame from " << FIRST_FRAME << " to " << LAST_FRAME
                        << " shows the plane near its point with its cross on the minimap; the last shows "
                        << plane.body.pixels << " pixels of paint, the ground below them at map ("
                        << plane.mapX << ", " << plane.mapY << "), " << (plane.cross ? "a" : "no")
                        << " cross near minimap (" << plane.minimap.x << ", " << plane.minimap.y << ")";

    // The same plan cancelled: no plane body, no shadow where the plane's lies, no cross where it flies.
    const RgbImage cancelled = shoot("cancelled", script(false), frame);
    EXPECT_EQ(paintIn(cancelled, search).pixels, 0);
    EXPECT_FALSE(crossNear(cancelled, plane.minimap, PLAYER_RGB));
    // The shadow: the body's silhouette lies shaded on the ground at the plane's height to the lower
    // right, where the cancelled run shows the ground unshaded.
    EXPECT_GE(shadedIn(seen, cancelled, shadowBox(plane.body)), SHADOW_MIN_PIXELS);

    // The same script flies the same sortie.
    const RgbImage again = shoot("again", script(true), frame);
    EXPECT_TRUE(seen.rgb == again.rgb);
}
