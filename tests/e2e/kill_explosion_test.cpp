// A kill shows an explosion: an own tank faces a badly damaged enemy tank within sight and its gun's
// reach in the view the demo starts on and destroys it. Around the enemy tank the battle shows fire,
// then smoke rising above the wreck, and at last the wreck alone, without its living paint.
#include "tests/e2e/demo_screenshot.h"
#include "tools/desc/armour_descriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
constexpr DemoCell OWN_TANK{24, 20};
constexpr DemoCell ENEMY_TANK{27, 23};
// Frames searched for the fire (the tanks see each other at once; the first hit kills), then for the
// smoke after it; the wreck is looked at once both are over.
constexpr int32_t FIRE_SEARCH_FIRST = 6;
constexpr int32_t FIRE_SEARCH_LAST = 150;
constexpr int32_t SMOKE_SEARCH_FRAMES = 40;
constexpr int32_t SEARCH_STEP = 4;
constexpr int32_t WRECK_AFTER = 80;
// An explosion shows a few dozen pixels of fire at least, and its smoke as many.
constexpr int32_t FIRE_MIN_PIXELS = 40;
constexpr int32_t SMOKE_MIN_PIXELS = 40;
// The explosion rises this far above the tank's ground point and spreads this wide; its smoke shows
// above the highest point of the wreck.
constexpr int32_t BLAST_HALF_WIDTH = 40;
constexpr int32_t BLAST_ABOVE = 70;
constexpr int32_t BLAST_BELOW = 20;
constexpr int32_t SMOKE_BELOW = -(VEHICLE_ABOVE + 2);

template <typename Test>
int32_t countInBlast(const RgbImage& image, ScreenPoint p, Test test, int32_t below = BLAST_BELOW) {
    int32_t count = 0;
    for (int32_t y = p.y - BLAST_ABOVE; y <= p.y + below; ++y)
        for (int32_t x = p.x - BLAST_HALF_WIDTH; x <= p.x + BLAST_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

// Smoke: a warm grey with its three channels close together, neither black nor white, never the
// grass's green.
bool isSmokeColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    const int32_t high = std::max({c.r, c.g, c.b});
    const int32_t low = std::min({c.r, c.g, c.b});
    return high - low < 40 && c.g <= c.r + 4 && high > 40 && high < 230;
}

class KillExplosion : public DemoScreenshotTest {
  protected:
    // The demo's mission with only the two tanks: the own one fully manned, the enemy's manned and
    // nearly destroyed, so that the first hit kills it.
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const auto at = [](int32_t cell) { return static_cast<int16_t>(cell * 32 + 16); };
        const MissionSoldierEntry crew{.name = "rifleman", .squad = 1, .skillPercent = 100};
        MissionUnits mission;
        mission.units.push_back({.name = "tank",
                                 .owner = 0,
                                 .x = at(OWN_TANK.x),
                                 .y = at(OWN_TANK.y),
                                 .direction = 8,
                                 .squad = 1,
                                 .crew = {crew, crew, crew}});
        mission.units.push_back({.name = enemyArmourName("tank"),
                                 .owner = 1,
                                 .x = at(ENEMY_TANK.x),
                                 .y = at(ENEMY_TANK.y),
                                 .direction = 24,
                                 .squad = 2,
                                 .healthPercent = 1,
                                 .crew = {crew, crew, crew}});
        std::string error;
        ASSERT_TRUE(
            writeMissionUnits(game_.path(), mission, ExchangeCut::whole(), ExchangeCut::whole(), error))
            << error;
    }

    ScreenPoint enemyTank() const { return demoCellToScreen(ENEMY_TANK, demoStartCamera(demoMissionMap())); }
};
} // namespace

TEST_F(KillExplosion, TheKilledTankGoesUpInFireAndSmokeAndLeavesAWreck) {
    const ScreenPoint tank = enemyTank();
    const auto smokeAbove = [&](const RgbImage& image) {
        return countInBlast(image, tank, isSmokeColour, SMOKE_BELOW);
    };
    RgbImage blast;
    const int32_t fire = firstFrameShowing(
        "fire", "", FIRE_SEARCH_FIRST, FIRE_SEARCH_LAST, SEARCH_STEP,
        [&](const RgbImage& image) { return countInBlast(image, tank, isFireColour) >= FIRE_MIN_PIXELS; },
        blast);
    ASSERT_GT(fire, 0) << "no fire ever showed at the enemy tank";

    RgbImage smoke;
    const int32_t smoking = firstFrameShowing(
        "smoke", "", fire, fire + SMOKE_SEARCH_FRAMES, SEARCH_STEP,
        [&](const RgbImage& image) { return smokeAbove(image) >= SMOKE_MIN_PIXELS; }, smoke);
    EXPECT_GT(smoking, fire) << "no smoke rose after the fire";

    const RgbImage wreck = shoot("wreck", "", fire + WRECK_AFTER);
    EXPECT_EQ(countInBlast(wreck, tank, isEnemyVehicleColour), 0) << "the tank still stands";
    EXPECT_EQ(countInBlast(wreck, tank, isFireColour), 0) << "the explosion is over";
    EXPECT_LT(smokeAbove(wreck), SMOKE_MIN_PIXELS) << "the smoke has gone";
}
