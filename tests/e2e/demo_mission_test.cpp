// zqhost plays the demo mission headless to its end. A scripted player wins it: a minimap click
// brings the own armoured platoon into view, a box drag selects it, a right click beyond the bridge
// sends it over the river, and on the south bank it drives along the enemy's river line to its west
// end and fights whoever is left there; the game ends in victory, where the same battle without the orders
// has no result. A player who does nothing loses it when the ten minutes run out. The countdown shows
// in the view's corner from the start, the orders come as message lines at the start, the warning
// when half the time is gone and the last warning a minute before the end.
#include "tests/e2e/demo_screenshot.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t TICKS_PER_SECOND = 25;
// Scripts run every 64 ticks, and the end-game command they give is executed at the end of its turn:
// an end is due this many frames after its condition holds at the latest.
constexpr int32_t END_DUE_FRAMES = 64 + 16;
// The scripted player's frames: the armour is selected and sent over the bridge at once; the view
// moves to the river line once the armour is over, then the line's east end is its first goal. The
// enemy's soldiers there do not stay where they stood, and a garrisoned farmhouse south of the line
// holds up armour that stops for every target: the armour is driven with the move button, which stops
// for nothing, along the line to beyond its westmost unit, out of the farmhouse's way, and fights
// whoever is left there.
constexpr int32_t LINE_VIEW_FRAME = 400;
constexpr int32_t LINE_MOVE_FRAME = 404;
constexpr int32_t SWEEP_WEST_FRAME = 550;
constexpr int32_t SWEEP_BEYOND_CELLS = 2;
// A pressed order button takes the next right click on the map as its point.
constexpr int32_t BUTTON_TO_POINT_FRAMES = 4;
// The move button: the first order slot, after the panel's two leading rectangles.
constexpr size_t MOVE_BUTTON_RECT = 2 + 0;
// The battle is over long before this.
constexpr int32_t BATTLE_FRAMES = 3000;
// A picture shows a message when this many pixels of its text colour lie in the message lines' area,
// and none when fewer than a tenth of them do.
constexpr int32_t MESSAGE_MIN_PIXELS = 200;
constexpr int32_t MESSAGE_NONE_PIXELS = 20;
// A message stays on the screen for ten seconds; the pictures are taken inside that time after the
// script said it, and before it.
constexpr int32_t MESSAGE_SHOWN_FRAMES = 100;
constexpr int32_t BEFORE_MESSAGE_FRAMES = 100;
// The countdown: its grey in the view's top-left corner, above the first rows of the map view.
constexpr uint32_t COUNTDOWN_GREY = 0x808080;
constexpr int32_t COUNTDOWN_CORNER = 64;
constexpr int32_t COUNTDOWN_MIN_PIXELS = 20;
// The message lines: at the bottom-left of the map view, above the panel.
constexpr int32_t MESSAGE_AREA_TOP = DEMO_MAP_VIEW_BOTTOM - 90;
constexpr int32_t MESSAGE_AREA_RIGHT = 600;

using Point = ScreenPoint;

std::string outcomeLine(const std::string& outcome) {
    return "zqhost: the game's outcome: " + outcome + "\n";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The message text's grey: the three channels close together, neither the dark shadow under the
// letters nor the white of the rain (which is off in these pictures).
bool isMessageText(uint32_t rgb) {
    const Channels c = channels(rgb);
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 8 && c.g >= 100 && c.g <= 150;
}

int32_t messagePixels(const RgbImage& image) {
    int32_t count = 0;
    for (int32_t y = MESSAGE_AREA_TOP; y < DEMO_MAP_VIEW_BOTTOM; ++y)
        for (int32_t x = 0; x < MESSAGE_AREA_RIGHT; ++x)
            count += isMessageText(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
    return count;
}

int32_t countdownPixels(const RgbImage& image) {
    return colourBox(image, COUNTDOWN_GREY, 0, 0, COUNTDOWN_CORNER, COUNTDOWN_CORNER).pixels;
}

int32_t pixelOf(int32_t cell) {
    return cell * CELL + CELL / 2;
}

// The screen point of a map cell's middle with the view at a camera.
Point cellOnScreen(DemoCell cell, DemoCamera camera) {
    return demoToScreen(pixelOf(cell.x), pixelOf(cell.y), camera);
}

class DemoMission : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        stopWeatherDrops();
        for (const MissionUnitEntry& unit : demoMissionUnits().units) {
            const DemoCell cell{unit.x / CELL, unit.y / CELL};
            if (unit.owner == DEMO_PLAYER_OWNER && unit.squad == DEMO_GROUP_ARMOUR + DEMO_PLAYER_OWNER)
                armour_.push_back(cell);
            // The enemy's manned units in its river line: its soldiers and its nest, not its crate.
            if (unit.owner == DEMO_ENEMY_OWNER && unit.name != "supply" &&
                demoZoneAt(cell.x, cell.y) == DEMO_RIVER_LINE_ZONE)
                riverLine_.push_back(cell);
        }
    }

    // The view with a cell in its middle, as a minimap click sets it.
    static DemoCamera viewOn(DemoCell cell) { return demoViewOn(pixelOf(cell.x), pixelOf(cell.y)); }

    // The player's orders: the armour selected and sent beyond the bridge, then along the river line
    // and at each of the enemy's units there.
    std::string orders() const {
        DemoCell middle{0, 0};
        for (const DemoCell& cell : armour_)
            middle = {middle.x + cell.x, middle.y + cell.y};
        middle = {middle.x / static_cast<int32_t>(armour_.size()),
                  middle.y / static_cast<int32_t>(armour_.size())};
        const DemoCamera armourView = viewOn(middle);
        Point low{DEMO_SHOT_WIDTH, DEMO_SHOT_HEIGHT};
        Point high{0, 0};
        for (const DemoCell& cell : armour_) {
            const Point p = cellOnScreen(cell, armourView);
            low = {std::min(low.x, p.x - 60), std::min(low.y, p.y - 50)};
            high = {std::max(high.x, p.x + 60), std::max(high.y, p.y + 40)};
        }
        const Point between{(low.x + high.x) / 2, (low.y + high.y) / 2};
        const DemoCamera bridgeView = viewOn(BEYOND_BRIDGE);
        const DemoCamera lineView = viewOn(LINE_EAST_END);
        std::string script = scriptClick(5, "left", demoMinimapPointFor(armourView)) +
                             scriptEvent(8, "motion", low) + scriptEvent(9, "press left", low) +
                             scriptEvent(10, "motion", between) + scriptEvent(11, "motion", high) +
                             scriptEvent(12, "release left", high) +
                             scriptClick(14, "left", demoMinimapPointFor(bridgeView)) +
                             scriptClick(18, "right", cellOnScreen(BEYOND_BRIDGE, bridgeView)) +
                             scriptClick(LINE_VIEW_FRAME, "left", demoMinimapPointFor(lineView)) +
                             scriptClick(LINE_MOVE_FRAME, "right", cellOnScreen(LINE_EAST_END, lineView));
        int32_t westmost = DEMO_RIVER_LINE_END_X;
        for (const DemoCell& cell : riverLine_)
            westmost = std::min(westmost, cell.x);
        const DemoCell lineWestEnd{westmost - SWEEP_BEYOND_CELLS, DEMO_RIVER_LINE_FIRST_ROW + 1};
        script += moveButton(SWEEP_WEST_FRAME, cellOnScreen(lineWestEnd, lineView));
        return script + scriptEvent(SWEEP_WEST_FRAME + 2 * BUTTON_TO_POINT_FRAMES, "motion", RESTING_POINTER);
    }

    // The move button pressed for the selected units, and the map point given.
    static std::string moveButton(int32_t frame, Point point) {
        return scriptClick(frame, "left", panelButton(MOVE_BUTTON_RECT)) +
               scriptClick(frame + BUTTON_TO_POINT_FRAMES, "right", point);
    }

    // A run of the given frames with an input script; the host's log.
    std::string play(const std::string& name, int32_t frames, const std::string& script = "") {
        (void)shoot(name, script, frames);
        return readTextFile(game_.file("zqhost.log"));
    }

    // The forces the last run wrote to carry on to the next mission.
    MisForces carriedOn() const {
        const std::string text = readTextFile(game_.file("XCHNG/FROMGAME/mis_forces"));
        MisForces forces;
        EXPECT_TRUE(decodeMisForces(std::vector<uint8_t>(text.begin(), text.end()), forces));
        return forces;
    }

    // The demo without its mission's scripts: nothing ends it, nothing counts down.
    void removeScripts() { ASSERT_TRUE(std::filesystem::remove(game_.file("XCHNG/TOGAME/mis_scripts"))); }

    // Beyond the bridge on the south bank, and the river line's east end.
    static constexpr DemoCell BEYOND_BRIDGE{DEMO_RIVER_LINE_END_X + 1, DEMO_RIVER_LINE_LAST_ROW};
    static constexpr DemoCell LINE_EAST_END{DEMO_RIVER_LINE_END_X - 6, DEMO_RIVER_LINE_LAST_ROW};
    static constexpr Point RESTING_POINTER{900, 200};

    std::vector<DemoCell> armour_;
    std::vector<DemoCell> riverLine_;
};

} // namespace

TEST_F(DemoMission, TheArmourClearsTheEnemysRiverLineAndTheMissionIsWon) {
    ASSERT_EQ(armour_.size(), 5u);
    ASSERT_FALSE(riverLine_.empty());
    const std::string won = play("orders", BATTLE_FRAMES, orders());
    EXPECT_TRUE(contains(won, outcomeLine("victory"))) << won;
    // The victors are carried on: the player's list holds the armour that took the line, each vehicle
    // followed by its crew, and nothing of the enemy's.
    const MisForces victors = carriedOn();
    const std::vector<MisForceRecord>& ours = victors[DEMO_PLAYER_OWNER].records;
    EXPECT_GT(ours.size(), demoCarriedForces()[DEMO_PLAYER_OWNER].records.size());
    const auto tank = std::find_if(ours.begin(), ours.end(), [](const MisForceRecord& r) { return r.name == "tank2"; });
    ASSERT_NE(tank, ours.end());
    EXPECT_GT(tank->crewCount, 0);
    for (const MisForceRecord& record : ours)
        EXPECT_EQ(record.name.rfind(INFANTRY_ENEMY_PREFIX, 0), std::string::npos) << record.name;
    // Left to itself the same battle has not ended by then, and carries on what it was given.
    const std::string idle = play("idle", BATTLE_FRAMES);
    EXPECT_TRUE(contains(idle, outcomeLine("no result"))) << idle;
    EXPECT_EQ(carriedOn(), demoCarriedForces());
}

TEST_F(DemoMission, TheMissionIsLostWhenTheCountdownRunsOut) {
    const int32_t countdownFrames = DemoMissionTimes{}.missionSeconds * TICKS_PER_SECOND;
    const std::string before = play("before", countdownFrames - END_DUE_FRAMES);
    EXPECT_TRUE(contains(before, outcomeLine("no result"))) << before;
    const std::string after = play("after", countdownFrames + END_DUE_FRAMES);
    EXPECT_TRUE(contains(after, outcomeLine("defeat"))) << after;
    // Without the scripts the same time passes without an end.
    removeScripts();
    const std::string unscripted = play("unscripted", countdownFrames + END_DUE_FRAMES);
    EXPECT_TRUE(contains(unscripted, outcomeLine("no result"))) << unscripted;
}

TEST_F(DemoMission, TheCountdownShowsAndTheOrdersAndWarningsComeAsMessages) {
    const DemoMissionTimes times;
    const RgbImage start = shoot("start", "", DEMO_SHOT_FRAMES);
    EXPECT_GE(countdownPixels(start), COUNTDOWN_MIN_PIXELS);
    EXPECT_GE(messagePixels(start), MESSAGE_MIN_PIXELS);
    // The orders are gone after their ten seconds, and nothing else is said until the warning.
    const int32_t warning = times.warningSeconds * TICKS_PER_SECOND;
    EXPECT_LT(messagePixels(shoot("quiet", "", warning - BEFORE_MESSAGE_FRAMES)), MESSAGE_NONE_PIXELS);
    EXPECT_GE(messagePixels(shoot("warning", "", warning + MESSAGE_SHOWN_FRAMES)), MESSAGE_MIN_PIXELS);
    const int32_t lastWarning = times.lastWarningSeconds * TICKS_PER_SECOND;
    EXPECT_LT(messagePixels(shoot("before-last", "", lastWarning - BEFORE_MESSAGE_FRAMES)),
              MESSAGE_NONE_PIXELS);
    EXPECT_GE(messagePixels(shoot("last-warning", "", lastWarning + MESSAGE_SHOWN_FRAMES)),
              MESSAGE_MIN_PIXELS);

    // The same start without the scripts shows neither the countdown nor the orders.
    removeScripts();
    const RgbImage unscripted = shoot("unscripted", "", DEMO_SHOT_FRAMES);
    EXPECT_LT(countdownPixels(unscripted), COUNTDOWN_MIN_PIXELS);
    EXPECT_LT(messagePixels(unscripted), MESSAGE_NONE_PIXELS);
}
