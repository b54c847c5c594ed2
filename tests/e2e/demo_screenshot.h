#pragma once
// Screenshots of the demo: each test writes the demo folder, runs zqhost headless on it at
// 1024 x 768 with a fixed frame clock (so that pictures repeat), optionally with an input script,
// and reads the screenshot back.
#include "tests/host/png_reader.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_input_script.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/sprite/interface_art.h" // PANEL_HEIGHT, panelLayout

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

constexpr int32_t DEMO_SHOT_WIDTH = DEMO_SCREEN_WIDTH;
constexpr int32_t DEMO_SHOT_HEIGHT = DEMO_SCREEN_HEIGHT;
constexpr int32_t DEMO_SHOT_FRAMES = 30;
// The map view ends where the panel begins.
constexpr int32_t DEMO_MAP_VIEW_BOTTOM = DEMO_SHOT_HEIGHT - PANEL_HEIGHT;

// A vehicle's pictures lie within this box around its ground point (turret and barrels above it).
constexpr int32_t VEHICLE_HALF_WIDTH = 34;
constexpr int32_t VEHICLE_ABOVE = 32;
constexpr int32_t VEHICLE_BELOW = 24;
constexpr int32_t VEHICLE_MIN_PIXELS = 20;

// A salvo's point: a cell of the far bank within the reach of the rockets and the howitzer, far from the
// bridge, that the own squad on the near bank sees, so that the craters show.
constexpr DemoCell DEMO_SALVO_CELL = {24, 34};
// The salvo is the sixth order slot of the units that fire one; the panel's order slots begin at layout
// rectangle 2.
constexpr size_t SALVO_BUTTON_RECT = 2 + 5;

// A scripted salvo: a drag around the unit selects it alone (from frame 5), its salvo button is pressed
// (frame 20) and the point right-clicked (frame 30); the pointer then rests where it is told, away from
// the battle.
struct SalvoScript {
    ScreenPoint unit;
    int32_t selectHalfWidth;
    int32_t selectHalfHeight;
    ScreenPoint point;
    ScreenPoint resting;
};
inline std::string scriptSalvo(const SalvoScript& salvo) {
    constexpr int32_t SELECT_FRAME = 5;
    constexpr int32_t BUTTON_FRAME = 20;
    constexpr int32_t TARGET_FRAME = 30;
    return scriptSelectAround(SELECT_FRAME, salvo.unit, salvo.selectHalfWidth, salvo.selectHalfHeight) +
           scriptClick(BUTTON_FRAME, "left", panelButton(SALVO_BUTTON_RECT)) +
           scriptClick(TARGET_FRAME, "right", salvo.point) +
           scriptEvent(TARGET_FRAME + 4, "motion", salvo.resting);
}

// The bounding box of the pixels of one colour inside a screen rectangle, and how many there are.
struct ColourBox {
    int32_t left = DEMO_SHOT_WIDTH;
    int32_t top = DEMO_SHOT_HEIGHT;
    int32_t right = -1;
    int32_t bottom = -1;
    int32_t pixels = 0;
};

inline ColourBox colourBox(const RgbImage& image, uint32_t rgb, int32_t left = 0, int32_t top = 0,
                           int32_t right = DEMO_SHOT_WIDTH - 1, int32_t bottom = DEMO_SHOT_HEIGHT - 1) {
    ColourBox box;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == rgb) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
    return box;
}

struct Channels {
    int32_t r, g, b;
};

inline Channels channels(uint32_t rgb) {
    return {static_cast<int32_t>((rgb >> 16) & 0xFF), static_cast<int32_t>((rgb >> 8) & 0xFF),
            static_cast<int32_t>(rgb & 0xFF)};
}

// The living armour's turquoise: strong green and blue together, little red (the weather and the
// player colour move it a little).
inline bool isVehicleColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r < 90 && c.g > 130 && c.b > 120 && std::abs(c.g - c.b) < 70;
}

// The enemy armour's signal red: strong red over green and blue that lie close together (fire is
// yellower, with far more green than blue; wrecks and craters are dark).
inline bool isEnemyVehicleColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > 150 && c.g < 100 && c.b >= 28 && c.b < 100 && std::abs(c.g - c.b) < 24;
}

// Fire: red over green over little blue, bright, with the green well above the blue, from the yellow of
// a white-hot core to the red of dying flames. Not the enemy's paint (its green and blue are close).
inline bool isFireColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > 190 && c.g > 60 && c.g - c.b >= 40 && c.r >= c.g;
}

// The first side's uniform: blue over green over red, but lighter in red than the river.
inline bool isBlueGreyUniform(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.b > c.g + 40 && c.g > c.r + 8 && c.r > 45;
}
// The second side's uniform: red over green over little blue; not the skin, which is bluer.
inline bool isSandUniform(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > c.g + 25 && c.g > c.b + 35 && c.b < 90;
}

// A gun and its crew of two lie within this box around the gun's ground point. A gun's carriage,
// shield and barrel cover a few hundred pixels of it and its two crew figures a few dozen; open
// grass has none of either colour.
constexpr int32_t GUN_HALF_WIDTH = 30;
constexpr int32_t GUN_ABOVE = 30;
constexpr int32_t GUN_BELOW = 20;
constexpr int32_t GUN_MIN_PIXELS = 100;
constexpr int32_t CREW_MIN_PIXELS = 12;

// The carriage, shield and barrel: dull olive and dark grey-green, never the grass's strong green.
inline bool isGunColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r < 150 && c.g < 150 && std::abs(c.r - c.g) < 24 && c.g >= c.b && c.g - c.b < 70 && c.r > 20;
}

// The pixels of the map view inside a gun's box around a screen point that pass a colour test.
template <typename Test> int32_t countInGunBox(const RgbImage& image, ScreenPoint p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - GUN_ABOVE; y <= p.y + GUN_BELOW; ++y)
        for (int32_t x = p.x - GUN_HALF_WIDTH; x <= p.x + GUN_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

// The craters of a salvo lie within this box around the salvo's point (the shells scatter a little); a
// crater covers a hundred pixels and more.
constexpr int32_t CRATER_REACH_X = 64;
constexpr int32_t CRATER_REACH_Y = 40;

// A crater's dug earth: dark red-brown, green about half the red, hardly any blue. Neither grass,
// water, the uniforms nor the skin come near it.
inline bool isCraterColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r >= 40 && c.r <= 160 && c.b < 48 && std::abs(2 * c.g - c.r) <= 24;
}

// The crater pixels of the map view in the crater box around a screen point.
inline int32_t cratersAround(const RgbImage& image, ScreenPoint p) {
    int32_t count = 0;
    for (int32_t y = p.y - CRATER_REACH_Y; y <= p.y + CRATER_REACH_Y; ++y)
        for (int32_t x = p.x - CRATER_REACH_X; x <= p.x + CRATER_REACH_X; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                isCraterColour(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

// The pixels of the map view in which two pictures differ, in the box from `above` rows over a screen
// point to `below` rows under it and `halfWidth` columns to either side.
inline int32_t changedAround(const RgbImage& a, const RgbImage& b, ScreenPoint p, int32_t halfWidth,
                             int32_t above, int32_t below) {
    int32_t count = 0;
    for (int32_t y = std::max(0, p.y - above); y <= std::min(DEMO_MAP_VIEW_BOTTOM - 1, p.y + below); ++y)
        for (int32_t x = std::max(0, p.x - halfWidth); x <= std::min(DEMO_SHOT_WIDTH - 1, p.x + halfWidth);
             ++x)
            if (a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++count;
    return count;
}

// The view the demo starts on (the mission's first script moves it there).
inline DemoCamera demoStartCamera(const MapFiles& map) {
    DemoCamera camera{};
    EXPECT_TRUE(demoStartCamera(map, camera)) << "the demo's map has no start view zone";
    return camera;
}

class DemoScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeDemoFolder(game_.path(), error)) << error;
    }

    // A run of the demo with an optional input script; the screenshot after the last frame read back.
    RgbImage shoot(const std::string& name, const std::string& script = "",
                   int32_t frames = DEMO_SHOT_FRAMES) {
        std::vector<std::string> args = {
            "--game",     "--headless", "--draw",       std::to_string(DEMO_SHOT_WIDTH),
            "--frame-ms", "40",         "--frames",     std::to_string(frames),
            "--data",     game_.path(), "--screenshot", scratch_.file(name + ".png")};
        args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
        if (!script.empty()) {
            std::ofstream(scratch_.file(name + ".txt")) << script;
            args.push_back("--script");
            args.push_back(scratch_.file(name + ".txt"));
        }
        const ProgramRun run = runProgram({hostPath_, args, "", {}}, scratch_.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        RgbImage image;
        EXPECT_TRUE(readPng(scratch_.file(name + ".png"), image)) << name;
        EXPECT_EQ(image.width, static_cast<uint32_t>(DEMO_SHOT_WIDTH));
        EXPECT_EQ(image.height, static_cast<uint32_t>(DEMO_SHOT_HEIGHT));
        return image;
    }

    // A mission of the test's own units on the demo's map keeps the demo's start (its view, countdown
    // and orders) but not the scripts that decide the game by groups the test's units may leave empty.
    void keepOnlyTheStartScript() {
        MissionScriptFile scripts;
        std::string error;
        ASSERT_TRUE(demoMissionScripts(DemoMissionTimes{}, scripts, error)) << error;
        scripts.slots.resize(DEMO_SCRIPT_ORDERS + 1);
        ASSERT_TRUE(writeMisScripts(game_.path(), scripts, ExchangeCut::whole(), error)) << error;
    }

    // The battle without the squad carried over from the last mission. Putting it down at the start
    // draws cells and headings from the battle's generator, so every later roll of the battle comes out
    // otherwise; a test whose pictures were made for the rolls of the battle without it (a sortie that
    // the enemy's anti-aircraft fire must let through, a fire fight) starts without it.
    void removeCarriedForces() {
        std::string error;
        ASSERT_TRUE(writeMisForces(game_.path(), MisForces{}, ExchangeCut::whole(), error)) << error;
    }

    // The enemy's groups idle: its units answer only what comes into their reach. For tests whose
    // subject is the player's own orders, which the enemy's computer player would otherwise meet with
    // its counterattacks, its artillery and its tows, changing what the pictures show.
    void idleTheEnemy() {
        std::string error;
        ASSERT_TRUE(writeMisGroups(game_.path(), demoMissionGroups(DemoNorth::PLAYER, DemoEnemy::IDLE),
                                   ExchangeCut::whole(), error))
            << error;
    }

    // Rain off for the next shots: its drops fall where the local generator puts them, which differs
    // between runs whose input differs, so pictures of such runs are compared without it.
    void stopWeatherDrops() {
        std::ofstream(game_.path() + "/zqhost.ini", std::ios::app) << "[Game]\r\nWeatherDrops=0\r\n";
    }

    // A frame picked by what the battle shows rather than by its number, so that a change in the
    // battle's draws moves the frame instead of breaking the test: the first of first, first + step,
    // ... up to last whose screenshot passes a test (the run repeats, so the same frame every time),
    // with that screenshot; -1 when none does.
    template <typename Test>
    int32_t firstFrameShowing(const std::string& name, const std::string& script, int32_t first, int32_t last,
                              int32_t step, Test test, RgbImage& picture) {
        for (int32_t frame = first; frame <= last; frame += step) {
            picture = shoot(name + "-" + std::to_string(frame), script, frame);
            if (test(picture))
                return frame;
        }
        return -1;
    }

    TempFolder scratch_;
    TempFolder game_;
    // Further host options for the next shots.
    std::vector<std::string> extraArgs_;
    // The host program to run, with the game module beside it.
    std::string hostPath_ = ZQHOST_PATH;
};
